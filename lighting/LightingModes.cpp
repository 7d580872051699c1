#include "lighting/LightingModes.h"

#include "lighting/LightTables.h"

namespace korvalen {

namespace {

// Every keyboard mode with a base effect steps at 5, 4, 3, 2, 1 ticks (mode 26 uses mode 5's row
// and mode 27 mode 23's, which are the same).
constexpr SpeedThresholds kKeyboardTicks = {5, 4, 3, 2, 1};
// The other products step every mode at the flash period table's count.
constexpr SpeedThresholds kIntervalTicks = LightTables::kFlashPeriods;

using E = BaseEffect;

constexpr std::array<LightingModeRow, 5> kKeyboard = {{
    {4, E::Spectrum, kKeyboardTicks},
    {23, E::Flash, kKeyboardTicks},
    {26, E::BreathingCycle, kKeyboardTicks},
    {27, E::FlashCycle, kKeyboardTicks},
    {28, E::Off, kKeyboardTicks},
}};

constexpr std::array<LightingModeRow, 7> kMouse = {{
    {1, E::Spectrum, kIntervalTicks},
    {2, E::Breathing, kIntervalTicks},
    {3, E::Static, kIntervalTicks},
    {4, E::Flash, kIntervalTicks},
    {7, E::BreathingCycle, kIntervalTicks},
    {8, E::FlashCycle, kIntervalTicks},
    {9, E::Off, kIntervalTicks},
}};

constexpr std::array<LightingModeRow, 5> kPad = {{
    {1, E::Spectrum, kIntervalTicks},
    {2, E::Breathing, kIntervalTicks},
    {3, E::Static, kIntervalTicks},
    {4, E::Flash, kIntervalTicks},
    {8, E::Off, kIntervalTicks},
}};

}  // namespace

LightingModeTable KeyboardLightingModes() {
  return kKeyboard;
}

LightingModeTable MouseLightingModes() {
  return kMouse;
}

LightingModeTable PadLightingModes() {
  return kPad;
}

const LightingModeRow* FindLightingMode(LightingModeTable table, uint8_t mode) {
  for (const LightingModeRow& row : table)
    if (row.mode == mode) return &row;
  return nullptr;
}

}  // namespace korvalen
