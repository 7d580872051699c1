#pragma once
// The 64-byte command frame as the products' firmware reads and writes it: report ID, checksum
// of bytes 3..63, command code, data length, address, status and up to 56 data bytes.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace korvalen::sim {

constexpr size_t kFrameSize = 64;
constexpr size_t kFrameDataOffset = 8;
constexpr size_t kFrameMaxData = kFrameSize - kFrameDataOffset;  // 56

constexpr uint8_t kStatusOk = 0x00;
constexpr uint8_t kStatusBadFrame = 0xFF;    // checksum wrong or command unknown
constexpr uint8_t kStatusBadRequest = 0xFE;  // length or address outside the memory
constexpr uint8_t kCodeUnreachable = 0xAA;   // a receiver's answer when its device is away

// Command codes the firmware answers.
enum CommandCode : uint8_t {
  kCmdBeginConfig = 0x01,
  kCmdEndConfig = 0x02,
  kCmdReadDeviceInfo = 0x03,
  kCmdReadParams = 0x05,
  kCmdWriteParams = 0x06,
  kCmdReadConfigBlock = 0x07,
  kCmdWriteConfigBlock = 0x09,
  kCmdReadPage = 0x0A,
  kCmdWritePage = 0x0B,
  kCmdWriteLightFrame = 0x12,
  kCmdWriteData15 = 0x15,
  kCmdWriteData17 = 0x17,
  kCmdReadShort = 0x1A,
  kCmdReadBlockThird = 0x1B,
  kCmdClaimLighting = 0x1C,
  kCmdWirelessLink = 0xAA,
};

// Sum of bytes 3..63 modulo 65536.
uint16_t FrameChecksum(const uint8_t* frame);
bool FrameChecksumValid(const uint8_t* frame);
// Stores the checksum of bytes 3..63 at bytes 1..2.
void SealFrame(std::vector<uint8_t>& frame);

// A request as the host builds it: a write carries its data (beyond 56 bytes it is cut), a read
// only the number of bytes it wants.
std::vector<uint8_t> BuildCommandFrame(uint8_t code, uint16_t address,
                                       const std::vector<uint8_t>& data = {});
std::vector<uint8_t> BuildReadFrame(uint8_t code, uint16_t address, uint8_t length);

// An answer to `request`: same report ID, code, length and address, the given status, no data.
std::vector<uint8_t> AnswerHeader(const uint8_t* request, uint8_t code, uint8_t status);

inline uint16_t FrameAddress(const uint8_t* frame) {
  return uint16_t(frame[5] | (frame[6] << 8));
}

}  // namespace korvalen::sim
