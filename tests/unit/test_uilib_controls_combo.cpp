// Combo boxes: items with user data, selection with and without notification, and the
// drop-down pop-up window.

#include <gtest/gtest.h>

#include "test_uilib_controls_helpers.h"
#include "uilib/controls/UICombo.h"
#include "uilib/controls/UIComboWnd.h"
#include "uilib/controls/UIListLabelElement.h"

namespace korvalen::test {
namespace {

using namespace DuiLib;

// itemheight="20" sets the row height that the pop-up height check relies on (3 * 20 + 2). The
// trailing Control takes the rest of the window.
constexpr const char* kCombo =
    "<VerticalLayout inset=\"10,10,10,10\">"
    "<Combo name=\"rate\" height=\"30\" width=\"120\" itemheight=\"20\">"
    "<ListLabelElement text=\"125 Hz\" userdata=\"125\"/>"
    "<ListLabelElement text=\"500 Hz\" userdata=\"500\"/>"
    "<ListLabelElement text=\"1000 Hz\" userdata=\"1000\"/>"
    "</Combo>"
    "<Control/>"
    "</VerticalLayout>";

// Each test starts with the three items of kCombo and no selection. The window records every
// notification, and tests read them back by type.
class ComboTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    w_ = OpenWindow(kCombo);
    combo_ = w_->Find<CComboUI>("rate", "Combo");
    ASSERT_NE(combo_, nullptr);
  }
  // Counts the itemselect notifications the window has recorded so far.
  size_t ItemSelects() const { return w_->NotesOf(DUI_MSGTYPE_ITEMSELECT).size(); }
  // Opens the pop-up the way a user does, by clicking the middle of the combo through the host.
  // Returns the combo's drop-down window, or nullptr if none opened.
  CWindowWnd* OpenDropDown() {
    ClickControl(w_, combo_);
    return combo_->GetDropDownWindow();
  }

  CControlsWindow* w_ = nullptr;
  CComboUI* combo_ = nullptr;
};

// An item added at run time can be selected by its index (3) right away, and it keeps its user
// data and text. RemoveAll drops the selection back to -1.
TEST_F(ComboTest, ItemsKeepTheirUserData) {
  ASSERT_EQ(combo_->GetCount(), 3);
  EXPECT_EQ(combo_->GetCurSel(), -1);
  EXPECT_EQ(combo_->GetItemAt(1)->GetUserData(), "500");

  auto* extra = new CListLabelElementUI;
  extra->SetText("2000 Hz");
  extra->SetUserData("2000");
  ASSERT_TRUE(combo_->Add(extra));
  // With the last argument false, no itemselect notification goes out.
  ASSERT_TRUE(combo_->SelectItem(3, false, false));
  EXPECT_EQ(combo_->GetItemAt(combo_->GetCurSel())->GetUserData(), "2000");
  EXPECT_EQ(combo_->GetText(), "2000 Hz");

  combo_->RemoveAll();
  EXPECT_EQ(combo_->GetCount(), 0);
  EXPECT_EQ(combo_->GetCurSel(), -1);
}

// accepted is the expected return of SelectItem, curSel the selection expected afterwards, and
// notified whether exactly one itemselect note is expected.
struct SelectCase {
  const char* name;
  int start;  // selected silently first (-1: none)
  int index;
  bool trigger;
  bool accepted;
  int curSel;
  bool notified;
};

// Lets gtest print the case name instead of the struct's raw bytes in failure messages.
void PrintTo(const SelectCase& c, std::ostream* os) {
  *os << c.name;
}

class ComboSelectTest : public ComboTest, public ::testing::WithParamInterface<SelectCase> {};

TEST_P(ComboSelectTest, SelectItem) {
  const SelectCase& c = GetParam();
  // The starting selection is made silently, so any notification recorded comes only from the call
  // under test.
  if (c.start >= 0) {
    ASSERT_TRUE(combo_->SelectItem(c.start, false, false));
  }
  EXPECT_EQ(combo_->SelectItem(c.index, false, c.trigger), c.accepted);
  EXPECT_EQ(combo_->GetCurSel(), c.curSel);
  auto notes = w_->NotesOf(DUI_MSGTYPE_ITEMSELECT);
  ASSERT_EQ(notes.size(), c.notified ? 1u : 0u);
  if (c.notified) {
    EXPECT_EQ(notes[0].sender, "rate");
    // The note's wParam carries the new index, and lParam the previous selection (-1 when nothing
    // was selected).
    EXPECT_EQ(notes[0].wParam, static_cast<WPARAM>(c.index));
    EXPECT_EQ(notes[0].lParam, c.start);
  }
  // Exactly the selected item is marked.
  for (int i = 0; i < combo_->GetCount(); ++i) {
    auto* item = static_cast<IListItemUI*>(combo_->GetItemAt(i)->GetInterface("ListItem"));
    EXPECT_EQ(item->IsSelected(), i == c.curSel) << "item " << i;
  }
}

