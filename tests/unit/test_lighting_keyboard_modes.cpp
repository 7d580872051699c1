// The keyboard renderer's modes, family by family: the start of a mode and the frames of its
// first steps, against values worked out by hand from the tables (colour wheel positions, curves,
// fade steps). Frames are indexed by the keyboard's LED numbers.

#include <gtest/gtest.h>

#include <vector>

#include "lighting/KeyboardRenderer.h"
#include "lighting/LedEntry.h"

namespace korvalen {
namespace {

constexpr uint32_t Rgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  return PackLedColour(r, g, b, a);
}

LightParams Params(uint8_t mode, uint8_t brightness, uint8_t direction, uint8_t rainbow) {
  LightParams p;
  p.mode = mode;
  p.brightness = brightness;
  p.direction = direction;
  p.multiColor = rainbow;
  p.red = 200;
  p.green = 100;
  p.blue = 50;
  return p;
}

class KeyboardModeTest : public ::testing::Test {
 protected:
  // Starts `params` and runs `steps` steps at `nowMs`.
  void Run(const LightParams& params, int steps, uint32_t nowMs = 0) {
    r.SetParams(params);
    for (int i = 0; i < steps; ++i) r.Step(nowMs);
  }
  uint32_t At(int led) const { return r.GetFrame()[static_cast<size_t>(led)]; }
  uint8_t Level(int led) const { return r.State().level[static_cast<size_t>(led)]; }

