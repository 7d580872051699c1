// Vertical and horizontal layout arithmetic, tab layouts and the options bound to them.

#include <gtest/gtest.h>

#include <ostream>

#include "test_uilib_controls_helpers.h"
#include "uilib/controls/UIHorizontalLayout.h"
#include "uilib/controls/UIOption.h"
#include "uilib/controls/UITabLayout.h"
#include "uilib/controls/UIVerticalLayout.h"

namespace DuiLib {
// Lets failing expectations print rectangles.
inline std::ostream& operator<<(std::ostream& os, const RECT& rc) {
  // Declared in DuiLib, next to RECT, so gtest finds it by argument-dependent lookup when it
  // prints a mismatch.
  return os << "{" << rc.left << "," << rc.top << "," << rc.right << "," << rc.bottom << "}";
}
}  // namespace DuiLib

namespace korvalen::test {
namespace {

using namespace DuiLib;

// Each case builds a vertical or horizontal layout, gives it plain children with the listed
// attributes, places it at pos, and expects one rectangle per child.
struct StackCase {
  const char* name;
  bool vertical;
  const char* containerAttrs;
  std::vector<const char*> childAttrs;
  RECT pos;
  std::vector<RECT> expected;  // per child
};

void PrintTo(const StackCase& c, std::ostream* os) {
  *os << c.name;
}

class StackLayoutTest : public ::testing::TestWithParam<StackCase> {};

// No window or paint manager is involved: SetPos alone lays out the children.
TEST_P(StackLayoutTest, ChildrenGetTheirPlaces) {
  const StackCase& c = GetParam();
  std::unique_ptr<CContainerUI> layout;
  if (c.vertical)
    layout = std::make_unique<CVerticalLayoutUI>();
  else
    layout = std::make_unique<CHorizontalLayoutUI>();
  layout->ApplyAttributeList(c.containerAttrs);
  for (const char* attrs : c.childAttrs) {
    auto* child = new CControlUI;
    child->ApplyAttributeList(attrs);
    layout->Add(child);
  }
  layout->SetPos(c.pos, false);
  ASSERT_EQ(c.expected.size(), c.childAttrs.size());
  for (size_t i = 0; i < c.expected.size(); ++i)
    EXPECT_EQ(layout->GetItemAt(static_cast<int>(i))->GetPos(), c.expected[i]) << "child " << i;
}

// FixedAroundFlexible gives the flexible child 300 - 50 - 30 = 220. In FlexibleShareWithRemainder,
// 301 / 2 leaves 1 over, and it goes to the first child (151). In ChildPaddingIsAMargin, padding
// 5,3,5,7 puts the child at 5..95 by 3..23 and starts the next at 23 + 7 = 30. In MinAndMax, the
// even share of 100 is capped to 40 and raised to 200, and the third child gets the remaining 60.
// In OverfullFixedChildrenLeaveFlexibleEmpty, 200 + 200 exceeds 300, so the flexible child gets
// zero height and the last child runs to 400.
INSTANTIATE_TEST_SUITE_P(
    Cases, StackLayoutTest,
    ::testing::Values(StackCase{"FixedAroundFlexible",
                                true,
                                "",
                                {"height=\"50\"", "", "height=\"30\""},
                                {0, 0, 100, 300},
                                {{0, 0, 100, 50}, {0, 50, 100, 270}, {0, 270, 100, 300}}},
                      StackCase{"FlexibleShareWithRemainder",
                                true,
                                "",
                                {"", ""},
                                {0, 0, 100, 301},
                                {{0, 0, 100, 151}, {0, 151, 100, 301}}},
                      StackCase{"InsetAndChildPadding",
                                true,
                                "inset=\"10,5,10,5\" childpadding=\"4\"",
                                {"height=\"20\"", ""},
                                {0, 0, 100, 300},
                                {{10, 5, 90, 25}, {10, 29, 90, 295}}},
                      StackCase{"ChildPaddingIsAMargin",
                                true,
                                "",
                                {"padding=\"5,3,5,7\" height=\"20\"", ""},
                                {0, 0, 100, 300},
                                {{5, 3, 95, 23}, {0, 30, 100, 300}}},
                      StackCase{"MinAndMaxOfFlexibleChildren",
                                true,
                                "",
                                {"maxheight=\"40\"", "minheight=\"200\"", ""},
                                {0, 0, 100, 300},
                                {{0, 0, 100, 40}, {0, 40, 100, 240}, {0, 240, 100, 300}}},
                      StackCase{"FixedSizeWithinItsMax",
                                true,
                                "",
                                {"height=\"500\" maxheight=\"100\"", ""},
                                {0, 0, 100, 300},
                                {{0, 0, 100, 100}, {0, 100, 100, 300}}},
                      StackCase{"FloatChildIsPlacedByPosAndTakesNoRoom",
                                true,
                                "",
                                {"float=\"true\" pos=\"10,20,60,40\"", ""},
                                {5, 7, 105, 307},
                                {{15, 27, 65, 47}, {5, 7, 105, 307}}},
                      StackCase{"HiddenChildTakesNoRoom",
                                true,
                                "",
                                {"height=\"50\" visible=\"false\"", ""},
                                {0, 0, 100, 300},
                                {{0, 0, 0, 0}, {0, 0, 100, 300}}},
                      StackCase{"NarrowChildCentred",
                                true,
                                "childalign=\"center\"",
                                {"width=\"40\" height=\"10\""},
                                {0, 0, 100, 300},
                                {{30, 0, 70, 10}}},
                      StackCase{"StackAtTheBottomWithoutFlexibleChildren",
                                true,
                                "childvalign=\"bottom\"",
                                {"height=\"10\"", "height=\"20\""},
                                {0, 0, 100, 300},
                                {{0, 270, 100, 280}, {0, 280, 100, 300}}},
                      StackCase{"HorizontalFixedAroundFlexible",
                                false,
                                "",
                                {"width=\"30\"", "", "width=\"20\""},
                                {0, 0, 200, 50},
                                {{0, 0, 30, 50}, {30, 0, 180, 50}, {180, 0, 200, 50}}},
                      StackCase{"HorizontalInsetPaddingAndChildPadding",
                                false,
                                "inset=\"2,4,2,4\" childpadding=\"6\"",
                                {"width=\"30\" padding=\"1,0,3,0\"", ""},
                                {0, 0, 200, 50},
                                {{3, 4, 33, 46}, {42, 4, 198, 46}}},
                      StackCase{"HorizontalMaxWidthGivesTheRestToOthers",
                                false,
                                "",
                                {"maxwidth=\"50\"", "", ""},
                                {0, 0, 300, 50},
                                {{0, 0, 50, 50}, {50, 0, 175, 50}, {175, 0, 300, 50}}},
                      StackCase{"HorizontalShortChildVerticallyCentred",
                                false,
                                "childvalign=\"vcenter\"",
                                {"width=\"30\" height=\"20\""},
                                {0, 0, 200, 50},
                                {{0, 15, 30, 35}}},
                      StackCase{"OverfullFixedChildrenLeaveFlexibleEmpty",
                                true,
                                "",
                                {"height=\"200\"", "", "height=\"200\""},
                                {0, 0, 100, 300},
                                {{0, 0, 100, 200}, {0, 200, 100, 200}, {0, 200, 100, 400}}}),
    [](const ::testing::TestParamInfo<StackCase>& info) { return std::string(info.param.name); });

// Ten 30-pixel children in a 100-pixel view give a range of 300 - 100 = 200. Scrolling by 45 moves
// child 2 from 60..90 to 15..45. A request for 1000 is clamped to 200. After five removals the
// content is 150, so the range and the position both fall to 50, and child 4 ends at 150 - 50 =
// 100.
TEST(StackLayoutScrollTest, ScrollPositionMovesContentWithinItsRange) {
  CVerticalLayoutUI layout;
  layout.EnableScrollBar(true);
  for (int i = 0; i < 10; ++i) {
    auto* child = new CControlUI;
    child->SetFixedHeight(30);
    layout.Add(child);
  }
  layout.SetPos(RECT{0, 0, 100, 100}, false);
  EXPECT_EQ(layout.GetScrollRange().cy, 200);

  layout.SetScrollPos(SIZE{0, 45});
  EXPECT_EQ(layout.GetItemAt(0)->GetPos(), (RECT{0, -45, 100, -15}));
  EXPECT_EQ(layout.GetItemAt(2)->GetPos(), (RECT{0, 15, 100, 45}));

  layout.SetScrollPos(SIZE{0, 1000});  // clamped to the range
  EXPECT_EQ(layout.GetScrollPos().cy, 200);
  EXPECT_EQ(layout.GetItemAt(9)->GetPos().bottom, 100);

  // Content shrinking below the scroll position pulls it back.
  for (int i = 0; i < 5; ++i) layout.RemoveAt(0);
  layout.SetPos(RECT{0, 0, 100, 100}, false);
  EXPECT_EQ(layout.GetScrollRange().cy, 50);
  EXPECT_EQ(layout.GetScrollPos().cy, 50);
  EXPECT_EQ(layout.GetItemAt(4)->GetPos().bottom, 100);
}

// ---- tab layouts --------------------------------------------------------------------------

class TabLayoutTest : public ControlsTest {
 protected:
  // Visibility of each page in order.
  static std::vector<bool> Shown(CTabLayoutUI* tab) {
    std::vector<bool> out;
    for (int i = 0; i < tab->GetCount(); ++i) out.push_back(tab->GetItemAt(i)->IsVisible());
    return out;
  }
};

// selectedid comes before the pages exist. optbad is bound to index 9, which the three-page tab
// layout does not have.
constexpr const char* kTabs =
    "<VerticalLayout>"
    "<HorizontalLayout height=\"30\">"
    "<Option name=\"opt0\" group=\"pages\" bindtablayoutname=\"tabs\" bindtabindex=\"0\"/>"
    "<Option name=\"opt2\" group=\"pages\" bindtablayoutname=\"tabs\" bindtabindex=\"2\"/>"
    "<Option name=\"optbad\" group=\"pages\" bindtablayoutname=\"tabs\" bindtabindex=\"9\"/>"
    "</HorizontalLayout>"
    "<TabLayout name=\"tabs\" selectedid=\"1\">"
    "<Label name=\"page0\"/><Label name=\"page1\"/><Label name=\"page2\"/>"
    "</TabLayout></VerticalLayout>";

// The shown page gets the tab layout's whole rectangle, and a hit test at its centre finds page1
// rather than a hidden page.
TEST_F(TabLayoutTest, SelectedIdGivenBeforeThePagesShowsOnlyThatPage) {
  auto* w = OpenWindow(kTabs);
  auto* tab = w->Find<CTabLayoutUI>("tabs", "TabLayout");
  ASSERT_NE(tab, nullptr);
  EXPECT_EQ(tab->GetCurSel(), 1);
  EXPECT_EQ(Shown(tab), (std::vector<bool>{false, true, false}));
  // The shown page fills the tab layout; hit tests never reach hidden pages.
  EXPECT_EQ(tab->GetItemAt(1)->GetPos(), tab->GetPos());
  POINT p = Center(tab->GetPos());
  EXPECT_EQ(w->GetPaintManager().FindControl(p), tab->GetItemAt(1));
}

// A tabselect note carries the new index in wParam and the previous one in lParam (1 here).
// Indices 3 and -1 are refused and keep page 2. Selecting by control with false switches without a
// note.
TEST_F(TabLayoutTest, SelectItemSwitchesPagesAndReportsOnlyWhenAsked) {
  auto* w = OpenWindow(kTabs);
  auto* tab = w->Find<CTabLayoutUI>("tabs", "TabLayout");
  ASSERT_NE(tab, nullptr);

  EXPECT_TRUE(tab->SelectItem(2));
  EXPECT_EQ(Shown(tab), (std::vector<bool>{false, false, true}));
  auto notes = w->NotesOf(DUI_MSGTYPE_TABSELECT);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].wParam, 2u);
  EXPECT_EQ(notes[0].lParam, 1);

