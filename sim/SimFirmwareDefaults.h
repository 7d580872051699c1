#pragma once
// Factory memory of the simulated products, as they leave the factory.

#include <cstdint>

#include "sim/SimFirmwareMemory.h"

namespace korvalen::sim {

// Keyboard: 126 key positions scanned column by column over a 6 × 21 matrix; the LED of a key is
// 21 × row + column; 4 onboard profiles; 4 KiB of macro memory; 5 colour groups.
constexpr uint8_t kKeyboardKeyPositions = 126;
constexpr uint8_t kKeyboardMacroUnits = 32;
constexpr int kKeyboardColourGroups = 5;

// Mouse: 11 button positions, model 0x3311 (one resolution range), 50 cpi a step from 50 cpi,
// 519 steps (up to 26000 cpi); 2 KiB of macro memory, 4 KiB of recoil memory.
constexpr uint8_t kMouseButtonPositions = 11;
constexpr uint8_t kMouseMacroUnits = 16;
constexpr uint16_t kMouseModel = 0x3311;
constexpr uint8_t kMouseDpiStep = 50;
constexpr uint16_t kMouseDpiMinimum = 50;
constexpr uint16_t kMouseDpiSteps = 519;

SimFirmwareMemory KeyboardFactoryMemory();
SimFirmwareMemory MouseFactoryMemory();
SimFirmwareMemory MousePadFactoryMemory();

// The code (type << 16 | p1 << 8 | p2) the keyboard's factory map holds for a matrix cell
// (row × 21 + column); the cells without a key hold 20 00 00 or 00 00 00.
uint32_t KeyboardFactoryCode(int cell);
// Key position of a matrix cell in the keyboard's scan order.
int KeyboardPositionOfCell(int cell);

}  // namespace korvalen::sim
