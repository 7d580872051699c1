/*
 * Keeps the tick count that passes add to and steps take from.
 */
#include "lighting/LightTickCounter.h"

#include <algorithm>

namespace korvalen {

void LightTickCounter::Start(uint32_t nowMs) {
  m_count = 0;
  m_lastCountedMs = nowMs;
}

void LightTickCounter::CountPass(uint32_t nowMs) {
  if (m_counting == Counting::PerPass) {
    ++m_count;
  } else if (nowMs - m_lastCountedMs > 1) {
    m_lastCountedMs = nowMs;
    ++m_count;
  }
}

bool LightTickCounter::TakeStep(uint32_t threshold) {
  if (m_count < threshold) return false;
  m_count = 0;
  return true;
}

uint32_t LightTickCounter::TakeSteps(uint32_t threshold, uint32_t limit) {
  if (m_count < threshold || limit == 0) return 0;
  if (threshold == 0) {
    m_count = 0;
    return 1;
  }
  // E.g. count 11, threshold 3, limit 5: 3 steps, 2 ticks kept; limit 2: 2 steps, count cleared.
  const uint32_t steps = std::min(m_count / threshold, limit);
  // Ticks beyond the limit are dropped, as a single step drops them.
  m_count = steps == limit ? 0 : m_count - steps * threshold;
  return steps;
}

uint32_t LightTickCounter::IdleTicksBefore(uint32_t threshold) const {
  // E.g. threshold 5, count 1: 3 idle ticks bring the count to 4, and the next pass steps.
  return m_count + 1 >= threshold ? 0 : threshold - m_count - 1;
}

void LightTickCounter::CountIdle(uint32_t ticks, uint32_t nowMs) {
  if (ticks == 0) return;
  m_count += ticks;
  if (m_counting == Counting::ByClock) m_lastCountedMs = nowMs - 2;
}

}  // namespace korvalen
