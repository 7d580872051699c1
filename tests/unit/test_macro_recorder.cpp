// Recording into the edited macro: placements, timing modes with a driven clock, repeat
// suppression, the stop button, the X buttons, replace, and the event limit.

#include <gtest/gtest.h>

#include "keys/KeyCodeTable.h"
#include "macro/MacroLimits.h"
#include "macro/MacroRecorder.h"

namespace korvalen {
namespace {

// Scan codes fed to the recorder, and the key usages the tests expect it to store for A and B.
constexpr uint32_t kScanA = 0x1E;
constexpr uint32_t kScanB = 0x30;
constexpr uint32_t kScanLCtrl = 0x1D;
constexpr uint8_t kUsageA = 0x04;
constexpr uint8_t kUsageB = 0x05;

// Extended defaults to false; the key-table test sets it to send an extended code.
KeyInputEvent Key(uint32_t scan, bool down, bool extended = false) {
  return {down ? kWmKeyDown : kWmKeyUp, 0, scan, extended};
}
MouseInputEvent Mouse(uint32_t message, int32_t x = 0, int32_t y = 0, uint32_t data = 0) {
  return {message, x, y, data};
}
MacroEvent Ev(uint8_t type, uint8_t button, bool down, uint16_t delay) {
  return {type, button, down, delay};
}

// The recorder's clock is the now field, so each test sets the exact tick every event sees.
class MacroRecorderTest : public ::testing::Test {
 protected:
  std::vector<uint16_t> Delays() const {
    std::vector<uint16_t> d;
    // 0xFFFF stands for a row that has no event, such as the placeholder added past the event
    // limit.
    for (const MacroEditRow& row : list.Rows()) d.push_back(row.event ? row.event->delay : 0xFFFF);
    return d;
  }
  // Sets the clock first, then records a key down with that tick.
  void Press(MacroPlacement p, uint32_t scan, uint32_t at) {
    now = at;
    recorder.RecordKey(p, Key(scan, true), list);
  }

