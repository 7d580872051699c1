#pragma once
// The mouse's resolution scale: slider positions (what the mouse stores) to counts per inch (what
// the user reads and types), from the step, minimum and step count of its information record.
// Model 0x3325 has a second range above position 48 in steps of 200 cpi.

#include <cstdint>
#include <optional>
#include <string_view>

#include "hid/HidCommandChannel.h"

namespace korvalen {

struct MouseDpiScale {
  static constexpr uint16_t kTwoRangeModel = 0x3325;
  static constexpr int kFirstRangeSteps = 48;
  static constexpr int kSecondRangeStep = 200;
  static constexpr int kFirstRangeTopCpi = 5000;

  uint16_t model = 0;
  int step = 0;         // cpi per position (byte 11)
  int minimum = 0;      // cpi at position 0 (bytes 14-15)
  int maxPosition = 0;  // highest slider position (bytes 12-13)

  // None when the record gives no step: every conversion would divide by zero.
  static std::optional<MouseDpiScale> FromInfo(const DeviceInfoRecord& info);

  int PositionToCpi(int position) const;
  // Counts per inch typed by the user to a position; below the minimum counts as the minimum.
  // Not clamped to the highest position: the slider clamps what it shows.
  int CpiToPosition(int cpi) const;
  // The edit's text read as a decimal number (empty or no digits: 0), then CpiToPosition.
  int TextToPosition(std::string_view text) const;
};

}  // namespace korvalen
