// DPI: layout sizes, positions, fonts and the window itself follow the scale.

#include <gtest/gtest.h>

#include "test_uilib_core_helpers.h"

namespace korvalen::test {
namespace {

using namespace DuiLib;

// The same colour as box's bkcolor, so the box's fill op can be picked out of the paint record by
// colour alone.
constexpr ARGB kBoxColor = 0xFF112233;

// At 96 DPI, box floats at 10,20,110,60, fixed is 50 x 30, font 1 is 14, the default font is 12
// and the window is 200 x 100; every expected value in the cases is one of these, scaled.
const char* kLayout =
    "<Window size=\"200,100\">"
    "<Font id=\"1\" name=\"Face\" size=\"14\"/>"
    "<Font name=\"Face\" size=\"12\" default=\"true\"/>"
    "<Container name=\"root\" inset=\"4,4,4,4\">"
    "<ProbeLabel name=\"box\" float=\"true\" pos=\"10,20,110,60\" bkcolor=\"#FF112233\" "
    "text=\"x\" font=\"1\"/>"
    "<ProbeLabel name=\"fixed\" width=\"50\" height=\"30\"/>"
    "</Container></Window>";

struct DpiCase {
  int dpi;
  RECT box;  // painted rectangle of the float control
  int fixedW, fixedH;
  int font1, defaultFont;
  int windowW, windowH;
};

class DpiTest : public UiCoreTest, public ::testing::WithParamInterface<DpiCase> {
 protected:
  // Returns the first recorded op of that kind and colour or text, or nullptr if there is none.
  static const TDrawOp* FindFill(const CRecordingRenderContext& ctx, ARGB color) {
    for (const auto& op : ctx.Ops())
      if (op.kind == TDrawOp::Fill && op.color == color) return &op;
    return nullptr;
  }
  static const TDrawOp* FindText(const CRecordingRenderContext& ctx, const std::string& text) {
    for (const auto& op : ctx.Ops())
      if (op.kind == TDrawOp::Text && op.text == text) return &op;
    return nullptr;
  }

