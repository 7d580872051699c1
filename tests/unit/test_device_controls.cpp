// The device panel's own controls on the headless host: the key/LED button (light, key-set mark,
// double click) and the select panel's rubber band.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/DeviceControlClasses.h"
#include "test_uilib_controls_helpers.h"
#include "ui/DeviceKeyButtonUI.h"
#include "ui/SelectPanelUI.h"
#include "uilib/controls/UIControlUtils.h"

namespace korvalen::test {
namespace {

using DuiLib::TDrawOp;

// Adds the device control classes to the factory on top of ControlsTest's set-up, so
// DeviceKeyButton and SelectPanel tags load in layouts.
class DeviceControlsTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    RegisterDeviceControlClasses();
  }
  // Feeds one mouse message straight to the paint manager. Every message except WM_LBUTTONUP
  // carries MK_LBUTTON, as a held button would during a drag.
  void Mouse(CControlsWindow* w, DuiLib::UINT msg, int x, int y) {
    DuiLib::LRESULT result = 0;
    w->GetPaintManager().MessageHandler(msg, msg == DuiLib::WM_LBUTTONUP ? 0 : DuiLib::MK_LBUTTON,
                                        DuiLib::MakeLParam(x, y), result);
  }
  // Returns true when any recorded draw op is a rounded fill of exactly the given colour.
  static bool HasRoundFill(const DuiLib::CRecordingRenderContext& ctx, DuiLib::ARGB color) {
    return std::any_of(ctx.Ops().begin(), ctx.Ops().end(), [&](const TDrawOp& op) {
      return op.kind == TDrawOp::RoundFill && op.color == color;
    });
  }
};

// Three 20-pixel key buttons on a diagonal, plus a plain Button that band selection should not
// treat as a key.
constexpr const char* kPanel =
    "<SelectPanel name=\"device_key_light\">"
    "  <DeviceKeyButton name=\"key_a\" float=\"true\" pos=\"10,10,30,30\"/>"
    "  <DeviceKeyButton name=\"key_b\" float=\"true\" pos=\"100,100,120,120\"/>"
    "  <DeviceKeyButton name=\"key_c\" float=\"true\" pos=\"200,200,220,220\"/>"
    "  <Button name=\"plain\" float=\"true\" pos=\"300,10,320,30\"/>"
    "</SelectPanel>";

TEST_F(DeviceControlsTest, RubberBandSelectsWhatItTouchesAndDeselectsTheRest) {
  CControlsWindow* w = OpenWindow(kPanel);
  auto* a = w->Find<CDeviceKeyButtonUI>("key_a", "DeviceKeyButton");
  auto* b = w->Find<CDeviceKeyButtonUI>("key_b", "DeviceKeyButton");
  auto* c = w->Find<CDeviceKeyButtonUI>("key_c", "DeviceKeyButton");
  auto* panel = w->Find<CSelectPanelUI>("device_key_light", "SelectPanel");
  ASSERT_TRUE(a && b && c && panel);
  // key_c starts selected, so the test can see the release clear a button the band never touched.
  c->SetBandSelected(1);

  Mouse(w, DuiLib::WM_LBUTTONDOWN, 60, 50);
  Mouse(w, DuiLib::WM_MOUSEMOVE, 80, 70);
  Mouse(w, DuiLib::WM_MOUSEMOVE, 40, 101);  // overlaps key_b's first pixel row and column
  EXPECT_TRUE(panel->IsDragging());
  // The band spans the press point and the pointer, normalised so left is below right: press
  // (60,50) and pointer (40,101) give {40,50,60,101}.
  EXPECT_EQ(panel->GetSelectionRect(), (DuiLib::RECT{40, 50, 60, 101}));
  Mouse(w, DuiLib::WM_MOUSEMOVE, 101, 101);
  EXPECT_EQ(panel->GetSelectionRect(), (DuiLib::RECT{60, 50, 101, 101}));
  // On release every key button's band flag is recomputed. {60,50,101,101} reaches key_b's corner
  // at (100,100), so key_b gets 1. key_a (10..30) and key_c get 0, and the panel sends one
  // click_select_end.
  Mouse(w, DuiLib::WM_LBUTTONUP, 101, 101);

  EXPECT_FALSE(panel->IsDragging());
  EXPECT_FALSE(panel->IsPressed());
  EXPECT_EQ(a->IsBandSelected(), 0);
  EXPECT_EQ(b->IsBandSelected(), 1);
  EXPECT_EQ(c->IsBandSelected(), 0);
  auto ends = w->NotesOf("click_select_end");
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(ends[0].sender, "device_key_light");
}

