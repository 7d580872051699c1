// The lighting panel's pure parts: which groups a mode offers on each device type, and the colour
// component read from an edit's text.

#include <gtest/gtest.h>

#include <string>

#include "ui/ColourText.h"
#include "ui/LightModeControls.h"

namespace korvalen {
namespace {

// Each row gives a device type, a mode and the expected on or off state of the seven groups, in
// the order listed inside Case.
TEST(LightModeControlsTest, GroupsFollowDeviceTypeAndMode) {
  struct Case {
    int type, mode;
    // rainbow, colour, palette, brightness, speed, direction, same mode
    bool r, c, p, b, s, d, same;
  };
  // The rows cover keyboard modes (type 1), other types, and combinations with every group off,
  // such as type 1 mode 22 or type 5 mode 1.
  const Case cases[] = {
      {1, 1, 1, 1, 1, 1, 1, 1, 0},  {1, 4, 0, 0, 0, 1, 1, 0, 0},  {1, 6, 1, 1, 1, 1, 0, 0, 1},
      {1, 12, 0, 0, 0, 1, 1, 1, 0}, {1, 16, 0, 0, 0, 1, 1, 0, 0}, {1, 18, 0, 0, 0, 1, 0, 1, 0},
      {1, 19, 0, 1, 1, 1, 0, 0, 0}, {1, 28, 0, 0, 0, 0, 0, 0, 1}, {1, 29, 1, 1, 1, 1, 0, 1, 0},
      {1, 30, 0, 0, 0, 1, 0, 0, 0}, {1, 22, 0, 0, 0, 0, 0, 0, 0}, {1, 31, 0, 0, 0, 0, 0, 0, 0},
      {9, 26, 1, 1, 1, 1, 1, 0, 0}, {2, 0, 1, 1, 1, 1, 1, 1, 0},  {2, 3, 0, 1, 1, 1, 0, 0, 1},
      {6, 7, 0, 0, 0, 1, 1, 0, 0},  {2, 9, 0, 0, 0, 0, 0, 0, 1},  {2, 10, 0, 0, 0, 0, 0, 0, 0},
      {3, 1, 0, 0, 0, 1, 1, 0, 1},  {7, 5, 0, 0, 0, 0, 0, 0, 0},  {3, 8, 0, 0, 0, 0, 0, 0, 1},
      {7, 9, 0, 0, 0, 0, 0, 0, 0},  {5, 1, 0, 0, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("type " + std::to_string(c.type) + " mode " + std::to_string(c.mode));
    const LightControlStates s = LightControlsFor(c.type, c.mode);
    // The 0 or 1 ints in a row are compared against the bool flags.
    EXPECT_EQ(s.rainbow, c.r);
    EXPECT_EQ(s.colour, c.c);
    EXPECT_EQ(s.palette, c.p);
    EXPECT_EQ(s.brightness, c.b);
    EXPECT_EQ(s.speed, c.s);
    EXPECT_EQ(s.direction, c.d);
    EXPECT_EQ(s.sameMode, c.same);
  }
}

// Checks the keyboard-only layouts, the colour tab, the direction labels and the colour area for
// type 1, against type 2, which sets none of them.
TEST(LightModeControlsTest, KeyboardModesShowTheirOwnGroupsAndLabels) {
  EXPECT_TRUE(LightControlsFor(1, 19).customLayout);
  EXPECT_FALSE(LightControlsFor(1, 19).speedShown);
  EXPECT_TRUE(LightControlsFor(1, 16).zzccLayout);
  EXPECT_FALSE(LightControlsFor(1, 16).speedShown);
  EXPECT_TRUE(LightControlsFor(1, 29).audioLayout);
  EXPECT_EQ(LightControlsFor(1, 29).colourTab, 1);
  EXPECT_EQ(LightControlsFor(1, 1).colourTab, 0);
  // STREQ compares the label ids' text, not their pointers.
  EXPECT_STREQ(LightControlsFor(1, 12).leftLabel, "light_set_down_to_up_text");
  EXPECT_STREQ(LightControlsFor(1, 1).leftLabel, "light_set_right_to_left_text");
  EXPECT_STREQ(LightControlsFor(1, 24).rightLabel, "light_set_anticlockwise_text");
  EXPECT_EQ(LightControlsFor(1, 12).colourArea, false);
  EXPECT_EQ(LightControlsFor(1, 26).colourArea, true);
  // The other kinds leave the keyboard's colour area and labels alone.
  EXPECT_FALSE(LightControlsFor(2, 0).colourArea.has_value());
  EXPECT_EQ(LightControlsFor(2, 0).leftLabel, nullptr);
  EXPECT_FALSE(LightControlsFor(2, 0).customLayout);
}

// Text becomes a byte: leading blanks and a plus sign are accepted, and reading stops at the first
// non-digit. The value is clamped to 0 through 255, so "-5" gives 0 and "256" gives 255.
TEST(ColourTextTest, TextSaturatesToAByte) {
  struct Case {
    const char* text;
    int value;
  };
  const Case cases[] = {
      {"0", 0},      {"17", 17},
      {"255", 255},  {"256", 255},
      {"300", 255},  {"", 0},
      {"-5", 0},     {"+7", 7},
      {"  42", 42},  {"12ab", 12},
      {"abc", 0},    {"-", 0},
      {"00099", 99}, {"99999999999999999999999", 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ColourByteOfText(c.text), c.value);
  }
}

}  // namespace
}  // namespace korvalen
