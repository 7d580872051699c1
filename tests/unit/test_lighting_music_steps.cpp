// The keyboard's music sub-modes as pure steps: which keys each band level lights, how bars hold
// and fade, the ring mode's wheel, the launches, and the beat trigger's ripples.

#include <gtest/gtest.h>

#include <vector>

#include "lighting/KeyStates.h"
#include "lighting/KeyboardLightTables.h"
#include "lighting/KeyboardMusicSteps.h"
#include "lighting/LedEntry.h"

namespace korvalen::test {
namespace {

using T = KeyboardLightTables;
using Levels = MusicBandInput::Levels;

constexpr uint8_t kBright = 255;    // brightness level 4
constexpr uint8_t kHitAlpha = 254;  // 255 × 255 >> 8

Levels All(int32_t v) {
  Levels l{};
  l.fill(v);
  return l;
}

class MusicStepTest : public ::testing::Test {
 protected:
  MusicStepTest() {
    params_.mode = 29;
    params_.brightness = 4;
    params_.direction = 1;
    setting_.fgRed = 200, setting_.fgGreen = 10, setting_.fgBlue = 20;
    setting_.bkRed = 1, setting_.bkGreen = 2, setting_.bkBlue = 3;
  }
  void Step(uint8_t subMode, const Levels& bands) {
    setting_.subMode = subMode;
    StepAudioEffect(music_, state_, frame_, setting_, params_, bands, random_);
  }
  uint32_t Fg(uint8_t alpha) const { return PackLedColour(200, 10, 20, alpha); }
  uint32_t Bk() const { return PackLedColour(1, 2, 3, kBright); }
  uint32_t At(int c, int r) const { return frame_[T::GridAt(c, r)]; }
  uint8_t LevelAt(int c, int r) const { return state_.level[T::GridAt(c, r)]; }
  // Rows of column c that show the foreground at full hit brightness.
  std::vector<int> LitRows(int c) const {
    std::vector<int> rows;
    for (int r = 0; r < T::kGridRows; ++r)
      if (T::IsLed(T::GridAt(c, r)) && At(c, r) == Fg(kHitAlpha)) rows.push_back(r);
    return rows;
  }