  EXPECT_FALSE(tab->SelectItem(3));
  EXPECT_FALSE(tab->SelectItem(-1));
  EXPECT_EQ(tab->GetCurSel(), 2);

  EXPECT_TRUE(tab->SelectItem(tab->GetItemAt(0), false));
  EXPECT_EQ(Shown(tab), (std::vector<bool>{true, false, false}));
  EXPECT_EQ(w->NotesOf(DUI_MSGTYPE_TABSELECT).size(), 1u);  // none for the silent switch
}

// Removing the shown page 2 shows its neighbour 1. Removing page 0, before the shown one, shifts
// the current index to 0 while page1 stays the visible page.
TEST_F(TabLayoutTest, RemovingTheShownPageShowsItsNeighbour) {
  auto* w = OpenWindow(kTabs);
  auto* tab = w->Find<CTabLayoutUI>("tabs", "TabLayout");
  ASSERT_NE(tab, nullptr);
  ASSERT_TRUE(tab->SelectItem(2, false));
  ASSERT_TRUE(tab->RemoveAt(2));
  EXPECT_EQ(tab->GetCurSel(), 1);
  EXPECT_EQ(Shown(tab), (std::vector<bool>{false, true}));
  ASSERT_TRUE(tab->RemoveAt(0));  // a page before the shown one
  EXPECT_EQ(tab->GetCurSel(), 0);
  EXPECT_EQ(tab->GetItemAt(0)->GetName(), "page1");
  EXPECT_TRUE(tab->GetItemAt(0)->IsVisible());
}