// The band from (60,60) to (99,99) stops one pixel short of key_b's corner at (100,100), so key_b
// stays out. The band did move, so the end note is still sent.
TEST_F(DeviceControlsTest, BandStoppingShortOfAKeyLeavesItOut) {
  CControlsWindow* w = OpenWindow(kPanel);
  auto* b = w->Find<CDeviceKeyButtonUI>("key_b", "DeviceKeyButton");
  Mouse(w, DuiLib::WM_LBUTTONDOWN, 60, 60);
  Mouse(w, DuiLib::WM_MOUSEMOVE, 99, 99);
  Mouse(w, DuiLib::WM_LBUTTONUP, 99, 99);
  EXPECT_EQ(b->IsBandSelected(), 0);
  EXPECT_EQ(w->NotesOf("click_select_end").size(), 1u);
}

// A press and release with no move in between starts no band: selections are kept and no end note
// is sent.
TEST_F(DeviceControlsTest, PressAndReleaseWithoutMovingChangesNothing) {
  CControlsWindow* w = OpenWindow(kPanel);
  auto* a = w->Find<CDeviceKeyButtonUI>("key_a", "DeviceKeyButton");
  a->SetBandSelected(1);
  Mouse(w, DuiLib::WM_LBUTTONDOWN, 60, 60);
  Mouse(w, DuiLib::WM_LBUTTONUP, 60, 60);
  EXPECT_EQ(a->IsBandSelected(), 1);
  EXPECT_TRUE(w->NotesOf("click_select_end").empty());
}

// A disabled panel ignores the press, so the drag never starts and no end note is sent.
TEST_F(DeviceControlsTest, DisabledPanelStartsNoBand) {
  CControlsWindow* w = OpenWindow(kPanel);
  auto* panel = w->Find<CSelectPanelUI>("device_key_light", "SelectPanel");
  panel->SetEnabled(false);
  Mouse(w, DuiLib::WM_LBUTTONDOWN, 60, 60);
  Mouse(w, DuiLib::WM_MOUSEMOVE, 150, 150);
  Mouse(w, DuiLib::WM_LBUTTONUP, 150, 150);
  EXPECT_FALSE(panel->IsDragging());
  EXPECT_TRUE(w->NotesOf("click_select_end").empty());
}

// A double click on an enabled key button pushes it and sends dbclick from that button. The
// following release gives the base button's click. A disabled button receives no dbclick.
TEST_F(DeviceControlsTest, DoubleClickPressesTheEnabledButtonAndNotifies) {
  CControlsWindow* w = OpenWindow(kPanel);
  auto* a = w->Find<CDeviceKeyButtonUI>("key_a", "DeviceKeyButton");
  auto* b = w->Find<CDeviceKeyButtonUI>("key_b", "DeviceKeyButton");
  Mouse(w, DuiLib::WM_LBUTTONDBLCLK, 20, 20);
  ASSERT_EQ(w->NotesOf("dbclick").size(), 1u);
  EXPECT_EQ(w->NotesOf("dbclick")[0].sender, "key_a");
  EXPECT_TRUE(a->GetButtonState() & DuiLib::UISTATE_PUSHED);
  Mouse(w, DuiLib::WM_LBUTTONUP, 20, 20);
  EXPECT_EQ(w->NotesOf("click").size(), 1u);  // the release is the library button's
  b->SetEnabled(false);
  Mouse(w, DuiLib::WM_LBUTTONDBLCLK, 110, 110);
  EXPECT_EQ(w->NotesOf("dbclick").size(), 1u);
}

