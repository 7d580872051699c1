#pragma once
// What one keyboard, mouse or mouse pad keeps in its firmware, and the firmware's own state that
// a test may want to look at.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace korvalen::sim {

struct SimFirmwareMemory {
  std::array<uint8_t, 34> deviceInfo{};  // 0x03
  std::vector<uint8_t> configBlock;      // key or button map, 0x07 / 0x09 (page 0 only)
  std::vector<uint8_t> ledMap;           // LED index per key position, 0x1B
  std::vector<uint8_t> params;           // onboard parameter area, 0x05 / 0x06
  std::vector<uint8_t> macroMemory;      // 0x15; 128 × device information byte 6 bytes
  std::vector<uint8_t> data17;           // 0x17 (the recoil image on the mouse)
  std::vector<uint8_t> pages;            // colour groups, 0x0A / 0x0B, 512 bytes a page
  std::vector<uint8_t> lightFrame;       // live LED frame, 0x12
  std::array<uint8_t, 6> status{};       // status record, 0x1A

  bool inConfig = false;  // between 0x01 and 0x02
  int beginConfigCount = 0;
  int endConfigCount = 0;
  bool hostLightingClaimed = false;  // 0x1C received
  int lightFrameChunks = 0;          // 0x12 frames taken
};

}  // namespace korvalen::sim
