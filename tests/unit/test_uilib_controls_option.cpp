// Buttons, options in groups and check boxes: selection, notifications and clicks.

#include <gtest/gtest.h>

#include <map>

#include "test_uilib_controls_helpers.h"
#include "uilib/controls/UIButton.h"
#include "uilib/controls/UICheckBox.h"
#include "uilib/controls/UIControlUtils.h"
#include "uilib/controls/UIOption.h"

namespace korvalen::test {
namespace {

using namespace DuiLib;

// Tests buttons, options and check boxes in a headless window, both through direct calls to
// Selected and SetCheck and through clicks and key presses. kOptions holds three options in group
// g, one preselected option alone in group h, an ungrouped option, and a check box that also names
// group g. Options in a group exclude each other within one window; the ungrouped option and the
// check box toggle freely. Results are read from the window's selectchanged and click notes.
constexpr const char* kOptions =
    "<VerticalLayout>"
    "<Option name=\"a\" group=\"g\" height=\"30\"/>"
    "<Option name=\"b\" group=\"g\" height=\"30\"/>"
    "<Option name=\"c\" group=\"g\" height=\"30\"/>"
    "<Option name=\"x\" group=\"h\" height=\"30\" selected=\"true\"/>"
    "<Option name=\"free\" height=\"30\"/>"
    "<CheckBox name=\"check\" group=\"g\" height=\"30\"/>"
    "</VerticalLayout>";

// One call to Selected: which option, the new state, and whether a note should be sent.
struct Step {
  const char* option;
  bool select;
  bool trigger;
};

// selected joins the names of the selected options in layout order, so b and x together read "bx".
struct GroupCase {
  const char* name;
  std::vector<Step> steps;
  const char* selected;               // names selected afterwards, in layout order
  std::vector<std::string> notified;  // senders of "selectchanged", in order
};

void PrintTo(const GroupCase& c, std::ostream* os) {
  *os << c.name;
}

class OptionGroupTest : public ControlsTest, public ::testing::WithParamInterface<GroupCase> {};

TEST_P(OptionGroupTest, SelectionAndNotifications) {
  const GroupCase& c = GetParam();
  auto* w = OpenWindow(kOptions);
  // Steps run in order on a fresh window. The check box is also found through the Option
  // interface, so all six names are read the same way.
  for (const Step& s : c.steps) {
    auto* option = w->Find<COptionUI>(s.option, "Option");
    ASSERT_NE(option, nullptr) << s.option;
    option->Selected(s.select, s.trigger);
  }
  std::string selected;
  for (const char* name : {"a", "b", "c", "x", "free", "check"})
    if (w->Find<COptionUI>(name, "Option")->IsSelected()) selected += name;
  EXPECT_EQ(selected, c.selected);
  std::vector<std::string> senders;
  for (const auto& n : w->NotesOf(DUI_MSGTYPE_SELECTCHANGED)) senders.push_back(n.sender);
  EXPECT_EQ(senders, c.notified);
}

// In the first case, selecting a notes a. Selecting b then clears a without a note and notes b. x,
// in its own group, stays on, giving "bx". In CheckBoxBelongsToNoGroup, selecting a after the
// check box leaves the check box checked, so the result is "axcheck".
INSTANTIATE_TEST_SUITE_P(
    Cases, OptionGroupTest,
    ::testing::Values(GroupCase{"SelectingOneClearsTheOthersOfItsGroup",
                                {{"a", true, true}, {"b", true, true}},
                                "bx",
                                {"a", "b"}},
                      GroupCase{"SilentSelectionSendsNothing",
                                {{"a", true, false}, {"c", true, false}},
                                "cx",
                                {}},
                      GroupCase{"OtherGroupsAndUngroupedOptionsStay",
                                {{"free", true, true}, {"a", true, true}, {"x", false, true}},
                                "afree",
                                {"free", "a"}},  // a grouped option going off reports nothing
                      GroupCase{"SelectingTheSelectedAgainChangesNothing",
                                {{"b", true, true}, {"b", true, true}},
                                "bx",
                                {"b"}},
                      GroupCase{"UngroupedOptionReportsBothWays",
                                {{"free", true, true}, {"free", false, true}},
                                "x",
                                {"free", "free"}},
                      GroupCase{"CheckBoxBelongsToNoGroup",
                                {{"check", true, true}, {"a", true, true}},
                                "axcheck",
                                {"check", "a"}}),
    [](const ::testing::TestParamInfo<GroupCase>& info) { return std::string(info.param.name); });

// Selected with no trigger argument still sends a note. wParam is 1 for on and 0 for off.
TEST_F(ControlsTest, SelectChangedCarriesTheNewState) {
  auto* w = OpenWindow(kOptions);
  auto* free = w->Find<COptionUI>("free", "Option");
  free->Selected(true);
  free->Selected(false);
  auto notes = w->NotesOf(DUI_MSGTYPE_SELECTCHANGED);
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(notes[0].wParam, 1u);
  EXPECT_EQ(notes[1].wParam, 0u);
}

// The same group name in two windows does not link them: selecting b in the second window leaves a
// selected in the first.
TEST_F(ControlsTest, GroupsAreKeptPerWindow) {
  auto* first = OpenWindow(kOptions, 400, 300, "first.xml");
  auto* second = OpenWindow(kOptions, 400, 300, "second.xml");
  first->Find<COptionUI>("a", "Option")->Selected(true);
  second->Find<COptionUI>("b", "Option")->Selected(true);
  EXPECT_TRUE(first->Find<COptionUI>("a", "Option")->IsSelected());
  EXPECT_TRUE(second->Find<COptionUI>("b", "Option")->IsSelected());
}

TEST_F(ControlsTest, ClickingOptionsSelectsGroupedAndTogglesUngrouped) {
  auto* w = OpenWindow(kOptions);
  auto* a = w->Find<COptionUI>("a", "Option");
  auto* b = w->Find<COptionUI>("b", "Option");
  auto* free = w->Find<COptionUI>("free", "Option");
  auto* check = w->Find<CCheckBoxUI>("check", "CheckBox");
  ASSERT_TRUE(a && b && free && check);

  // Three clicks give three click notes, but only two selectchanged notes, because the second
  // click on a changes nothing. Then b takes the selection from a.
  ClickControl(w, a);
  ClickControl(w, a);  // a grouped option stays selected when clicked again
  EXPECT_TRUE(a->IsSelected());
  ClickControl(w, b);
  EXPECT_FALSE(a->IsSelected());
  EXPECT_TRUE(b->IsSelected());
  EXPECT_EQ(w->NotesOf(DUI_MSGTYPE_CLICK).size(), 3u);
  EXPECT_EQ(w->NotesOf(DUI_MSGTYPE_SELECTCHANGED).size(), 2u);

  // The ungrouped option toggles on and then off. The check box is checked by a click and
  // unchecked silently with SetCheck(false, false).
  ClickControl(w, free);
  ClickControl(w, free);
  EXPECT_FALSE(free->IsSelected());

  ClickControl(w, check);
  EXPECT_TRUE(check->GetCheck());
  check->SetCheck(false, false);
  EXPECT_FALSE(check->GetCheck());
  EXPECT_TRUE(check->GetGroup().empty());
}

// An enabled button, a disabled button, and a plain control that fills the space below them.
constexpr const char* kButtons =
    "<VerticalLayout>"
    "<Button name=\"ok\" height=\"40\"/>"
    "<Button name=\"off\" height=\"40\" enabled=\"false\"/>"
    "<Control/>"
    "</VerticalLayout>";

TEST_F(ControlsTest, ButtonClicksOnlyWhenReleasedOverItself) {
  auto* w = OpenWindow(kButtons);
  auto* ok = w->Find<CButtonUI>("ok", "Button");
  auto* off = w->Find<CButtonUI>("off", "Button");
  ASSERT_TRUE(ok && off);
  CHeadlessWindow* host = HostOf(w);

  ClickControl(w, ok);
  EXPECT_EQ(w->NotesOf(DUI_MSGTYPE_CLICK).size(), 1u);

  // Pressed on the button, released below it: no click, and the button is no longer pushed.
  POINT p = Center(ok->GetPos());
  w->Dispatch(WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(p.x, p.y));
  EXPECT_TRUE(ok->GetButtonState() & UISTATE_PUSHED);
  w->Dispatch(WM_MOUSEMOVE, MK_LBUTTON, MakeLParam(p.x, 200));
  EXPECT_FALSE(ok->GetButtonState() & UISTATE_PUSHED);
  w->Dispatch(WM_LBUTTONUP, 0, MakeLParam(p.x, 200));
  EXPECT_EQ(w->NotesOf(DUI_MSGTYPE_CLICK).size(), 1u);

  // A click on the disabled button adds no note.
  ClickControl(w, off);
  EXPECT_EQ(w->NotesOf(DUI_MSGTYPE_CLICK).size(), 1u);

  // Space on the focused button clicks it.
  ok->SetFocus();
  host->KeyDown(VK_SPACE);
  EXPECT_EQ(w->NotesOf(DUI_MSGTYPE_CLICK).size(), 2u);
  EXPECT_EQ(w->NotesOf(DUI_MSGTYPE_CLICK).back().sender, "ok");
}

}  // namespace
}  // namespace korvalen::test