// Reselecting the current item is accepted but sends nothing. An index outside 0..2 returns false
// and keeps the old selection, including -1 when nothing was selected.
INSTANTIATE_TEST_SUITE_P(
    Cases, ComboSelectTest,
    ::testing::Values(SelectCase{"WithNotification", -1, 1, true, true, 1, true},
                      SelectCase{"ChangeWithNotification", 0, 2, true, true, 2, true},
                      SelectCase{"WithoutNotification", 0, 2, false, true, 2, false},
                      SelectCase{"SameItemAgainIsQuiet", 1, 1, true, true, 1, false},
                      SelectCase{"PastTheEndRefused", 1, 3, true, false, 1, false},
                      SelectCase{"NegativeRefused", 1, -1, true, false, 1, false},
                      SelectCase{"FarOutRefused", -1, 1000, true, false, -1, false}),
    [](const ::testing::TestParamInfo<SelectCase>& info) { return std::string(info.param.name); });

// ClearSelection sends no itemselect. Afterwards, item 2 no longer counts as the current one, so
// selecting it again notifies once.
TEST_F(ComboTest, ClearingTheSelectionUnmarksTheItemQuietly) {
  ASSERT_TRUE(combo_->SelectItem(2, false, false));
  combo_->ClearSelection();
  EXPECT_EQ(combo_->GetCurSel(), -1);
  for (int i = 0; i < combo_->GetCount(); ++i) {
    auto* item = static_cast<IListItemUI*>(combo_->GetItemAt(i)->GetInterface("ListItem"));
    EXPECT_FALSE(item->IsSelected()) << "item " << i;
  }
  EXPECT_TRUE(w_->NotesOf(DUI_MSGTYPE_ITEMSELECT).empty());
  // The same item can be selected again afterwards, with its notification.
  ASSERT_TRUE(combo_->SelectItem(2, false, true));
  EXPECT_EQ(w_->NotesOf(DUI_MSGTYPE_ITEMSELECT).size(), 1u);
}

// The pop-up is placed in screen terms. Its left edge is the owner's left plus the combo's left,
// its top sits at the combo's bottom, and its width matches the combo's. With three 20-pixel rows
// the height is 62.
TEST_F(ComboTest, ClickOpensAPopupBelowTheCombo) {
  CWindowWnd* popup = OpenDropDown();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(w_->NotesOf(DUI_MSGTYPE_DROPDOWN).size(), 1u);
  CHeadlessWindow* host = HostOf(popup);
  ASSERT_NE(host, nullptr);
  EXPECT_TRUE(host->Params().popup);
  EXPECT_TRUE(host->IsVisible());
  RECT owner = w_->GetWindowRect();
  RECT combo = combo_->GetPos();
  RECT bounds = host->GetBounds();
  EXPECT_EQ(bounds.left, owner.left + combo.left);
  EXPECT_EQ(bounds.top, owner.top + combo.bottom);
  EXPECT_EQ(bounds.right - bounds.left, combo.right - combo.left);
  EXPECT_EQ(bounds.bottom - bounds.top, 3 * 20 + 2);  // three rows and the border

  // The pop-up paints every item.
  auto ctx = Host().Paint(popup);
  for (const char* text : {"125 Hz", "500 Hz", "1000 Hz"}) EXPECT_TRUE(ctx.DrewText(text)) << text;
}

// Selecting the clicked row happens at once, but the close is posted. So the drop-down pointer is
// cleared and only the main window is left only after RunPending.
TEST_F(ComboTest, ClickingARowInThePopupSelectsItAndCloses) {
  CWindowWnd* popup = OpenDropDown();
  ASSERT_NE(popup, nullptr);
  auto* wnd = static_cast<CComboWnd*>(popup);
  POINT row = Center(wnd->ItemRect(2));
  HostOf(popup)->Click(row.x, row.y);
  EXPECT_EQ(combo_->GetCurSel(), 2);
  EXPECT_EQ(combo_->GetText(), "1000 Hz");
  auto notes = w_->NotesOf(DUI_MSGTYPE_ITEMSELECT);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].wParam, 2u);

  Host().RunPending();  // the close is posted
  EXPECT_EQ(combo_->GetDropDownWindow(), nullptr);
  EXPECT_EQ(Host().Windows().size(), 1u);
}

