#pragma once
// One report as a product saw it: what the host wrote to it, or what it sent to the host.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace korvalen::sim {

enum class InterfaceRole : uint8_t { Command, Event, Other };
enum class FrameDirection : uint8_t { ToDevice, FromDevice };

struct SimRecordedFrame {
  FrameDirection direction = FrameDirection::ToDevice;
  InterfaceRole role = InterfaceRole::Other;
  uint8_t interfaceNumber = 0;
  uint8_t collectionNumber = 0;
  std::string path;
  std::vector<uint8_t> bytes;
  int64_t timeMs = 0;  // on the backend's clock: when it reached the product, or the host
};

}  // namespace korvalen::sim
