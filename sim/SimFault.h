#pragma once
// Faults a test can make a product's command interface show. Each fault is taken by the next
// request that matches it (any command, or only one command code) and lasts for `times` requests.

#include <cstddef>
#include <cstdint>

namespace korvalen::sim {

enum class SimFaultKind : uint8_t {
  NoAnswer,     // the request is carried out, its answer never comes
  LateAnswer,   // the answer comes `delayMs` after the request (clock of the backend)
  Status,       // answered with `status` (FE or FF); the request is not carried out
  ShortAnswer,  // only the first `length` bytes of the answer arrive
  OtherCode,    // `strayAnswers` answers with `otherCode` arrive before the real one
  WriteFails,   // the write itself fails; the device sees nothing
};

struct SimFault {
  SimFaultKind kind = SimFaultKind::NoAnswer;
  int delayMs = 0;
  uint8_t status = 0xFE;
  size_t length = 32;
  int strayAnswers = 1;
  uint8_t otherCode = 0x12;
  int command = -1;  // -1: any command
  int times = 1;     // -1: until cleared
  int skip = 0;      // matching requests that pass untouched before the fault is taken

  static SimFault NoAnswer();
  static SimFault Late(int delayMs);
  static SimFault Status(uint8_t status);
  static SimFault Short(size_t length);
  static SimFault OtherCode(int strayAnswers, uint8_t otherCode = 0x12);
  static SimFault WriteFails();
  SimFault ForCommand(uint8_t code) const;
  SimFault Times(int n) const;
  // The fault hits the (n + 1)-th matching request: a later chunk of a long transfer.
  SimFault After(int n) const;
};

}  // namespace korvalen::sim
