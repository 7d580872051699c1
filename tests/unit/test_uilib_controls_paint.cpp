// The standard controls in the factory, and what labels and buttons paint.

#include <gtest/gtest.h>

#include "test_uilib_controls_helpers.h"
#include "uilib/controls/UIButton.h"
#include "uilib/controls/UIControlUtils.h"
#include "uilib/controls/UILabel.h"
#include "uilib/core/UIControlFactory.h"
#include "uilib/host/headless/RecordingRenderContext.h"

namespace korvalen::test {
namespace {

using namespace DuiLib;

// Checks that the control factory builds each standard control from its XML tag and from its
// C<tag>UI class name, and that labels and buttons record the expected drawing operations.
// Host().Paint returns a recording render context; tests filter its operations by kind and compare
// their text, rectangle, colour and font. Each case pairs a tag with the class name GetClass must
// return.
struct FactoryCase {
  const char* tag;
  const char* className;
};

class StandardControlsFactoryTest : public ControlsTest,
                                    public ::testing::WithParamInterface<FactoryCase> {};

TEST_P(StandardControlsFactoryTest, TagAndClassNameCreateTheControl) {
  const FactoryCase& c = GetParam();
  // Both names must create the same class, and GetInterface with the tag must return the control
  // itself. The unique_ptr frees each control before the next name is tried.
  for (std::string name : {std::string(c.tag), "C" + std::string(c.tag) + "UI"}) {
    std::unique_ptr<CControlUI> control(CControlFactory::GetInstance()->CreateControl(name));
    ASSERT_NE(control, nullptr) << name;
    EXPECT_EQ(control->GetClass(), c.className);
    EXPECT_EQ(control->GetInterface(c.tag), control.get()) << "interface " << c.tag;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Tags, StandardControlsFactoryTest,
    ::testing::Values(FactoryCase{"VerticalLayout", "VerticalLayoutUI"},
                      FactoryCase{"HorizontalLayout", "HorizontalLayoutUI"},
                      FactoryCase{"TabLayout", "TabLayoutUI"}, FactoryCase{"Label", "LabelUI"},
                      FactoryCase{"Text", "TextUI"}, FactoryCase{"Button", "ButtonUI"},
                      FactoryCase{"Option", "OptionUI"}, FactoryCase{"CheckBox", "CheckBoxUI"},
                      FactoryCase{"Edit", "EditUI"}, FactoryCase{"Combo", "ComboUI"},
                      FactoryCase{"Slider", "SliderUI"}, FactoryCase{"Progress", "ProgressUI"},
                      FactoryCase{"List", "ListUI"}, FactoryCase{"ListElement", "ListElementUI"},
                      FactoryCase{"ListLabelElement", "ListLabelElementUI"},
                      FactoryCase{"ListTextElement", "ListTextElementUI"},
                      FactoryCase{"ColorPalette", "ColorPaletteUI"},
                      FactoryCase{"Container", "ContainerUI"}, FactoryCase{"Control", "ControlUI"},
                      FactoryCase{"Menu", "MenuUI"}, FactoryCase{"MenuElement", "MenuElementUI"}),
    [](const ::testing::TestParamInfo<FactoryCase>& info) { return std::string(info.param.tag); });

class PaintTest : public ControlsTest {
 protected:
  // Paints the whole window once and keeps the operations of one kind, in drawing order.
  std::vector<TDrawOp> OpsOf(CControlsWindow* w, TDrawOp::Kind kind) {
    std::vector<TDrawOp> out;
    CRecordingRenderContext ctx = Host().Paint(w);
    for (const TDrawOp& op : ctx.Ops())
      if (op.kind == kind) out.push_back(op);
    return out;
  }
};

TEST_F(PaintTest, LabelTextGoesInsideItsPaddingWithItsColourAndStyle) {
  auto* w = OpenWindow(
      "<VerticalLayout><Label name=\"l\" float=\"true\" pos=\"10,10,210,50\" text=\"DPI\" "
      "textpadding=\"8,2,8,2\" textcolor=\"#FF112233\" align=\"right\" endellipsis=\"true\"/>"
      "<Label name=\"off\" float=\"true\" pos=\"10,60,210,90\" text=\"Off\" enabled=\"false\" "
      "disabledtextcolor=\"#FF445566\"/></VerticalLayout>");
  // Padding 8,2,8,2 inside 10,10,210,50 gives 18,12,202,48. The disabled label is painted with its
  // disabledtextcolor. DT_SINGLELINE is present even though the XML does not set it.
  auto texts = OpsOf(w, TDrawOp::Text);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].text, "DPI");
  EXPECT_EQ(texts[0].rc, (RECT{18, 12, 202, 48}));
  EXPECT_EQ(texts[0].color, 0xFF112233u);
  EXPECT_EQ(texts[1].color, 0xFF445566u);
  auto* label = w->Find<CLabelUI>("l", "Label");
  EXPECT_EQ(label->GetTextStyle() & (DT_RIGHT | DT_END_ELLIPSIS | DT_SINGLELINE),
            DT_RIGHT | DT_END_ELLIPSIS | DT_SINGLELINE);
}

TEST_F(PaintTest, HtmlLabelPaintsRunsWithoutTheTags) {
  auto* w = OpenWindow(
      "<VerticalLayout><Label float=\"true\" pos=\"0,0,300,30\" showhtml=\"true\" "
      "textcolor=\"#FFFFFFFF\" text=\"Mode &lt;b&gt;&lt;c #FF0000&gt;on&lt;/c&gt;&lt;/b&gt; "
      "&amp;lt;x&amp;gt;\"/></VerticalLayout>");
  // After XML decoding, the text is "Mode <b><c #FF0000>on</c></b> &lt;x&gt;". The tags split it
  // into three runs, the inner entities come out as literal angle brackets, and each run starts
  // where the one before ends. StripHtml turns <n> into a newline and drops every other tag, even
  // unknown ones.
  auto texts = OpsOf(w, TDrawOp::Text);
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0].text, "Mode ");
  EXPECT_EQ(texts[1].text, "on");
  EXPECT_EQ(texts[1].color, 0xFFFF0000u);
  EXPECT_TRUE(texts[1].font.bBold);
  EXPECT_EQ(texts[2].text, " <x>");
  EXPECT_EQ(texts[2].color, 0xFFFFFFFFu);
  EXPECT_GE(texts[1].rc.left, texts[0].rc.right);
  EXPECT_EQ(StripHtml("a<n>b<f 3>c</f><unknown>d"), "a\nbcd");
}

