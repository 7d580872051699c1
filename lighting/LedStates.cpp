/*
 * Stores per-LED hue and glow bytes as atomics; every access goes through Inside, so LED numbers
 * outside 0..169 read 0 and writes to them are dropped.
 */
#include "lighting/LedStates.h"

namespace korvalen {

namespace {

constexpr auto kRelaxed = std::memory_order_relaxed;

bool Inside(int led) {
  return led >= 0 && led < LedStates::kLedCount;
}

}  // namespace

uint8_t LedStates::Hue(int led) const {
  return Inside(led) ? m_hue[static_cast<size_t>(led)].load(kRelaxed) : 0;
}

void LedStates::SetHue(int led, uint8_t hue) {
  if (Inside(led)) m_hue[static_cast<size_t>(led)].store(hue, kRelaxed);
}

uint8_t LedStates::GlowState(int led) const {
  return Inside(led) ? m_glow[static_cast<size_t>(led)].load(kRelaxed) : 0;
}

void LedStates::SetGlowState(int led, uint8_t state) {
  if (Inside(led)) m_glow[static_cast<size_t>(led)].store(state, kRelaxed);
}

// Leaves every LED at hue 0 and glow Idle, which is also 0.
void LedStates::Clear() {
  for (auto& v : m_hue) v.store(0, kRelaxed);
  for (auto& v : m_glow) v.store(0, kRelaxed);
}

}  // namespace korvalen