  KeyboardMusicState music_;
  KeyboardEffectState state_;
  KeyboardFrame frame_{};
  MusicLightSetting setting_;
  LightParams params_;
  LightRandom random_;
};

TEST(MusicLevel, FallsWithLoudnessAndClampsBelowZero) {
  struct Case {
    int32_t band;
    int level;
    int clamped;
  };
  const Case cases[] = {
      {0, 600, 600},   {1000, 300, 300},  {2000, 0, 0},       {2003, 0, 0},
      {2004, -1, 500}, {4000, -600, 500}, {8192, -1857, 500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.band);
    EXPECT_EQ(MusicLevel(c.band), c.level);
    EXPECT_EQ(MusicClampedLevel(c.band), c.clamped);
  }
}

TEST_F(MusicStepTest, SubModeZeroColumnsRiseWithTheirBands) {
  struct Case {
    const char* what;
    int32_t band;
    std::vector<int> rows;  // lit rows of column 3 (LEDs in all six rows)
  };
  const Case cases[] = {
      {"silence: T = 7, nothing lit", 0, {}},
      {"band 1000: T = 4", 1000, {4, 5}},
      {"band 2000: T = 1", 2000, {1, 2, 3, 4, 5}},
      {"band 2004: level below 0, T = 0", 2004, {0, 1, 2, 3, 4, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    music_ = {}, state_ = {}, frame_ = {};
    Step(0, All(c.band));
    EXPECT_EQ(LitRows(3), c.rows);
    if (c.rows.empty()) EXPECT_EQ(At(3, 0), Bk());
  }
}

TEST_F(MusicStepTest, SubModeZeroBarsShrinkFromTheirTips) {
  Step(0, All(2000));  // rows 1..5 lit
  Step(0, All(0));     // silence: only the tip (row 1, nothing lit above it) fades
  EXPECT_EQ(LevelAt(3, 1), FadeStep(255, 29));
  EXPECT_EQ(At(3, 1), Fg(static_cast<uint8_t>(kBright * FadeStep(255, 29) >> 8)));
  for (int r = 2; r < 6; ++r) EXPECT_EQ(LevelAt(3, r), 255) << r;
  for (int i = 0; i < 30; ++i) Step(0, All(0));
  for (int r = 0; r < 6; ++r) EXPECT_EQ(At(3, r), Bk()) << r;
}

TEST_F(MusicStepTest, SevenColourFlagTakesColoursFromTheWheel) {
  setting_.sevenColour = 1;
  Step(0, All(2000));
  // Wheel advanced to 1; column c at 1 + 10·(c + 1).
  EXPECT_EQ(music_.wheel, 1);
  EXPECT_EQ(At(3, 5), PackLedColour(LightTables::kColourWheel[41], kHitAlpha));
  EXPECT_EQ(At(0, 5), PackLedColour(LightTables::kColourWheel[11], kHitAlpha));
  params_.direction = 0;
  Step(0, All(0));
  EXPECT_EQ(music_.wheel, 0);
}

TEST_F(MusicStepTest, SubModeOneGrowsBothHalvesAndTurnsTheOffset) {
  // Row 1: left band (0 + 6) mod 25, right band 3. Left loud, right silent.
  Levels bands{};
  bands[6] = 2000;  // level 0: left half lit from column (0 + 100)·12/600 = 2
  Step(1, bands);
  EXPECT_EQ(music_.bandOffset, 1);
  EXPECT_NE(At(2, 1), Bk());
  EXPECT_EQ(At(1, 1), Bk());  // column 1 of row 1 lies before the lit part
  // Right half, silent: c − 9 ≤ 12 − 14 never holds.
  EXPECT_EQ(At(10, 1), Bk());
  Levels right{};
  right[3] = 2000;  // c − 9 ≤ 12 − 2: columns 9..19
  music_ = {}, state_ = {}, frame_ = {};
  Step(1, right);
  EXPECT_EQ(At(10, 1), Fg(kHitAlpha));
  EXPECT_EQ(At(18, 1), Fg(kHitAlpha));
}

TEST_F(MusicStepTest, SubModeThreeLightsRingsByLoudnessAndTurnsFasterWhenQuiet) {
  Step(3, All(0));  // S = 20: no ring, wheel + 20
  EXPECT_EQ(music_.wheel, 20);
  EXPECT_EQ(state_.level[51], 0);
  Step(3, All(2000));  // S = 0: every ring lit, wheel unchanged
  EXPECT_EQ(music_.wheel, 20);
  EXPECT_EQ(state_.level[51], 255);
  EXPECT_EQ(frame_[51], PackLedColour(LightTables::kColourWheel[29], kHitAlpha));
  EXPECT_EQ(frame_[30], PackLedColour(LightTables::kColourWheel[38], kHitAlpha));
  // Half loud: mean level 300, S = 10: rings 0..9 lit, 10 and 11 fade keeping their colour.
  Step(3, All(1000));
  EXPECT_EQ(music_.wheel, 30);
  EXPECT_EQ(state_.level[22], 255);               // ring 9
  EXPECT_EQ(state_.level[21], FadeStep(255, 0));  // ring 10
  EXPECT_EQ(frame_[21] & 0xFFFFFFu, PackLedColour(LightTables::kColourWheel[119], 0));
}

TEST_F(MusicStepTest, SubModeFourLaunchesOncePerColumnUntilItsBottomFades) {
  Step(4, All(2000));  // T = 1: the first lit row launches, from the next step on
  const uint8_t launchedLed = T::GridAt(3, 1);
  EXPECT_EQ(state_.level[launchedLed], 255);
  EXPECT_EQ(music_.launched[3], 1);
  EXPECT_EQ(music_.stepCounter, 1);
  // Bottom key dark: the flag is cleared again on the next step and another launch follows.
  Step(4, All(2000));
  EXPECT_EQ(music_.launched[3], 1);
  // Column 19 has no bottom LED: skipped.
  EXPECT_EQ(music_.launched[19], 0);
  for (int i = 0; i < 10; ++i) Step(4, All(0));
  EXPECT_EQ(music_.bandOffset, 24);  // the twelfth step moved the offset one back
}

TEST_F(MusicStepTest, SubModesFiveAndSixDrawBarsByRowGroups) {
  // Sub-mode 5, top row shows the highest group (bands 17..23); loud → columns c ≤ 23 − 3 = 20.
  Levels high{};
  for (int b = 17; b <= 23; ++b) high[static_cast<size_t>(b)] = 2000 * 3 / 7 + 1;
  Step(5, high);
  EXPECT_EQ(At(1, 0), Fg(kHitAlpha));  // LED 0 is column 1 of row 0
  EXPECT_EQ(At(1, 5), Bk());           // the bottom row's group is silent
  // Silence (c ≤ 23 − 27 never holds): the bar shrinks from its tip, column 18 (19..22 hold no
  // LEDs).
  Step(5, All(0));
  EXPECT_EQ(state_.level[T::GridAt(18, 0)], FadeStep(255, 29));
  EXPECT_EQ(state_.level[T::GridAt(14, 0)], 255);

  // Sub-mode 6 in silence: N = 23, of the odd rows only column 0 of row 5 shows it.
  music_ = {}, state_ = {}, frame_ = {};
  Step(6, All(0));
  EXPECT_EQ(At(0, 5), Fg(kHitAlpha));
  EXPECT_EQ(At(1, 5), Bk());
  EXPECT_EQ(At(1, 0), Bk());
  // Bands 0 and 1 loud: row 0's group value 1914, level 26, N = 0: row 0 lit from column 0.
  Levels low{};
  low[0] = low[1] = 2871;
  Step(6, low);
  EXPECT_EQ(At(3, 0), Fg(kHitAlpha));
  EXPECT_EQ(At(1, 0), Fg(kHitAlpha));
  // Too loud reads as nearly quiet in the clamped modes: level 500, N = 19.
  music_ = {}, state_ = {}, frame_ = {};
  Step(6, All(8192));
  EXPECT_EQ(At(3, 0), Bk());
  EXPECT_EQ(At(18, 0), Bk());
}

TEST_F(MusicStepTest, OutOfRangeSubModeDrawsAsZero) {
  Step(9, All(2000));
  KeyboardFrame asNine = frame_;
  music_ = {}, state_ = {}, frame_ = {};
  Step(0, All(2000));
  EXPECT_EQ(frame_, asNine);
}

TEST_F(MusicStepTest, BeatFiresRipplesByLoudness) {
  // Loud: b = 25 per delivery, the third passes 70.
  EXPECT_FALSE(MusicBeat(music_, state_, All(2000)));
  EXPECT_FALSE(MusicBeat(music_, state_, All(2000)));
  EXPECT_TRUE(MusicBeat(music_, state_, All(2000)));
  EXPECT_EQ(music_.beat, 0);
  EXPECT_NE(state_.waves.ColumnBits(10), 0);  // LED 51's cell
  // The ripple step lights LED 51 and spreads; keys fade with the light's mode curve.
  Step(2, Levels{});
  EXPECT_EQ(state_.level[51], FadeStep(255, 29));
  EXPECT_EQ(frame_[51], Fg(static_cast<uint8_t>(kBright * state_.level[51] >> 8)));
  EXPECT_EQ(frame_[0], Bk());
  // Silence never fires.
  KeyboardMusicState quiet;
  for (int i = 0; i < 100; ++i) EXPECT_FALSE(MusicBeat(quiet, state_, All(0)));
}

}  // namespace
}  // namespace korvalen::test