  // Begin reads this tick as the start of the recording, unless a test sets now before calling it.
  uint32_t now = 1000;
  // The lambda reads now on each call, so changing now between calls moves the recorder's time.
  CMacroRecorder recorder{[this] { return now; }};
  CMacroEditList list;
};

TEST_F(MacroRecorderTest, RecordTimeIntoEmptyListDelaysEachRowUntilTheNextEvent) {
  recorder.Begin(RecordTiming::RecordTime);
  now = 1100;
  // Begin was at 1000, but the first row of an empty list has no earlier row to take the 100 ms,
  // so its delay stays 0 until the next event.
  RecordOutcome first = recorder.RecordKey(MacroPlacement::Append, Key(kScanA, true), list);
  EXPECT_EQ(first.result, RecordResult::Added);
  EXPECT_EQ(first.nameId, "keyboard_key_A");
  EXPECT_EQ(Delays(), (std::vector<uint16_t>{0}));
  now = 1180;
  recorder.RecordKey(MacroPlacement::Append, Key(kScanA, false), list);
  now = 1400;
  recorder.RecordKey(MacroPlacement::Append, Key(kScanLCtrl, true), list);
  ASSERT_EQ(list.Count(), 3);
  // Each row gets the time until the next event: 1180 - 1100 = 80, 1400 - 1180 = 220; the last row
  // stays 0.
  EXPECT_EQ(list.Row(0).event, Ev(kMacroKey, kUsageA, true, 80));
  EXPECT_EQ(list.Row(1).event, Ev(kMacroKey, kUsageA, false, 220));
  EXPECT_EQ(list.Row(2).event, Ev(kMacroModifier, 0x01, true, 0));
  EXPECT_EQ(list.Row(1).delayText, "220");
  // Selection follows each new row, ending on row 2.
  EXPECT_EQ(list.Selected(), 2);
}

TEST_F(MacroRecorderTest, MeasuredDelaysAreCappedAndSurviveTheTickWrapping) {
  recorder.Begin(RecordTiming::RecordTime);
  Press(MacroPlacement::Append, kScanA, 1000);
  // 71000 - 1000 = 70000 ms does not fit 16 bits, so row 0 is stored as 65535.
  Press(MacroPlacement::Append, kScanB, 1000 + 70000);
  EXPECT_EQ(list.Row(0).event->delay, 65535);
  now = 0xFFFFFFF0u;
  recorder.Begin(RecordTiming::RecordTime);
  // The unsigned difference 0x10 - 0xFFFFFFF0 wraps to 0x20, given to B's row, the former last
  // row, counted from the second Begin.
  Press(MacroPlacement::Append, kScanLCtrl, 0x10);  // 0x20 ms across the wrap
  EXPECT_EQ(list.Row(1).event->delay, 0x20);
}

TEST_F(MacroRecorderTest, ConstantTimeGivesEveryRowButTheFirstTheFixedDelayAtOnce) {
  recorder.SetFixedDelay(30);
  recorder.Begin(RecordTiming::ConstantTime);
  Press(MacroPlacement::Append, kScanA, 5000);
  EXPECT_EQ(Delays(), (std::vector<uint16_t>{0}));
  Press(MacroPlacement::Append, kScanB, 9000);
  Press(MacroPlacement::Append, kScanLCtrl, 9001);
  // The measured gaps (4000 ms and 1 ms) are ignored: once further rows come, every row holds the
  // fixed 30, the new last one included.
  EXPECT_EQ(Delays(), (std::vector<uint16_t>{30, 30, 30}));
}

TEST_F(MacroRecorderTest, IgnoreTimeRecordsNoDelays) {
  list.Assign({Ev(kMacroKey, kUsageA, true, 40)});
  recorder.Begin(RecordTiming::IgnoreTime);
  Press(MacroPlacement::Append, kScanB, 9000);
  // The existing row's 40 is overwritten with 0 when a row follows it.
  EXPECT_EQ(Delays(), (std::vector<uint16_t>{0, 0}));
}

TEST_F(MacroRecorderTest, AppendingToThreeRowsGivesTheFormerLastRowTheTimeSinceTheStart) {
  list.Assign({Ev(kMacroKey, kUsageA, true, 10), Ev(kMacroKey, kUsageA, false, 20),
               Ev(kMacroKey, kUsageB, true, 30)});
  recorder.Begin(RecordTiming::RecordTime);
  Press(MacroPlacement::Append, kScanLCtrl, 1750);
  // Only the former last row gets a new delay: 1750 - 1000 = 750 since Begin; the earlier rows
  // keep 10 and 20.
  EXPECT_EQ(Delays(), (std::vector<uint16_t>{10, 20, 750, 0}));
}

TEST_F(MacroRecorderTest, InsertBeforeAndAfterTheSelectedRow) {
  const std::vector<MacroEvent> three{Ev(kMacroKey, 0x10, true, 10), Ev(kMacroKey, 0x11, true, 20),
                                      Ev(kMacroKey, 0x12, true, 30)};
  struct Case {
    const char* name;
    MacroPlacement placement;
    int selected;
    int newRow;
    int selectedAfter;
    std::vector<uint16_t> delays;
  };
  // The row in front of the new one gets the 500 ms since Begin and the new row gets 0; with
  // nothing in front (before first) no delay changes. Before keeps the selection on the old row,
  // now one further down; After moves it to the new row.
  const Case cases[] = {
      {"before first", MacroPlacement::Before, 0, 0, 1, {0, 10, 20, 30}},
      {"before middle", MacroPlacement::Before, 1, 1, 2, {500, 0, 20, 30}},
      {"after middle", MacroPlacement::After, 1, 2, 2, {10, 500, 0, 30}},
      {"after last", MacroPlacement::After, 2, 3, 3, {10, 20, 500, 0}},
  };
  for (const Case& c : cases) {
    CMacroEditList rows;
    rows.Assign(three);
    rows.Select(c.selected);
    uint32_t t = 0;
    CMacroRecorder clock([&t] { return t; });
    clock.Begin(RecordTiming::RecordTime);
    t = 500;
    RecordOutcome out = clock.RecordKey(c.placement, Key(kScanA, true), rows);
    ASSERT_EQ(out.result, RecordResult::Added) << c.name;
    EXPECT_EQ(out.row, c.newRow) << c.name;
    EXPECT_EQ(rows.Selected(), c.selectedAfter) << c.name;
    EXPECT_EQ(rows.Row(c.newRow).event->button, kUsageA) << c.name;
    std::vector<uint16_t> delays;
    for (const MacroEditRow& row : rows.Rows()) delays.push_back(row.event->delay);
    EXPECT_EQ(delays, c.delays) << c.name;
  }
}

// With no row selected, Before, After and Replace have nowhere to put an event.
TEST_F(MacroRecorderTest, PlacementsThatNeedASelectionDropEventsWithoutOneAndKeepTheClock) {
  list.Assign({Ev(kMacroKey, kUsageA, true, 10)});
  recorder.Begin(RecordTiming::RecordTime);
  for (MacroPlacement p :
       {MacroPlacement::Before, MacroPlacement::After, MacroPlacement::Replace}) {
    now += 100;
    EXPECT_EQ(recorder.RecordKey(p, Key(kScanB, true), list).result, RecordResult::Dropped);
    EXPECT_EQ(recorder.RecordMouse(p, Mouse(kWmRButtonDown), list).result, RecordResult::Dropped);
  }
  EXPECT_EQ(list.Count(), 1);
  // The dropped events did not move the last tick: the delay counts from the start.
  Press(MacroPlacement::Append, kScanLCtrl, now + 50);
  // 1000 + 3 * 100 + 50 = 1350; the drops moved nothing, so row 0 gets 1350 - 1000 = 350.
  EXPECT_EQ(list.Row(0).event->delay, 350);
}

TEST_F(MacroRecorderTest, HeldKeyRecordsOnePressAndTheReleaseEachHandlerOnItsOwn) {
  recorder.Begin(RecordTiming::IgnoreTime);
  // Five downs without a release give one row; the repeats are dropped.
  for (int i = 0; i < 5; ++i) recorder.RecordKey(MacroPlacement::Append, Key(kScanA, true), list);
  recorder.RecordKey(MacroPlacement::Append, Key(kScanA, false), list);
  // A down after the release is not a repeat and adds a third row.
  recorder.RecordKey(MacroPlacement::Append, Key(kScanA, true), list);
  ASSERT_EQ(list.Count(), 3);
  EXPECT_FALSE(list.Row(1).event->down);
  EXPECT_TRUE(list.Row(2).event->down);
  // The after handler remembers nothing of the append handler's key.
  list.Select(0);
  // With row 0 selected, the After handler adds the A down despite the append handler's last event
  // being the same press.
  EXPECT_EQ(recorder.RecordKey(MacroPlacement::After, Key(kScanA, true), list).result,
            RecordResult::Added);
  // A repeat on the append handler is still suppressed.
  EXPECT_EQ(recorder.RecordKey(MacroPlacement::Append, Key(kScanA, true), list).result,
            RecordResult::Dropped);
}

TEST_F(MacroRecorderTest, KeysOutsideTheScanCodeTableRecordNothing) {
  // The key is checked against the table directly, so the drops below cannot come from repeat
  // suppression.
  ASSERT_FALSE(CaptureKey(0x22, true));  // play/pause
  recorder.Begin(RecordTiming::IgnoreTime);
  EXPECT_EQ(recorder.RecordKey(MacroPlacement::Append, Key(0x22, true, true), list).result,
            RecordResult::Dropped);
  // A scan code outside the table is dropped as well; the list stays empty.
  EXPECT_EQ(recorder.RecordKey(MacroPlacement::Append, Key(0x1E0, true), list).result,
            RecordResult::Dropped);
  EXPECT_EQ(list.Count(), 0);
}

TEST_F(MacroRecorderTest, MouseButtonsAndTheXButtons) {
  struct Case {
    uint32_t message;
    uint32_t data;
    bool recorded;
    uint8_t button;
    bool down;
    const char* nameId;
  };
  const Case cases[] = {
      {kWmLButtonDown, 0, true, 0x01, true, "mouse_key_left"},
      {kWmRButtonUp, 0, true, 0x02, false, "mouse_key_right"},
      {kWmMButtonDown, 0, true, 0x04, true, "mouse_key_middle"},
      {kWmXButtonDown, kXButton1 << 16, true, 0x08, true, "mouse_key_back"},
      {kWmXButtonUp, kXButton2 << 16, true, 0x10, false, "mouse_key_forward"},
      {kWmXButtonDown, 3u << 16, false, 0, false, ""},
      {kWmMouseWheel, 0, false, 0, false, ""},
      {kWmMouseMove, 0, false, 0, false, ""},
  };
  // A fresh recorder and list per case keep one case's message from suppressing the next.
  for (const Case& c : cases) {
    CMacroEditList rows;
    CMacroRecorder r([] { return 0u; });
    r.Begin(RecordTiming::IgnoreTime);
    RecordOutcome out = r.RecordMouse(MacroPlacement::Append, Mouse(c.message, 5, 5, c.data), rows);
    EXPECT_EQ(out.result == RecordResult::Added, c.recorded) << std::hex << c.message;
    if (!c.recorded) continue;
    EXPECT_EQ(rows.Row(0).event, Ev(kMacroMouseButton, c.button, c.down, 0)) << c.nameId;
    EXPECT_EQ(out.nameId, c.nameId);
  }
}

TEST_F(MacroRecorderTest, MouseRepeatSuppressionDropsTheSameMessageTwiceInARow) {
  recorder.Begin(RecordTiming::IgnoreTime);
  // The first X press is added as the only row so far.
  recorder.RecordMouse(MacroPlacement::Append, Mouse(kWmXButtonDown, 0, 0, kXButton1 << 16), list);
  // Another X button pressed before the release sends the same message.
  EXPECT_EQ(
      recorder
          .RecordMouse(MacroPlacement::Append, Mouse(kWmXButtonDown, 0, 0, kXButton2 << 16), list)
          .result,
      RecordResult::Dropped);
  // The release is a different message, so it is recorded even though the repeated press was
  // dropped.
  recorder.RecordMouse(MacroPlacement::Append, Mouse(kWmXButtonUp, 0, 0, kXButton1 << 16), list);
  EXPECT_EQ(list.Count(), 2);
}

TEST_F(MacroRecorderTest, ALeftClickOnTheStopButtonIsNotRecordedARightClickIs) {
  // The rectangle spans x 100 to 180 and y 200 to 230; left and top edges count as inside.
  recorder.SetStopButtonRect(MacroScreenRect{100, 200, 180, 230});
  recorder.Begin(RecordTiming::IgnoreTime);
  EXPECT_EQ(
      recorder.RecordMouse(MacroPlacement::Append, Mouse(kWmLButtonDown, 120, 210), list).result,
      RecordResult::Dropped);
  EXPECT_EQ(
      recorder.RecordMouse(MacroPlacement::Append, Mouse(kWmLButtonUp, 100, 200), list).result,
      RecordResult::Dropped);
  // A right press inside the rectangle is recorded.
  EXPECT_EQ(
      recorder.RecordMouse(MacroPlacement::Append, Mouse(kWmRButtonDown, 120, 210), list).result,
      RecordResult::Added);
  // Right and bottom edges lie outside.
  EXPECT_EQ(
      recorder.RecordMouse(MacroPlacement::Append, Mouse(kWmLButtonDown, 180, 210), list).result,
      RecordResult::Added);
  EXPECT_EQ(list.Count(), 2);
}

// Row 0 is a mouse release with delay 77; replacing it takes type and button from the input but
// keeps the release direction and the delay.
TEST_F(MacroRecorderTest, ReplaceKeepsDirectionAndDelayAndAddsNoRow) {
  list.Assign({Ev(kMacroMouseButton, 0x02, false, 77), Ev(kMacroKey, kUsageB, true, 5)});
  list.Select(0);
  recorder.Begin(RecordTiming::RecordTime);
  now = 9999;
  // Replace adds no row and leaves the selection on row 0.
  RecordOutcome out = recorder.RecordKey(MacroPlacement::Replace, Key(kScanA, true), list);
  EXPECT_EQ(out.result, RecordResult::Replaced);
  EXPECT_EQ(list.Row(0).event, Ev(kMacroKey, kUsageA, false, 77));
  // The release applies the same change.
  recorder.RecordKey(MacroPlacement::Replace, Key(kScanA, false), list);
  EXPECT_EQ(list.Row(0).event, Ev(kMacroKey, kUsageA, false, 77));
  // The mouse X button 2 press also keeps the row's release direction and delay.
  recorder.RecordMouse(MacroPlacement::Replace, Mouse(kWmXButtonDown, 0, 0, kXButton2 << 16), list);
  EXPECT_EQ(list.Row(0).event, Ev(kMacroMouseButton, 0x10, false, 77));
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Selected(), 0);
  // The other row's delay is untouched by the replace.
  EXPECT_EQ(list.Row(1).event->delay, 5);
}

TEST_F(MacroRecorderTest, The4001stEventAddsAnEmptyRowWhatever) {
  // The list is already at the event limit before recording starts.
  list.Assign(std::vector<MacroEvent>(kMaxMacroEvents, Ev(kMacroKey, kUsageB, true, 9)));
  list.Select(3);
  recorder.Begin(RecordTiming::RecordTime);
  now = 5000;
  // Over the limit the placement and timing are ignored: an empty row is added at the end, not
  // before the selected row 3.
  RecordOutcome out = recorder.RecordKey(MacroPlacement::Before, Key(kScanA, true), list);
  EXPECT_EQ(out.result, RecordResult::Placeholder);
  ASSERT_EQ(list.Count(), static_cast<int>(kMaxMacroEvents) + 1);
  EXPECT_FALSE(list.Rows().back().event);
  // The selected row keeps its delay of 9.
  EXPECT_EQ(list.Row(3).event->delay, 9);
  bool truncated = false;
  // The save keeps only the first kMaxMacroEvents events, dropping the empty row, and reports
  // through the flag that it cut.
  std::vector<MacroEvent> saved = list.PrepareSave(&truncated);
  EXPECT_TRUE(truncated);
  EXPECT_EQ(saved.size(), kMaxMacroEvents);
}

}  // namespace
}  // namespace korvalen
