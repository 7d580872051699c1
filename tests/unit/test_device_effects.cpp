// The base lighting engine of the device objects: constant tables, phase arithmetic, the seven
// base effect steps on an injected clock, the LED colour list and the reactive key operations.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "device/MarovexUSBDevice.h"
#include "test_device_fixture.h"

namespace korvalen::test {
namespace {

using Rgb = LightTables::Rgb;

class DeviceEffectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    device_.SetLedCount(4);
    device_.SetTickSource([this] { return now_; });
  }
  uint32_t Led(int i) const { return device_.GetLedColor(i); }
  // Every LED holds the same entry.
  void ExpectAllLeds(uint32_t entry) const {
    for (int i = 0; i < device_.GetLedCount(); ++i) EXPECT_EQ(Led(i), entry) << "LED " << i;
  }

  CMarovexUSBDevice device_;
  uint32_t now_ = 100000;
};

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

TEST(LightTablesTest, BreathingCurveRisesThenFallsSymmetrically) {
  const auto& c = LightTables::kBreathingCurve;
  EXPECT_EQ(c[0], 0);
  EXPECT_EQ(c[10], 10);
  EXPECT_EQ(c[11], 12);
  EXPECT_EQ(c[63], 255);
  for (int i = 0; i < 64; ++i) EXPECT_EQ(c[127 - i], c[i]) << i;
  EXPECT_EQ((LightTables::kBrightness), (std::array<uint8_t, 5>{0, 63, 126, 190, 255}));
  EXPECT_EQ((LightTables::kFlashPeriods), (std::array<uint8_t, 5>{28, 23, 18, 13, 7}));
}

struct PhaseCase {
  uint8_t direction, limit, phase, step, expected;
};

class StepPhaseTest : public ::testing::TestWithParam<PhaseCase> {};

