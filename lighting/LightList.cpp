/*
 * Set pairs each record with a fresh state, and Run hands each valid record and its state to
 * StepLightListRecord, which moves that state on by one pass and yields the entry written to the
 * LED of the same index.
 */
#include "lighting/LightList.h"

#include <algorithm>
#include <utility>

#include "lighting/HueAdd.h"
#include "lighting/LedEntry.h"
#include "lighting/LevelLookup.h"
#include "lighting/LightTables.h"

namespace korvalen {

namespace {

constexpr uint8_t kBreathingSpeedOffset = 4;
constexpr uint8_t kLastBreathingHue = 191;
constexpr uint8_t kBlinkHueStep = 14;

LightTables::Rgb ColourOf(const LightListRecord& r, uint8_t hue) {
  if (r.multiColor) return LightTables::kColourWheel[hue];
  return {r.red, r.green, r.blue};
}

}  // namespace

bool StepLightListRecord(const LightListRecord& r, LightListRecordState& s, uint32_t nowMs,
                         uint32_t* entry) {
  const uint8_t bright = LightTables::BrightnessOf(r.brightness);
  switch (r.mode) {
    case LightListRecord::Breathing: {
      // Speed above 4 counts as 4, so the phase grows by 4 to 8 per pass; e.g. phase 120 at speed
      // 4 reaches 128.
      s.phase = static_cast<uint8_t>(s.phase + ClampLevel(r.speed) + kBreathingSpeedOffset);
      // Bit 7 set means the phase has left the 128-entry breathing curve, so it restarts at 0 and
      // the hue moves on once per breath.
      if (s.phase & 0x80) {
        s.phase = 0;
        // Past 192 the hue goes back to 191, so it then alternates between 191 and 192.
        if (++s.hue > 192) s.hue = kLastBreathingHue;
      }
      const auto alpha = static_cast<uint8_t>(LightTables::kBreathingCurve[s.phase] * bright >> 8);
      *entry = PackLedColour(ColourOf(r, s.hue), alpha);
      return true;
    }
    case LightListRecord::Static:
      *entry = PackLedColour(r.red, r.green, r.blue, bright);
      return true;
    case LightListRecord::ColourCycle:
      // The counter counts passes, not milliseconds: at speed 4 the hue moves on every 7th pass.
      if (++s.counter >= IntervalTicks(r.speed)) {
        s.counter = 0;
        s.hue = HueAdd(s.hue, 1);
      }
      *entry = PackLedColour(LightTables::kColourWheel[s.hue], bright);
      return true;
    case LightListRecord::Blink:
      s.blinkIntervalMs = LightTables::FlashPeriodMs(r.speed);
      // The unsigned difference keeps the elapsed time right across a clock wrap; e.g. speed 4
      // toggles every 1400 ms.
      if (nowMs - s.blinkStampMs >= s.blinkIntervalMs) {
        s.blink = s.blink ? 0 : 1;
        s.blinkStampMs = nowMs;
        const int next = s.hue + kBlinkHueStep;
        // The hue runs 0, 14, ..., 182 and then back to 0, since 196 is past 191.
        s.hue = next > 191 ? 0 : static_cast<uint8_t>(next);
      }
      *entry = s.blink ? PackLedColour(ColourOf(r, s.hue), bright) : 0;
      return true;
    case LightListRecord::Off:
      *entry = 0;
      return true;
    default:
      return false;
  }
}

void LightList::Set(std::vector<LightListRecord> records) {
  m_records = std::move(records);
  m_states.assign(m_records.size(), LightListRecordState{});
  for (size_t i = 0; i < m_records.size(); ++i)
    m_states[i].blinkIntervalMs = LightTables::FlashPeriodMs(m_records[i].speed);
  m_validCount = static_cast<size_t>(std::count_if(
      m_records.begin(), m_records.end(), [](const LightListRecord& r) { return r.valid != 0; }));
}

void LightList::Run(uint32_t nowMs, LedFrame& frame) {
  const size_t count = std::min(m_records.size(), static_cast<size_t>(std::max(frame.Count(), 0)));
  for (size_t i = 0; i < count; ++i) {
    if (!m_records[i].valid) continue;
    uint32_t entry = 0;
    if (StepLightListRecord(m_records[i], m_states[i], nowMs, &entry))
      frame.Set(static_cast<int>(i), entry);
  }
}

}  // namespace korvalen
