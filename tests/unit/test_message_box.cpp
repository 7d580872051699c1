// The message box: buttons, results, texts and the DPI rule.

#include <gtest/gtest.h>

#include "support/ProgramFixture.h"
#include "ui/MsgWnd.h"

namespace korvalen {
namespace {

using namespace DuiLib;

// Show installs a modal driver, runs ShowMessageBox and removes the driver again; the driver
// copies what the box displays into the fields below, so each test reads the last box's title,
// text, buttons, DPI, class and extended style after Show returns.
class MessageBoxTest : public testing::ProgramFixture {
 protected:
  // Runs ShowMessageBox with a driver that inspects the box and then clicks `button` (or
  // nothing when empty).
  int Show(const std::string& title, const std::string& text, int dpi, bool textIsId, int buttons,
           const std::string& button) {
    // The lambda holds `button` and the fixture by reference; that works because the driver runs
    // inside ShowMessageBox and is cleared before Show returns.
    host.SetModalDriver([&](CWindowWnd* w) {
      box = static_cast<CMsgWnd*>(w);
      CPaintManagerUI& pm = box->GetPaintManager();
      // Lays the controls out first so that GetPos below gives real rectangles to click.
      pm.UpdateLayout();
      seenTitle = pm.FindControl("MessageTitle")->GetText();
      seenText = pm.FindControl("MessageText")->GetText();
      confirmVisible = pm.FindControl("confirm_btn")->IsVisible();
      cancelVisible = pm.FindControl("cancel_btn")->IsVisible();
      seenDpi = pm.GetDPIObj()->GetDPI();
      seenClass = w->GetWindowClassName();
      seenExStyle = w->GetExStyle();
      // With no button named, the driver returns and leaves the box open;
      // BoxLeftOpenByNobodyEndsWithZero relies on this.
      if (button.empty()) return;
      RECT rc = pm.FindControl(button)->GetPos();
      // Clicks the control's centre, e.g. a rect from 100 to 200 wide is clicked at x 150.
      host.WindowOf(w)->Click((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    });
    int result = ShowMessageBox(nullptr, title, text, dpi, textIsId, buttons);
    // Clearing the driver keeps a later box in the same test from being answered by this one.
    host.SetModalDriver(nullptr);
    return result;
  }

  // Only meaningful while the driver runs; ButtonsGiveTheirResults checks that each box deletes
  // itself afterwards.
  CMsgWnd* box = nullptr;
  std::string seenTitle, seenText, seenClass;
  bool confirmVisible = false, cancelVisible = false;
  int seenDpi = 0;
  DWORD seenExStyle = 0;
};

TEST_F(MessageBoxTest, ButtonsGiveTheirResults) {
  struct Case {
    int buttons;
    const char* click;
    int result;
    bool cancelShown;
  };
  // Buttons 0 shows only confirm, 1 adds cancel; the close button gives 0 whatever the buttons
  // are.
  const Case cases[] = {
      {0, "confirm_btn", 1, false}, {1, "confirm_btn", 1, true}, {1, "cancel_btn", 0, true},
      {1, "closebtn", 0, true},     {0, "closebtn", 0, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Show("", "message_text_2", 96, true, c.buttons, c.click), c.result) << c.click;
    EXPECT_TRUE(confirmVisible);
    EXPECT_EQ(cancelVisible, c.cancelShown) << c.buttons;
  }
  // Class and style come from the last case's box, since the fields are overwritten on each Show.
  EXPECT_EQ(seenClass, "MsgWnd");
  EXPECT_TRUE(seenExStyle & WS_EX_TOOLWINDOW);
  // Every box deleted itself: no window is left behind.
  EXPECT_TRUE(host.Windows().empty());
}

TEST_F(MessageBoxTest, EmptyTitleKeepsTheLayoutTitleAndTextIdsAreTranslated) {
  // "confirm_text" is treated as a text id and translated to "OK"; the empty title leaves the
  // layout's own "Notice".
  Show("", "confirm_text", 96, true, 0, "confirm_btn");
  EXPECT_EQ(seenTitle, "Notice");
  EXPECT_EQ(seenText, "OK");
  Show("tips_text", "plain words", 96, false, 0, "confirm_btn");
  EXPECT_EQ(seenText, "plain words");
}

TEST_F(MessageBoxTest, DpiOutsideTheListIsLoggedAndGives96) {
  struct Case {
    int dpi, applied;
    bool logged;
  };
  // Only 144 and 192 are accepted here; 100 and 0 fall back to 96 and write the log line.
  const Case cases[] = {{144, 144, false}, {192, 192, false}, {100, 96, true}, {0, 96, true}};
  for (const Case& c : cases) {
    // Cleared per case so Contains sees only this box's log lines.
    log.Clear();
    Show("", "confirm_text", c.dpi, true, 0, "confirm_btn");
    EXPECT_EQ(seenDpi, c.applied) << c.dpi;
    EXPECT_EQ(log.Contains("MSG_WND DPI SET ERROR"), c.logged) << c.dpi;
  }
  // The DPI is set for all paint managers, so it is put back to 96 for the tests that follow.
  CPaintManagerUI::SetAllDPI(96);
}

TEST_F(MessageBoxTest, BoxScalesWithDpiAndFollowsDpiChanges) {
  RECT atStart{};
  RECT afterChange{};
  int dpiAfterChange = 0;
  host.SetModalDriver([&](CWindowWnd* w) {
    atStart = w->GetWindowRect();
    RECT suggested{10, 20, 10 + 760, 20 + 400};
    // The new DPI goes in both words of wParam and lParam points at the suggested rectangle, as
    // WM_DPICHANGED carries them.
    SendMessage(w, WM_DPICHANGED, MakeLParam(192, 192), reinterpret_cast<LPARAM>(&suggested));
    afterChange = w->GetWindowRect();
    dpiAfterChange = static_cast<CMsgWnd*>(w)->GetPaintManager().GetDPIObj()->GetDPI();
    w->Close(0);
  });
  EXPECT_EQ(ShowMessageBox(nullptr, "", "confirm_text", 144, true, 1), 0);
  host.SetModalDriver(nullptr);
  // 380 wide at 96 DPI becomes 570 at 144 (380 × 1.5).
  EXPECT_EQ(atStart.right - atStart.left, 570);  // 380 at 150 %
  EXPECT_EQ(dpiAfterChange, 192);
  EXPECT_EQ(afterChange.left, 10);
  // After the change the box takes the suggested rectangle: left 10, width 760.
  EXPECT_EQ(afterChange.right - afterChange.left, 760);
  CPaintManagerUI::SetAllDPI(96);
}

TEST_F(MessageBoxTest, BoxLeftOpenByNobodyEndsWithZero) {
  // A modal loop that nothing answers must not hang; the box closes with "no confirmation".
  EXPECT_EQ(Show("", "confirm_text", 96, true, 1, ""), 0);
}

}  // namespace
}  // namespace korvalen
