// Macros written as text by scripts, and events written back in the same form.

#include <gtest/gtest.h>

#include "macro/MacroLimits.h"
#include "macro/MacroText.h"

namespace korvalen {
namespace {

// An empty error substring marks a case that must parse. A failed parse must also return no
// events.
TEST(MacroText, ParsesEventsOrNamesTheFault) {
  struct Case {
    const char* text;
    std::vector<MacroEvent> events;
    const char* error;  // a part of the message; "" when accepted
  };
  // In these cases keys are type 10 (A is 0x04), mouse buttons are type 1 and lctrl is type 9. A
  // missing delay is 0. Words ignore letter case and spaces around commas. "up down" presses the
  // key named Up. Event numbers in messages start at 1, so a trailing comma is "event 2: empty
  // event". "move left 44 10" becomes type 4 down, "move down 255" becomes type 5 up, and a
  // distance of 300 is refused.
  const Case cases[] = {
      {"A down 50, A up 30, mouse left down 20, mouse left up",
       {{10, 0x04, true, 50}, {10, 0x04, false, 30}, {1, 0x01, true, 20}, {1, 0x01, false, 0}},
       ""},
      {"  lctrl DOWN 5 ,Page Up down, Page Up up 7, up down",
       {{9, 0x01, true, 5}, {10, 0x4B, true, 0}, {10, 0x4B, false, 7}, {10, 0x52, true, 0}},
       ""},
      {"mouse forward down, mouse back up 65535",
       {{1, 0x10, true, 0}, {1, 0x08, false, 65535}},
       ""},
      {"move left 300", {}, "event 1: bad distance"},
      {"move left 44 10, move down 255", {{4, 44, true, 10}, {5, 255, false, 0}}, ""},
      {"type 2 button 7 up 3", {{2, 7, false, 3}}, ""},
      {"", {}, ""},
      {"A down 65536", {}, "event 1: bad delay"},
      {"A down -1", {}, "event 1: bad delay"},
      {"A down, , A up", {}, "event 2: empty event"},
      {"A down,", {}, "event 2: empty event"},
      {"Nokey down", {}, "event 1: no key \"Nokey\""},
      {"mouse side down", {}, "no mouse button"},
      {"A", {}, "no \"down\" or \"up\""},
      {"A down 5 6", {}, "event 1: no \"down\" or \"up\""},
      {"type 200 button 1 down", {}, "type 0..127"},
  };
  for (const Case& c : cases) {
    MacroTextParse parse = ParseMacroText(c.text);
    if (std::string(c.error).empty()) {
      EXPECT_TRUE(parse.ok()) << c.text << ": " << parse.error;
      EXPECT_EQ(parse.events, c.events) << c.text;
    } else {
      EXPECT_FALSE(parse.ok()) << c.text;
      EXPECT_NE(parse.error.find(c.error), std::string::npos) << c.text << ": " << parse.error;
      EXPECT_TRUE(parse.events.empty());
    }
  }
}

// Joining MacroEventText results with ", " must give text that ParseMacroText turns back into the
// same events. This covers keys, modifiers, mouse buttons, moves and the largest delay.
TEST(MacroText, EventsReadBackAsTheyWereWritten) {
  const std::vector<MacroEvent> events{
      {10, 0x04, true, 50}, {9, 0x80, false, 0},   {10, 0x4E, true, 1}, {1, 0x10, true, 3},
      {4, 9, false, 4},     {5, 200, true, 65535}, {1, 0x40, true, 2},  {10, 0xF0, false, 6}};
  std::string text;
  for (const MacroEvent& e : events) text += (text.empty() ? "" : ", ") + MacroEventText(e);
  EXPECT_EQ(MacroEventText(events[0]), "A down 50");
  EXPECT_EQ(MacroEventText(events[3]), "mouse forward down 3");
  EXPECT_EQ(MacroEventText(events[4]), "move right 9 4");
  MacroTextParse parse = ParseMacroText(text);
  ASSERT_TRUE(parse.ok()) << text << ": " << parse.error;
  EXPECT_EQ(parse.events, events) << text;
}

// One "A down" plus kMaxMacroEvents "A up" events is one over the limit.
TEST(MacroText, RefusesMoreEventsThanAMacroHolds) {
  std::string text = "A down";
  for (size_t i = 0; i < kMaxMacroEvents; ++i) text += ", A up";
  EXPECT_FALSE(ParseMacroText(text).ok());
}

}  // namespace
}  // namespace korvalen