TEST_P(StepPhaseTest, WrapsOnBytes) {
  const PhaseCase& c = GetParam();
  EXPECT_EQ(CMarovexUSBDevice::StepPhase(c.direction, c.limit, c.phase, c.step), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, StepPhaseTest,
                         ::testing::Values(PhaseCase{1, 128, 0, 1, 1}, PhaseCase{1, 128, 127, 1, 0},
                                           PhaseCase{1, 192, 176, 16, 0},
                                           PhaseCase{1, 192, 170, 16, 186},
                                           PhaseCase{0, 192, 0, 1, 191},
                                           PhaseCase{0, 192, 191, 1, 190},
                                           PhaseCase{0, 128, 0, 1, 127}, PhaseCase{0, 96, 1, 3, 93},
                                           PhaseCase{0, 4, 2, 1, 1}));

TEST_F(DeviceEffectTest, BreathingMulticolourWalksTheWheelInSixteens) {
  SetLighting(device_, 2, 4, 4, 1, 1);
  std::vector<int> indexes;
  for (int cycle = 0; cycle < 15; ++cycle) {
    for (int step = 0; step < 128; ++step) device_.LightStepBreathing();
    EXPECT_EQ(device_.GetPhase(), 0);
    indexes.push_back(device_.GetColourIndex());
    const Rgb& colour = LightTables::kColourWheel[device_.GetColourIndex()];
    EXPECT_EQ(LedC0(Led(0)), colour[0]);
    EXPECT_EQ(LedC1(Led(0)), colour[1]);
    EXPECT_EQ(LedC2(Led(0)), colour[2]);
  }
  EXPECT_EQ(indexes,
            (std::vector<int>{16, 32, 48, 64, 80, 96, 112, 128, 144, 160, 176, 192, 0, 16, 32}));
  EXPECT_EQ(LightTables::kColourWheel[192], LightTables::kColourWheel[0]);
}

TEST_F(DeviceEffectTest, BreathingAlphaFollowsTheCurveAndBrightness) {
  SetLighting(device_, 2, 2, 4, 1, 0, 10, 20, 30);
  device_.SetPhase(63);
  device_.LightStepBreathing();  // phase 64: curve 255
  ExpectAllLeds(PackLedColour(10, 20, 30, 255 * 126 >> 8));
  device_.SetPhase(10);
  device_.LightStepBreathing();  // phase 11: curve 12
  ExpectAllLeds(PackLedColour(10, 20, 30, 12 * 126 >> 8));
  EXPECT_EQ(device_.GetColourIndex(), 0);  // no cycle completed
}

TEST_F(DeviceEffectTest, BreathingCycleStepsThroughTheFourColours) {
  SetLighting(device_, 7, 4, 4, 1, 0);
  std::vector<int> indexes;
  for (int cycle = 0; cycle < 5; ++cycle) {
    for (int step = 0; step < 128; ++step) device_.LightStepBreathingCycle();
    indexes.push_back(device_.GetColourIndex());
    const Rgb& colour = LightTables::kFourColours[device_.GetColourIndex()];
    EXPECT_EQ(Led(3), PackLedColour(colour[0], colour[1], colour[2], 0));
  }
  EXPECT_EQ(indexes, (std::vector<int>{1, 2, 3, 0, 1}));
}

TEST_F(DeviceEffectTest, BreathingCycleNeverIndexesPastTheFourColours) {
  // A wheel position left behind by the breathing effect.
  SetLighting(device_, 7, 4, 4, 1, 0);
  device_.SetColourIndex(176);
  device_.SetPhase(40);
  device_.LightStepBreathingCycle();
  EXPECT_LT(device_.GetColourIndex(), 4);
  const Rgb& colour = LightTables::kFourColours[device_.GetColourIndex()];
  EXPECT_EQ(LedC1(Led(0)), colour[1]);
}

TEST_F(DeviceEffectTest, SpectrumDownwardsStartsAt191) {
  SetLighting(device_, 1, 4, 4, 0, 0);
  std::vector<int> phases;
  for (int i = 0; i < 3; ++i) {
    device_.LightStepSpectrum();
    phases.push_back(device_.GetPhase());
  }
  EXPECT_EQ(phases, (std::vector<int>{191, 190, 189}));
  const Rgb& colour = LightTables::kColourWheel[189];
  ExpectAllLeds(PackLedColour(colour[0], colour[1], colour[2], 255));
}

TEST_F(DeviceEffectTest, SpectrumUpwardsWrapsAt192) {
  SetLighting(device_, 1, 3, 4, 1, 0);
  device_.SetPhase(191);
  device_.LightStepSpectrum();
  EXPECT_EQ(device_.GetPhase(), 0);
  const Rgb& colour = LightTables::kColourWheel[0];
  ExpectAllLeds(PackLedColour(colour[0], colour[1], colour[2], 190));
}

struct LevelCase {
  uint8_t level;
  uint8_t alpha;
};

class StaticBrightnessTest : public DeviceEffectTest,
                             public ::testing::WithParamInterface<LevelCase> {};

TEST_P(StaticBrightnessTest, AlphaIsTheBrightnessTableEntry) {
  SetLighting(device_, 3, GetParam().level, 0, 0, 1, 7, 8, 9);
  device_.LightStepStatic();
  ExpectAllLeds(PackLedColour(7, 8, 9, GetParam().alpha));
}

// A level above 4 has no table entry; it is taken as the brightest.
INSTANTIATE_TEST_SUITE_P(Levels, StaticBrightnessTest,
                         ::testing::Values(LevelCase{0, 0}, LevelCase{1, 63}, LevelCase{2, 126},
                                           LevelCase{3, 190}, LevelCase{4, 255},
                                           LevelCase{9, 255}));

class FlashTimingTest : public DeviceEffectTest,
                        public ::testing::WithParamInterface<std::pair<uint8_t, uint32_t>> {};

TEST_P(FlashTimingTest, TogglesOncePerPeriodOnTheInjectedClock) {
  const auto [speed, period] = GetParam();
  SetLighting(device_, 4, 4, speed, 0, 0, 1, 2, 3);
  std::vector<uint32_t> toggles;
  uint8_t blink = device_.GetBlinkState();
  for (uint32_t t = 0; t <= 4 * period; t += 100) {
    now_ = 100000 + t;
    device_.LightStepFlash();
    if (device_.GetBlinkState() != blink) {
      blink = device_.GetBlinkState();
      toggles.push_back(now_);
    }
  }
  ASSERT_EQ(toggles.size(), 5u);
  for (size_t i = 1; i < toggles.size(); ++i) EXPECT_EQ(toggles[i] - toggles[i - 1], period);
}

INSTANTIATE_TEST_SUITE_P(Speeds, FlashTimingTest,
                         ::testing::Values(std::pair<uint8_t, uint32_t>{0, 5600},
                                           std::pair<uint8_t, uint32_t>{1, 4600},
                                           std::pair<uint8_t, uint32_t>{2, 3600},
                                           std::pair<uint8_t, uint32_t>{3, 2600},
                                           std::pair<uint8_t, uint32_t>{4, 1400}));

TEST_F(DeviceEffectTest, FlashShowsTheWheelWhileOnAndDarkWhileOff) {
  SetLighting(device_, 4, 4, 4, 0, 1, 1, 2, 3);
  device_.LightStepFlash();  // first toggle: on, phase 16
  EXPECT_EQ(device_.GetBlinkState(), 1);
  EXPECT_EQ(device_.GetPhase(), 16);
  const Rgb& colour = LightTables::kColourWheel[16];
  ExpectAllLeds(PackLedColour(colour[0], colour[1], colour[2], 255));
  now_ += 1399;
  device_.LightStepFlash();
  EXPECT_EQ(device_.GetBlinkState(), 1);
  now_ += 1;
  device_.LightStepFlash();
  EXPECT_EQ(device_.GetBlinkState(), 0);
  ExpectAllLeds(0);
  // Phase climbs by 16 per toggle and starts over at 192.
  device_.SetPhase(176);
  now_ += 1400;
  device_.LightStepFlash();
  EXPECT_EQ(device_.GetPhase(), 0);
}

TEST_F(DeviceEffectTest, FlashCycleWalksTheFourColours) {
  SetLighting(device_, 8, 4, 4, 0, 0);
  std::vector<uint32_t> shown;
  for (int i = 0; i < 10; ++i) {
    device_.LightStepFlashCycle();
    shown.push_back(Led(0));
    now_ += 1400;
  }
  const auto& four = LightTables::kFourColours;
  auto on = [&](int i) { return PackLedColour(four[i][0], four[i][1], four[i][2], 255); };
  // Every colour gets its turn (moving on at every toggle would only ever show colours 1 and 3).
  EXPECT_EQ(shown, (std::vector<uint32_t>{on(1), 0, on(2), 0, on(3), 0, on(0), 0, on(1), 0}));
  EXPECT_LT(device_.GetPhase(), 4);
}

TEST_F(DeviceEffectTest, OffClearsEveryEntry) {
  for (int i = 0; i < 4; ++i) device_.SetLedColor(i, 0xFFFFFFFF);
  device_.LightStepOff();
  ExpectAllLeds(0);
}

TEST_F(DeviceEffectTest, LedColoursOutsideTheListAreIgnored) {
  device_.SetLedColor(-1, 5);
  device_.SetLedColor(4, 5);
  device_.SetLedColor(3, 0x01020304);
  EXPECT_EQ(device_.GetLedColor(-1), 0u);
  EXPECT_EQ(device_.GetLedColor(4), 0u);
  EXPECT_EQ(device_.GetLedColor(3), 0x01020304u);
}

TEST_F(DeviceEffectTest, SetLedCountZeroesEvenWithTheSameCount) {
  for (int i = 0; i < 4; ++i) device_.SetLedColor(i, 0xAABBCCDD);
  device_.LedWorkRecords()[2].fill(7);
  device_.SetLedCount(4);
  ExpectAllLeds(0);
  for (const auto& record : device_.LedWorkRecords())
    EXPECT_EQ(record, (std::array<uint8_t, 14>{}));
  device_.SetLedCount(6);
  EXPECT_EQ(device_.GetLedCount(), 6);
  EXPECT_EQ(device_.LedWorkRecords().size(), 6u);
  device_.SetLedColor(5, 9);
  EXPECT_EQ(device_.GetLedColor(5), 9u);
}

struct FadeCase {
  int curve;
  uint8_t start;
  std::vector<int> sequence;  // values after each step, down to 0
};

class KeyFadeTest : public ::testing::TestWithParam<FadeCase> {};

TEST_P(KeyFadeTest, FollowsItsCurveToZero) {
  CMarovexUSBDevice device;
  const FadeCase& c = GetParam();
  device.SetKeyIntensity(42, c.start);
  std::vector<int> seen;
  for (size_t i = 0; i < c.sequence.size(); ++i) {
    device.KeyFadeStep(42, c.curve);
    seen.push_back(device.GetKeyIntensity(42));
  }
  EXPECT_EQ(seen, c.sequence);
  device.KeyFadeStep(42, c.curve);
  EXPECT_EQ(device.GetKeyIntensity(42), 0);
}

std::vector<int> CountDown(std::vector<int> head, int from) {
  for (int v = from; v >= 0; --v) head.push_back(v);
  return head;
}

INSTANTIATE_TEST_SUITE_P(
    Curves, KeyFadeTest,
    ::testing::Values(
        FadeCase{0, 255, CountDown({215, 175, 135, 95, 65, 35, 20, 12}, 11)},
        FadeCase{29, 255, CountDown({210, 165, 120, 75, 40, 5}, 4)},
        FadeCase{10, 255, CountDown({215, 175, 135, 95, 65, 35, 25, 17, 9}, 8)},
        // Bit 4 set below 45: curve 29 stops at 0 instead of wrapping round to a bright key.
        FadeCase{29, 20, {0}}, FadeCase{29, 33, {0}}));

TEST(KeyStateTest, KeysOutsideTheTableAreIgnored) {
  CMarovexUSBDevice device;
  device.SetKeyIntensity(170, 9);
  device.KeyFadeStep(170, 0);
  device.KeyFadeStep(-1, 0);
  EXPECT_EQ(device.GetKeyIntensity(170), 0);
  EXPECT_EQ(device.GetKeyIntensity(-1), 0);
}

TEST(KeyStateTest, RingRotatesOnePositionEitherWay) {
  CMarovexUSBDevice device;
  for (int i = 0; i < 23; ++i) device.SetKeyRing(i, static_cast<uint8_t>(i + 1));
  device.RotateKeyRing(true);
  EXPECT_EQ(device.GetKeyRing(0), 23);
  EXPECT_EQ(device.GetKeyRing(1), 1);
  EXPECT_EQ(device.GetKeyRing(22), 22);
  device.RotateKeyRing(false);
  device.RotateKeyRing(false);
  EXPECT_EQ(device.GetKeyRing(0), 2);
  EXPECT_EQ(device.GetKeyRing(21), 23);
  EXPECT_EQ(device.GetKeyRing(22), 1);
}

TEST(KeyStateTest, PressedRingCellsLightTheFirstNineKeysOnly) {
  CMarovexUSBDevice device;
  device.SetKeyRing(0, 1);
  device.SetKeyRing(8, 5);
  device.SetKeyRing(9, 1);
  device.SetKeyIntensity(3, 40);
  device.MarkPressedKeys();
  EXPECT_EQ(device.GetKeyIntensity(0), 255);
  EXPECT_EQ(device.GetKeyIntensity(8), 255);
  EXPECT_EQ(device.GetKeyIntensity(9), 0);
  EXPECT_EQ(device.GetKeyIntensity(3), 40);
  device.ClearKeyStates();
  EXPECT_EQ(device.GetKeyIntensity(0), 0);
  EXPECT_EQ(device.GetKeyRing(8), 0);
}

}  // namespace
}  // namespace korvalen::test
