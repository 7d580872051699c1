/*
 * Builds, seals and checks the 64-byte command frames. The checksum is the 16-bit sum of bytes
 * 3..63, stored low byte first at bytes 1..2. The builders fill the header first and seal last, so
 * any later change to a byte from 3 on needs another SealFrame. AnswerHeader gives the firmware's
 * empty reply frame.
 */
#include "sim/SimCommandFrame.h"

#include <algorithm>

#include "sim/SimReportDescriptors.h"

namespace korvalen::sim {

uint16_t FrameChecksum(const uint8_t* frame) {
  uint32_t sum = 0;
  // The sum starts at byte 3, so the report ID and the two checksum bytes never count toward it.
  for (size_t i = 3; i < kFrameSize; ++i) sum += frame[i];
  return uint16_t(sum & 0xFFFF);
}

bool FrameChecksumValid(const uint8_t* frame) {
  // The stored checksum is read low byte first, matching how SealFrame writes it.
  return FrameChecksum(frame) == uint16_t(frame[1] | (frame[2] << 8));
}

void SealFrame(std::vector<uint8_t>& frame) {
  // A short frame is padded with zeros and a longer one is cut to 64 bytes before the sum is
  // taken.
  frame.resize(kFrameSize, 0);
  const uint16_t sum = FrameChecksum(frame.data());
  frame[1] = uint8_t(sum & 0xFF);
  frame[2] = uint8_t(sum >> 8);
}

std::vector<uint8_t> BuildCommandFrame(uint8_t code, uint16_t address,
                                       const std::vector<uint8_t>& data) {
  std::vector<uint8_t> frame(kFrameSize, 0);
  frame[0] = kCommandReportId;
  frame[3] = code;
  // Data over 56 bytes is cut: 60 bytes give n = 56, and the last 4 are dropped.
  const size_t n = std::min(data.size(), kFrameMaxData);
  frame[4] = uint8_t(n);
  frame[5] = uint8_t(address & 0xFF);
  frame[6] = uint8_t(address >> 8);
  std::copy_n(data.begin(), n, frame.begin() + kFrameDataOffset);
  SealFrame(frame);
  return frame;
}

std::vector<uint8_t> BuildReadFrame(uint8_t code, uint16_t address, uint8_t length) {
  std::vector<uint8_t> frame = BuildCommandFrame(code, address);
  // This overwrites a byte that is already checksummed, so the frame must be sealed again.
  frame[4] = length;
  SealFrame(frame);
  return frame;
}

std::vector<uint8_t> AnswerHeader(const uint8_t* request, uint8_t code, uint8_t status) {
  std::vector<uint8_t> answer(kFrameSize, 0);
  answer[0] = request[0];
  answer[3] = code;
  answer[4] = request[4];
  answer[5] = request[5];
  answer[6] = request[6];
  answer[7] = status;
  SealFrame(answer);
  return answer;
}

}  // namespace korvalen::sim