// The light word is read as 0x00BBGGRR, so 0x00FF8000 paints as ARGB 0xFF0080FF. SetKeyLight
// invalidates only when the value changes. Turning the light off removes the cap fill.
TEST_F(DeviceControlsTest, LightIsDrawnInTheLedColourWithItsAlpha) {
  CControlsWindow* w = OpenWindow(kPanel);
  auto* a = w->Find<CDeviceKeyButtonUI>("key_a", "DeviceKeyButton");
  EXPECT_FALSE(a->IsLightOn());
  EXPECT_EQ(a->GetLightColor(), 0x000000FFu);
  EXPECT_EQ(a->GetLightAlpha(), 200);
  const int before = HostOf(w)->Invalidations();
  a->SetKeyLight(0x00FF8000, 200, true);  // red 0x00, green 0x80, blue 0xFF
  EXPECT_GT(HostOf(w)->Invalidations(), before) << "a changed light redraws its button";
  const int changed = HostOf(w)->Invalidations();
  a->SetKeyLight(0x00FF8000, 200, true);
  EXPECT_EQ(HostOf(w)->Invalidations(), changed) << "the same light again redraws nothing";
  auto painted = Host().Paint(w);
  // Over the plain key the halo (a third of the level) and the cap are mixed and filled opaque.
  const DuiLib::ARGB halo = DuiLib::BlendColor(DuiLib::theme::kSurface, 0xFF0080FF, 200 / 3);
  // The cap blends the light at the full level 200 over the halo. The halo itself used 200 / 3 =
  // 66 over the surface, and both fills come out opaque.
  const DuiLib::ARGB cap = DuiLib::BlendColor(halo, 0xFF0080FF, 200);
  EXPECT_TRUE(HasRoundFill(painted, halo));
  EXPECT_TRUE(HasRoundFill(painted, cap));
  EXPECT_EQ(halo >> 24, 0xFFu);
  a->SetKeyLight(0x00FF8000, 200, false);
  painted = Host().Paint(w);
  EXPECT_FALSE(HasRoundFill(painted, cap));
}

// A full-level white light changes the caption colour. At level 20 the caption keeps its normal
// colour.
TEST_F(DeviceControlsTest, CaptionStaysReadableOnABrightLight) {
  CControlsWindow* w = OpenWindow(
      "<SelectPanel><DeviceKeyButton name=\"k\" text=\"Esc\" float=\"true\" pos=\"0,0,40,40\"/>"
      "</SelectPanel>");
  auto* k = w->Find<CDeviceKeyButtonUI>("k", "DeviceKeyButton");
  auto captionColour = [&] {
    const auto painted = Host().Paint(w);
    for (const TDrawOp& op : painted.Ops())
      if (op.kind == TDrawOp::Text && op.text == "Esc") return op.color;
    return DuiLib::ARGB(0);
  };
  const DuiLib::ARGB normal = captionColour();
  k->SetKeyLight(0x00FFFFFF, 255, true);
  EXPECT_NE(captionColour(), normal);
  k->SetKeyLight(0x00FFFFFF, 20, true);  // barely lit
  EXPECT_EQ(captionColour(), normal);
}

// The key-set mark is hidden by default and drawn only once it is shown. Showing it invalidates
// the button; setting the same value again does not.
TEST_F(DeviceControlsTest, KeySetMarkIsDrawnOnlyWhenShown) {
  WriteFile("mark.png", "png");
  CControlsWindow* w = OpenWindow(
      "<SelectPanel><DeviceKeyButton name=\"k\" keysetimage=\"mark.png\" lightimage=\"glow.png\" "
      "gmnametextcolor=\"#FFFFFFFF\" float=\"true\" pos=\"0,0,40,40\"/></SelectPanel>");
  auto* k = w->Find<CDeviceKeyButtonUI>("k", "DeviceKeyButton");
  EXPECT_EQ(k->GetKeySetImage(), "mark.png");
  EXPECT_EQ(k->GetLightImage(), "glow.png");
  auto drewMark = [&] {
    const auto painted = Host().Paint(w);
    for (const TDrawOp& op : painted.Ops())
      if (op.kind == TDrawOp::Image && op.text.find("mark.png") != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(k->IsKeySetMarkHidden());
  EXPECT_FALSE(drewMark());
  const int before = HostOf(w)->Invalidations();
  k->SetKeySetMarkHidden(false);
  EXPECT_GT(HostOf(w)->Invalidations(), before);
  EXPECT_TRUE(drewMark());
  const int after = HostOf(w)->Invalidations();
  k->SetKeySetMarkHidden(false);
  EXPECT_EQ(HostOf(w)->Invalidations(), after);
}

}  // namespace
}  // namespace korvalen::test
