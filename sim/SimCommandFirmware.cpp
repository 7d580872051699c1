/*
 * Answers command frames for a simulated device from its firmware memory. AnswerCommand pads the
 * request to a full frame, checks its checksum and data length, then dispatches on the command
 * code. Configuration commands set a flag and bump a counter, while read and write commands copy
 * between the frame's data and one memory area, bounds-checked against that area. Bad or unknown
 * frames get a status-only answer and leave memory untouched. AnswerUnreachable builds the answer
 * given when the link is down.
 */
#include "sim/SimCommandFirmware.h"

#include <algorithm>

#include "sim/SimCommandFrame.h"

namespace korvalen::sim {

namespace {

// The first data byte of a wireless-link answer is kLinkUp from AnswerCommand and kLinkDown from
// AnswerUnreachable.
constexpr uint8_t kLinkUp = 0xFF;
constexpr uint8_t kLinkDown = 0x00;

bool InRange(size_t address, size_t length, size_t size) {
  // The check is written as length <= size - address so that no sum can overflow, and address <=
  // size makes the subtraction safe. With size 512 and address 500, length 12 fits and 13 does
  // not.
  return address <= size && length <= size - address;
}

std::vector<uint8_t> ReadArea(const uint8_t* request, const uint8_t* area, size_t size) {
  const uint8_t code = request[3];
  // Byte 3 is the command code and byte 4 the data length, which AnswerCommand has already limited
  // to kFrameMaxData.
  const size_t length = request[4];
  const size_t address = FrameAddress(request);
  if (!InRange(address, length, size)) return AnswerHeader(request, code, kStatusBadRequest);
  std::vector<uint8_t> answer = AnswerHeader(request, code, kStatusOk);
  std::copy_n(area + address, length, answer.begin() + kFrameDataOffset);
  SealFrame(answer);
  return answer;
}

std::vector<uint8_t> WriteArea(const uint8_t* request, std::vector<uint8_t>& area) {
  const uint8_t code = request[3];
  const size_t length = request[4];
  const size_t address = FrameAddress(request);
  if (!InRange(address, length, area.size())) {
    return AnswerHeader(request, code, kStatusBadRequest);
  }
  // Copying happens only after the whole range fits, so a refused request leaves the area
  // unchanged.
  std::copy_n(request + kFrameDataOffset, length, area.begin() + address);
  return AnswerHeader(request, code, kStatusOk);
}

}  // namespace

std::vector<uint8_t> AnswerCommand(SimFirmwareMemory& memory, const std::vector<uint8_t>& request) {
  std::vector<uint8_t> frame = request;
  // Zeros pad a short request to kFrameSize, so header and data bytes can be read without running
  // past the vector.
  frame.resize(kFrameSize, 0);
  const uint8_t* f = frame.data();
  const uint8_t code = f[3];
  if (!FrameChecksumValid(f)) return AnswerHeader(f, code, kStatusBadFrame);
  if (f[4] > kFrameMaxData) return AnswerHeader(f, code, kStatusBadRequest);

  switch (code) {
    case kCmdBeginConfig:
      memory.inConfig = true;
      ++memory.beginConfigCount;
      return AnswerHeader(f, code, kStatusOk);
    case kCmdEndConfig:
      memory.inConfig = false;
      ++memory.endConfigCount;
      return AnswerHeader(f, code, kStatusOk);
    case kCmdReadDeviceInfo:
      return ReadArea(f, memory.deviceInfo.data(), memory.deviceInfo.size());
    case kCmdReadParams:
      return ReadArea(f, memory.params.data(), memory.params.size());
    case kCmdWriteParams:
      return WriteArea(f, memory.params);
    case kCmdReadConfigBlock:
      return ReadArea(f, memory.configBlock.data(), memory.configBlock.size());
    case kCmdWriteConfigBlock:
      // The address carries page × 512; the block is one page, so any other page is out of range.
      return WriteArea(f, memory.configBlock);
    case kCmdReadPage:
      return ReadArea(f, memory.pages.data(), memory.pages.size());
    case kCmdWritePage:
      return WriteArea(f, memory.pages);
    case kCmdWriteLightFrame: {
      std::vector<uint8_t> answer = WriteArea(f, memory.lightFrame);
      // Only chunks that passed the range check are counted.
      if (answer[7] == kStatusOk) ++memory.lightFrameChunks;
      return answer;
    }
    case kCmdWriteData15:
      return WriteArea(f, memory.macroMemory);
    case kCmdWriteData17:
      return WriteArea(f, memory.data17);
    case kCmdReadShort:
      return ReadArea(f, memory.status.data(), memory.status.size());
    case kCmdReadBlockThird:
      return ReadArea(f, memory.ledMap.data(), memory.ledMap.size());
    case kCmdClaimLighting:
      memory.hostLightingClaimed = true;
      return AnswerHeader(f, code, kStatusOk);
    case kCmdWirelessLink: {
      std::vector<uint8_t> answer = AnswerHeader(f, code, kStatusOk);
      answer[kFrameDataOffset] = kLinkUp;
      SealFrame(answer);
      return answer;
    }
    default:
      // Unknown codes get kStatusBadFrame, the same status as a bad checksum.
      return AnswerHeader(f, code, kStatusBadFrame);
  }
}

std::vector<uint8_t> AnswerUnreachable(const std::vector<uint8_t>& request) {
  std::vector<uint8_t> frame = request;
  frame.resize(kFrameSize, 0);
  std::vector<uint8_t> answer = AnswerHeader(frame.data(), kCodeUnreachable, kStatusOk);
  answer[kFrameDataOffset] = kLinkDown;
  SealFrame(answer);
  return answer;
}

}  // namespace korvalen::sim
