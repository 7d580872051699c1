// Lists: selection and its notifications, activation, scrolling rows into view, column texts.

#include <gtest/gtest.h>

#include "test_uilib_controls_helpers.h"
#include "uilib/controls/UIList.h"
#include "uilib/controls/UIListTextElement.h"

namespace korvalen::test {
namespace {

using namespace DuiLib;

// Tests the list control in a headless window. Each test starts from a 200 by 100 px list holding
// kRows text rows of fixed height, laid out once so that row positions and the scroll range are
// known. Scroll() reads the vertical scroll offset. Kinds() turns the window's collected notes
// into ordered "type:sender" strings. With 20 rows the content is 400 px tall, so the largest
// offset is 400 - 100 = 300.
constexpr int kRows = 20;  // 20 px each in a 100 px list: five rows in view

class ListTest : public ControlsTest {
 protected:
  // Rows are named row0 to row19 so notification senders and GetName can identify them, and each
  // row gets texts for two columns. UpdateLayout must run last, or GetPos and the scroll range are
  // still empty when the tests read them.
  void SetUp() override {
    ControlsTest::SetUp();
    w_ = OpenWindow(
        "<VerticalLayout><List name=\"list\" float=\"true\" pos=\"0,0,200,100\" "
        "columnwidths=\"120\"/></VerticalLayout>");
    list_ = w_->Find<CListUI>("list", "List");
    ASSERT_NE(list_, nullptr);
    for (int i = 0; i < kRows; ++i) {
      auto* row = new CListTextElementUI;
      row->SetName("row" + std::to_string(i));
      row->SetFixedHeight(20);
      row->SetText(0, "name " + std::to_string(i));
      row->SetText(1, "value " + std::to_string(i));
      ASSERT_TRUE(list_->Add(row));
    }
    w_->GetPaintManager().UpdateLayout();
  }
  int Scroll() const { return list_->GetScrollPos().cy; }
  // Keeps only itemselect, itemactivate and itemclick notes, in arrival order; all other notes the
  // window collected are ignored.
  std::vector<std::string> Kinds() const {
    std::vector<std::string> out;
    for (const auto& n : w_->notes)
      if (n.type == DUI_MSGTYPE_ITEMSELECT || n.type == DUI_MSGTYPE_ITEMACTIVATE ||
          n.type == DUI_MSGTYPE_ITEMCLICK)
        out.push_back(n.type + ":" + n.sender);
    return out;
  }

