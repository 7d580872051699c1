/*
 * Draws the music mode's sub-modes from band levels into the shared effect state and frame.
 * StepAudioEffect wraps them in a Painter and moves the music wheel. Sub-mode 3 moves it by
 * loudness instead, and sub-mode 2 skips it. Then it dispatches. In most sub-modes each key first
 * calls Hold, which fades it unless a neighbour is still lit, then Hit (full level, active colour)
 * or Rest (its remaining level or the background), so lit keys leave trails. MusicBeat runs once
 * per delivery and seeds the wave cells that sub-mode 2 draws.
 */
#include "lighting/KeyboardMusicSteps.h"

#include <cstddef>

#include "lighting/KeyStates.h"
#include "lighting/KeyboardStepHelpers.h"
#include "lighting/LightWaves.h"
#include "lighting/StepPhase.h"

namespace korvalen {

using namespace keyboard_steps;

namespace {

constexpr int kColumns = T::kGridColumns;
constexpr int kRows = T::kGridRows;
constexpr uint8_t kWheel = T::kWheelModulus;
constexpr int kBands = MusicBandInput::kBands;
// kHoldLevel and kLaunchHoldLevel are the neighbour levels that stop a key from fading. kHoldFade
// is the FadeStep rate used when a key does fade.
constexpr int kHoldLevel = 10;
constexpr int kLaunchHoldLevel = 5;
constexpr int kLitLevel = 9;  // a key above this still shows the active colour
constexpr int kHoldFade = 29;

// One step's drawing context: the setting, brightness base and the state it writes.
struct Painter {
  KeyboardEffectState& s;
  KeyboardFrame& f;
  const MusicLightSetting& m;
  // Brightness base from Bright(params). It is scaled by each key's level into the entry's alpha
  // byte.
  uint8_t bright;

