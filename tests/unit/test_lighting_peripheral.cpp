// The own effects of the mouse, the mouse pad and the headset: wave, streamers and glow as pure
// steps checked against hand-computed frames, and the devices' lighting threads dispatching them
// at the interval table's count.

#include <gtest/gtest.h>

#include <cstdint>
#include <tuple>
#include <vector>

#include "device/MarovexHS6533Device.h"
#include "device/MarovexMouseDevice.h"
#include "device/MarovexMousePadDevice.h"
#include "lighting/LedEntry.h"
#include "lighting/PeripheralEffects.h"
#include "lighting/PeripheralModes.h"
#include "test_device_fixture.h"

namespace korvalen {
namespace {

LightParams Light(uint8_t brightness, uint8_t direction, uint8_t multiColor, uint8_t red = 0,
                  uint8_t green = 0, uint8_t blue = 0) {
  LightParams p;
  p.brightness = brightness;
  p.direction = direction;
  p.multiColor = multiColor;
  p.red = red;
  p.green = green;
  p.blue = blue;
  return p;
}

using Leds = std::vector<std::pair<int, uint32_t>>;

struct WaveCase {
  const char* name;
  PeripheralLayout layout;
  LightParams light;
  uint8_t phaseAfter;
  Leds expected;
};

class WaveTest : public ::testing::TestWithParam<WaveCase> {};

TEST_P(WaveTest, FirstStepFromPhaseZero) {
  const WaveCase& c = GetParam();
  LedFrame frame;
  frame.Resize(15);
  frame.Fill(PackLedColour(9, 9, 9, 9));
  uint8_t phase = 0;
  StepWave(phase, c.light, c.layout.waveZones, c.layout.waveSpacing, frame);
  EXPECT_EQ(phase, c.phaseAfter);
  for (const auto& [led, expected] : c.expected)
    EXPECT_EQ(frame.Get(led), expected) << "LED " << led;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, WaveTest,
    ::testing::Values(
        // Zone z at wheel position 2 + 7 z: zone 0 is LEDs 0 and 13, zone 6 LEDs 6, 14 and 7.
        WaveCase{"mouse rainbow up",
                 MousePeripheralLayout(),
                 Light(4, 1, 1),
                 1,
                 {{0, PackLedColour(255, 5, 0, 255)},
                  {13, PackLedColour(255, 5, 0, 255)},
                  {1, PackLedColour(255, 32, 0, 255)},
                  {14, PackLedColour(104, 255, 0, 255)},
                  {7, PackLedColour(104, 255, 0, 255)}}},
        WaveCase{"mouse rainbow down",
                 MousePeripheralLayout(),
                 Light(4, 0, 1),
                 191,
                 {{0, PackLedColour(255, 1, 0, 255)},
                  {12, PackLedColour(255, 22, 0, 255)},
                  {6, PackLedColour(124, 255, 0, 255)}}},
        // Plain: pulse levels 27, 49, 234 at brightness 126.
        WaveCase{"mouse plain",
                 MousePeripheralLayout(),
                 Light(2, 1, 0, 100, 50, 0),
                 1,
                 {{0, PackLedColour(100, 50, 0, 13)},
                  {1, PackLedColour(100, 50, 0, 24)},
                  {14, PackLedColour(100, 50, 0, 115)}}},
        // The pad's zone 0 is LEDs 1 and 14; LED 0 is in no zone and keeps its entry.
        WaveCase{"pad rainbow",
                 PadPeripheralLayout(),
                 Light(4, 1, 1),
                 1,
                 {{1, PackLedColour(255, 5, 0, 255)},
                  {14, PackLedColour(255, 5, 0, 255)},
                  {0, PackLedColour(9, 9, 9, 9)}}},
        // Headset, plain: 10 pulse positions per LED, the phase down by 3 to 93. LED 12 reads
        // (94 + 120) mod 96 = 22; subtracting 96 once would read past the curve.
        WaveCase{"headset plain",
                 HeadsetPeripheralLayout(),
                 Light(4, 0, 0, 0, 0, 255),
                 93,
                 {{0, PackLedColour(0, 0, 255, 23)},
                  {11, PackLedColour(0, 0, 255, 60)},
                  {12, PackLedColour(0, 0, 255, 103)},
                  {13, PackLedColour(9, 9, 9, 9)}}},
        // Headset, rainbow: 16 positions per LED; LED 12 at 192, which is 0.
        WaveCase{"headset rainbow",
                 HeadsetPeripheralLayout(),
                 Light(4, 0, 1),
                 191,
                 {{1, PackLedColour(255, 81, 0, 255)}, {12, PackLedColour(255, 1, 0, 255)}}}),
    [](const auto& info) {
      std::string name = info.param.name;
      for (char& ch : name)
        if (ch == ' ') ch = '_';
      return name;
    });

class StreamerTest : public ::testing::Test {
 protected:
  void SetUp() override { frame.Resize(15); }
  void Step(const LightParams& light, ZoneTable zones, int curve = 5) {
    StepStreamer(phase, state, light, zones, curve, levels, frame);
  }
  LedFrame frame;
  KeyStates levels;
  uint8_t phase = 0;
  StreamerState state;
};

// The seed lights cells 0..2; the ring turns towards the end on every second step; a zone the
// streamer has just left keeps glowing in the colour of the zone it moved on to.
TEST_F(StreamerTest, ZoneStreamerStepsOnTheMouse) {
  SeedStreamerRing(levels);
  const LightParams light = Light(4, 1, 1);
  Step(light, MouseZoneTable());
  EXPECT_EQ(phase, 1);
  EXPECT_EQ(levels.Intensity(0), 215);
  EXPECT_EQ(frame.Get(13), PackLedColour(255, 57, 0, 214));
  EXPECT_EQ(frame.Get(11), PackLedColour(182, 255, 0, 214));
  EXPECT_EQ(frame.Get(3), PackLedColour(61, 255, 0, 0));

  Step(light, MouseZoneTable());
  EXPECT_EQ(levels.Ring(0), 0);
  EXPECT_EQ(levels.Ring(3), 1);
  EXPECT_EQ(frame.Get(0), PackLedColour(255, 188, 0, 174));
  EXPECT_EQ(frame.Get(1), PackLedColour(255, 188, 0, 214));
  EXPECT_EQ(frame.Get(10), PackLedColour(53, 255, 0, 214));

  Step(light, MouseZoneTable());  // no turn on this step
  EXPECT_EQ(levels.Ring(3), 1);
  EXPECT_EQ(levels.Intensity(0), 135);
  EXPECT_EQ(levels.Intensity(3), 215);
}

TEST_F(StreamerTest, PlainStreamerShowsTheFixedColourByLevel) {
  SeedStreamerRing(levels);
  Step(Light(2, 0, 0, 10, 20, 30), {});
  EXPECT_EQ(phase, 191);
  EXPECT_EQ(frame.Get(2), PackLedColour(10, 20, 30, 105));  // 215 at brightness 126
  EXPECT_EQ(frame.Get(3), PackLedColour(10, 20, 30, 0));
  Step(Light(2, 0, 0, 10, 20, 30), {});
  EXPECT_EQ(levels.Ring(22), 1);  // turned towards the front: cell 0 went to the end
  EXPECT_EQ(frame.Get(0), PackLedColour(10, 20, 30, 105));
  EXPECT_EQ(frame.Get(2), PackLedColour(10, 20, 30, 86));  // 175, left behind
}

// Nine ring cells can light something, but the zone tables have seven zones: cells 7 and 8
// light nothing there, while the LED streamer lights LEDs 7 and 8.
TEST(StreamerBoundTest, CellsPastTheZonesLightNothing) {
  auto levelsAfterOneStep = [](ZoneTable zones) {
    LedFrame frame;
    frame.Resize(15);
    KeyStates levels;
    levels.SetRing(7, 1);
    levels.SetRing(8, 1);
    uint8_t phase = 0;
    StreamerState state;
    StepStreamer(phase, state, Light(4, 1, 0, 1, 1, 1), zones, 5, levels, frame);
    std::vector<int> lit;
    for (int led = 0; led < KeyStates::kKeyCount; ++led)
      if (levels.Intensity(led) != 0) lit.push_back(led);
    return lit;
  };
  EXPECT_EQ(levelsAfterOneStep(MouseZoneTable()), std::vector<int>{});
  EXPECT_EQ(levelsAfterOneStep(PadZoneTable()), std::vector<int>{});
  EXPECT_EQ(levelsAfterOneStep(HeadsetZoneTable()), std::vector<int>{});
  EXPECT_EQ(levelsAfterOneStep({}), (std::vector<int>{7, 8}));
}

TEST(GlowTest, LevelsRiseAndFallByFifteen) {
  LedFrame frame;
  frame.Resize(5);
  KeyStates levels;
  LedStates states;
  const std::vector<std::tuple<uint8_t, uint8_t, uint8_t, uint8_t>> leds = {
      // glow state, level before, level after, state after
      {LedStates::Rising, 200, 215, LedStates::Rising},
      {LedStates::Rising, 250, 255, LedStates::Falling},
      {LedStates::Falling, 10, 0, LedStates::Falling},
      {LedStates::Idle, 100, 100, LedStates::Idle},
  };
  for (size_t i = 0; i < leds.size(); ++i) {
    states.SetGlowState(static_cast<int>(i), std::get<0>(leds[i]));
    levels.SetIntensity(static_cast<int>(i), std::get<1>(leds[i]));
  }
  states.SetHue(3, 64);
  StepGlow(Light(4, 0, 0, 10, 20, 30), levels, states, frame);
  for (size_t i = 0; i < leds.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(levels.Intensity(static_cast<int>(i)), std::get<2>(leds[i]));
    EXPECT_EQ(states.GlowState(static_cast<int>(i)), std::get<3>(leds[i]));
  }
  EXPECT_EQ(frame.Get(0), PackLedColour(10, 20, 30, 214));
  EXPECT_EQ(frame.Get(1), PackLedColour(10, 20, 30, 254));
  EXPECT_EQ(frame.Get(2), PackLedColour(10, 20, 30, 0));
  StepGlow(Light(4, 0, 1), levels, states, frame);
  EXPECT_EQ(frame.Get(3), PackLedColour(0, 255, 1, 99));
}

TEST(GlowTest, TriggerLightsEveryLedWithAHueOnTheWheel) {
  KeyStates levels;
  LedStates states;
  HueRandom random(7);
  TriggerGlow(levels, states, 15, random);
  bool differ = false;
  for (int led = 0; led < 15; ++led) {
    EXPECT_EQ(levels.Intensity(led), 255);
    EXPECT_EQ(states.GlowState(led), LedStates::Rising);
    EXPECT_LT(states.Hue(led), 192);
    differ |= states.Hue(led) != states.Hue(0);
  }
  EXPECT_TRUE(differ);
  EXPECT_EQ(levels.Intensity(15), 0);
}

// ---- The devices' lighting threads ----

class MouseProbe : public CMarovexMouseDevice {
 public:
  using CMarovexMouseDevice::OnEventCode;
};

// Passes 2 ms apart count one tick each on the mouse; the own effects step at the interval
// table's count (7 ticks at speed 4, 28 at speed 0).
TEST(PeripheralThreadTest, MouseWaveStepsAtTheIntervalCount) {
  for (const auto& [speed, ticks] :
       std::vector<std::pair<uint8_t, int>>{{4, 7}, {0, 28}, {200, 7}}) {
    SCOPED_TRACE(static_cast<int>(speed));
    CMarovexMouseDevice mouse;
    mouse.SetLedCount(15);
    mouse.CommandChannel().SetOpen(true);
    test::SetLighting(mouse, 0, 4, speed, 1, 1);
    int passes = 0;
    CMarovexUSBDevice::LightingPass pass = CMarovexUSBDevice::LightingPass::Counted;
    for (uint32_t t = 2; pass != CMarovexUSBDevice::LightingPass::Stepped && passes < 100; t += 2) {
      pass = mouse.LightingThreadStep(t);
      ++passes;
    }
    EXPECT_EQ(passes, ticks);
    EXPECT_EQ(mouse.GetPhase(), 1);
    EXPECT_EQ(mouse.GetLedColor(13), PackLedColour(255, 5, 0, 255));
  }
}

TEST(PeripheralThreadTest, PadAndHeadsetStreamersStepPerPass) {
  CMarovexMousePadDevice pad;
  pad.SetLedCount(15);
  pad.CommandChannel().SetOpen(true);
  test::SetLighting(pad, 7, 4, 4, 1, 0, 255, 255, 255);  // zone streamer
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(pad.LightingThreadStep(0), CMarovexUSBDevice::LightingPass::Counted);
  EXPECT_EQ(pad.LightingThreadStep(0), CMarovexUSBDevice::LightingPass::Stepped);
  // Seeded cells 0..2 light pad zones 0..2: LEDs 1, 14, 2, 13, 3 and 12.
  for (int led : {1, 14, 2, 13, 3, 12})
    EXPECT_EQ(pad.GetLedColor(led), PackLedColour(255, 255, 255, 214));
  EXPECT_EQ(pad.GetLedColor(0), 0u);
  EXPECT_EQ(pad.GetLedColor(4), PackLedColour(255, 255, 255, 0));

  CMarovexHS6533Device headset;
  headset.SetLedCount(13);
  headset.CommandChannel().SetOpen(true);
  test::SetLighting(headset, 6, 4, 4, 1, 0, 255, 0, 0);  // LED streamer
  for (int i = 0; i < 7; ++i) headset.LightingThreadStep(0);
  for (int led : {0, 1, 2}) EXPECT_EQ(headset.GetLedColor(led), PackLedColour(255, 0, 0, 214));
  EXPECT_EQ(headset.GetLedColor(3), PackLedColour(255, 0, 0, 0));
  // A new mode starts the streamer afresh from its seed.
  test::SetLighting(headset, 3, 4, 4, 1, 0, 255, 0, 0);
  EXPECT_EQ(headset.GetKeyRing(0), 0);
  test::SetLighting(headset, 7, 4, 4, 1, 0, 255, 0, 0);  // zone streamer: zone 0 is LEDs 0, 12
  for (int i = 0; i < 7; ++i) headset.LightingThreadStep(0);
  EXPECT_EQ(headset.GetLedColor(12), PackLedColour(255, 0, 0, 214));
  EXPECT_EQ(headset.GetLedColor(6), PackLedColour(255, 0, 0, 0));
}

TEST(PeripheralThreadTest, MouseGlowStartsOnItsEventCodeOnlyInGlowMode) {
  MouseProbe mouse;
  mouse.SetLedCount(15);
  mouse.CommandChannel().SetOpen(true);
  test::SetLighting(mouse, 3, 4, 4, 1, 0);
  mouse.OnEventCode(CMarovexMouseDevice::kEventCodeGlow);
  EXPECT_EQ(mouse.GetKeyIntensity(0), 0);
  test::SetLighting(mouse, 6, 4, 4, 1, 0, 0, 0, 255);
  mouse.OnEventCode(0x0402);
  EXPECT_EQ(mouse.GetKeyIntensity(0), 0);
  mouse.OnEventCode(CMarovexMouseDevice::kEventCodeGlow);
  EXPECT_EQ(mouse.GetKeyIntensity(14), 255);
  EXPECT_EQ(mouse.GetLedStates().GlowState(14), LedStates::Rising);
  uint32_t t = 2;
  for (int i = 0; i < 7; ++i, t += 2) mouse.LightingThreadStep(t);
  // Rising at 255 turns to falling; the next step lowers it by 15.
  EXPECT_EQ(mouse.GetLedColor(14), PackLedColour(0, 0, 255, 254));
  for (int i = 0; i < 7; ++i, t += 2) mouse.LightingThreadStep(t);
  EXPECT_EQ(mouse.GetKeyIntensity(14), 240);
  EXPECT_EQ(mouse.GetLedColor(14), PackLedColour(0, 0, 255, 239));
}

}  // namespace
}  // namespace korvalen