  CControlsWindow* w_ = nullptr;
  CListUI* list_ = nullptr;
};

// One EnsureVisible case: the offset to start from, the row index to pass, and the offset expected
// afterwards.
struct EnsureCase {
  const char* name;
  int startScroll;
  int index;
  int expectedScroll;
};

// Lets gtest print a failing case by its name instead of its raw bytes.
void PrintTo(const EnsureCase& c, std::ostream* os) {
  *os << c.name;
}

class ListEnsureVisibleTest : public ListTest, public ::testing::WithParamInterface<EnsureCase> {};

// Row bounds are checked against the list body only for valid indexes; an out-of-range index must
// leave the offset unchanged.
TEST_P(ListEnsureVisibleTest, ScrollsTheRowIntoViewAtTheNearestEdge) {
  const EnsureCase& c = GetParam();
  list_->SetScrollPos(SIZE{0, c.startScroll});
  ASSERT_EQ(Scroll(), c.startScroll);
  list_->EnsureVisible(c.index);
  EXPECT_EQ(Scroll(), c.expectedScroll);
  if (c.index >= 0 && c.index < kRows) {
    RECT row = list_->GetItemAt(c.index)->GetPos();
    RECT body = list_->GetList()->GetPos();
    EXPECT_GE(row.top, body.top);
    EXPECT_LE(row.bottom, body.bottom);
  }
}

// Row i spans 20*i to 20*i+20. Row 10 ends at 220, so it is brought in at 220 - 100 = 120, with
// its bottom on the view's bottom. Row 2 starts at 40, so from 120 the offset goes up to 40, with
// its top on the view's top. Row 19 ends at 400, which gives 300, the maximum.
INSTANTIATE_TEST_SUITE_P(Cases, ListEnsureVisibleTest,
                         ::testing::Values(EnsureCase{"AlreadyVisible", 0, 2, 0},
                                           EnsureCase{"BelowScrollsDown", 0, 10, 120},
                                           EnsureCase{"AboveScrollsUp", 120, 2, 40},
                                           EnsureCase{"PartlyHiddenAtTheTop", 10, 0, 0},
                                           EnsureCase{"LastRow", 0, kRows - 1, 300},
                                           EnsureCase{"PastTheEndChangesNothing", 50, kRows, 50},
                                           EnsureCase{"NegativeChangesNothing", 50, -1, 50}),
                         [](const ::testing::TestParamInfo<EnsureCase>& info) {
                           return std::string(info.param.name);
                         });

// Row 7 spans 140 to 160, so bringing it into view gives 160 - 100 = 60. The select note comes
// from the list, with the new index in wParam and the previous selection in lParam (-1 for none).
// The activate note comes from the row.
TEST_F(ListTest, SelectItemActivateSelectsScrollsAndActivates) {
  EXPECT_TRUE(list_->SelectItemActivate(7));
  EXPECT_EQ(list_->GetCurSel(), 7);
  EXPECT_EQ(Scroll(), 60);
  EXPECT_EQ(Kinds(), (std::vector<std::string>{"itemselect:list", "itemactivate:row7"}));
  auto selects = w_->NotesOf(DUI_MSGTYPE_ITEMSELECT);
  EXPECT_EQ(selects[0].wParam, 7u);
  EXPECT_EQ(selects[0].lParam, -1);

  // Selecting the selected row again activates it without a new "itemselect".
  EXPECT_TRUE(list_->SelectItemActivate(7));
  EXPECT_EQ(w_->NotesOf(DUI_MSGTYPE_ITEMSELECT).size(), 1u);
  EXPECT_EQ(w_->NotesOf(DUI_MSGTYPE_ITEMACTIVATE).size(), 2u);

  // Out-of-range, negative and disabled indexes are refused, keep the selection at 7 and add no
  // notes. The three notes left are one select and two activations.
  EXPECT_FALSE(list_->SelectItemActivate(kRows));
  EXPECT_FALSE(list_->SelectItemActivate(-1));
  list_->GetItemAt(3)->SetEnabled(false);
  EXPECT_FALSE(list_->SelectItemActivate(3));
  EXPECT_EQ(list_->GetCurSel(), 7);
  EXPECT_EQ(Kinds().size(), 3u);
}

// With both flags false, SelectItem changes the selection without any itemselect note. Only the
// last chosen row is marked, and each row's index equals its position.
TEST_F(ListTest, SelectionMarksExactlyOneRowAndFollowsRemovals) {
  ASSERT_TRUE(list_->SelectItem(4, false, false));
  ASSERT_TRUE(list_->SelectItem(6, false, false));
  for (int i = 0; i < kRows; ++i) {
    auto* row = static_cast<IListItemUI*>(list_->GetItemAt(i)->GetInterface("ListItem"));
    EXPECT_EQ(row->IsSelected(), i == 6) << i;
    EXPECT_EQ(row->GetIndex(), i);
  }
  EXPECT_TRUE(w_->NotesOf(DUI_MSGTYPE_ITEMSELECT).empty());

  // Removing a row above the selection shifts the selection down and renumbers the rows after it,
  // so row6 becomes index 5. Removing the selected row leaves nothing selected, and RemoveAll
  // resets the offset to 0.
  ASSERT_TRUE(list_->RemoveAt(0));
  EXPECT_EQ(list_->GetCurSel(), 5);
  EXPECT_EQ(list_->GetItemAt(5)->GetName(), "row6");
  EXPECT_EQ(static_cast<IListItemUI*>(list_->GetItemAt(5)->GetInterface("ListItem"))->GetIndex(),
            5);
  ASSERT_TRUE(list_->RemoveAt(5));
  EXPECT_EQ(list_->GetCurSel(), -1);
  list_->RemoveAll();
  EXPECT_EQ(list_->GetCount(), 0);
  EXPECT_EQ(Scroll(), 0);
}

// SelectItemInPlace marks the row without scrolling or notifying. A later EnsureVisible brings row
// 15, which ends at 320, in at 320 - 100 = 220.
TEST_F(ListTest, SelectItemInPlaceLeavesTheScrollPositionAndSendsNothing) {
  ASSERT_TRUE(list_->SelectItemInPlace(15));
  EXPECT_EQ(list_->GetCurSel(), 15);
  EXPECT_EQ(Scroll(), 0);
  EXPECT_TRUE(
      static_cast<IListItemUI*>(list_->GetItemAt(15)->GetInterface("ListItem"))->IsSelected());
  EXPECT_FALSE(
      static_cast<IListItemUI*>(list_->GetItemAt(0)->GetInterface("ListItem"))->IsSelected());
  EXPECT_FALSE(list_->SelectItemInPlace(kRows));
  EXPECT_EQ(list_->GetCurSel(), 15);
  EXPECT_TRUE(w_->NotesOf(DUI_MSGTYPE_ITEMSELECT).empty());
  list_->EnsureVisible(list_->GetCurSel());
  EXPECT_EQ(Scroll(), 220);
}

// A click sends the row's itemclick before the list's itemselect. A double click on the same row
// activates it once.
TEST_F(ListTest, ClicksKeysAndTheWheel) {
  ClickControl(w_, list_->GetItemAt(1));
  EXPECT_EQ(list_->GetCurSel(), 1);
  EXPECT_EQ(Kinds(), (std::vector<std::string>{"itemclick:row1", "itemselect:list"}));

  POINT p = Center(list_->GetItemAt(1)->GetPos());
  w_->Dispatch(WM_LBUTTONDBLCLK, MK_LBUTTON, MakeLParam(p.x, p.y));
  w_->Dispatch(WM_LBUTTONUP, 0, MakeLParam(p.x, p.y));
  EXPECT_EQ(w_->NotesOf(DUI_MSGTYPE_ITEMACTIVATE).size(), 1u);

  CHeadlessWindow* host = HostOf(w_);
  // Five Down presses move the selection from 1 to 6. Row 6 ends at 140, so the offset becomes 40.
  // End then selects the last row, and Return activates it.
  for (int i = 0; i < 5; ++i) host->KeyDown(VK_DOWN);
  EXPECT_EQ(list_->GetCurSel(), 6);
  EXPECT_EQ(Scroll(), 40);  // row 6 brought into view
  host->KeyDown(VK_END);
  EXPECT_EQ(list_->GetCurSel(), kRows - 1);
  host->KeyDown(VK_RETURN);
  EXPECT_EQ(w_->NotesOf(DUI_MSGTYPE_ITEMACTIVATE).size(), 2u);
  EXPECT_EQ(w_->NotesOf(DUI_MSGTYPE_ITEMACTIVATE).back().sender, "row19");

  list_->SetScrollPos(SIZE{0, 0});
  // The high word of wParam carries a wheel delta of -120, one notch towards the end. From offset
  // 0, that notch moves the list 30 px.
  w_->Dispatch(WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<uint16_t>(-120)) << 16,
               MakeLParam(50, 50));
  EXPECT_EQ(Scroll(), 30);
}

// With columnwidths 120, the first column's text must end by x 120 and the second must start at or
// after it. Asking for a column that has no text gives an empty string. Row 10 starts at y 200,
// below the 100 px view, so it is not painted.
TEST_F(ListTest, RowsPaintTheirColumnTexts) {
  auto* row =
      static_cast<CListTextElementUI*>(list_->GetItemAt(0)->GetInterface("ListTextElement"));
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->GetText(1), "value 0");
  EXPECT_EQ(row->GetText(5), "");
  auto ctx = Host().Paint(w_);
  bool name = false, value = false;
  for (const TDrawOp& op : ctx.Ops()) {
    if (op.kind != TDrawOp::Text) continue;
    if (op.text == "name 0") {
      name = true;
      EXPECT_LE(op.rc.right, 120);  // the first column is 120 px wide
    } else if (op.text == "value 0") {
      value = true;
      EXPECT_GE(op.rc.left, 120);
    }
    EXPECT_NE(op.text, "name 10");  // rows out of view are not painted
  }
  EXPECT_TRUE(name && value);
}

// This list has no size yet, so EnsureVisible(10) cannot scroll at first. Once SetPos gives it 100
// px of height, the offset becomes 120, as in the BelowScrollsDown case.
TEST_F(ControlsTest, EnsureVisibleBeforeTheFirstLayoutWaitsForIt) {
  CListUI list;
  for (int i = 0; i < kRows; ++i) {
    auto* row = new CListTextElementUI;
    row->SetFixedHeight(20);
    list.Add(row);
  }
  list.EnsureVisible(10);
  EXPECT_EQ(list.GetScrollPos().cy, 0);
  list.SetPos(RECT{0, 0, 200, 100}, false);
  EXPECT_EQ(list.GetScrollPos().cy, 120);
}

}  // namespace
}  // namespace korvalen::test
