// Pop-up menus and the command they send back, the tray icon, and the colour palette.

#include <gtest/gtest.h>

#include "test_uilib_controls_helpers.h"
#include "uilib/controls/UIColorPalette.h"
#include "uilib/controls/UIMenu.h"
#include "uilib/controls/UITrayIcon.h"

namespace korvalen::test {
namespace {

using namespace DuiLib;

// Drives pop-up menus loaded from an XML file in the test directory. A chosen item reaches its
// owner as WM_MENUCLICK, whose wParam can be exchanged once through TakeMenuCommand for the item's
// name, text and user data. Closing a menu and posting to its owner only happen after
// Host().RunPending(), so every test runs pending work before it looks. The same file covers the
// tray icon, whose events reach its owner as UIMSG_TRAYICON, and the colour palette's HSB round
// trip and mouse picking. The menu itself is 160 px wide and holds an item with user data, a
// separator, a disabled item and a plain item.
constexpr const char* kMenu =
    "<Menu width=\"160\">"
    "<MenuElement name=\"open\" text=\"Open\" userdata=\"o\"/>"
    "<MenuElement name=\"sep\" line=\"true\"/>"
    "<MenuElement name=\"off\" text=\"Off\" enabled=\"false\"/>"
    "<MenuElement name=\"exit\" text=\"Exit\"/>"
    "</Menu>";

class MenuTest : public ControlsTest {
 protected:
  // menu.xml is written before any test creates a menu from it. The owner is a minimal window that
  // only records messages.
  void SetUp() override {
    ControlsTest::SetUp();
    WriteFile("menu.xml", kMenu);
    owner_ = OpenWindow("<Control/>");
  }
  // Clicks a menu item as the host delivers a click in the menu's window.
  void ClickItem(CMenuWnd* menu, const char* name) {
    // The ASSERT only leaves this helper; the calling test goes on.
    CMenuElementUI* item = menu->FindMenuItem(name);
    ASSERT_NE(item, nullptr) << name;
    POINT p = Center(item->GetPos());
    HostOf(menu)->Click(p.x, p.y);
  }

