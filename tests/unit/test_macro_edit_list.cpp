// Editing the event list of a macro: moves, deletes, mouse insertions, the rows as shown, and
// what a save takes from the delay edits.

#include <gtest/gtest.h>

#include "common/InputEvents.h"
#include "macro/MacroEditList.h"
#include "macro/MacroLimits.h"
#include "macro/MouseEventTable.h"

namespace korvalen {
namespace {

// Tests CMacroEditList, which keeps macro events as rows, each with its event and a delay text
// that can be edited apart from the event, and the free helpers that render a row and parse delay
// and distance texts. Ev builds an event from type, button, down flag and delay, while Buttons and
// Delays read those fields back in row order. Five gives five rows whose delay is eleven times the
// button, so a move that parted a delay from its event would show. Moves act on the row set by
// Select and return a row to scroll to, and PrepareSave parses the texts into the events.
MacroEvent Ev(uint8_t type, uint8_t button, bool down, uint16_t delay) {
  return {type, button, down, delay};
}

std::vector<uint8_t> Buttons(const CMacroEditList& list) {
  std::vector<uint8_t> b;
  for (const MacroEditRow& row : list.Rows()) b.push_back(row.event->button);
  return b;
}
std::vector<uint16_t> Delays(const CMacroEditList& list) {
  std::vector<uint16_t> d;
  for (const MacroEditRow& row : list.Rows()) d.push_back(row.event->delay);
  return d;
}

CMacroEditList Five() {
  CMacroEditList list;
  list.Assign({Ev(10, 1, true, 11), Ev(10, 2, true, 22), Ev(10, 3, true, 33), Ev(10, 4, true, 44),
               Ev(10, 5, true, 55)});
  return list;
}

TEST(MacroEditList, MovesKeepEachEventsDelayAndScrollAsTheTableSays) {
  enum Op { Up, Down, Top, Bottom };
  struct Case {
    Op op;
    int selected;
    std::vector<uint8_t> order;
    int newSelected;
    int scroll;
  };
  // Every move here that changes something points past the five rows, so it scrolls to the last
  // row, 4; MoveToTop scrolls to 0. A move that changes nothing, including one with no selection
  // (-1), returns -1 and leaves the order and the selection as they were.
  const Case cases[] = {
      {Up, 2, {1, 3, 2, 4, 5}, 1, 4},     // s + 5 past the end: the last row
      {Up, 0, {1, 2, 3, 4, 5}, 0, -1},    // first row: nothing
      {Up, -1, {1, 2, 3, 4, 5}, -1, -1},  // none selected
      {Down, 1, {1, 3, 2, 4, 5}, 2, 4},    {Down, 4, {1, 2, 3, 4, 5}, 4, -1},  // last row: nothing
      {Down, -1, {1, 2, 3, 4, 5}, -1, -1}, {Top, 3, {4, 1, 2, 3, 5}, 0, 0},
      {Top, 0, {1, 2, 3, 4, 5}, 0, -1},    {Bottom, 1, {1, 3, 4, 5, 2}, 4, 4},
      {Bottom, 4, {1, 2, 3, 4, 5}, 4, -1},
  };
  for (const Case& c : cases) {
    CMacroEditList list = Five();
    // Select(-1) leaves no row selected.
    list.Select(c.selected);
    int scroll = -1;
    switch (c.op) {
      case Up:
        scroll = list.MoveUp();
        break;
      case Down:
        scroll = list.MoveDown();
        break;
      case Top:
        scroll = list.MoveToTop();
        break;
      case Bottom:
        scroll = list.MoveToBottom();
        break;
    }
    EXPECT_EQ(Buttons(list), c.order) << c.op << " " << c.selected;
    EXPECT_EQ(list.Selected(), c.newSelected) << c.op << " " << c.selected;
    EXPECT_EQ(scroll, c.scroll) << c.op << " " << c.selected;
    // Each event still has a delay of eleven times its button, so every delay moved with its own
    // event, and the row text shows that delay.
    for (const MacroEditRow& row : list.Rows()) {
      EXPECT_EQ(row.event->delay, row.event->button * 11);
      EXPECT_EQ(row.delayText, std::to_string(row.event->delay));
    }
  }
}

TEST(MacroEditList, MoveScrollsToRowSPlus5WhenThereIsOne) {
  CMacroEditList list;
  // Twenty rows leave room past the selection, so the scroll row is not capped: MoveUp from row 3
  // returns 3 + 5 = 8.
  list.Assign(std::vector<MacroEvent>(20, Ev(10, 4, true, 0)));
  list.Select(3);
  EXPECT_EQ(list.MoveUp(), 8);
  list.Select(3);
  EXPECT_EQ(list.MoveDown(), 10);
}

TEST(MacroEditList, AMovedRowShowsTheDelayOfItsEventNotTheUnsavedEditText) {
  CMacroEditList list = Five();
  list.SetDelayText(2, "999");
  list.Select(2);
  list.MoveUp();
  EXPECT_EQ(list.Row(1).delayText, "33");
}

TEST(MacroEditList, DeleteSelectedAndDeleteAll) {
  CMacroEditList list = Five();
  // With no row selected, DeleteSelected returns false and all five rows stay.
  EXPECT_FALSE(list.DeleteSelected());
  EXPECT_EQ(list.Count(), 5);
  list.Select(1);
  EXPECT_TRUE(list.DeleteSelected());
  EXPECT_EQ(Buttons(list), (std::vector<uint8_t>{1, 3, 4, 5}));
  EXPECT_EQ(Delays(list), (std::vector<uint16_t>{11, 33, 44, 55}));
  list.Select(2);
  // DeleteAll also clears the selection, even though row 2 was selected.
  list.DeleteAll();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.Selected(), -1);
}

TEST(MacroEditList, ClickIntoThreeRowsWithoutSelectionLandsAt1And2) {
  CMacroEditList list;
  list.Assign({Ev(10, 4, true, 1), Ev(10, 4, false, 2), Ev(10, 5, true, 3)});
  // With no selection the press goes in at index 1 and becomes the selected row, so the release
  // goes in right after it at index 2. The old rows 1 and 2 move back, as the delays 1, 50, 50, 2,
  // 3 show.
  EXPECT_EQ(list.InsertMouseEvent(kWmLButtonDown, 0, 0, 50), 1);
  EXPECT_EQ(list.InsertMouseEvent(kWmLButtonUp, 0, 0, 50), 2);
  EXPECT_EQ(list.Row(1).event, Ev(kMacroMouseButton, 0x01, true, 50));
  EXPECT_EQ(list.Row(2).event, Ev(kMacroMouseButton, 0x01, false, 50));
  EXPECT_EQ(list.Selected(), 2);
  EXPECT_EQ(Delays(list), (std::vector<uint16_t>{1, 50, 50, 2, 3}));
}

TEST(MacroEditList, InsertedMouseEvents) {
  struct Case {
    uint32_t message;
    int variant;
    uint32_t distance;
    std::optional<MacroEvent> event;
  };
  // The variant picks the button form or the move direction. For X buttons, variant 0 gives 0x10,
  // 1 gives 0x08 and 2 is refused. Move variants 0 to 3 give type 4 or 5 with down true or false,
  // and 4 is refused. The distance keeps its low 8 bits, so 300 gives 300 − 256 = 44. Wheel
  // messages are refused with -1.
  const Case cases[] = {
      {kWmRButtonDown, 0, 0, Ev(1, 0x02, true, 120)},
      {kWmMButtonUp, 0, 0, Ev(1, 0x04, false, 120)},
      {kWmXButtonDown, 0, 0, Ev(1, 0x10, true, 120)},
      {kWmXButtonUp, 1, 0, Ev(1, 0x08, false, 120)},
      {kWmXButtonUp, 2, 0, std::nullopt},
      {kWmMouseMove, 0, 300, Ev(4, 44, true, 120)},  // low 8 bits of 300
      {kWmMouseMove, 1, 7, Ev(4, 7, false, 120)},
      {kWmMouseMove, 2, 8, Ev(5, 8, true, 120)},
      {kWmMouseMove, 3, 255, Ev(5, 255, false, 120)},
      {kWmMouseMove, 4, 1, std::nullopt},
      {kWmMouseWheel, 0, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    CMacroEditList list;
    // The fixed delay of 120 goes into both the event and the row's delay text.
    const int index = list.InsertMouseEvent(c.message, c.variant, c.distance, 120);
    if (!c.event) {
      EXPECT_EQ(index, -1) << std::hex << c.message << " " << c.variant;
      EXPECT_EQ(list.Count(), 0);
      continue;
    }
    ASSERT_EQ(index, 0) << std::hex << c.message;
    EXPECT_EQ(list.Row(0).event, c.event) << std::hex << c.message << " " << c.variant;
    EXPECT_EQ(list.Row(0).delayText, "120");
  }
}

TEST(MacroEditList, InsertingIsRefusedAtTheEventLimit) {
  CMacroEditList list;
  // The list starts one below the limit: the press fits and brings the count to kMaxMacroEvents,
  // then the release is refused with -1.
  list.Assign(std::vector<MacroEvent>(kMaxMacroEvents - 1, Ev(10, 4, true, 0)));
  EXPECT_GE(list.InsertMouseEvent(kWmLButtonDown, 0, 0, 50), 0);
  EXPECT_EQ(list.InsertMouseEvent(kWmLButtonUp, 0, 0, 50), -1);
  EXPECT_EQ(list.Count(), static_cast<int>(kMaxMacroEvents));
}

TEST(MacroEditList, RenderedRows) {
  struct Case {
    MacroEvent event;
    MacroRowView view;
  };
  // Unnamed button codes (key 0x00, mouse 0x40) render an empty name but keep their style. Move
  // types show the distance as the middle text and use the text style in place of down or up. The
  // unknown type 77 gets no name and no style, but still a down style and its delay.
  const Case cases[] = {
      {Ev(10, 0x04, true, 70), {"keyboard_key_A", kMacroKeyboardStyle, "", kMacroDownStyle, "70"}},
      {Ev(9, 0x20, false, 0), {"keyboard_key_RShift", kMacroKeyboardStyle, "", kMacroUpStyle, "0"}},
      {Ev(10, 0x00, true, 0), {"", kMacroKeyboardStyle, "", kMacroDownStyle, "0"}},
      {Ev(1, 0x08, true, 5), {"mouse_key_back", kMacroMouseStyle, "", kMacroDownStyle, "5"}},
      {Ev(1, 0x40, false, 5), {"", kMacroMouseStyle, "", kMacroUpStyle, "5"}},
      {Ev(4, 12, true, 5),
       {"mouse_move_to_left_text", kMacroMouseStyle, "12", kMacroTextStyle, "5"}},
      {Ev(5, 3, false, 65535),
       {"mouse_move_to_down_text", kMacroMouseStyle, "3", kMacroTextStyle, "65535"}},
      {Ev(2, 3, false, 1), {"", kMacroMouseStyle, "", kMacroTextStyle, "1"}},
      {Ev(77, 3, true, 1), {"", "", "", kMacroDownStyle, "1"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RenderEventRow(c.event), c.view) << int(c.event.type) << " " << int(c.event.button);
}

TEST(MacroEditList, SaveNormalisesDelayTextsAndStopsAtAPlaceholder) {
  CMacroEditList list = Five();
  // Empty and non-numeric texts save as 0, leading zeros drop, and 70000 clamps to 65535; row 4's
  // unedited text keeps 55.
  list.SetDelayText(0, "");
  list.SetDelayText(1, "007");
  list.SetDelayText(2, "70000");
  list.SetDelayText(3, "x1");
  // The save stops at the placeholder, so the row inserted after it is left out and five events
  // come back, with truncated false.
  list.AppendPlaceholder();
  list.InsertRow(list.Count(), Ev(10, 9, true, 9));
  bool truncated = true;
  std::vector<MacroEvent> events = list.PrepareSave(&truncated);
  EXPECT_FALSE(truncated);
  ASSERT_EQ(events.size(), 5u);
  std::vector<uint16_t> delays;
  for (const MacroEvent& e : events) delays.push_back(e.delay);
  EXPECT_EQ(delays, (std::vector<uint16_t>{0, 7, 65535, 0, 55}));
  // The normalised texts are written back into the rows, and the parsed delays into the events
  // themselves.
  EXPECT_EQ(list.Row(0).delayText, "0");
  EXPECT_EQ(list.Row(1).delayText, "7");
  EXPECT_EQ(list.Row(2).delayText, "65535");
  EXPECT_EQ(list.Row(1).event->delay, 7);
}

TEST(MacroEditList, FixedDelayAndDistanceTexts) {
  struct Case {
    const char* text;
    uint16_t delay;
    uint8_t distance;
  };
  // Spaces before the number are skipped and parsing stops at the first non-digit, so "12ab" gives
  // 12. The delay clamps to 65535, but the distance keeps the low 8 bits of the unclamped number:
  // 70000 − 273 × 256 = 112, not 255.
  const Case cases[] = {
      {"120", 120, 120},     {"", 0, 0},       {"abc", 0, 0},
      {"12ab", 12, 12},      {" 30", 30, 30},  {"65535", 65535, 255},
      {"70000", 65535, 112}, {"300", 300, 44},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseFixedDelayText(c.text), c.delay) << c.text;
    EXPECT_EQ(ParseMoveDistanceText(c.text), c.distance) << c.text;
  }
  // A number too long for any integer type still clamps to 65535 instead of overflowing.
  EXPECT_EQ(ParseFixedDelayText("99999999999999999999999"), 65535);
}

}  // namespace
}  // namespace korvalen
