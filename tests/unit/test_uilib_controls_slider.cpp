// Sliders and progress bars: value range and clamping, dragging with its notifications, keys.

#include <gtest/gtest.h>

#include "test_uilib_controls_helpers.h"
#include "uilib/controls/UIProgress.h"
#include "uilib/controls/UISlider.h"
#include "uilib/host/headless/RecordingRenderContext.h"

namespace korvalen::test {
namespace {

using namespace DuiLib;

// One parameter set: the range, the value written into it and the value expected back; name labels
// the case in test names and in failure output.
struct RangeCase {
  const char* name;
  int min, max, value;
  int expected;
};

// Lets gtest print a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const RangeCase& c, std::ostream* os) {
  *os << c.name;
}

class ProgressRangeTest : public ::testing::TestWithParam<RangeCase> {};

TEST_P(ProgressRangeTest, ValueIsClampedIntoTheRange) {
  const RangeCase& c = GetParam();
  // A CSliderUI is held through a CProgressUI pointer, so every case runs on both classes and the
  // slider must clamp exactly as the progress bar does.
  for (bool slider : {false, true}) {
    std::unique_ptr<CProgressUI> bar =
        slider ? std::make_unique<CSliderUI>() : std::make_unique<CProgressUI>();
    // The range is set first and the value last, so clamping happens when the value is written: in
    // NegativeRange, 0 lies above the maximum -10 and reads back as -10.
    bar->SetMinValue(c.min);
    bar->SetMaxValue(c.max);
    bar->SetValue(c.value);
    EXPECT_EQ(bar->GetValue(), c.expected) << (slider ? "slider" : "progress");
  }
}

// EmptyRange has min equal to max, so any value reads back as 7; DpiRange puts 50 below its
// minimum of 200.
INSTANTIATE_TEST_SUITE_P(Cases, ProgressRangeTest,
                         ::testing::Values(RangeCase{"Inside", 0, 100, 40, 40},
                                           RangeCase{"AboveMax", 0, 100, 150, 100},
                                           RangeCase{"BelowMin", 0, 100, -5, 0},
                                           RangeCase{"NegativeRange", -50, -10, 0, -10},
                                           RangeCase{"DpiRange", 200, 6500, 50, 200},
                                           RangeCase{"EmptyRange", 7, 7, 100, 7}),
                         [](const ::testing::TestParamInfo<RangeCase>& info) {
                           // Each case's name becomes the test-name suffix, so names must stay
                           // unique and use only letters, digits and underscores.
                           return std::string(info.param.name);
                         });

TEST(ProgressTest, NarrowingTheRangeMovesTheValue) {
  CProgressUI bar;
  // Lowering the maximum below the current 80 pulls the value down with it.
  bar.SetValue(80);
  bar.SetMaxValue(50);
  EXPECT_EQ(bar.GetValue(), 50);
  bar.SetMinValue(60);  // above the old maximum: the range becomes [60, 60]
  EXPECT_EQ(bar.GetMaxValue(), 60);
  EXPECT_EQ(bar.GetValue(), 60);
}

// A value of 25 in 0..100 fills a quarter of the 100 px height, measured up from the bottom, so
// the fill runs from 100 - 25 = 75 down to 100.
TEST(ProgressTest, VerticalBarFillsFromTheBottom) {
  CProgressUI bar;
  bar.ApplyAttributeList(
      "hor=\"false\" min=\"0\" max=\"100\" value=\"25\" forecolor=\"#FF00FF00\"");
  // The control needs its position before it paints. The fill is then picked out by its forecolor,
  // and found fails the test if no bar was drawn at all.
  bar.SetPos(RECT{0, 0, 10, 100}, false);
  CRecordingRenderContext ctx;
  bar.DoPaint(ctx, RECT{0, 0, 10, 100}, nullptr);
  bool found = false;
  for (const TDrawOp& op : ctx.Ops()) {
    if (op.color != 0xFF00FF00) continue;
    found = true;
    EXPECT_EQ(op.rc.top, 75);
    EXPECT_EQ(op.rc.bottom, 100);
  }
  EXPECT_TRUE(found);
}

// Slider of 114 px with a 14 px thumb: one pixel per value step from 0 to 100, value = x - 7.
constexpr const char* kSlider =
    "<VerticalLayout>"
    "<Slider name=\"s\" float=\"true\" pos=\"0,0,114,20\" min=\"0\" max=\"100\" value=\"10\" "
    "step=\"5\" thumbsize=\"14,14\"/>"
    "<Slider name=\"v\" float=\"true\" pos=\"200,0,220,114\" hor=\"false\" thumbsize=\"14,14\"/>"
    "</VerticalLayout>";

// Opens the two-slider layout for each test and keeps the horizontal slider s; Send packs the
// point into lParam the way mouse messages carry it.
class SliderTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    w_ = OpenWindow(kSlider);
    slider_ = w_->Find<CSliderUI>("s", "Slider");
    ASSERT_NE(slider_, nullptr);
  }
  void Send(UINT msg, int x, int y) { w_->Dispatch(msg, 0, MakeLParam(x, y)); }
  size_t Count(const char* type) const { return w_->NotesOf(type).size(); }

  CControlsWindow* w_ = nullptr;
  CSliderUI* slider_ = nullptr;
};