// A click selects the option and shows its bound page with one tabselect. A silent Selected
// switches the page with no note. An option bound to a missing index leaves page 0 shown.
TEST_F(TabLayoutTest, ClickingABoundOptionShowsItsPage) {
  auto* w = OpenWindow(kTabs);
  auto* tab = w->Find<CTabLayoutUI>("tabs", "TabLayout");
  auto* opt2 = w->Find<COptionUI>("opt2", "Option");
  auto* opt0 = w->Find<COptionUI>("opt0", "Option");
  ASSERT_TRUE(tab && opt2 && opt0);

  ClickControl(w, opt2);
  EXPECT_TRUE(opt2->IsSelected());
  EXPECT_EQ(tab->GetCurSel(), 2);
  EXPECT_EQ(Shown(tab), (std::vector<bool>{false, false, true}));
  EXPECT_EQ(w->NotesOf(DUI_MSGTYPE_TABSELECT).size(), 1u);

  opt0->Selected(true, false);  // a silent selection switches silently
  EXPECT_EQ(tab->GetCurSel(), 0);
  EXPECT_EQ(w->NotesOf(DUI_MSGTYPE_TABSELECT).size(), 1u);

  // An index the tab layout does not have selects the option and leaves the page.
  ClickControl(w, w->Find<COptionUI>("optbad", "Option"));
  EXPECT_EQ(tab->GetCurSel(), 0);
}

}  // namespace
}  // namespace korvalen::test