TEST_F(PaintTest, ImagesAreDrawnOnlyWhenTheFileExists) {
  WriteFile("img/btn_normal.png", "png");
  auto* w = OpenWindow(
      "<VerticalLayout>"
      "<Button name=\"real\" float=\"true\" pos=\"0,0,50,20\" "
      "normalimage=\"file='img/btn_normal.png' dest='2,2,48,18'\"/>"
      "<Button name=\"missing\" float=\"true\" pos=\"0,30,50,50\" normalimage=\"nothere.png\"/>"
      "</VerticalLayout>");
  // The image path is resolved against the test directory. Its dest rectangle is taken from the
  // button's origin at 0,0, so it stays 2,2,48,18. The missing file draws no image at all.
  auto images = OpsOf(w, TDrawOp::Image);
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(images[0].text, (Dir() / "img/btn_normal.png").string());
  EXPECT_EQ(images[0].rc, (RECT{2, 2, 48, 18}));
  // The button without its image falls back to the flat look: a rounded fill.
  bool filled = false;
  CRecordingRenderContext ctx = Host().Paint(w);
  for (const TDrawOp& op : ctx.Ops())
    if (op.kind == TDrawOp::RoundFill && op.rc == (RECT{0, 30, 50, 50})) filled = true;
  EXPECT_TRUE(filled);
}

TEST_F(PaintTest, ButtonStateColoursFollowTheMouse) {
  auto* w = OpenWindow(
      "<VerticalLayout><Button name=\"b\" float=\"true\" pos=\"0,0,50,20\" "
      "bkcolor=\"#FF101010\" hotbkcolor=\"#FF202020\" pushedbkcolor=\"#FF303030\"/>"
      "</VerticalLayout>");
  // Paints afresh on each call and reports whether any operation of that colour covers exactly the
  // button's rectangle.
  auto colourAt = [&](ARGB wanted) {
    CRecordingRenderContext ctx = Host().Paint(w);
    for (const TDrawOp& op : ctx.Ops())
      if (op.color == wanted && op.rc == (RECT{0, 0, 50, 20})) return true;
    return false;
  };
  // The hot colour appears only once the mouse moves over the button, and pressing there switches
  // to the pushed colour.
  EXPECT_FALSE(colourAt(0xFF202020));
  w->Dispatch(WM_MOUSEMOVE, 0, MakeLParam(10, 10));
  EXPECT_TRUE(colourAt(0xFF202020));
  w->Dispatch(WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(10, 10));
  EXPECT_TRUE(colourAt(0xFF303030));
}

}  // namespace
}  // namespace korvalen::test