  // With sevenColour set, the colour comes from the wheel at position mod 192. Otherwise it is the
  // fixed foreground colour.
  uint32_t Active(unsigned wheelPosition, uint8_t alpha) const {
    return m.sevenColour ? WheelEntry(wheelPosition % kWheel, alpha)
                         : PackLedColour(m.fgRed, m.fgGreen, m.fgBlue, alpha);
  }
  uint32_t Background() const { return PackLedColour(m.bkRed, m.bkGreen, m.bkBlue, bright); }
  // Sets the level to 255, so a later Hold on a neighbour sees this key as lit.
  void Hit(uint8_t led, unsigned wheelPosition) {
    s.level[led] = 255;
    f[led] = Active(wheelPosition, Scale(bright, 255));
  }
  // True when the active colour was used.
  bool Rest(uint8_t led, unsigned wheelPosition) {
    const uint8_t level = s.level[led];
    if (level > kLitLevel) {
      f[led] = Active(wheelPosition, Scale(bright, level));
      return true;
    }
    f[led] = Background();
    return false;
  }
  // The key fades unless its neighbour exists and is still lit to `threshold`.
  void Hold(uint8_t led, int neighbourColumn, int neighbourRow, int threshold = kHoldLevel) {
    const uint8_t other = T::GridAt(neighbourColumn, neighbourRow);
    if (T::IsLed(other) && s.level[other] >= threshold) return;
    s.level[led] = FadeStep(s.level[led], kHoldFade);
  }
};

// Bars grow upwards: rows r ≥ T light, T = (level + 100)·6/600 with the unclamped level.
int RowThreshold(int32_t band) {
  return (MusicLevel(band) + 100) * kRows / 600;
}

// Column c reads band c. Each key holds on the key above it (r − 1), so row 0 always fades. Wheel
// positions run 10 apart per column.
void StepBars(KeyboardMusicState& music, Painter& p, const MusicBandInput::Levels& bands) {
  for (int c = 0; c < kColumns; ++c) {
    const int t = RowThreshold(bands[static_cast<size_t>(c % kBands)]);
    const unsigned position = music.wheel + 10u * static_cast<unsigned>(c + 1);
    for (int r = 0; r < kRows; ++r) {
      const uint8_t led = T::GridAt(c, r);
      if (!T::IsLed(led)) continue;
      p.Hold(led, c, r - 1);
      if (r >= t)
        p.Hit(led, position);
      else
        p.Rest(led, position);
    }
  }
}

// Columns 0..8 light from leftFrom rightwards, using bands that rotate with bandOffset. Columns
// 9..22 light while c − 9 ≤ rightTo, using band 2r + 1. At clamped level 0, leftFrom = 2 and
// rightTo = 10, so columns 2..8 and 9..19 light. The left half holds on its left neighbour and the
// right half on its right one.
void StepHalves(KeyboardMusicState& music, Painter& p, const MusicBandInput::Levels& bands,
                uint8_t direction) {
  for (int r = 0; r < kRows; ++r) {
    const int left = MusicClampedLevel(bands[(music.bandOffset + 3u * (r + 1)) % kBands]);
    const int right = MusicClampedLevel(bands[static_cast<size_t>(2 * r + 1)]);
    const int leftFrom = (left + 100) * 12 / 600;
    const int rightTo = 12 - (right + 100) * 12 / 600;
    for (int c = 0; c < kColumns; ++c) {
      const uint8_t led = T::GridAt(c, r);
      const unsigned position = music.wheel + 7u * static_cast<unsigned>(c);
      if (!T::IsLed(led)) continue;
      bool lit;
      if (c <= 8) {
        p.Hold(led, c - 1, r);
        lit = c >= leftFrom;
      } else {
        if (c >= 21)
          p.s.level[led] = FadeStep(p.s.level[led], kHoldFade);
        else
          p.Hold(led, c + 1, r);
        lit = c - 9 <= rightTo;
      }
      if (lit)
        p.Hit(led, position);
      else
        p.Rest(led, position);
    }
  }
  music.bandOffset = StepPhase(direction, kBands, music.bandOffset, 1);
}

// Does not read the bands. Levels fade at the rate params.mode, and hues advance 9 per step.
// Colour comes only from the wave fronts and hues.
void StepRipples(Painter& p, const LightParams& params, LightRandom& random) {
  LightWavefronts(p.s, p.m.sevenColour != 0, random);
  AdvanceWaves(p.s.waves);
  for (size_t led = 0; led < p.f.size(); ++led) {
    p.s.level[led] = FadeStep(p.s.level[led], params.mode);
    p.s.hue[led] = StepPhase(1, kWheel, p.s.hue[led], 9);
    p.Rest(static_cast<uint8_t>(led), p.s.hue[led]);
  }
}

// s = mean clamped level · 20 / 600. Silence gives s = 20: the wheel moves 20 and no ring is
// re-lit. Mean 0 gives s = 0, so all 12 rings light. Only key LEDs are drawn. Unlit rings keep
// their RGB and get only the faded alpha.
void StepRings(KeyboardMusicState& music, Painter& p, const MusicBandInput::Levels& bands,
               uint8_t direction) {
  int sum = 0;
  for (int32_t band : bands) sum += MusicClampedLevel(band);
  const int s = sum / kBands * 20 / 600;
  music.wheel = StepPhase(direction, kWheel, music.wheel, static_cast<uint8_t>(s));
  for (int ring = 0; ring < T::kRingCount; ++ring) {
    for (uint8_t led : T::kRings[static_cast<size_t>(ring)]) {
      if (!T::IsLed(led) || !T::IsKey(led)) continue;
      uint32_t colour = p.f[led] & 0x00FFFFFFu;
      if (ring < 20 - s) {
        p.s.level[led] = 255;
        colour = WheelEntry((music.wheel + 9u * static_cast<unsigned>(ring + 1)) % kWheel, 0);
      } else {
        p.s.level[led] = FadeStep(p.s.level[led], 0);
      }
      p.f[led] = colour | uint32_t{Scale(p.bright, p.s.level[led])} << 24;
    }
  }
}

// bandOffset moves by one every 11 steps. launched is cleared on every row while the bottom key is
// below 10. So with a dark bottom key, every row from T down to the bottom launches in one pass.
// Once the bottom key is lit, the column waits until it fades.
void StepLaunches(KeyboardMusicState& music, Painter& p, const MusicBandInput::Levels& bands) {
  if (music.stepCounter > 10) {
    music.stepCounter = 0;
    music.bandOffset = StepPhase(0, kBands, music.bandOffset, 1);
  }
  ++music.stepCounter;
  for (int c = 0; c < kColumns; ++c) {
    const uint8_t bottom = T::GridAt(c, kRows - 1);
    if (!T::IsLed(bottom)) continue;
    int32_t& launched = music.launched[static_cast<size_t>(c)];
    const int t = RowThreshold(bands[(music.bandOffset + c + 1u) % kBands]);
    for (int r = 0; r < kRows; ++r) {
      const uint8_t led = T::GridAt(c, r);
      if (launched && p.s.level[bottom] < kHoldLevel) launched = 0;
      if (!T::IsLed(led)) continue;
      p.Hold(led, c, r - 1, kLaunchHoldLevel);
      p.Rest(led, p.s.hue[led]);
      // The launch shows from the next step on.
      if (r >= t && !launched) {
        p.s.level[led] = 255;
        launched = 1;
      }
    }
  }
}

// Row groups of bands: first band and count for each of the six rows' groups.
struct Group {
  int first;
  int count;
};
constexpr std::array<Group, kRows> kLeftGroups = {
    {{0, 2}, {2, 3}, {5, 3}, {8, 4}, {12, 5}, {17, 7}}};
constexpr std::array<Group, kRows> kSplitGroups = {
    {{0, 2}, {2, 2}, {4, 3}, {7, 4}, {11, 5}, {16, 5}}};

// Sums in 64 bits, then divides by 3 whatever the group's count.
int32_t GroupValue(const MusicBandInput::Levels& bands, const Group& g) {
  int64_t sum = 0;
  for (int i = g.first; i < g.first + g.count; ++i) sum += bands[static_cast<size_t>(i)];
  return static_cast<int32_t>(sum / 3);
}

// Row r reads group 5 − r. Level 600 gives lastLit = 23 − 26 = −3, so nothing lights. Level 0
// gives lastLit = 20, so columns 0..20 light. Keys hold on their right neighbour, and columns 21
// and 22 fade freely.
void StepLeftBars(KeyboardMusicState& music, Painter& p, const MusicBandInput::Levels& bands) {
  for (int r = 0; r < kRows; ++r) {
    const int level = MusicClampedLevel(GroupValue(bands, kLeftGroups[static_cast<size_t>(5 - r)]));
    const int lastLit = 23 - (level * 23 + 2300) / 600;
    for (int c = 0; c < kColumns; ++c) {
      const uint8_t led = T::GridAt(c, r);
      if (!T::IsLed(led)) continue;
      const unsigned position = music.wheel + 3u * static_cast<unsigned>(c);
      if (c >= 21)
        p.s.level[led] = FadeStep(p.s.level[led], kHoldFade);
      else
        p.Hold(led, c + 1, r);
      if (c <= lastLit)
        p.Hit(led, position);
      else
        p.Rest(led, position);
    }
  }
}

// n = level · 23 / 600. Even rows light from column n rightwards, odd rows up to column 23 − n.
// The wheel position advances 2 only on keys drawn in the active colour, so the gradient runs over
// lit keys alone.
void StepSplitBars(KeyboardMusicState& music, Painter& p, const MusicBandInput::Levels& bands) {
  for (int r = 0; r < kRows; ++r) {
    const int level = MusicClampedLevel(GroupValue(bands, kSplitGroups[static_cast<size_t>(r)]));
    const int n = level * 23 / 600;
    const bool odd = r % 2 == 1;
    unsigned position = music.wheel;
    for (int c = 0; c < kColumns; ++c) {
      const uint8_t led = T::GridAt(c, r);
      if (!T::IsLed(led)) continue;
      if (odd ? c >= 21 : c <= 1)
        p.s.level[led] = FadeStep(p.s.level[led], kHoldFade);
      else
        p.Hold(led, odd ? c + 1 : c - 1, r);
      const bool lit = odd ? c <= 23 - n : c >= n;
      bool used = true;
      if (lit)
        p.Hit(led, position);
      else
        used = p.Rest(led, position);
      if (used) position = (position + 2) % kWheel;
    }
  }
}

}  // namespace

// 64-bit arithmetic keeps band · 600 from overflowing. Band 1000 gives 600 − 300 = 300.
int MusicLevel(int32_t band) {
  return 600 - static_cast<int>(int64_t{band} * 600 / 2000);
}

int MusicClampedLevel(int32_t band) {
  const int level = MusicLevel(band);
  return level < 0 ? 500 : level;
}

void StepAudioEffect(KeyboardMusicState& music, KeyboardEffectState& state, KeyboardFrame& frame,
                     const MusicLightSetting& setting, const LightParams& params,
                     const MusicBandInput::Levels& bands, LightRandom& random) {
  Painter p{state, frame, setting, Bright(params)};
  const uint8_t subMode = ValidMusicSubMode(setting.subMode);
  // Sub-mode 2 returns before the wheel moves.
  if (subMode == 2) {
    StepRipples(p, params, random);
    return;
  }
  if (subMode != 3) music.wheel = StepPhase(params.direction, kWheel, music.wheel, 1);
  switch (subMode) {
    case 0:
      StepBars(music, p, bands);
      break;
    case 1:
      StepHalves(music, p, bands, params.direction);
      break;
    case 3:
      StepRings(music, p, bands, params.direction);
      break;
    case 4:
      StepLaunches(music, p, bands);
      break;
    case 5:
      StepLeftBars(music, p, bands);
      break;
    case 6:
      StepSplitBars(music, p, bands);
      break;
    // Any other sub-mode leaves the frame untouched.
    default:
      break;
  }
}

bool MusicBeat(KeyboardMusicState& music, KeyboardEffectState& state,
               const MusicBandInput::Levels& bands) {
  int sum = 0;
  for (int32_t band : bands) sum += MusicClampedLevel(band);
  const int mean = sum / kBands;
  // Each delivery adds 25 − mean · 25 / 600. Silence adds 0, and a mean of 0 adds 25, which fires
  // on the third delivery (75 > 70). The accumulator restarts from 0 after each ripple.
  music.beat += 25 - mean * 25 / 600;
  if (music.beat <= kMusicBeatThreshold) return false;
  music.beat = 0;
  SetWaveCellOf(state.waves, kMusicRippleLed);
  return true;
}

}  // namespace korvalen
