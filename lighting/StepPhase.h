#pragma once
// The byte arithmetic every effect phase moves by.

#include <cstdint>

namespace korvalen {

// With a direction, phase + step, 0 once that reaches limit; without, phase - step (wrapping to
// 255 below 0), limit - step once that is not below limit.
constexpr uint8_t StepPhase(uint8_t direction, uint8_t limit, uint8_t phase, uint8_t step) {
  if (direction != 0) {
    const int next = phase + step;
    return next >= limit ? 0 : static_cast<uint8_t>(next);
  }
  const uint8_t next = static_cast<uint8_t>(phase - step);
  return next >= limit ? static_cast<uint8_t>(limit - step) : next;
}

}  // namespace korvalen
