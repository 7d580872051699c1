// The base lighting effects as pure steps: constant tables, phase arithmetic, the seven steps on an
// explicit state and clock, and the rules by which the main window's synchronised effect steps
// differently from a device's own.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "lighting/BaseEffects.h"
#include "lighting/LedEntry.h"
#include "lighting/LightTables.h"
#include "lighting/StepPhase.h"

namespace korvalen {
namespace {

using Rgb = LightTables::Rgb;

// Builds lighting parameters; the colour defaults to black.
LightParams Light(uint8_t brightness, uint8_t speed, uint8_t direction, uint8_t multiColor,
                  uint8_t red = 0, uint8_t green = 0, uint8_t blue = 0) {
  LightParams p;
  p.brightness = brightness;
  p.speed = speed;
  p.direction = direction;
  p.multiColor = multiColor;
  p.red = red;
  p.green = green;
  p.blue = blue;
  return p;
}

// Packs the wheel colour at a position with the given alpha. Positions 192 to 255 repeat 0 to 63,
// so 192 and 0 give the same entry.
uint32_t WheelEntry(int position, uint8_t alpha) {
  return PackLedColour(LightTables::kColourWheel[static_cast<size_t>(position)], alpha);
}

// Spot checks at the ends of each ramp up to position 191, then checks that the last 64 entries
// copy the first 64.
TEST(LightTablesTest, ColourWheelFollowsTheRamps) {
  const auto& w = LightTables::kColourWheel;
  EXPECT_EQ(w[0], (Rgb{255, 1, 0}));
  EXPECT_EQ(w[31], (Rgb{255, 255, 0}));
  EXPECT_EQ(w[32], (Rgb{248, 255, 0}));
  EXPECT_EQ(w[63], (Rgb{0, 255, 0}));
  EXPECT_EQ(w[64], (Rgb{0, 255, 1}));
  EXPECT_EQ(w[96], (Rgb{0, 248, 255}));
  EXPECT_EQ(w[128], (Rgb{1, 0, 255}));
  EXPECT_EQ(w[160], (Rgb{255, 0, 248}));
  EXPECT_EQ(w[191], (Rgb{255, 0, 0}));
  for (int i = 192; i < 256; ++i) EXPECT_EQ(w[i], w[i - 192]) << i;
}

// The curve has 128 entries, peaks at 255 at index 63 and mirrors, so index 64 is also 255. The
// flash period is the table value times 200 ms, so level 4's 7 gives 1400.
TEST(LightTablesTest, BreathingCurveRisesThenFallsSymmetrically) {
  const auto& c = LightTables::kBreathingCurve;
  EXPECT_EQ(c[0], 0);
  EXPECT_EQ(c[10], 10);
  EXPECT_EQ(c[11], 12);
  EXPECT_EQ(c[63], 255);
  for (int i = 0; i < 64; ++i) EXPECT_EQ(c[127 - i], c[i]) << i;
  EXPECT_EQ((LightTables::kBrightness), (std::array<uint8_t, 5>{0, 63, 126, 190, 255}));
  EXPECT_EQ((LightTables::kFlashPeriods), (std::array<uint8_t, 5>{28, 23, 18, 13, 7}));
  // Levels above 4 count as 4.
  EXPECT_EQ(LightTables::BrightnessOf(9), 255);
  EXPECT_EQ(LightTables::FlashPeriodMs(9), 1400u);
}

struct PhaseCase {
  uint8_t direction, limit, phase, step, expected;
};

class StepPhaseTest : public ::testing::TestWithParam<PhaseCase> {};

// Going up (direction 1), 127 + 1 at limit 128 and 176 + 16 at limit 192 both land on 0, while 170
// + 16 stays 186. Going down from 0 lands on limit - 1, and 1 - 3 at limit 96 lands on 93.
TEST_P(StepPhaseTest, WrapsOnBytes) {
  const PhaseCase& c = GetParam();
  EXPECT_EQ(StepPhase(c.direction, c.limit, c.phase, c.step), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, StepPhaseTest,
                         ::testing::Values(PhaseCase{1, 128, 0, 1, 1}, PhaseCase{1, 128, 127, 1, 0},
                                           PhaseCase{1, 192, 176, 16, 0},
                                           PhaseCase{1, 192, 170, 16, 186},
                                           PhaseCase{0, 192, 0, 1, 191},
                                           PhaseCase{0, 192, 191, 1, 190},
                                           PhaseCase{0, 128, 0, 1, 127}, PhaseCase{0, 96, 1, 3, 93},
                                           PhaseCase{0, 4, 2, 1, 1}));

// Breathing colours the state reaches at the end of each of `cycles` breaths.
std::vector<int> BreathColours(const LightParams& light, const EffectRules& rules, int cycles) {
  LightEffectState s;
  std::vector<int> indexes;
  for (int cycle = 0; cycle < cycles; ++cycle) {
    // 128 steps make exactly one breath, so the phase must be back at 0 after each.
    for (int step = 0; step < 128; ++step) StepBreathing(s, light, 0, rules);
    EXPECT_EQ(s.phase, 0);
    indexes.push_back(s.colourIndex);
  }
  return indexes;
}

TEST(BaseEffectTest, BreathingMulticolourWalksTheWheelInSixteens) {
  const LightParams light = Light(4, 4, 1, 1);
  // Multicolour breathing moves the colour index by 16 per breath; reaching 192 wraps it to 0.
  EXPECT_EQ(BreathColours(light, kDeviceEffectRules, 15),
            (std::vector<int>{16, 32, 48, 64, 80, 96, 112, 128, 144, 160, 176, 192, 0, 16, 32}));
  // Position 192 is the colour of 0 again.
  LightEffectState s{127, 176, 0, 0};
  EXPECT_EQ(StepBreathing(s, light), WheelEntry(192, 0));
  EXPECT_EQ(WheelEntry(192, 0), WheelEntry(0, 0));
}

TEST(BaseEffectTest, BreathingAlphaFollowsTheCurveAndBrightness) {
  const LightParams light = Light(2, 4, 1, 0, 10, 20, 30);
  LightEffectState s{63, 0, 0, 0};
  // Phase 63 steps to 64, whose curve value 255 is scaled by brightness 2's 126: 255 * 126 >> 8 =
  // 125.
  EXPECT_EQ(StepBreathing(s, light), PackLedColour(10, 20, 30, 255 * 126 >> 8));  // phase 64
  s.phase = 10;
  // Phase 10 steps to 11, giving curve value 12 and alpha 12 * 126 >> 8 = 5.
  EXPECT_EQ(StepBreathing(s, light), PackLedColour(10, 20, 30, 12 * 126 >> 8));  // phase 11
  EXPECT_EQ(s.colourIndex, 0);  // no breath completed
  // Downwards the phase wraps from 0 to 127, and that is no new breath either.
  LightEffectState down;
  StepBreathing(down, Light(4, 4, 0, 1));
  EXPECT_EQ(down.phase, 127);
  EXPECT_EQ(down.colourIndex, 0);
}

TEST(BaseEffectTest, BreathingCycleStepsThroughTheFourColours) {
  const LightParams light = Light(4, 4, 1, 0);
  LightEffectState s;
  std::vector<int> indexes;
  for (int cycle = 0; cycle < 5; ++cycle) {
    uint32_t entry = 0;
    // Keeps the entry of the breath's last step, which has alpha 0 from curve value 0.
    for (int step = 0; step < 128; ++step) entry = StepBreathingCycle(s, light);
    indexes.push_back(s.colourIndex);
    EXPECT_EQ(entry, PackLedColour(LightTables::kFourColours[s.colourIndex], 0));
  }
  // The index moves one per breath through 0 to 3 and then wraps.
  EXPECT_EQ(indexes, (std::vector<int>{1, 2, 3, 0, 1}));
  // A wheel position left behind by the breathing effect is no index into the four colours.
  LightEffectState left{40, 176, 0, 0};
  // Index 176 lies outside 0 to 3 and is brought back to 0.
  StepBreathingCycle(left, light);
  EXPECT_EQ(left.colourIndex, 0);
}

TEST(BaseEffectTest, SpectrumTurnsTheWheelByTheDirection) {
  LightEffectState s;
  std::vector<int> phases;
  uint32_t entry = 0;
  for (int i = 0; i < 3; ++i) {
    entry = StepSpectrum(s, Light(4, 4, 0, 0));
    phases.push_back(s.phase);
  }
  // Direction 0 counts down from 0, wrapping to 191 under limit 192.
  EXPECT_EQ(phases, (std::vector<int>{191, 190, 189}));
  EXPECT_EQ(entry, WheelEntry(189, 255));
  s.phase = 191;
  // Direction 1 wraps 191 up to 0; brightness 3 gives alpha 190.
  EXPECT_EQ(StepSpectrum(s, Light(3, 4, 1, 0)), WheelEntry(0, 190));
  EXPECT_EQ(s.phase, 0);
}

TEST(BaseEffectTest, StaticAndOffKeepTheState) {
  struct Case {
    uint8_t level, alpha;
  };
  // A level above 4 has no table entry; it is taken as the brightest.
  for (const Case& c :
       {Case{0, 0}, Case{1, 63}, Case{2, 126}, Case{3, 190}, Case{4, 255}, Case{9, 255}}) {
    // Four distinct field values, so any write to the state shows up in the comparison.
    LightEffectState s{5, 6, 1, 7};
    EXPECT_EQ(StepStatic(s, Light(c.level, 0, 0, 1, 7, 8, 9)), PackLedColour(7, 8, 9, c.alpha))
        << int(c.level);
    EXPECT_EQ(StepOff(s, Light(c.level, 0, 0, 1, 7, 8, 9)), 0u);
    EXPECT_EQ(s, (LightEffectState{5, 6, 1, 7}));
  }
}

class FlashTimingTest : public ::testing::TestWithParam<std::pair<uint8_t, uint32_t>> {};

TEST_P(FlashTimingTest, TogglesOncePerPeriod) {
  const auto [speed, period] = GetParam();
  const LightParams light = Light(4, speed, 0, 0, 1, 2, 3);
  LightEffectState s;
  std::vector<uint32_t> toggles;
  uint8_t blink = s.blink;
  // Steps are 100 ms apart over four periods, end included. The first step already toggles, so
  // five toggles are expected, each exactly one period apart because every period is a multiple of
  // 100.
  for (uint32_t now = 100000; now <= 100000 + 4 * period; now += 100) {
    StepFlash(s, light, now);
    if (s.blink != blink) {
      blink = s.blink;
      toggles.push_back(now);
    }
  }
  ASSERT_EQ(toggles.size(), 5u);
  for (size_t i = 1; i < toggles.size(); ++i) EXPECT_EQ(toggles[i] - toggles[i - 1], period);
}

// Each period is the flash table value times 200 ms: 28, 23, 18, 13 and 7 give 5600 down to 1400.
INSTANTIATE_TEST_SUITE_P(Speeds, FlashTimingTest,
                         ::testing::Values(std::pair<uint8_t, uint32_t>{0, 5600},
                                           std::pair<uint8_t, uint32_t>{1, 4600},
                                           std::pair<uint8_t, uint32_t>{2, 3600},
                                           std::pair<uint8_t, uint32_t>{3, 2600},
                                           std::pair<uint8_t, uint32_t>{4, 1400}));

TEST(BaseEffectTest, FlashShowsTheWheelWhileOnAndDarkWhileOff) {
  const LightParams light = Light(4, 4, 0, 1, 1, 2, 3);
  LightEffectState s;
  uint32_t now = 100000;
  // The fresh state has no toggle time, so at 100000 a full period has passed. The flash turns on
  // with phase 0 + 16.
  EXPECT_EQ(StepFlash(s, light, now), WheelEntry(16, 255));  // first toggle: on, phase 16
  EXPECT_EQ(s.blink, 1);
  // 1399 ms later is still inside the period. One more ms toggles the flash off and records the
  // time.
  EXPECT_EQ(StepFlash(s, light, now += 1399), WheelEntry(16, 255));
  EXPECT_EQ(StepFlash(s, light, now += 1), 0u);
  EXPECT_EQ(s.blink, 0);
  EXPECT_EQ(s.lastToggleMs, now);
  // The phase climbs by 16 per toggle and starts over at 192.
  s.phase = 176;
  StepFlash(s, light, now += 1400);
  EXPECT_EQ(s.phase, 0);
  // Without multicolour the fixed colour shows.
  EXPECT_EQ(StepFlash(s, Light(4, 4, 0, 0, 1, 2, 3), now), PackLedColour(1, 2, 3, 255));
}

TEST(BaseEffectTest, FlashCycleShowsEveryOneOfTheFourColours) {
  const LightParams light = Light(4, 4, 0, 0);
  const auto& four = LightTables::kFourColours;
  auto on = [&](int i) { return PackLedColour(four[static_cast<size_t>(i)], 255); };
  LightEffectState s;
  std::vector<uint32_t> shown;
  // Calls are exactly one period apart, so every call toggles.
  for (uint32_t now = 100000; shown.size() < 10; now += 1400)
    shown.push_back(StepFlashCycle(s, light, now));
  // Moving on at every toggle would only ever show colours 1 and 3.
  EXPECT_EQ(shown, (std::vector<uint32_t>{on(1), 0, on(2), 0, on(3), 0, on(0), 0, on(1), 0}));
  LightEffectState left{150, 0, 0, 0};  // a wheel position of another effect
  // Phase 150 lies beyond the four colours; one step brings it below 4.
  StepFlashCycle(left, light, 0);
  EXPECT_LT(left.phase, 4);
}

TEST(BaseEffectTest, StepOfNamesEveryEffect) {
  const LightParams light = Light(4, 4, 1, 0, 9, 9, 9);
  struct Case {
    BaseEffect effect;
    BaseEffectStep step;
  };
  // Each enum value's step must return the same entry and leave the same state as the named
  // function, both starting from a fresh state.
  for (const Case& c :
       {Case{BaseEffect::Breathing, StepBreathing},
        Case{BaseEffect::BreathingCycle, StepBreathingCycle}, Case{BaseEffect::Static, StepStatic},
        Case{BaseEffect::Spectrum, StepSpectrum}, Case{BaseEffect::Flash, StepFlash},
        Case{BaseEffect::FlashCycle, StepFlashCycle}, Case{BaseEffect::Off, StepOff}}) {
    LightEffectState a, b;
    EXPECT_EQ(StepOf(c.effect)(a, light, 5000, kDeviceEffectRules),
              c.step(b, light, 5000, kDeviceEffectRules));
    EXPECT_EQ(a, b);
  }
}

// ---- Where the synchronised effect steps differently ----

TEST(SyncEffectRulesTest, BreathingColourMovesAtPhasesZeroAndOneThrough176) {
  // Under sync rules the index grows by 16 at phase 1 and by 16 again at phase 0, so 32 per
  // recorded breath. From 176 the next step goes to 0, never to 192.
  const LightParams light = Light(4, 4, 1, 1);
  // Two colour steps per breath, and 192 is never reached: 176 starts over at 0.
  EXPECT_EQ(BreathColours(light, kSyncEffectRules, 7),
            (std::vector<int>{32, 64, 96, 128, 160, 0, 32}));
  // From phase 127 the step lands on phase 0, moving the index to 16 with alpha 0. The next step
  // lands on phase 1 and moves it to 32; phase 2 leaves it there. 1 * 255 >> 8 is 0 and 2 * 255 >>
  // 8 is 1.
  LightEffectState s{127, 0, 0, 0};
  EXPECT_EQ(StepBreathing(s, light, 0, kSyncEffectRules), WheelEntry(16, 0));  // phase 0
  EXPECT_EQ(StepBreathing(s, light, 0, kSyncEffectRules), WheelEntry(32, 1 * 255 >> 8));
  EXPECT_EQ(StepBreathing(s, light, 0, kSyncEffectRules), WheelEntry(32, 2 * 255 >> 8));
  // Without multicolour the colour index stays where it is.
  EXPECT_EQ(BreathColours(Light(4, 4, 1, 0), kSyncEffectRules, 2), (std::vector<int>{0, 0}));
}

TEST(SyncEffectRulesTest, FlashColourMovesFourteenPositions) {
  const LightParams light = Light(4, 4, 0, 1);
  LightEffectState s;
  std::vector<int> positions;
  // Starting one period in, every step toggles. The phase climbs 14 per toggle, and 182 + 14 wraps
  // to 0.
  for (uint32_t now = 1400; positions.size() < 15; now += 1400) {
    StepFlash(s, light, now, kSyncEffectRules);
    positions.push_back(s.phase);
  }
  EXPECT_EQ(positions,
            (std::vector<int>{14, 28, 42, 56, 70, 84, 98, 112, 126, 140, 154, 168, 182, 0, 14}));
}

TEST(SyncEffectRulesTest, SpectrumTurnsUpWhateverTheDirection) {
  LightEffectState s;
  // Direction 0 still counts up: from 0 to 1, and 191 wraps to 0.
  EXPECT_EQ(StepSpectrum(s, Light(4, 4, 0, 0), 0, kSyncEffectRules), WheelEntry(1, 255));
  s.phase = 191;
  StepSpectrum(s, Light(4, 4, 0, 0), 0, kSyncEffectRules);
  EXPECT_EQ(s.phase, 0);
}

}  // namespace
}  // namespace korvalen
