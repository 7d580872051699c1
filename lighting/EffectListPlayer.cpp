/*
 * Plays a list of effect entries in order, one at a time: each Step draws the whole frame from the
 * current entry and moves to the next once that entry's timeMs has passed since its first pass.
 * All progress lives in m_state, which SetList and Restart reset, and the entries share its phase
 * and counter fields. Most modes pace themselves by counting passes against IntervalTicks of the
 * speed, while blink follows the clock instead.
 */
#include "lighting/EffectListPlayer.h"

#include <utility>

#include "lighting/HueAdd.h"
#include "lighting/LedEntry.h"
#include "lighting/LevelLookup.h"
#include "lighting/LightTables.h"
#include "lighting/PulseCurve.h"

namespace korvalen {

namespace {

constexpr uint8_t kBreathingLength = 128;
constexpr uint8_t kBreathingHueStep = 16;
constexpr uint8_t kBlinkHueStep = 14;
constexpr uint8_t kStaticSteps = 9;
constexpr unsigned kWaveSpacing = 12;
constexpr unsigned kPulseLength = static_cast<unsigned>(kPulseCurve.size());

LightTables::Rgb FixedColour(const EffectListEntry& e) {
  return {e.red, e.green, e.blue};
}

uint8_t Scaled(uint8_t level, uint8_t bright) {
  return static_cast<uint8_t>(level * bright >> 8);
}

}  // namespace

void EffectListPlayer::SetList(std::vector<EffectListEntry> entries) {
  m_entries = std::move(entries);
  m_state = {};
}

void EffectListPlayer::Step(uint32_t nowMs, LedFrame& frame) {
  EffectListPlayerState& s = m_state;
  // An index past the end, after the last entry or after a shorter list, starts over; this comes
  // before the empty check, so an empty list leaves the index at 0.
  if (s.index >= m_entries.size()) {
    s.index = 0;
    s.entryStarted = false;
  }
  if (m_entries.empty()) {
    frame.Fill(0);
    return;
  }
  const EffectListEntry e = m_entries[s.index];
  if (!s.entryStarted) {
    s.entryStarted = true;
    s.entryStartMs = nowMs;
    s.frameCounter = 0;
  }
  const uint8_t bright = LightTables::BrightnessOf(e.brightness);
  // Counts passes; the modes that pace by it reset the counter when it reaches the speed's
  // interval.
  const bool moveOn = ++s.frameCounter >= IntervalTicks(e.speed);
  const int leds = frame.Count();

  switch (e.mode) {
    case EffectListEntry::Breathing: {
      if (moveOn) {
        s.frameCounter = 0;
        if (++s.phase >= kBreathingLength) {
          s.phase = 0;
          // The hue moves on 16 wheel positions once per finished breath, wrapping modulo 192.
          s.hue = HueAdd(s.hue, kBreathingHueStep);
        }
      }
      const LightTables::Rgb colour =
          e.multiColor ? LightTables::kColourWheel[s.hue] : FixedColour(e);
      const uint8_t level = LightTables::kBreathingCurve[s.phase % kBreathingLength];
      frame.Fill(PackLedColour(colour, Scaled(level, bright)));
      break;
    }
    case EffectListEntry::Static:
      if (moveOn) {
        s.frameCounter = 0;
        s.stepCounter = static_cast<uint8_t>((s.stepCounter + 1) % kStaticSteps);
      }
      frame.Fill(PackLedColour(FixedColour(e), bright));
      break;
    case EffectListEntry::Blink:
      if (moveOn) s.frameCounter = 0;  // blinks on the clock; the counter only stays bounded
      if (nowMs - s.lastToggleMs >= LightTables::FlashPeriodMs(e.speed)) {
        s.blink = s.blink ? 0 : 1;
        s.lastToggleMs = nowMs;
        const int next = s.blinkHue + kBlinkHueStep;
        // The blink hue moves on 14 positions at every toggle, on and off alike; 182 plus 14 is
        // 196, which becomes 0 rather than 4.
        s.blinkHue = next >= static_cast<int>(kWheelPositions) ? 0 : static_cast<uint8_t>(next);
      }
      if (!s.blink) {
        frame.Fill(0);
        break;
      }
      frame.Fill(PackLedColour(
          e.multiColor ? LightTables::kColourWheel[s.blinkHue] : FixedColour(e), bright));
      break;
    case EffectListEntry::Wave: {
      if (moveOn) {
        s.frameCounter = 0;
        s.phase = HueAdd(s.phase, 1);
      }
      // The first LED's position; with the direction set the wave runs the other way round.
      const unsigned first =
          e.direction ? kWheelPositions - 1 - s.phase % kWheelPositions : HueAdd(s.phase, 1);
      for (int i = 0; i < leds; ++i) {
        const unsigned offset = kWaveSpacing * static_cast<unsigned>(i);
        if (e.multiColor) {
          frame.Set(i, PackLedColour(LightTables::kColourWheel[HueAdd(first, offset)], bright));
        } else {
          const uint8_t level = kPulseCurve[(first + offset) % kPulseLength];
          frame.Set(i, PackLedColour(FixedColour(e), Scaled(level, bright)));
        }
      }
      break;
    }
    case EffectListEntry::ColourCycle:
      // This mode moves on by KeyboardRowTicks instead of moveOn and does not reset the counter on
      // moveOn.
      if (s.frameCounter >= KeyboardRowTicks(e.speed)) {
        s.frameCounter = 0;
        s.phase = HueAdd(s.phase, 1);
      }
      frame.Fill(PackLedColour(LightTables::kColourWheel[s.phase % kWheelPositions], bright));
      break;
    default:
      // Any other mode draws nothing and leaves the frame as it was.
      if (moveOn) s.frameCounter = 0;
      break;
  }

  // A timeMs of 0 or less compares against 0, so the entry ends after this single pass.
  if (nowMs - s.entryStartMs >= static_cast<uint32_t>(e.timeMs > 0 ? e.timeMs : 0)) {
    ++s.index;
    s.entryStarted = false;
  }
}

}  // namespace korvalen
