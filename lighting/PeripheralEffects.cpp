/*
 * Steps the own effects of the mouse, mouse pad and headset, with each call drawing one frame from
 * state that the caller keeps between calls. Every effect scales its level by the parameters'
 * brightness and writes packed colour entries into the frame, walking zones with ForEachLed, which
 * skips -1 slots. The streamer and the glow keep their levels in KeyStates and their hues and glow
 * phases in LedStates; SeedStreamerRing and TriggerGlow start them.
 */
#include "lighting/PeripheralEffects.h"

#include <algorithm>

#include "lighting/HueAdd.h"
#include "lighting/LedEntry.h"
#include "lighting/LightTables.h"
#include "lighting/PulseCurve.h"
#include "lighting/StepPhase.h"

namespace korvalen {

namespace {

constexpr unsigned kPulseLength = static_cast<unsigned>(kPulseCurve.size());
constexpr unsigned kStreamerHueSpacing = 12;
constexpr uint8_t kFullLevel = 255;
constexpr uint8_t kGlowStep = 15;

LightTables::Rgb FixedColour(const LightParams& p) {
  return {p.red, p.green, p.blue};
}

uint8_t Scaled(uint8_t level, uint8_t bright) {
  // Example: level 255 at brightness 128 gives 255 * 128 >> 8 = 127, and even brightness 255 gives
  // at most 254.
  return static_cast<uint8_t>(level * bright >> 8);
}

template <class Fn>
void ForEachLed(const LightZone& zone, Fn fn) {
  for (int8_t led : zone)
    if (led >= 0) fn(static_cast<int>(led));
}

}  // namespace

void StepWave(uint8_t& phase, const LightParams& p, ZoneTable zones, const WaveSpacing& spacing,
              LedFrame& frame) {
  const uint8_t bright = LightTables::BrightnessOf(p.brightness);
  if (p.multiColor) {
    // The rainbow phase moves one wheel position per step, whatever the spacing.
    phase = StepPhase(p.direction, kWheelPositions, phase, 1);
    const uint8_t first = HueAdd(phase, 1);
    for (size_t z = 0; z < zones.size(); ++z) {
      const uint8_t hue = HueAdd(first, spacing.rainbow * static_cast<unsigned>(z));
      const uint32_t entry = PackLedColour(LightTables::kColourWheel[hue], bright);
      ForEachLed(zones[z], [&](int led) { frame.Set(led, entry); });
    }
    return;
  }
  // Example with the headset's spacing (plain 10, step 3): going backwards from phase 1, StepPhase
  // gets 254, which is not below 96, so it returns 93. Zone 3 then reads the curve 30 positions
  // further along than phase + 1.
  phase = StepPhase(p.direction, kPulseLength, phase, spacing.plainStep);
  const uint8_t first = HueAdd(phase, 1, kPulseLength);
  for (size_t z = 0; z < zones.size(); ++z) {
    const uint8_t at = HueAdd(first, spacing.plain * static_cast<unsigned>(z), kPulseLength);
    const uint32_t entry = PackLedColour(FixedColour(p), Scaled(kPulseCurve[at], bright));
    ForEachLed(zones[z], [&](int led) { frame.Set(led, entry); });
  }
}

void SeedStreamerRing(KeyStates& states) {
  for (int i = 0; i < KeyStates::kRingLength; ++i)
    states.SetRing(i, i < kStreamerSeedCells ? 1 : 0);
}

void StepStreamer(uint8_t& phase, StreamerState& state, const LightParams& p, ZoneTable zones,
                  int fadeCurve, KeyStates& levels, LedFrame& frame) {
  const bool towardsEnd = p.direction != 0;
  phase = StepPhase(p.direction, kWheelPositions, phase, 1);
  // The ring rotates only when turnNext was set before the toggle below, so it turns on every
  // second call.
  if (state.turnNext) levels.Rotate(towardsEnd);
  state.turnNext = state.turnNext ? 0 : 1;

  const int leds = std::min(frame.Count(), KeyStates::kKeyCount);
  const bool byZone = !zones.empty();
  // Zones (or LEDs) the ring can reach: never more than the visible cells, nor than the table.
  const int items = byZone ? static_cast<int>(zones.size()) : leds;
  const int reach = std::min(kStreamerVisibleCells, items);
  for (int cell = 0; cell < reach; ++cell) {
    // Lit ring cells set their LEDs (or their zone's LEDs) to full before the fade loop, so every
    // LED, whether freshly lit or not, takes one fade step this call.
    if (levels.Ring(cell) == 0) continue;
    if (byZone)
      ForEachLed(zones[static_cast<size_t>(cell)], [&](int led) { levels.SetIntensity(led, 255); });
    else
      levels.SetIntensity(cell, kFullLevel);
  }
  for (int led = 0; led < leds; ++led) levels.Fade(led, fadeCurve);

  const uint8_t bright = LightTables::BrightnessOf(p.brightness);
  auto itemLeds = [&](int item, auto fn) {
    if (byZone)
      ForEachLed(zones[static_cast<size_t>(item)], fn);
    else
      fn(item);
  };
  auto hueOf = [&](int item) {
    // Example: item 2 sits 12 * 3 = 36 wheel positions past the phase.
    return HueAdd(phase, kStreamerHueSpacing * static_cast<unsigned>(item + 1));
  };
  for (int item = 0; item < items; ++item) {
    LightTables::Rgb colour = FixedColour(p);
    if (p.multiColor) {
      int from = item;
      // Just left behind: dark cell, still glowing; it shows the colour the streamer moved on to.
      const int next = towardsEnd ? item + 1 : item - 1;
      const bool left = item < reach && levels.Ring(item) == 0;
      int firstLed = -1;
      itemLeds(item, [&](int led) {
        if (firstLed < 0) firstLed = led;
      });
      // A dark reachable cell whose first LED still glows takes its neighbour's hue in the
      // direction of travel; at either end of the table it keeps its own hue.
      if (left && firstLed >= 0 && levels.Intensity(firstLed) > 0 && next >= 0 && next < items)
        from = next;
      colour = LightTables::kColourWheel[hueOf(from)];
    }
    itemLeds(item, [&](int led) {
      // In zone mode a zone may name an LED beyond the frame or the key states, and such an LED is
      // skipped.
      if (led < leds) frame.Set(led, PackLedColour(colour, Scaled(levels.Intensity(led), bright)));
    });
  }
}

void StepGlow(const LightParams& p, KeyStates& levels, LedStates& states, LedFrame& frame) {
  const uint8_t bright = LightTables::BrightnessOf(p.brightness);
  const int leds = std::min(frame.Count(), KeyStates::kKeyCount);
  for (int led = 0; led < leds; ++led) {
    int level = levels.Intensity(led);
    const uint8_t glow = states.GlowState(led);
    // Example: TriggerGlow leaves a rising LED at 255, so its first step already switches it to
    // falling; after that it loses 15 per step and is dark 17 steps later. LEDs in any other glow
    // state keep their level.
    if (glow == LedStates::Rising) {
      level = std::min(level + kGlowStep, 255);
      if (level == 255) states.SetGlowState(led, LedStates::Falling);
    } else if (glow == LedStates::Falling) {
      level = std::max(level - kGlowStep, 0);
    }
    levels.SetIntensity(led, static_cast<uint8_t>(level));
    const LightTables::Rgb colour =
        p.multiColor ? LightTables::kColourWheel[states.Hue(led)] : FixedColour(p);
    frame.Set(led, PackLedColour(colour, Scaled(static_cast<uint8_t>(level), bright)));
  }
}

uint8_t HueRandom::NextHue() {
  // This is the 13, 17, 5 xorshift; a nonzero state never becomes zero, which is why the
  // constructor turns a zero seed into 1.
  m_state ^= m_state << 13;
  m_state ^= m_state >> 17;
  m_state ^= m_state << 5;
  // The result is reduced modulo the wheel size, so every hue names a wheel entry.
  return static_cast<uint8_t>(m_state % kWheelPositions);
}

void TriggerGlow(KeyStates& levels, LedStates& states, int ledCount, HueRandom& random) {
  // The count is capped at the key states' size, so LEDs past it never glow.
  const int leds = std::min(ledCount, KeyStates::kKeyCount);
  for (int led = 0; led < leds; ++led) {
    states.SetGlowState(led, LedStates::Rising);
    levels.SetIntensity(led, kFullLevel);
    states.SetHue(led, random.NextHue());
  }
}

}  // namespace korvalen
