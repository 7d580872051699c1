/*
 * Converts between the slider positions the mouse stores and counts per inch, using the model,
 * step, step count and minimum from the information record. Model 0x3325 switches to 200-cpi steps
 * above position 48.
 */
#include "device/MouseDpiScale.h"

#include <cctype>
#include <climits>

namespace korvalen {

namespace {

constexpr size_t kModelByte = 9;
constexpr size_t kStepByte = 11;
constexpr size_t kStepsByte = 12;
constexpr size_t kMinimumByte = 14;

// Two bytes, low byte first: bytes 0x40 and 0x06 give 0x0640, which is 1600.
int U16(const DeviceInfoRecord& info, size_t at) {
  return info[at] | info[at + 1] << 8;
}

}  // namespace

std::optional<MouseDpiScale> MouseDpiScale::FromInfo(const DeviceInfoRecord& info) {
  MouseDpiScale scale;
  scale.model = static_cast<uint16_t>(U16(info, kModelByte));
  scale.step = info[kStepByte];
  scale.maxPosition = U16(info, kStepsByte);
  scale.minimum = U16(info, kMinimumByte);
  // Only a zero step is refused here; the other fields are taken as given.
  if (scale.step == 0) return std::nullopt;
  return scale;
}

int MouseDpiScale::PositionToCpi(int position) const {
  // On the two-range model with minimum 100 and step 100, position 50 gives 100 + 4800 + 400 =
  // 5300.
  if (model == kTwoRangeModel && position > kFirstRangeSteps)
    return minimum + kFirstRangeSteps * step + kSecondRangeStep * (position - kFirstRangeSteps);
  return minimum + step * position;
}

int MouseDpiScale::CpiToPosition(int cpi) const {
  if (step <= 0) return 0;
  if (cpi < minimum) cpi = minimum;
  // On the two-range model with minimum 0, 5400 cpi gives (5400 − 0 − 5000) / 200 + 48 = 50.
  if (model == kTwoRangeModel && cpi > kFirstRangeTopCpi)
    return (cpi - minimum - kFirstRangeTopCpi) / kSecondRangeStep + kFirstRangeSteps;
  // Integer division rounds down: with minimum 100 and step 50, 1620 cpi gives position 30.
  return (cpi - minimum) / step;
}

int MouseDpiScale::TextToPosition(std::string_view text) const {
  // Leading digits only, as the edit's number: "1600dpi" is 1600; large numbers stop growing.
  size_t at = 0;
  while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
  long long value = 0;
  for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at) {
    value = value * 10 + (text[at] - '0');
    // Capping at INT_MAX / 2 keeps a long run of digits inside int range for the cast below.
    if (value > INT_MAX / 2) value = INT_MAX / 2;
  }
  // "  12ab" stops at the 'a' and converts 12.
  return CpiToPosition(static_cast<int>(value));
}

}  // namespace korvalen