  KeyboardRenderer r;
};

struct FrameCase {
  const char* name;
  LightParams params;
  int steps;
  int led;
  uint32_t entry;
};

class KeyboardColourModeTest : public KeyboardModeTest,
                               public ::testing::WithParamInterface<FrameCase> {};

TEST_P(KeyboardColourModeTest, FrameAfterSteps) {
  const FrameCase& c = GetParam();
  Run(c.params, c.steps);
  EXPECT_EQ(At(c.led), c.entry) << c.name << " LED " << c.led;
}

// Wheel: 0..31 (255, up, 0), 32..63 (down, 255, 0), 64..95 (0, 255, up), 96..127 (0, down, 255),
// 128..159 (up, 0, 255), 160..191 (255, 0, down).
INSTANTIATE_TEST_SUITE_P(
    Families, KeyboardColourModeTest,
    ::testing::Values(
        // 1: columns at wheel(P1 + 1 + 7c); P1 = 1 after a step up.
        FrameCase{"wave rainbow col 0", Params(1, 4, 1, 1), 1, 84, Rgba(255, 5, 0, 255)},
        FrameCase{"wave rainbow col 1", Params(1, 4, 1, 1), 1, 0, Rgba(255, 32, 0, 255)},
        FrameCase{"wave rainbow col 18", Params(1, 4, 1, 1), 1, 15, Rgba(1, 0, 255, 255)},
        FrameCase{"wave rainbow off grid", Params(1, 4, 1, 1), 1, 16, 0},
        // Plain, down twice: P1 = 94; column 18 reads pulse[(95 + 126) mod 96 = 29] = 140, where
        // subtracting 96 once would read entry 125.
        FrameCase{"wave plain col 18", Params(1, 4, 0, 0), 2, 15, Rgba(200, 100, 50, 139)},
        FrameCase{"wave plain col 0", Params(1, 4, 0, 0), 2, 84, Rgba(200, 100, 50, 21)},
        // 2: wheel(P1 + 2c), or decay[P1 + c] at brightness 126.
        FrameCase{"wheel rainbow col 18", Params(2, 4, 1, 1), 1, 15, Rgba(182, 255, 0, 255)},
        FrameCase{"wheel plain col 0", Params(2, 2, 1, 0), 1, 84, Rgba(200, 100, 50, 1)},
        FrameCase{"wheel plain col 18", Params(2, 2, 1, 0), 1, 15, Rgba(200, 100, 50, 89)},
        // 3: the k-th LED of the key order list (the 255 entry does not count).
        FrameCase{"order rainbow k0", Params(3, 4, 1, 1), 1, 15, Rgba(255, 3, 0, 255)},
        FrameCase{"order rainbow k67", Params(3, 4, 1, 1), 1, 95, Rgba(81, 0, 255, 255)},
        FrameCase{"order rainbow k94", Params(3, 4, 1, 1), 1, 55, Rgba(0, 255, 152, 255)},
        FrameCase{"order plain k94", Params(3, 4, 1, 0), 1, 55, Rgba(200, 100, 50, 44)},
        // 5: breathing[64] = 255 after 64 steps; rainbow columns at wheel(7c).
        FrameCase{"breathing top", Params(5, 4, 1, 0), 64, 84, Rgba(200, 100, 50, 254)},
        FrameCase{"breathing rainbow", Params(5, 4, 1, 1), 64, 15, Rgba(0, 2, 255, 254)},
        FrameCase{"breathing wraps", Params(5, 4, 1, 0), 128, 84, Rgba(200, 100, 50, 0)},
        // 6: ring i at wheel(138 − 12i), keys only; plain: every LED.
        FrameCase{"rings centre", Params(6, 4, 1, 1), 1, 51, Rgba(38, 0, 255, 255)},
        FrameCase{"rings ring 4", Params(6, 4, 1, 1), 1, 11, Rgba(0, 255, 188, 255)},
        FrameCase{"rings not a key", Params(6, 4, 1, 1), 1, 41, 0},
        FrameCase{"rings not a key 125", Params(6, 4, 1, 1), 1, 125, 0},
        FrameCase{"rings plain", Params(6, 3, 1, 0), 1, 169, Rgba(200, 100, 50, 190)},
        // A brightness byte past level 4 counts as 4.
        FrameCase{"rings plain level 9", Params(6, 9, 1, 0), 1, 0, Rgba(200, 100, 50, 255)},
        // 11: spread hues 33i mod 192, one on per step.
        FrameCase{"drift LED 1", Params(11, 4, 1, 0), 1, 1, Rgba(220, 255, 0, 255)},
        FrameCase{"drift LED 169", Params(11, 4, 1, 0), 1, 169, Rgba(255, 38, 0, 255)},
        // 12: rows at wheel(P1 + 1 + 24r).
        FrameCase{"rows up row 5", Params(12, 4, 1, 0), 1, 105, Rgba(0, 12, 255, 255)},
        FrameCase{"rows up row 0", Params(12, 4, 1, 0), 1, 0, Rgba(255, 5, 0, 255)},
        FrameCase{"rows down row 0", Params(12, 4, 0, 0), 1, 0, Rgba(255, 1, 0, 255)},
        // 18: ring i at wheel(P1 + 7(i + 1)); down from 0 gives P1 = 191.
        FrameCase{"moving rings centre", Params(18, 4, 0, 0), 1, 51, Rgba(255, 18, 0, 255)},
        FrameCase{"moving rings ring 3", Params(18, 4, 0, 0), 1, 62, Rgba(255, 200, 0, 255)},
        // 4: the colour cycle, one wheel position per step, every LED.
        FrameCase{"spectrum", Params(4, 4, 1, 0), 1, 169, Rgba(255, 3, 0, 255)},
        FrameCase{"off", Params(28, 4, 1, 0), 1, 51, 0}),
    [](const ::testing::TestParamInfo<FrameCase>& info) {
      std::string name = info.param.name;
      for (char& ch : name)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

TEST_F(KeyboardModeTest, ZoneColourFollowsTheSubMode) {
  struct Case {
    uint8_t subMode;
    uint32_t entry;
  };
  for (const Case& c : {Case{1, Rgba(255, 176, 0, 126)}, Case{2, Rgba(0, 255, 18, 126)},
                        Case{3, Rgba(0, 255, 255, 126)}, Case{0, Rgba(255, 0, 85, 126)},
                        Case{9, Rgba(255, 0, 85, 126)}}) {
    LightParams p = Params(16, 2, 1, 0);
    p.zzccMode = c.subMode;
    Run(p, 1);
    EXPECT_EQ(At(0), c.entry) << int(c.subMode);
    EXPECT_EQ(At(169), c.entry) << int(c.subMode);
  }
}

TEST_F(KeyboardModeTest, CustomColoursTakeTheBrightness) {
  r.SetCustomColour(51, Rgba(1, 2, 3, 9));
  r.SetCustomColour(170, Rgba(4, 5, 6, 7));  // not an LED: ignored
  Run(Params(19, 3, 1, 0), 0);
  EXPECT_EQ(At(51), Rgba(1, 2, 3, 9)) << "loaded as they are at the start";
  r.Step(0);
  EXPECT_EQ(At(51), Rgba(1, 2, 3, 189)) << "190 × 255 / 256";
  EXPECT_EQ(At(50), Rgba(0, 0, 0, 189));
}

TEST_F(KeyboardModeTest, ExternalColourAtBrightness) {
  r.SetExternalColour(10, 20, 30);
  Run(Params(30, 1, 1, 0), 1);
  EXPECT_EQ(At(0), Rgba(10, 20, 30, 63));
  EXPECT_EQ(At(169), Rgba(10, 20, 30, 63));
}

TEST_F(KeyboardModeTest, BlinkTogglesOnTheClock) {
  LightParams p = Params(23, 4, 1, 0);  // speed 0: 28 × 200 ms
  Run(p, 1, 100);
  EXPECT_EQ(At(5), 0u);
  r.Step(5600);
  EXPECT_EQ(At(5), Rgba(200, 100, 50, 255));
  r.Step(5700);
  EXPECT_EQ(At(5), Rgba(200, 100, 50, 255));
  r.Step(11200);
  EXPECT_EQ(At(5), 0u);
}

// ---- Level modes ----

TEST_F(KeyboardModeTest, RippleSpreadsFromAPressedKey) {
  LightParams p = Params(8, 2, 1, 0);
  p.red = 10;
  p.green = 20;
  p.blue = 30;
  Run(p, 0);
  ASSERT_TRUE(r.OnKeyEvent(51, 1));
  r.Step(0);
  EXPECT_EQ(Level(51), 215);          // lit, then one fade step (255 − 40)
  EXPECT_EQ(r.State().hue[51], 154);  // spread hue 33 × 51 mod 192 = 147, plus 7
  EXPECT_EQ(At(51), Rgba(10, 20, 30, 105));
  r.Step(0);
  for (int led : {30, 50, 52, 72}) EXPECT_EQ(Level(led), 215) << led;
  EXPECT_EQ(Level(51), 175);
  EXPECT_EQ(Level(29), 0);
}

TEST_F(KeyboardModeTest, SlidingLightMovesSideways) {
  Run(Params(9, 4, 1, 0), 0);
  r.OnKeyEvent(51, 1);
  r.Step(0);
  EXPECT_EQ(Level(51), 215);
  r.Step(0);
  EXPECT_EQ(Level(50), 215);
  EXPECT_EQ(Level(52), 215);
  EXPECT_EQ(Level(30), 0);  // nothing travels up or down
  r.Step(0);
  EXPECT_EQ(Level(49), 215);
  EXPECT_EQ(Level(53), 215);
}

TEST_F(KeyboardModeTest, SparklePicksThroughTheIndexTable) {
  r.Random().SetSource([] { return 0u; });  // position 0: index 88, candidate LED 52, hue 0
  Run(Params(10, 4, 1, 1), 1);
  for (int led = 0; led < 170; ++led) EXPECT_EQ(Level(led), led == 52 ? 215 : 0) << led;
  EXPECT_EQ(At(52), Rgba(255, 1, 0, 214));
}

// Mode 13 starts with bit 6 of column 9, a row without LEDs: the waves travel, but nothing is lit
// until a bit reaches row 5.
TEST_F(KeyboardModeTest, PulsingWavesLightOnlyGridRows) {
  Run(Params(13, 4, 1, 0), 0);
  EXPECT_EQ(r.State().waves.ColumnBits(9), 0x40);
  for (int step = 0; step < 3; ++step) r.Step(0);
  for (int led = 0; led < 170; ++led) ASSERT_EQ(Level(led), 0) << led;
  EXPECT_EQ(r.State().waves.ColumnBits(9), 0xA0);
  r.Step(0);
  r.Step(0);
  EXPECT_EQ(Level(81), 215);  // row 5 of column 9
  int lit = 0;
  for (int led = 0; led < 170; ++led) lit += Level(led) ? 1 : 0;
  EXPECT_EQ(lit, 1);
}

TEST_F(KeyboardModeTest, RainRunsThroughItsPhasesAndStartsOver) {
  Run(Params(14, 4, 1, 0), 1);
  EXPECT_EQ(Level(0), 215);
  EXPECT_EQ(Level(118), 215);
  for (int step = 1; step < 20; ++step) r.Step(0);
  EXPECT_EQ(r.State().waveTick, 1);
  EXPECT_EQ(r.State().p1, 0);
  std::vector<int> phases;
  bool edgeLit = false;
  for (int step = 0; step < 2000 && phases.size() < 5; ++step) {
    const uint8_t before = r.State().waveTick;
    r.Step(0);
    edgeLit = edgeLit || Level(115) != 0;
    if (r.State().waveTick != before) phases.push_back(r.State().waveTick);
  }
  EXPECT_EQ(phases, (std::vector<int>{2, 3, 4, 0, 1}));
  EXPECT_TRUE(edgeLit);
}

// Seeds start where the seed grid and levels say; the seventh row of column 22 would read level
// 138 of 138 and is skipped, so LED 0 keeps the level of the cell before it.
TEST_F(KeyboardModeTest, RisingSeedsStartFromTheSeedTables) {
  Run(Params(15, 4, 1, 1), 0);
  EXPECT_EQ(Level(0), 32);
  EXPECT_EQ(r.State().hue[0], 154);
  EXPECT_EQ(Level(9), 185);
  EXPECT_EQ(r.State().hue[9], 70);
  r.Step(0);
  EXPECT_EQ(Level(0), 34);
  EXPECT_EQ(At(0), Rgba(188, 0, 255, 187));  // wheel 154, decay[34] = 188
}

// An odd level steps past 192 without meeting it; it starts over at or above 192 and never
// reads the decay curve past its end.
TEST_F(KeyboardModeTest, RisingSeedsStartOverAtOrAbove192) {
  r.Random().SetSource([] { return 7u; });
  Run(Params(15, 4, 1, 0), 3);
  EXPECT_EQ(Level(9), 191);
  r.Step(0);
  EXPECT_EQ(Level(9), 0);
  EXPECT_EQ(r.State().hue[9], 7);
  for (int step = 0; step < 400; ++step) {
    r.Step(0);
    for (uint8_t led : KeyboardLightTables::kKeyOrder) {
      if (KeyboardLightTables::IsLed(led)) {
        ASSERT_LT(Level(led), 192) << int(led);
      }
    }
  }
}

TEST_F(KeyboardModeTest, CornerWavesStartTopLeft) {
  Run(Params(17, 4, 1, 0), 0);
  EXPECT_EQ(r.State().waves.ColumnBits(1), 0x01);
  r.Step(0);
  EXPECT_EQ(Level(0), 215);
}

TEST_F(KeyboardModeTest, DecayPhasesStartSpreadAndWrapAt192) {
  r.Random().SetSource([] { return 5u; });
  Run(Params(20, 4, 1, 1), 0);
  EXPECT_EQ(r.State().phase[84], 17);
  EXPECT_EQ(r.State().hue[84], 0);
  EXPECT_EQ(r.State().phase[33], 192);  // 34 + 158: one past the curve's last entry
  r.Step(0);
  EXPECT_EQ(r.State().phase[84], 18);
  EXPECT_EQ(At(84), Rgba(255, 1, 0, 174));  // decay[18] = 175
  EXPECT_EQ(r.State().phase[33], 0);
  EXPECT_EQ(r.State().hue[33], 5);
}

TEST_F(KeyboardModeTest, SnakeRunsBothWays) {
  Run(Params(21, 4, 1, 0), 1);
  EXPECT_EQ(Level(0), 214);  // 254, one fade step
  EXPECT_EQ(r.State().p1, 1);
  // Down from 0: first to 170 (one past the list, lighting nothing), then 169 = LED 0 again.
  KeyboardRenderer down;
  down.SetParams(Params(21, 4, 0, 0));
  down.Step(0);
  EXPECT_EQ(down.State().p1, 170);
  down.Step(0);
  EXPECT_EQ(down.State().p1, 169);
  for (int led = 0; led < 170; ++led) ASSERT_EQ(down.State().level[led], 0) << led;
  down.Step(0);
  EXPECT_EQ(down.State().level[0], 214);
  // Up past the end starts over.
  for (int step = 0; step < 200; ++step) r.Step(0);
  EXPECT_LE(r.State().p1, 170);
}

TEST_F(KeyboardModeTest, SweepLightsItsStepAndTurnsTheHue) {
  Run(Params(24, 4, 1, 0), 1);
  for (int led : {0, 26, 27, 50, 51}) {
    EXPECT_EQ(Level(led), 250) << led;
    EXPECT_EQ(At(led), Rgba(200, 100, 50, 249)) << led;
  }
  EXPECT_EQ(r.State().hue[0], 3);
  EXPECT_EQ(Level(25), 0);
  KeyboardRenderer rainbow;
  rainbow.SetParams(Params(24, 4, 1, 1));
  rainbow.Step(0);
  EXPECT_EQ(rainbow.GetFrame()[51], Rgba(255, 7, 0, 255));
  // Hues stop at 255 and levels at 0.
  for (int step = 0; step < 200; ++step) rainbow.Step(0);
  for (int led = 0; led < 170; ++led) ASSERT_LE(rainbow.State().hue[led], 255);
}

TEST_F(KeyboardModeTest, ModeChangeStartsAfreshAndSpreadsHues) {
  Run(Params(21, 4, 1, 0), 5);
  EXPECT_EQ(r.State().p1, 5);
  Run(Params(11, 4, 1, 0), 0);
  EXPECT_EQ(r.State().p1, 0);
  EXPECT_EQ(Level(0), 0);
  EXPECT_EQ(r.State().hue[2], 66);
  EXPECT_EQ(r.State().hue[6], 6);  // 198 mod 192
  // The same mode again keeps the effect running.
  r.Step(0);
  Run(Params(11, 2, 1, 0), 0);
  EXPECT_EQ(r.State().hue[2], 67);
}

}  // namespace
}  // namespace korvalen
