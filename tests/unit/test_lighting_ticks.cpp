// When a lighting thread steps: the tick counter (per pass, or by the clock) with idle ticks
// counted at once, and the products' mode tables.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lighting/LightTickCounter.h"
#include "lighting/LightingModes.h"

namespace korvalen {
namespace {

using Counting = LightTickCounter::Counting;

// Passes (2 ms apart by the clock) until the counter steps at `threshold`.
int PassesUntilStep(LightTickCounter& counter, uint32_t threshold, uint32_t& now) {
  int passes = 0;
  do {
    now += 2;
    counter.CountPass(now);
    ++passes;
  } while (!counter.TakeStep(threshold) && passes < 1000);
  return passes;
}

TEST(LightTickCounterTest, ByClockCountsOnlyWhenMoreThanOneMillisecondPassed) {
  LightTickCounter counter(Counting::ByClock);
  counter.Start(1000);
  for (int i = 0; i < 20; ++i) counter.CountPass(1000);
  counter.CountPass(1001);
  EXPECT_EQ(counter.Count(), 0u);
  counter.CountPass(1002);
  EXPECT_EQ(counter.Count(), 1u);
  EXPECT_FALSE(counter.TakeStep(2));
  counter.CountPass(1003);  // 1 ms after the last counted tick
  counter.CountPass(1004);
  EXPECT_TRUE(counter.TakeStep(2));
  EXPECT_EQ(counter.Count(), 0u);
  uint32_t now = 1004;
  EXPECT_EQ(PassesUntilStep(counter, 28, now), 28);
  // The clock wrapping round 2^32 is still a step forward.
  counter.Start(0xFFFFFFFFu);
  counter.CountPass(1);
  EXPECT_EQ(counter.Count(), 1u);
}

TEST(LightTickCounterTest, PerPassCountsEveryPassWhateverTheClock) {
  LightTickCounter counter(Counting::PerPass);
  counter.Start(5);
  for (int i = 0; i < 27; ++i) counter.CountPass(5);
  EXPECT_FALSE(counter.TakeStep(28));
  counter.CountPass(5);
  EXPECT_TRUE(counter.TakeStep(28));
  // Threshold 0 steps on every pass, even before one was counted.
  EXPECT_TRUE(counter.TakeStep(0));
}

TEST(LightTickCounterTest, TakeStepsCountsTheDueStepsAndKeepsTheRest) {
  struct Case {
    uint32_t counted, threshold, limit, steps, left;
  };
  const Case cases[] = {
      {4, 5, 8, 0, 4},   // not due
      {5, 5, 8, 1, 0},   // one, as TakeStep
      {17, 5, 8, 3, 2},  // three, two ticks toward the fourth
      {17, 5, 3, 3, 0},  // at the limit the surplus goes
      {17, 5, 1, 1, 0},  // a limit of 1 is TakeStep
      {3, 0, 8, 1, 0},   // threshold 0: one step per pass
      {9, 3, 0, 0, 9},   // no steps allowed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.counted) + "/" + std::to_string(c.threshold) + "/" +
                 std::to_string(c.limit));
    LightTickCounter counter(Counting::PerPass);
    counter.Start(0);
    counter.CountIdle(c.counted, 0);
    EXPECT_EQ(counter.TakeSteps(c.threshold, c.limit), c.steps);
    EXPECT_EQ(counter.Count(), c.left);
  }
}

// Counting idle ticks at once brings the step on the same pass as counting them one by one.
TEST(LightTickCounterTest, IdleTicksCountedAtOnceStepOnTheSamePass) {
  for (Counting counting : {Counting::PerPass, Counting::ByClock}) {
    SCOPED_TRACE(counting == Counting::PerPass ? "per pass" : "by clock");
    LightTickCounter oneByOne(counting), atOnce(counting);
    oneByOne.Start(1000);
    atOnce.Start(1000);
    uint32_t now = 1000;
    oneByOne.CountPass(now += 2);  // the first tick
    atOnce.CountPass(now);
    const uint32_t idle = atOnce.IdleTicksBefore(5);
    ASSERT_EQ(idle, 3u);
    for (uint32_t i = 0; i < idle; ++i) oneByOne.CountPass(now += 2);
    atOnce.CountIdle(idle, now);
    EXPECT_EQ(atOnce.IdleTicksBefore(5), 0u);
    oneByOne.CountPass(now += 2);
    atOnce.CountPass(now);
    EXPECT_TRUE(oneByOne.TakeStep(5));
    EXPECT_TRUE(atOnce.TakeStep(5));
    EXPECT_EQ(atOnce.IdleTicksBefore(5), 4u);
  }
  LightTickCounter counter;
  EXPECT_EQ(counter.IdleTicksBefore(1), 0u);
  EXPECT_EQ(counter.IdleTicksBefore(0), 0u);
  counter.CountIdle(0, 50);  // nothing to count leaves the clock alone
  counter.CountPass(51);
  EXPECT_EQ(counter.Count(), 1u);
}

struct ModeCase {
  const char* product;
  LightingModeTable (*table)();
  uint8_t mode;
  bool known;
  BaseEffect effect;
  SpeedThresholds ticks;
};

constexpr SpeedThresholds kKeyboard = {5, 4, 3, 2, 1};
constexpr SpeedThresholds kOthers = {28, 23, 18, 13, 7};

class LightingModeTableTest : public ::testing::TestWithParam<ModeCase> {};

TEST_P(LightingModeTableTest, ModeSelectsItsEffectAndThresholds) {
  const ModeCase& c = GetParam();
  const LightingModeRow* row = FindLightingMode(c.table(), c.mode);
  if (!c.known) {
    EXPECT_EQ(row, nullptr);
    return;
  }
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->effect, c.effect);
  EXPECT_EQ(row->ticksBySpeed, c.ticks);
}

