#pragma once
// The command interpreter shared by the keyboard, mouse and mouse pad firmware: one 64-byte
// request in, one 64-byte answer out, against the device's memory.

#include <cstdint>
#include <vector>

#include "sim/SimFirmwareMemory.h"

namespace korvalen::sim {

// The answer of the device itself. A frame whose checksum does not match, or whose command is
// unknown, is answered with status FF and changes nothing; a length above 56 or a range outside
// the addressed memory with status FE.
std::vector<uint8_t> AnswerCommand(SimFirmwareMemory& memory, const std::vector<uint8_t>& request);

// The answer of a receiver that cannot reach its device: code AA in place of the request's code,
// and for the link query itself (code AA) a data byte that says "no link".
std::vector<uint8_t> AnswerUnreachable(const std::vector<uint8_t>& request);

}  // namespace korvalen::sim