  // Scale is a percentage: 120 * 100 / 96 = 125, 144 gives 150 and 192 gives 200.
  void ExpectScaled(CProbeWindow* w, const DpiCase& c) {
    CPaintManagerUI& pm = w->GetPaintManager();
    EXPECT_EQ(pm.GetDPIObj()->GetDPI(), c.dpi);
    EXPECT_EQ(pm.GetDPIObj()->GetScale(), c.dpi * 100 / 96);
    RECT rc = w->GetWindowRect();
    EXPECT_EQ(rc.right - rc.left, c.windowW);
    EXPECT_EQ(rc.bottom - rc.top, c.windowH);

    CRecordingRenderContext ctx = Host().Paint(w);
    const TDrawOp* fill = FindFill(ctx, kBoxColor);
    ASSERT_NE(fill, nullptr);
    // Float positions are relative to the container, whose inset does not move them.
    EXPECT_EQ(fill->rc, c.box);
    const TDrawOp* text = FindText(ctx, "x");
    ASSERT_NE(text, nullptr);
    // Text is drawn with font 1 scaled. At 125 %, 14 becomes 17.5 and is recorded as 18, so halves
    // round up, as 12.5 → 13 and 137.5 → 138 do in the box at 120 DPI.
    EXPECT_EQ(text->font.iSize, c.font1);

    CControlUI* fixed = w->Find("fixed");
    EXPECT_EQ(fixed->GetFixedWidth(), c.fixedW);
    // The fixed width is stored already scaled, and layout gives the control exactly that width.
    EXPECT_EQ(fixed->GetWidth(), c.fixedW);
    EXPECT_EQ(fixed->GetHeight(), c.fixedH);
    // The container's 4 px inset is scaled as well, becoming 5 at 120 DPI.
    EXPECT_EQ(fixed->GetPos().left, pm.GetDPIObj()->Scale(4));
    EXPECT_EQ(pm.GetFontInfo(1).iSize, c.font1);
    EXPECT_EQ(pm.GetDefaultFontInfo().iSize, c.defaultFont);
    // Unknown id 99 falls back to the scaled default font.
    EXPECT_EQ(pm.GetFontInfo(99).iSize, c.defaultFont);
  }
};

TEST_P(DpiTest, SetDpiScalesSizesPositionsFontsAndTheWindow) {
  const DpiCase& c = GetParam();
  CProbeWindow* w = OpenWindow(kLayout);
  // Laying out once first means SetDPI has to rescale a tree that is already positioned.
  Host().Paint(w);  // laid out once at 96 first
  w->GetPaintManager().SetDPI(c.dpi);
  ExpectScaled(w, c);
}

// Only the first window is painted before the change, so the second is scaled without ever having
// been laid out; separate file names keep the two windows apart.
TEST_P(DpiTest, SetAllDpiReachesEveryWindow) {
  const DpiCase& c = GetParam();
  CProbeWindow* first = OpenWindow(kLayout, "first.xml");
  CProbeWindow* second = OpenWindow(kLayout, "second.xml");
  Host().Paint(first);
  CPaintManagerUI::SetAllDPI(c.dpi);
  {
    SCOPED_TRACE("first");
    ExpectScaled(first, c);
  }
  {
    SCOPED_TRACE("second");
    ExpectScaled(second, c);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Dpi, DpiTest,
    ::testing::Values(DpiCase{96, {10, 20, 110, 60}, 50, 30, 14, 12, 200, 100},
                      DpiCase{120, {13, 25, 138, 75}, 63, 38, 18, 15, 250, 125},
                      DpiCase{144, {15, 30, 165, 90}, 75, 45, 21, 18, 300, 150},
                      DpiCase{192, {20, 40, 220, 120}, 100, 60, 28, 24, 400, 200}),
    [](const auto& info) { return std::to_string(info.param.dpi); });

class DpiWindowTest : public UiCoreTest {};

TEST_F(DpiWindowTest, ScaleGoesBackAndForthWithoutDrift) {
  CProbeWindow* w = OpenWindow(kLayout);
  // The window is moved to 1000 x 640 first, so scaling starts from its current size, not the
  // layout's 200 x 100.
  w->MoveWindow(RECT{100, 50, 1100, 690});
  CPaintManagerUI::SetAllDPI(96);
  EXPECT_EQ(w->GetWindowRect(), (RECT{100, 50, 1100, 690}));
  // At 150 %, 1000 x 640 becomes 1500 x 960, and going back to 96 restores the exact rectangle.
  CPaintManagerUI::SetAllDPI(144);
  EXPECT_EQ(w->GetWindowRect(), (RECT{100, 50, 1600, 1010}));  // origin unchanged
  CPaintManagerUI::SetAllDPI(96);
  EXPECT_EQ(w->GetWindowRect(), (RECT{100, 50, 1100, 690}));
}

TEST_F(DpiWindowTest, ScaleAboveTheSupportedRangeIsCapped) {
  CProbeWindow* w = OpenWindow(kLayout);
  // 400 is above the supported range and is capped at 192, so the window is 200 * 2 = 400 wide.
  w->GetPaintManager().SetDPI(400);
  EXPECT_EQ(w->GetPaintManager().GetDPIObj()->GetDPI(), 192);
  EXPECT_EQ(w->GetWindowRect().right - w->GetWindowRect().left, 400);
}

// The scale is set on the manager before Open, so the first window rect is already 200 x 100 at
// 150 %; Own keeps the window until tear-down.
TEST_F(DpiWindowTest, WindowCreatedAfterTheScaleWasSetOpensScaled) {
  WriteFile("wnd.xml", kLayout);
  auto* w = Own(std::make_unique<CProbeWindow>("wnd.xml"));
  w->GetPaintManager().SetDPI(144);
  ASSERT_TRUE(w->Open());
  RECT rc = w->GetWindowRect();
  EXPECT_EQ(rc.right - rc.left, 300);
  EXPECT_EQ(rc.bottom - rc.top, 150);
}

}  // namespace
}  // namespace korvalen::test