// The pop-up is closed once by Escape and once by losing focus. Both times the silently made
// selection 0 must stay, with no itemselect.
TEST_F(ComboTest, PopupClosedWithoutAPickChangesNothing) {
  ASSERT_TRUE(combo_->SelectItem(0, false, false));
  for (UINT msg : {WM_KEYDOWN, WM_KILLFOCUS}) {
    SCOPED_TRACE(msg);
    CWindowWnd* popup = OpenDropDown();
    ASSERT_NE(popup, nullptr);
    // A press outside the rows (on the border) and a release on a row pick nothing.
    POINT row = Center(static_cast<CComboWnd*>(popup)->ItemRect(1));
    // y = 0 lies on the border above the first row, so this press starts on no item.
    popup->Dispatch(WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(row.x, 0));
    popup->Dispatch(WM_LBUTTONUP, 0, MakeLParam(row.x, row.y));
    // WM_KEYDOWN is sent with VK_ESCAPE, and WM_KILLFOCUS with no wParam.
    popup->Dispatch(msg, msg == WM_KEYDOWN ? VK_ESCAPE : 0, 0);
    Host().RunPending();
    EXPECT_EQ(combo_->GetDropDownWindow(), nullptr);
  }
  EXPECT_EQ(combo_->GetCurSel(), 0);
  EXPECT_EQ(ItemSelects(), 0u);
}

// From no selection, the first Down selects 0 and the second selects 1, then Up goes back to 0.
// Each move sends its own itemselect, giving three in all.
TEST_F(ComboTest, PopupArrowKeysMoveTheSelection) {
  CWindowWnd* popup = OpenDropDown();
  ASSERT_NE(popup, nullptr);
  popup->Dispatch(WM_KEYDOWN, VK_DOWN, 0);
  popup->Dispatch(WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(combo_->GetCurSel(), 1);
  popup->Dispatch(WM_KEYDOWN, VK_UP, 0);
  EXPECT_EQ(combo_->GetCurSel(), 0);
  EXPECT_EQ(ItemSelects(), 3u);
}

// A second click on the combo closes the open pop-up, once posted work runs, without sending
// another dropdown notification.
TEST_F(ComboTest, ClickingTheComboAgainClosesThePopup) {
  ASSERT_NE(OpenDropDown(), nullptr);
  ClickControl(w_, combo_);
  Host().RunPending();
  EXPECT_EQ(combo_->GetDropDownWindow(), nullptr);
  EXPECT_EQ(w_->NotesOf(DUI_MSGTYPE_DROPDOWN).size(), 1u);
}

// Emptying the combo closes its pop-up. Removing the combo itself, which deletes it, must still
// let the pop-up go away, so only the main window remains.
TEST_F(ComboTest, PopupGoesWithTheComboOrItsItems) {
  ASSERT_NE(OpenDropDown(), nullptr);
  combo_->RemoveAll();
  Host().RunPending();
  EXPECT_EQ(combo_->GetDropDownWindow(), nullptr);

  ASSERT_TRUE(combo_->Add(new CListLabelElementUI));
  ASSERT_NE(OpenDropDown(), nullptr);
  auto* parent = static_cast<CContainerUI*>(combo_->GetParent()->GetInterface("Container"));
  ASSERT_TRUE(parent->Remove(combo_));  // deletes the combo while its pop-up is open
  Host().RunPending();
  EXPECT_EQ(Host().Windows().size(), 1u);
}

// With 23 items the pop-up is capped at 150 pixels. It opens scrolled so that row 20 is visible,
// which leaves row 0 outside the view with an empty rectangle.
TEST_F(ComboTest, LongListsAreCappedByTheDropBoxAndScrollToTheSelection) {
  for (int i = 0; i < 20; ++i) {
    auto* item = new CListLabelElementUI;
    item->SetText("extra " + std::to_string(i));
    combo_->Add(item);
  }
  ASSERT_TRUE(combo_->SelectItem(20, false, false));
  CWindowWnd* popup = OpenDropDown();
  ASSERT_NE(popup, nullptr);
  RECT bounds = HostOf(popup)->GetBounds();
  EXPECT_EQ(bounds.bottom - bounds.top, 150);  // the default drop box height
  auto* wnd = static_cast<CComboWnd*>(popup);
  EXPECT_FALSE(CDuiRect(wnd->ItemRect(20)).IsEmpty());  // selected row is shown
  EXPECT_TRUE(CDuiRect(wnd->ItemRect(0)).IsEmpty());
}

}  // namespace
}  // namespace korvalen::test
