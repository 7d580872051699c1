#pragma once
// Where a running base effect stands, as the effect steps work on it, and the form a lighting
// thread shares it in with the UI thread.

#include <atomic>
#include <cstdint>

namespace korvalen {

struct LightEffectState {
  uint8_t phase = 0;        // position of the running effect (the flash's colour position too)
  uint8_t colourIndex = 0;  // colour step of the breathing effects
  uint8_t blink = 0;        // on/off state of the flash effects
  uint32_t lastToggleMs = 0;

  bool operator==(const LightEffectState&) const = default;
};

// Written by one lighting thread, read anywhere; each field is stored and loaded whole.
class SharedEffectState {
 public:
  LightEffectState Load() const {
    return {m_phase.load(kRelaxed), m_colourIndex.load(kRelaxed), m_blink.load(kRelaxed),
            m_lastToggleMs.load(kRelaxed)};
  }
  void Store(const LightEffectState& state) {
    m_phase.store(state.phase, kRelaxed);
    m_colourIndex.store(state.colourIndex, kRelaxed);
    m_blink.store(state.blink, kRelaxed);
    m_lastToggleMs.store(state.lastToggleMs, kRelaxed);
  }
  // Stores only the fields a step changed, so a reset the UI thread makes meanwhile is kept in
  // every field the step left alone.
  void Update(const LightEffectState& before, const LightEffectState& after) {
    if (after.phase != before.phase) m_phase.store(after.phase, kRelaxed);
    if (after.colourIndex != before.colourIndex) m_colourIndex.store(after.colourIndex, kRelaxed);
    if (after.blink != before.blink) m_blink.store(after.blink, kRelaxed);
    if (after.lastToggleMs != before.lastToggleMs)
      m_lastToggleMs.store(after.lastToggleMs, kRelaxed);
  }
  uint8_t Phase() const { return m_phase.load(kRelaxed); }
  uint8_t ColourIndex() const { return m_colourIndex.load(kRelaxed); }
  uint8_t Blink() const { return m_blink.load(kRelaxed); }
  uint32_t LastToggleMs() const { return m_lastToggleMs.load(kRelaxed); }
  void SetPhase(uint8_t phase) { m_phase.store(phase, kRelaxed); }
  void SetColourIndex(uint8_t index) { m_colourIndex.store(index, kRelaxed); }

 private:
  static constexpr auto kRelaxed = std::memory_order_relaxed;
  std::atomic<uint8_t> m_phase{0};
  std::atomic<uint8_t> m_colourIndex{0};
  std::atomic<uint8_t> m_blink{0};
  std::atomic<uint32_t> m_lastToggleMs{0};
};

}  // namespace korvalen