TEST_F(SliderTest, DraggingReportsMovesAndTheFinalValueOnce) {
  std::vector<int> seen;
  // The value is read as each move notification arrives, so seen records where the slider stood at
  // that moment.
  w_->onNotify = [&seen, this](TNotifyUI& msg) {
    if (msg.sType == DUI_MSGTYPE_MOVEVALUECHANGED) seen.push_back(slider_->GetValue());
  };
  // At value 10 the thumb spans 10..24, so x = 57 is off it and the press jumps to 57 - 7 = 50;
  // the jump is itself reported as a move.
  Send(WM_LBUTTONDOWN, 57, 10);  // off the thumb: jumps to 50
  EXPECT_EQ(slider_->GetValue(), 50);
  Send(WM_MOUSEMOVE, 87, 10);
  Send(WM_MOUSEMOVE, 87, 15);   // same value: nothing new
  Send(WM_MOUSEMOVE, 300, 60);  // far outside: clamped, still dragging
  EXPECT_EQ(slider_->GetValue(), 100);
  EXPECT_EQ(Count(DUI_MSGTYPE_VALUECHANGED), 0u);
  // Only the release reports the committed value, and only once: 97 - 7 = 90. The release adds no
  // move notification, so seen keeps three entries.
  Send(WM_LBUTTONUP, 97, 10);
  EXPECT_EQ(slider_->GetValue(), 90);
  EXPECT_EQ(seen, (std::vector<int>{50, 80, 100}));
  EXPECT_EQ(Count(DUI_MSGTYPE_VALUECHANGED), 1u);
  EXPECT_FALSE(slider_->IsDragging());

  Send(WM_MOUSEMOVE, 20, 10);  // not dragging any more
  EXPECT_EQ(slider_->GetValue(), 90);
}

TEST_F(SliderTest, GrabbingTheThumbOffCentreDoesNotMoveIt) {
  RECT thumb = slider_->GetThumbRect();
  // With one pixel per step the thumb centre sits at value + 7, so at value 10 its left edge is
  // 10.
  EXPECT_EQ(thumb.left, 10);
  // A press 2 px inside the thumb keeps the grab offset instead of centring the thumb on the
  // cursor, so the later 10 px move adds exactly 10.
  Send(WM_LBUTTONDOWN, thumb.left + 2, 10);
  EXPECT_EQ(slider_->GetValue(), 10);
  Send(WM_MOUSEMOVE, thumb.left + 12, 10);
  EXPECT_EQ(slider_->GetValue(), 20);
  Send(WM_LBUTTONUP, thumb.left + 12, 10);
  EXPECT_EQ(Count(DUI_MSGTYPE_MOVEVALUECHANGED), 1u);
  EXPECT_EQ(Count(DUI_MSGTYPE_VALUECHANGED), 1u);

  // A press and release that leave the value where it was report nothing.
  thumb = slider_->GetThumbRect();
  // After the drag the value is 20, so the thumb spans 20..34 and this press lands on its centre,
  // 27.
  Send(WM_LBUTTONDOWN, (thumb.left + thumb.right) / 2, 10);
  Send(WM_LBUTTONUP, (thumb.left + thumb.right) / 2, 10);
  EXPECT_EQ(Count(DUI_MSGTYPE_VALUECHANGED), 1u);
}

TEST_F(SliderTest, VerticalSliderHasItsMinimumAtTheBottom) {
  auto* v = w_->Find<CSliderUI>("v", "Slider");
  ASSERT_NE(v, nullptr);
  // x = 210 is the middle of the 200..220 column. The 114 px height maps y = 107 to the minimum
  // and y = 7 to the maximum, so y = 32 gives 100 - (32 - 7) = 75.
  Send(WM_LBUTTONDOWN, 210, 107);
  EXPECT_EQ(v->GetValue(), 0);
  Send(WM_MOUSEMOVE, 210, 7);
  EXPECT_EQ(v->GetValue(), 100);
  Send(WM_MOUSEMOVE, 210, 32);
  Send(WM_LBUTTONUP, 210, 32);
  EXPECT_EQ(v->GetValue(), 75);
}

TEST_F(SliderTest, ArrowKeysStepWithinTheRange) {
  // Keys reach only the focused control; HostOf returns the headless window that injects them.
  slider_->SetFocus();
  CHeadlessWindow* host = HostOf(w_);
  // Each key moves by the step of 5: 10 → 15 → 10 → 5 → 0, with VK_DOWN stepping down like VK_LEFT
  // and one notification per change.
  host->KeyDown(VK_RIGHT);
  EXPECT_EQ(slider_->GetValue(), 15);
  host->KeyDown(VK_LEFT);
  host->KeyDown(VK_LEFT);
  host->KeyDown(VK_DOWN);
  EXPECT_EQ(slider_->GetValue(), 0);
  EXPECT_EQ(Count(DUI_MSGTYPE_VALUECHANGED), 4u);
  host->KeyDown(VK_LEFT);  // already at the minimum: no notification
  EXPECT_EQ(Count(DUI_MSGTYPE_VALUECHANGED), 4u);
  // VK_END jumps straight to the maximum and counts as one more change.
  host->KeyDown(VK_END);
  EXPECT_EQ(slider_->GetValue(), 100);
  EXPECT_EQ(Count(DUI_MSGTYPE_VALUECHANGED), 5u);
}

TEST_F(SliderTest, ProgramSetValueSendsNothing) {
  // Values set from code, including 700 clamped to 100, send neither notification type.
  slider_->SetValue(70);
  slider_->SetValue(700);
  EXPECT_EQ(slider_->GetValue(), 100);
  EXPECT_EQ(Count(DUI_MSGTYPE_VALUECHANGED), 0u);
  EXPECT_EQ(Count(DUI_MSGTYPE_MOVEVALUECHANGED), 0u);
}

}  // namespace
}  // namespace korvalen::test
