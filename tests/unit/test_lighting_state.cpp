// What the lighting engine keeps between steps: the LED frame, the key states with their fade
// curves, the light setting in its packed and shared forms, and the shared effect state.

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "lighting/KeyStates.h"
#include "lighting/LedFrame.h"
#include "lighting/LightEffectState.h"
#include "lighting/LightParams.h"

namespace korvalen {
namespace {

TEST(LedFrameTest, EntriesOutsideTheFrameAreIgnored) {
  LedFrame frame;
  EXPECT_EQ(frame.Get(0), 0u);
  frame.Set(0, 5);  // an empty frame takes nothing
  frame.Resize(4);
  frame.Set(-1, 5);
  frame.Set(4, 5);
  frame.Set(3, 0x01020304);
  EXPECT_EQ(frame.Get(-1), 0u);
  EXPECT_EQ(frame.Get(4), 0u);
  EXPECT_EQ(frame.Get(3), 0x01020304u);
  frame.Fill(7);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(frame.Get(i), 7u);
}

TEST(LedFrameTest, ResizeZeroesEvenWithTheSameCount) {
  LedFrame frame;
  frame.Resize(4);
  frame.Fill(0xAABBCCDD);
  frame.Resize(4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(frame.Get(i), 0u) << i;
  frame.Resize(6);
  EXPECT_EQ(frame.Count(), 6);
  frame.Set(5, 9);
  EXPECT_EQ(frame.Get(5), 9u);
  frame.Resize(-3);
  EXPECT_EQ(frame.Count(), 0);
}

struct FadeCase {
  int curve;
  uint8_t start;
  std::vector<int> sequence;  // values after each step, down to 0
};

class FadeStepTest : public ::testing::TestWithParam<FadeCase> {};

TEST_P(FadeStepTest, FollowsItsCurveToZero) {
  const FadeCase& c = GetParam();
  std::vector<int> seen;
  uint8_t v = c.start;
  for (size_t i = 0; i < c.sequence.size(); ++i) seen.push_back(v = FadeStep(v, c.curve));
  EXPECT_EQ(seen, c.sequence);
  EXPECT_EQ(FadeStep(v, c.curve), 0);
}

std::vector<int> CountDown(std::vector<int> head, int from) {
  for (int v = from; v >= 0; --v) head.push_back(v);
  return head;
}

INSTANTIATE_TEST_SUITE_P(
    Curves, FadeStepTest,
    ::testing::Values(
        FadeCase{0, 255, CountDown({215, 175, 135, 95, 65, 35, 20, 12}, 11)},
        FadeCase{29, 255, CountDown({210, 165, 120, 75, 40, 5}, 4)},
        FadeCase{10, 255, CountDown({215, 175, 135, 95, 65, 35, 25, 17, 9}, 8)},
        // Bit 4 set below 45: curve 29 stops at 0 instead of wrapping round to a bright key.
        FadeCase{29, 20, {0}}, FadeCase{29, 33, {0}}));

TEST(KeyStatesTest, KeysOutsideTheTableAreIgnored) {
  KeyStates keys;
  keys.SetIntensity(170, 9);
  keys.SetIntensity(-1, 9);
  keys.Fade(170, 0);
  keys.SetRing(23, 4);
  EXPECT_EQ(keys.Intensity(170), 0);
  EXPECT_EQ(keys.Intensity(-1), 0);
  EXPECT_EQ(keys.Ring(23), 0);
  keys.SetIntensity(169, 255);
  keys.Fade(169, 0);
  EXPECT_EQ(keys.Intensity(169), 215);
}

TEST(KeyStatesTest, RingRotatesOnePositionEitherWay) {
  KeyStates keys;
  for (int i = 0; i < 23; ++i) keys.SetRing(i, static_cast<uint8_t>(i + 1));
  keys.Rotate(true);
  EXPECT_EQ(keys.Ring(0), 23);
  EXPECT_EQ(keys.Ring(1), 1);
  EXPECT_EQ(keys.Ring(22), 22);
  keys.Rotate(false);
  keys.Rotate(false);
  EXPECT_EQ(keys.Ring(0), 2);
  EXPECT_EQ(keys.Ring(21), 23);
  EXPECT_EQ(keys.Ring(22), 1);
}

TEST(KeyStatesTest, PressedRingCellsLightTheFirstNineKeysOnly) {
  KeyStates keys;
  keys.SetRing(0, 1);
  keys.SetRing(8, 5);
  keys.SetRing(9, 1);
  keys.SetIntensity(3, 40);
  keys.MarkPressed();
  EXPECT_EQ(keys.Intensity(0), 255);
  EXPECT_EQ(keys.Intensity(8), 255);
  EXPECT_EQ(keys.Intensity(9), 0);
  EXPECT_EQ(keys.Intensity(3), 40);
  keys.Clear();
  EXPECT_EQ(keys.Intensity(0), 0);
  EXPECT_EQ(keys.Ring(8), 0);
}

LightParams Sample() {
  LightParams p;
  p.mode = 27;
  p.brightness = 3;
  p.speed = 4;
  p.direction = 1;
  p.multiColor = 1;
  p.red = 10;
  p.green = 20;
  p.blue = 30;
  p.zzccMode = 2;
  p.customGroup = 5;
  p.oldMode = 6;
  return p;
}

TEST(LightParamsTest, PackedRecordRoundTrips) {
  const LightParams p = Sample();
  const LightRecordWords words = PackLightRecord(p);
  // Bytes 0..7 are what the effect steps read: mode, levels, direction, flag, colour; byte 8 is
  // unused and bytes 12..15 stay 0.
  EXPECT_EQ(words, (LightRecordWords{0x0104031Bu, 0x1E140A01u, 0x06050200u, 0u}));
  EXPECT_EQ(UnpackLightRecord(words), p);
  // Byte 8 and the last word carry nothing.
  EXPECT_EQ(UnpackLightRecord({words[0], words[1], words[2] | 0xFF, 0xFFFFFFFF}), p);
}

TEST(LightParamsTest, SharedSettingLoadsWhatWasStored) {
  SharedLightParams shared;
  EXPECT_EQ(shared.Load(), LightParams{});
  shared.Store(Sample());
  EXPECT_EQ(shared.Load(), Sample());
  EXPECT_EQ(shared.Mode(), 27);
  EXPECT_EQ(shared.Speed(), 4);
}

TEST(SharedEffectStateTest, UpdateStoresOnlyTheFieldsAStepChanged) {
  SharedEffectState shared;
  shared.Store({10, 20, 1, 500});
  const LightEffectState before = shared.Load();
  // Meanwhile another thread resets the colour index; the step moved only the phase.
  shared.SetColourIndex(0);
  LightEffectState after = before;
  after.phase = 11;
  shared.Update(before, after);
  EXPECT_EQ(shared.Load(), (LightEffectState{11, 0, 1, 500}));
}

// The I/O worker wakes on the observer: a store of the same colour must not wake it, every real
// change must.
TEST(LedFrameTest, ObserverSeesOnlyRealChanges) {
  LedFrame frame;
  frame.Resize(4);
  int changes = 0;
  frame.SetChangeObserver([&] { ++changes; });
  struct Case {
    const char* what;
    int index;
    uint32_t entry;
    int changesAfter;
  };
  const Case cases[] = {
      {"a new colour", 1, 0xFF0000FF, 1}, {"the same colour again", 1, 0xFF0000FF, 1},
      {"another LED", 2, 0x80FFFFFF, 2},  {"outside the frame", 9, 0xFFFFFFFF, 2},
      {"back to dark", 1, 0, 3},
  };
  for (const Case& c : cases) {
    frame.Set(c.index, c.entry);
    EXPECT_EQ(changes, c.changesAfter) << c.what;
  }
  frame.Fill(0x11223344);
  EXPECT_EQ(changes, 4);
  EXPECT_EQ(frame.Get(3), 0x11223344u);
}

}  // namespace
}  // namespace korvalen
