// The palette dialog over the headless host: presets and collected swatches with the palette
// file, typed colour bytes, the rainbow choice, its results and the DPI rule.

#include <gtest/gtest.h>

#include <functional>

#include "common/DataFolders.h"
#include "common/DebugLog.h"
#include "common/FileUtils.h"
#include "support/FileText.h"
#include "support/ProgramFixture.h"
#include "ui/ColorSelectWnd.h"
#include "ui/PaletteFile.h"
#include "uilib/controls/UIColorPalette.h"
#include "uilib/controls/UIOption.h"

namespace korvalen {
namespace {

using namespace DuiLib;

// Open installs a modal driver that receives the dialog's window, lays it out, runs the test's
// steps and then forgets it, so dialog and every helper that goes through Pm() are valid only
// inside drive.
class ColorSelectWndTest : public testing::ProgramFixture {
 public:  // the cases' tables reach the helpers
  // Opens the dialog as the program does and runs `drive` on it; the dialog's result.
  bool Open(uint32_t current, bool rainbowAvailable, std::function<void()> drive) {
    // The driver runs while PickColour's modal loop is active; the cast expects the modal window
    // to be the colour dialog.
    host.SetModalDriver([this, drive](CWindowWnd* w) {
      dialog = static_cast<CColorSelectWnd*>(w);
      dialog->GetPaintManager().UpdateLayout();
      drive();
      dialog = nullptr;
    });
    const bool ok = PickColour(nullptr, 96, current, rainbowAvailable, &picked);
    // Clearing the driver keeps a later modal window from running these steps once this dialog has
    // closed.
    host.SetModalDriver(nullptr);
    return ok;
  }
  CPaintManagerUI& Pm() { return dialog->GetPaintManager(); }
  // A missing control fails the test with its name and returns null; Click skips it, but Type and
  // Text do not check.
  CControlUI* Find(const std::string& name) {
    CControlUI* c = Pm().FindControl(name);
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
  COptionUI* Option(const std::string& name) {
    CControlUI* c = Find(name);
    return c ? static_cast<COptionUI*>(c->GetInterface("Option")) : nullptr;
  }
  void Click(const std::string& name) {
    if (CControlUI* c = Find(name)) c->Activate();
  }
  void Type(const std::string& edit, const std::string& text) {
    Find(edit)->SetText(text);
    // Setting the text is not enough: the dialog takes the edit's value on the kill-focus
    // notification that follows.
    Pm().SendNotify(Find(edit), DUI_MSGTYPE_KILLFOCUS);
  }
  // A move in the colour field as the field reports it.
  void PickInField(uint32_t colour) {
    auto* field = static_cast<CColorPaletteUI*>(Find("Pallet")->GetInterface("ColorPalette"));
    field->SetSelectColor(colour);
    // Both the field's selection and the colour-changed notification with the colour are sent, as
    // a move in the field would send them.
    Pm().SendNotify(field, DUI_MSGTYPE_COLORCHANGED, colour);
  }
  std::string Text(const std::string& name) { return Find(name)->GetText(); }
  // Section reads the file from disk on each call, so checks see what the dialog has saved up to
  // that moment.
  Json::Value Section() { return LoadJsonFile(UserFile())["coloroptioninfo"]; }
  std::string UserFile() { return UserDataFolder() + kPaletteFileName; }

  CColorSelectWnd* dialog = nullptr;
  PickedColour picked;
};

// The first open, with no palette file yet, writes the default palette of 20 preset entries to the
// user folder.
TEST_F(ColorSelectWndTest, OpensWithTheCurrentColourAndSeedsThePaletteFile) {
  ASSERT_TRUE(LoadJsonFile(UserFile()).isNull());
  Open(0xFF102030, false, [&] {
    EXPECT_EQ(dialog->GetWindowClassName(), "ColorSelectWnd");
    EXPECT_EQ(Find("color_show_btn")->GetBkColor(), 0xFF102030u);
    // 0xFF102030 splits into red 0x10 = 16, green 0x20 = 32 and blue 0x30 = 48; the edits do not
    // show alpha.
    EXPECT_EQ(Text("color_edit_r"), "16");
    EXPECT_EQ(Text("color_edit_g"), "32");
    EXPECT_EQ(Text("color_edit_b"), "48");
    EXPECT_EQ(dialog->CollectIndex(), -1);
    EXPECT_FALSE(Find("7color_layout")->IsVisible());
    Click("closebtn");
  });
  // The default palette became the user's file.
  EXPECT_EQ(Section()["palletDialogcoloroption"].size(), 20u);
}

// Only OK returns true and fills picked; typed blue 200 is 0xC8, giving 0xFF0000C8, and picked
// stays at its reset value for the other three ways out.
TEST_F(ColorSelectWndTest, ResultsOfEachWayOut) {
  struct Case {
    const char* name;
    std::function<void(ColorSelectWndTest&)> leave;
    bool ok;
  };
  const Case cases[] = {
      {"OK", [](ColorSelectWndTest& t) { t.Click("okbtn"); }, true},
      {"close button", [](ColorSelectWndTest& t) { t.Click("closebtn"); }, false},
      {"later button", [](ColorSelectWndTest& t) { t.Click("laterbtn"); }, false},
      // The window manager's close (Alt+F4) closes only the dialog.
      {"system close",
       [](ColorSelectWndTest& t) { SendMessage(t.dialog, WM_SYSCOMMAND, SC_CLOSE, 0); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    picked = {};
    const bool ok = Open(0xFF000000, false, [&] {
      Type("color_edit_b", "200");
      c.leave(*this);
    });
    EXPECT_EQ(ok, c.ok);
    EXPECT_EQ(picked.colour, c.ok ? 0xFF0000C8u : 0u);
  }
  // No window is left open on the host after any of the four ways out.
  EXPECT_TRUE(host.Windows().empty());
}

// Typed values are clamped to 0..255 and the edit is rewritten: 300 and a huge digit string become
// 255, while -5 and "abc" become 0, so the colour ends as 0xFF00FFFF.
TEST_F(ColorSelectWndTest, TypedBytesAreSaturatedAndRewritten) {
  Open(0xFF000000, false, [&] {
    Type("color_edit_g", "300");
    EXPECT_EQ(Text("color_edit_g"), "255");
    EXPECT_EQ(dialog->GetColor(), 0xFF00FF00u);
    Type("color_edit_r", "-5");
    EXPECT_EQ(Text("color_edit_r"), "0");
    Type("color_edit_b", "123456789012345678901234567890");
    EXPECT_EQ(Text("color_edit_b"), "255");
    Type("color_edit_r", "abc");
    EXPECT_EQ(Text("color_edit_r"), "0");
    EXPECT_EQ(dialog->GetColor(), 0xFF00FFFFu);
    EXPECT_EQ(Find("color_show_btn")->GetBkColor(), 0xFF00FFFFu);
    Click("okbtn");
  });
  EXPECT_EQ(picked.colour, 0xFF00FFFFu);
}

TEST_F(ColorSelectWndTest, ThePresetChosenLastIsRememberedButSwatchesKeepTheLayoutsColours) {
  uint32_t layoutColour = 0;
  Open(0xFF000000, false, [&] {
    layoutColour = Option("color_option_0")->GetBkColor();
    Click("color_option_7");
    EXPECT_EQ(dialog->PresetIndex(), 7);
    EXPECT_EQ(dialog->GetColor(), Option("color_option_7")->GetBkColor());
    EXPECT_EQ(Find("color_show_btn")->GetBkColor(), dialog->GetColor());
    Click("okbtn");
  });
  // The file keeps the index of the chosen preset, and swatch 0's entry holds the layout's colour
  // in PaletteColourText form.
  EXPECT_EQ(Section()["palletDialogcoloroption_selectitem"], 7);
  EXPECT_EQ(Section()["palletDialogcoloroption"][0]["color"], PaletteColourText(layoutColour));

  // A stored colour for swatch 0 is not applied; nothing is preselected.
  Json::Value doc = LoadJsonFile(UserFile());
  // Swatch 0's stored colour is changed and saved, so the next open can show it is ignored.
  doc["coloroptioninfo"]["palletDialogcoloroption"][0]["color"] = "FF0099FF";
  ASSERT_EQ(SaveJsonFile(UserFile(), doc), 0);
  Open(0xFF000000, false, [&] {
    EXPECT_EQ(dialog->PresetIndex(), 7);
    EXPECT_EQ(Option("color_option_0")->GetBkColor(), layoutColour);
    for (int n = 0; n < kPaletteSwatches; ++n)
      EXPECT_FALSE(Option("color_option_" + std::to_string(n))->IsSelected()) << n;
    Click("closebtn");
  });
}

TEST_F(ColorSelectWndTest, ASelectedCollectedSwatchTakesEveryNewColourAndIsSaved) {
  Open(0xFF000000, false, [&] {
    // An empty swatch is selected but changes neither the colour nor the file.
    const std::string before = testing::ReadFileText(UserFile());
    // Clicking an empty collected swatch selects it without changing the colour or the file.
    Click("collect_color_option_3");
    EXPECT_EQ(dialog->CollectIndex(), 3);
    EXPECT_EQ(dialog->GetColor(), 0xFF000000u);
    EXPECT_EQ(testing::ReadFileText(UserFile()), before);

    for (uint32_t colour : {0xFFFF0000u, 0xFF0099FFu}) {
      PickInField(colour);
      EXPECT_EQ(Option("collect_color_option_3")->GetBkColor(), colour);
      EXPECT_EQ(Section()["palletDialogcollectcoloroption"][3]["color"], PaletteColourText(colour));
      EXPECT_EQ(Section()["palletDialogcollectcoloroption"][3]["UserData"], "1");
    }
    // 0xFF0099FF has green 0x99 = 153, which the green edit shows after the move in the field.
    EXPECT_EQ(Text("color_edit_g"), "153");
    Click("closebtn");
  });
  // Reopened: the swatch shows its colour; a click on it makes it the current colour.
  Open(0xFF000000, false, [&] {
    EXPECT_EQ(Option("collect_color_option_3")->GetBkColor(), 0xFF0099FFu);
    // A collected swatch that was never used shows white.
    EXPECT_EQ(Option("collect_color_option_4")->GetBkColor(), 0xFFFFFFFFu);
    Click("collect_color_option_3");
    EXPECT_EQ(dialog->GetColor(), 0xFF0099FFu);
    EXPECT_EQ(Find("color_show_btn")->GetBkColor(), 0xFF0099FFu);
    Click("okbtn");
  });
  EXPECT_EQ(picked.colour, 0xFF0099FFu);
}

TEST_F(ColorSelectWndTest, RainbowIsOfferedOnlyWhereAvailableAndEndsWithAColourChange) {
  Open(0xFF000000, true, [&] {
    EXPECT_TRUE(Find("7color_layout")->IsVisible());
    Click("7color");
    EXPECT_TRUE(dialog->IsRainbow());
    EXPECT_EQ(Find("color_show_btn")->GetBkImage(), "common/base1.png");
    // A colour change from the field cancels the rainbow choice and clears the preview image;
    // clicking 7color again selects it, and OK then returns rainbow in picked.
    PickInField(0xFF00FF00);
    EXPECT_FALSE(dialog->IsRainbow());
    EXPECT_FALSE(Option("7color")->IsSelected());
    EXPECT_EQ(Find("color_show_btn")->GetBkImage(), "");
    Click("7color");
    Click("okbtn");
  });
  EXPECT_TRUE(picked.rainbow);
}

TEST_F(ColorSelectWndTest, DpiOutsideTheListIsLoggedAndGives96) {
  DebugLogCapture log;
  Open(0xFF000000, false, [&] {
    // 100 is not an accepted DPI: the dialog logs the error and keeps 96, while 144 is accepted
    // and reaches the paint manager's DPI object.
    dialog->SetDpi(100);
    EXPECT_EQ(dialog->GetDpi(), 96);
    EXPECT_TRUE(log.Contains("SET_WND DPI SET ERROR"));
    dialog->SetDpi(144);
    EXPECT_EQ(Pm().GetDPIObj()->GetDPI(), 144);
    Click("closebtn");
  });
}

}  // namespace
}  // namespace korvalen