using E = BaseEffect;
INSTANTIATE_TEST_SUITE_P(
    Products, LightingModeTableTest,
    ::testing::Values(
        ModeCase{"keyboard", KeyboardLightingModes, 4, true, E::Spectrum, kKeyboard},
        ModeCase{"keyboard", KeyboardLightingModes, 23, true, E::Flash, kKeyboard},
        ModeCase{"keyboard", KeyboardLightingModes, 26, true, E::BreathingCycle, kKeyboard},
        ModeCase{"keyboard", KeyboardLightingModes, 27, true, E::FlashCycle, kKeyboard},
        ModeCase{"keyboard", KeyboardLightingModes, 28, true, E::Off, kKeyboard},
        ModeCase{"keyboard", KeyboardLightingModes, 5, false, E::Off, {}},
        ModeCase{"mouse", MouseLightingModes, 1, true, E::Spectrum, kOthers},
        ModeCase{"mouse", MouseLightingModes, 2, true, E::Breathing, kOthers},
        ModeCase{"mouse", MouseLightingModes, 3, true, E::Static, kOthers},
        ModeCase{"mouse", MouseLightingModes, 4, true, E::Flash, kOthers},
        ModeCase{"mouse", MouseLightingModes, 7, true, E::BreathingCycle, kOthers},
        ModeCase{"mouse", MouseLightingModes, 8, true, E::FlashCycle, kOthers},
        ModeCase{"mouse", MouseLightingModes, 9, true, E::Off, kOthers},
        ModeCase{"mouse", MouseLightingModes, 0, false, E::Off, {}},
        ModeCase{"pad", PadLightingModes, 2, true, E::Breathing, kOthers},
        ModeCase{"pad", PadLightingModes, 8, true, E::Off, kOthers},
        ModeCase{"pad", PadLightingModes, 7, false, E::Off, {}},
        ModeCase{"pad", PadLightingModes, 9, false, E::Off, {}}));

}  // namespace
}  // namespace korvalen