  CControlsWindow* owner_ = nullptr;
};

TEST_F(MenuTest, ChosenItemComesBackToTheOwner) {
  // The menu's window opens with its top-left corner at the given point and takes its width from
  // the menu's width attribute.
  CMenuWnd* menu = CMenuWnd::CreateMenu(owner_, "menu.xml", POINT{100, 120});
  ASSERT_NE(menu, nullptr);
  CHeadlessWindow* host = HostOf(menu);
  ASSERT_NE(host, nullptr);
  EXPECT_TRUE(host->Params().popup);
  EXPECT_TRUE(host->IsVisible());
  RECT b = host->GetBounds();
  EXPECT_EQ(b.left, 100);
  EXPECT_EQ(b.top, 120);
  EXPECT_EQ(b.right - b.left, 160);
  EXPECT_EQ(b.bottom - b.top, 4 + 30 + 9 + 30 + 30 + 4);  // inset, rows, separator

  // Choosing an item closes the menu and posts to the owner, but only once pending work has run.
  ClickItem(menu, "exit");
  Host().RunPending();
  EXPECT_EQ(HostOf(menu), nullptr);  // closed (and deleted)
  auto clicks = owner_->MessagesOf(WM_MENUCLICK);
  ASSERT_EQ(clicks.size(), 1u);
  TMenuCommand command;
  // TakeMenuCommand fills the command from wParam. A second call with the same wParam fails, so
  // the owner gets each choice exactly once.
  ASSERT_TRUE(CMenuWnd::TakeMenuCommand(clicks[0].wParam, &command));
  EXPECT_EQ(command.name, "exit");
  EXPECT_EQ(command.text, "Exit");
  EXPECT_FALSE(CMenuWnd::TakeMenuCommand(clicks[0].wParam, &command));  // taken once
}

TEST_F(MenuTest, UserDataTravelsWithTheCommand) {
  CMenuWnd* menu = CMenuWnd::CreateMenu(owner_, "menu.xml", POINT{0, 0});
  ASSERT_NE(menu, nullptr);
  ClickItem(menu, "open");
  Host().RunPending();
  auto clicks = owner_->MessagesOf(WM_MENUCLICK);
  ASSERT_EQ(clicks.size(), 1u);
  TMenuCommand command;
  ASSERT_TRUE(CMenuWnd::TakeMenuCommand(clicks[0].wParam, &command));
  EXPECT_EQ(command.name, "open");
  EXPECT_EQ(command.userData, "o");
}

// Clicks on the separator and on the disabled item choose nothing and leave the menu open. The
// menu is then closed explicitly, and pending work runs so the close completes within the test.
TEST_F(MenuTest, SeparatorsAndDisabledItemsAreNotChosen) {
  CMenuWnd* menu = CMenuWnd::CreateMenu(owner_, "menu.xml", POINT{0, 0});
  ASSERT_NE(menu, nullptr);
  ClickItem(menu, "sep");
  ClickItem(menu, "off");
  Host().RunPending();
  EXPECT_NE(HostOf(menu), nullptr);  // still open
  EXPECT_TRUE(owner_->MessagesOf(WM_MENUCLICK).empty());
  menu->Close();
  Host().RunPending();
}

TEST_F(MenuTest, MenuClosedWithoutAChoicePostsNothing) {
  // There are three ways to dismiss a menu: the Escape key, losing focus, and WM_ACTIVATE with
  // wParam 0, which marks deactivation.
  struct Closer {
    const char* name;
    UINT msg;
    WPARAM wParam;
  };
  for (const Closer& c :
       {Closer{"escape", WM_KEYDOWN, VK_ESCAPE}, Closer{"focus lost", WM_KILLFOCUS, 0},
        Closer{"deactivated", WM_ACTIVATE, 0}}) {
    SCOPED_TRACE(c.name);
    CMenuWnd* menu = CMenuWnd::CreateMenu(owner_, "menu.xml", POINT{0, 0});
    ASSERT_NE(menu, nullptr);
    // Each dismissal must close and delete the menu without posting a choice to the owner.
    menu->Dispatch(c.msg, c.wParam, 0);
    Host().RunPending();
    EXPECT_EQ(HostOf(menu), nullptr);
  }
  EXPECT_TRUE(owner_->MessagesOf(WM_MENUCLICK).empty());
}

TEST_F(MenuTest, MenuNearTheScreenEdgeStaysOnScreen) {
  Host().SetScreenSize(SIZE{800, 600});
  // At 790,590 a 160 px wide menu would run past the 800 by 600 screen, so it is moved until all
  // four edges stay on screen.
  CMenuWnd* menu = CMenuWnd::CreateMenu(owner_, "menu.xml", POINT{790, 590});
  ASSERT_NE(menu, nullptr);
  RECT b = HostOf(menu)->GetBounds();
  EXPECT_LE(b.right, 800);
  EXPECT_LE(b.bottom, 600);
  EXPECT_GE(b.left, 0);
  EXPECT_GE(b.top, 0);
}

TEST_F(MenuTest, MissingMenuFileGivesNoMenu) {
  // A missing file gives a null menu and opens no window; the host still has only the owner.
  EXPECT_EQ(CMenuWnd::CreateMenu(owner_, "nomenu.xml", POINT{0, 0}), nullptr);
  EXPECT_EQ(Host().Windows().size(), 1u);
}

TEST_F(MenuTest, ChoiceAfterTheOwnerWentIsDropped) {
  auto* other = OpenWindow("<Control/>", 100, 100, "other.xml");
  CMenuWnd* menu = CMenuWnd::CreateMenu(other, "menu.xml", POINT{0, 0});
  ASSERT_NE(menu, nullptr);
  // Even after its owner is destroyed, the menu still closes on a choice, and the remaining window
  // receives no command.
  other->DestroyWindow();
  ClickItem(menu, "exit");
  Host().RunPending();
  EXPECT_EQ(HostOf(menu), nullptr);
  EXPECT_TRUE(owner_->MessagesOf(WM_MENUCLICK).empty());
}

// ---- tray icon -----------------------------------------------------------------------------

TEST_F(ControlsTest, TrayIconShowsTipAndReportsClicksToItsOwner) {
  auto* owner = OpenWindow("<Control/>");
  WriteFile("logo.png", "png");
  CTrayIcon tray;
  EXPECT_FALSE(tray.IsVisible());
  // The tooltip cannot be set before the icon exists. After CreateTrayIcon, the host holds one
  // icon with the given tip and owner.
  EXPECT_FALSE(tray.SetTooltipText("early"));
  ASSERT_TRUE(tray.CreateTrayIcon(owner, "logo.png", "Korvalen"));
  ASSERT_EQ(Host().TrayIcons().size(), 1u);
  CHeadlessTrayIcon* icon = Host().TrayIcons()[0];
  EXPECT_TRUE(tray.IsVisible());
  EXPECT_EQ(icon->ToolTip(), "Korvalen");
  EXPECT_EQ(icon->Owner(), owner);

  EXPECT_TRUE(tray.SetTooltipText("Korvalen - 2 devices"));
  EXPECT_EQ(icon->ToolTip(), "Korvalen - 2 devices");
  EXPECT_EQ(tray.GetTooltipText(), "Korvalen - 2 devices");

  // A tray event reaches the owner only after pending work runs, carrying the event code in
  // lParam.
  icon->Activate(TRAY_LBUTTONUP);
  Host().RunPending();
  auto msgs = owner->MessagesOf(UIMSG_TRAYICON);
  ASSERT_EQ(msgs.size(), 1u);
  EXPECT_EQ(msgs[0].lParam, TRAY_LBUTTONUP);

  // Hiding makes the icon invisible but keeps it. DeleteTrayIcon removes it from the host.
  tray.SetHideIcon();
  EXPECT_FALSE(tray.IsVisible());
  tray.DeleteTrayIcon();
  EXPECT_TRUE(Host().TrayIcons().empty());
  EXPECT_FALSE(tray.IsVisible());
}

// ---- colour palette ------------------------------------------------------------------------

class ColorRoundTripTest : public ::testing::TestWithParam<ARGB> {};

TEST_P(ColorRoundTripTest, SetSelectColorIsReturnedAsGiven) {
  CColorPaletteUI palette;
  // The colour given is returned exactly. From the marker positions (hue, saturation, brightness),
  // HsbToArgb must give back the blue, green and red channels (bits 0, 8 and 16) within 1 each;
  // alpha is not compared.
  palette.SetSelectColor(GetParam());
  EXPECT_EQ(palette.GetSelectColor(), GetParam());
  // The markers stand where picking would give (nearly) that colour back.
  ARGB again = CColorPaletteUI::HsbToArgb(palette.GetHue(), palette.GetSaturation(),
                                          palette.GetBrightness());
  for (int shift : {0, 8, 16}) {
    int a = static_cast<int>((GetParam() >> shift) & 0xFF);
    int b = static_cast<int>((again >> shift) & 0xFF);
    EXPECT_LE(std::abs(a - b), 1) << "channel at bit " << shift;
  }
}

// The colours cover the three primaries, white, black, mid grey and two mixed colours.
INSTANTIATE_TEST_SUITE_P(Colors, ColorRoundTripTest,
                         ::testing::Values(0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFF123456u,
                                           0xFFFFFFFFu, 0xFF000000u, 0xFF808080u, 0xFFFFA500u));

TEST_F(ControlsTest, PickingInThePaletteReportsTheColourOnRelease) {
  auto* w = OpenWindow(
      "<VerticalLayout><ColorPalette name=\"pal\" float=\"true\" pos=\"0,0,361,120\" "
      "barheight=\"14\"/></VerticalLayout>");
  auto* pal = w->Find<CColorPaletteUI>("pal", "ColorPalette");
  ASSERT_NE(pal, nullptr);
  // Starting from white makes the later pick a real change. The hue field lies above the 14 px
  // brightness bar.
  pal->SetSelectColor(0xFFFFFFFF);
  RECT field = pal->GetPaletteRect();
  RECT bar = pal->GetBarRect();
  EXPECT_EQ(bar.bottom - bar.top, 14);
  EXPECT_LE(field.bottom, bar.top);

  // Top row, a third of the way across: full-saturation green at full brightness.
  int x = field.left + (field.right - field.left - 1) / 3;
  // A press alone reports nothing. The release sets the colour and sends one colorchanged note,
  // with the ARGB value in wParam.
  w->Dispatch(WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(x, field.top));
  EXPECT_TRUE(w->NotesOf(DUI_MSGTYPE_COLORCHANGED).empty());
  w->Dispatch(WM_LBUTTONUP, 0, MakeLParam(x, field.top));
  EXPECT_EQ(pal->GetSelectColor(), 0xFF00FF00u);
  auto notes = w->NotesOf(DUI_MSGTYPE_COLORCHANGED);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].wParam, 0xFF00FF00u);

  // Dragging along the brightness bar to its left end gives black.
  int y = (bar.top + bar.bottom) / 2;
  w->Dispatch(WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(bar.right - 1, y));
  // A drag 50 px past the bar's left end is held at that end, which gives zero brightness, so
  // black.
  w->Dispatch(WM_MOUSEMOVE, MK_LBUTTON, MakeLParam(bar.left - 50, y));
  w->Dispatch(WM_LBUTTONUP, 0, MakeLParam(bar.left - 50, y));
  EXPECT_EQ(pal->GetSelectColor(), 0xFF000000u);
  EXPECT_EQ(w->NotesOf(DUI_MSGTYPE_COLORCHANGED).size(), 2u);

  // A press that gives the same colour again reports nothing.
  w->Dispatch(WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(bar.left, y));
  w->Dispatch(WM_LBUTTONUP, 0, MakeLParam(bar.left, y));
  EXPECT_EQ(w->NotesOf(DUI_MSGTYPE_COLORCHANGED).size(), 2u);
}

}  // namespace
}  // namespace korvalen::test
