#pragma once
// Per-LED hue and glow state of the reactive effects (the level is the key intensity of
// KeyStates). The lighting thread steps them while an event thread may start a glow; every byte is
// stored and loaded whole.

#include <array>
#include <atomic>
#include <cstdint>

namespace korvalen {

class LedStates {
 public:
  static constexpr int kLedCount = 170;
  enum Glow : uint8_t { Idle = 0, Rising = 1, Falling = 2 };

  // LEDs outside the table are ignored; they read as 0.
  uint8_t Hue(int led) const;
  void SetHue(int led, uint8_t hue);
  uint8_t GlowState(int led) const;
  void SetGlowState(int led, uint8_t state);
  void Clear();

 private:
  std::array<std::atomic<uint8_t>, kLedCount> m_hue{};
  std::array<std::atomic<uint8_t>, kLedCount> m_glow{};
};

}  // namespace korvalen
