// Key events on the keyboard renderer: the glow (7), the wave cells of the ripple and the
// sliding light (8, 9), the glow with neighbours (25) with two keys held together, the LED
// without a grid cell, and the modes and values that change nothing.

#include <gtest/gtest.h>

#include "lighting/KeyboardKeyEffects.h"
#include "lighting/KeyboardRenderer.h"
#include "lighting/LedEntry.h"

namespace korvalen {
namespace {

using S = KeyboardEffectState;

class KeyboardKeyTest : public ::testing::Test {
 protected:
  void Start(uint8_t mode, uint8_t rainbow = 0) {
    LightParams p;
    p.mode = mode;
    p.brightness = 4;
    p.speed = 4;
    p.multiColor = rainbow;
    p.red = 9;
    r.SetParams(p);
    r.Random().SetSource([] { return 40u; });
  }
  const S& State() const { return r.State(); }
  int Level(int led) const { return State().level[static_cast<size_t>(led)]; }
  int Glow(int led) const { return State().glow[static_cast<size_t>(led)]; }

  KeyboardRenderer r;
};

TEST_F(KeyboardKeyTest, GlowRisesOnPressAndFallsAfterRelease) {
  Start(7, 1);
  ASSERT_TRUE(r.OnKeyEvent(51, kKeyActionDown));
  EXPECT_EQ(Glow(51), S::kGlowRising);
  EXPECT_EQ(Level(51), 255);
  EXPECT_EQ(State().hue[51], 40);
  r.Step(0);
  EXPECT_EQ(Level(51), 255);
  EXPECT_EQ(r.GetFrame()[51], PackLedColour(146, 255, 0, 254));  // wheel 40
  ASSERT_TRUE(r.OnKeyEvent(51, kKeyActionUp));
  EXPECT_EQ(Glow(51), S::kGlowFalling);
  r.Step(0);
  EXPECT_EQ(Level(51), 250);
  for (int step = 0; step < 60; ++step) r.Step(0);
  EXPECT_EQ(Level(51), 0);
  // Rising from a partial level: 15 per step, held at 255.
  r.MutableState().level[30] = 200;
  r.MutableState().glow[30] = S::kGlowRising;
  r.Step(0);
  EXPECT_EQ(Level(30), 215);
  for (int step = 0; step < 5; ++step) r.Step(0);
  EXPECT_EQ(Level(30), 255);
}

TEST_F(KeyboardKeyTest, RippleAndSlidePressSetTheKeysCell) {
  for (uint8_t mode : {8, 9}) {
    Start(mode);
    ASSERT_TRUE(r.OnKeyEvent(51, kKeyActionDown));
    EXPECT_EQ(State().waves.ColumnBits(10), 0x04) << int(mode);
    for (const auto& plane : State().waves.plane) EXPECT_EQ(plane[10], 0x04) << int(mode);
    // A release changes nothing.
    const LightWavePlanes before = State().waves;
    EXPECT_TRUE(r.OnKeyEvent(51, kKeyActionUp));
    EXPECT_EQ(State().waves, before);
    // LED 62 has no cell of its own; it acts as 55 (column 13, row 3).
    ASSERT_TRUE(r.OnKeyEvent(62, kKeyActionDown));
    EXPECT_EQ(State().waves.ColumnBits(13), 0x08) << int(mode);
  }
}

TEST_F(KeyboardKeyTest, GlowWithNeighboursLightsThePattern) {
  Start(25);
  ASSERT_TRUE(r.OnKeyEvent(51, kKeyActionDown));  // column 10, row 2
  struct Cell {
    int led;
    int level;
  };
  const Cell cells[] = {
      {51, 255},                                   // the key
      {30, 150}, {72, 150}, {50, 150}, {52, 150},  // up, down, left, right
      {29, 90},  {31, 90},  {71, 90},  {73, 90},   // diagonals
      {7, 90},   {93, 90},                         // two rows up and down
      {49, 60},  {53, 60},                         // two columns left and right
  };
  int lit = 0;
  for (const Cell& c : cells) {
    EXPECT_EQ(Level(c.led), c.level) << c.led;
    EXPECT_EQ(Glow(c.led), S::kGlowRising) << c.led;
  }
  for (int led = 0; led < 170; ++led) lit += Level(led) ? 1 : 0;
  EXPECT_EQ(lit, 13);
  EXPECT_EQ(State().held[51], 1);
  // Rendered as the glow: rising cells gain 15.
  r.Step(0);
  EXPECT_EQ(Level(30), 165);
}

// Releasing one of two adjacent held keys leaves what they share rising.
TEST_F(KeyboardKeyTest, ReleasingOneOfTwoAdjacentKeysKeepsTheSharedCells) {
  Start(25);
  r.OnKeyEvent(51, kKeyActionDown);
  r.OnKeyEvent(52, kKeyActionDown);  // column 11, row 2
  EXPECT_EQ(Level(31), 240);         // diagonal of 51 (90) and above 52 (150)
  EXPECT_EQ(Level(53), 210);         // two right of 51 (60) and right of 52 (150)
  EXPECT_EQ(Level(51), 255);
  ASSERT_TRUE(r.OnKeyEvent(51, kKeyActionUp));
  EXPECT_EQ(State().held[51], 0);
  for (int led : {51, 30, 72, 50, 52, 31, 73, 53}) EXPECT_EQ(Glow(led), S::kGlowRising) << led;
  // Only 51's: falling, 90 less (not below 0).
  for (int led : {29, 71, 7, 93, 49}) {
    EXPECT_EQ(Glow(led), S::kGlowFalling) << led;
    EXPECT_EQ(Level(led), 0) << led;
  }
  // The last key up: its direct neighbours lose 15, the others 90, and it falls itself.
  ASSERT_TRUE(r.OnKeyEvent(52, kKeyActionUp));
  EXPECT_EQ(Glow(52), S::kGlowFalling);
  EXPECT_EQ(Level(31), 225);
  EXPECT_EQ(Level(51), 240);
  EXPECT_EQ(Level(30), 150);  // diagonal of 52: 240 − 90
  EXPECT_EQ(Glow(51), S::kGlowFalling);
}

TEST_F(KeyboardKeyTest, GlowWithNeighboursAtTheGridEdge) {
  Start(25);
  // LED 84: column 0, row 4 — left and above-left are outside or without LED.
  ASSERT_TRUE(r.OnKeyEvent(84, kKeyActionDown));
  EXPECT_EQ(Level(84), 255);
  EXPECT_EQ(Level(105), 150);  // below
  EXPECT_EQ(Level(102), 150);  // right
  EXPECT_EQ(Level(63), 90);    // above right
  // An LED without a grid cell still glows itself.
  ASSERT_TRUE(r.OnKeyEvent(16, kKeyActionDown));
  EXPECT_EQ(Level(16), 255);
  EXPECT_EQ(State().held[16], 1);
}

TEST_F(KeyboardKeyTest, EventsOutsideTheReactiveModesChangeNothing) {
  for (uint8_t mode : {1, 10, 22, 29, 30}) {
    Start(mode);
    const S before = State();
    EXPECT_FALSE(r.OnKeyEvent(51, kKeyActionDown)) << int(mode);
    EXPECT_FALSE(r.OnKeyEvent(51, kKeyActionUp)) << int(mode);
    EXPECT_EQ(State().level, before.level);
    EXPECT_EQ(State().glow, before.glow);
    EXPECT_EQ(State().waves, before.waves);
  }
  Start(7);
  EXPECT_FALSE(r.OnKeyEvent(170, kKeyActionDown));
  EXPECT_FALSE(r.OnKeyEvent(-1, kKeyActionDown));
  EXPECT_FALSE(r.OnKeyEvent(255, kKeyActionUp));
  EXPECT_FALSE(r.OnKeyEvent(51, 3));
  for (int led = 0; led < 170; ++led) EXPECT_EQ(Level(led), 0) << led;
}

}  // namespace
}  // namespace korvalen
