// The lighting panel through the main window over the simulated keyboard (and, for the same-mode
// command, the simulated mouse): every control reaches the light setting, the profile file and
// the keyboard's parameter block; the panel enables the groups of the chosen mode; per-key
// painting reaches the colour group written to the keyboard and the profile.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CustomColourRouting.h"
#include "app/DeviceOptionUI.h"
#include "app/MainWnd.h"
#include "common/FileUtils.h"
#include "device/MarovexKeyboardDevice.h"
#include "support/SimulatedMainWindowFixture.h"
#include "ui/LightControlUI.h"
#include "uilib/controls/UIColorPalette.h"
#include "uilib/controls/UICombo.h"
#include "uilib/controls/UIOption.h"
#include "uilib/controls/UISlider.h"
#include "uilib/core/UIBase.h"
#include "uilib/core/UIWindow.h"

namespace korvalen {
namespace {

using namespace DuiLib;

// Entry index of the keyboard in the main window; entry 0 is the mouse, as the same-mode and
// mouse-panel tests show.
constexpr int kKeyboardEntry = 1;
// Parameter block bytes of the light setting.
constexpr size_t kModeByte = 1, kBrightnessByte = 2, kSpeedByte = 3, kDirectionByte = 4,
                 kRainbowByte = 5, kRedByte = 6, kGreenByte = 7, kBlueByte = 8;
// Bytes per custom colour group in the keyboard's page memory; GroupColour reads a key of group g
// at 512·g + 3·LED.
constexpr size_t kGroupPage = 512;

// Runs the main window over the simulated keyboard and mouse; every test starts with the
// keyboard's lighting panel shown, its profile loaded and its lighting thread stopped.
class LightingPanelRoutingTest : public testing::SimulatedMainWindowFixture {
 protected:
  // Both cables are plugged in before the discovery pass so that it finds both devices. The panel
  // is fetched only after the profile has loaded and the lighting page is selected.
  void SetUp() override {
    SimulatedMainWindowFixture::SetUp();
    // A fatal failure in the base setup leaves no usable window, so the rest is skipped.
    if (HasFatalFailure()) return;
    setup->Keyboard().PlugCable();
    setup->Mouse().PlugCable();
    ASSERT_TRUE(window->RunDiscoveryPass());
    host.AdvanceTime(600);
    window->ShowEntry(kKeyboardEntry, true, true);
    keyboard = dynamic_cast<CMarovexKeyboardDevice*>(window->ActiveDevice());
    ASSERT_NE(keyboard, nullptr);
    ASSERT_TRUE(host.PumpUntil([&] { return keyboard->IsProfileLoaded(); }));
    keyboard->StopLightingThread();
    keyboard->SetFunctionPage(1);  // the lighting page, as its tab shows it
    panel = CMainWnd::LightPanelOf(keyboard);
    ASSERT_NE(panel, nullptr);
  }

  // Looks the name up among the keyboard's controls. A missing name fails the test non-fatally and
  // yields null, which every helper below checks before use.
  CControlUI* Control(const std::string& name) {
    CControlUI* c = keyboard->FindSubControl(name);
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
  // Activates the control as a click would and expects the control to accept it.
  void Click(const std::string& name) {
    if (CControlUI* c = Control(name)) {
      EXPECT_TRUE(c->Activate()) << name;
    }
  }
  // Selects by item index, which for the mode combo equals the mode number.
  void Select(const std::string& combo, int index) {
    if (CControlUI* c = Control(combo))
      static_cast<CComboUI*>(c->GetInterface("Combo"))->SelectItem(index);
  }
  void Notify(const std::string& name, const char* type) {
    if (CControlUI* c = Control(name)) window->GetPaintManager().SendNotify(c, type);
  }
  // Sets the slider, then sends the value-changed notification the panel acts on, as the end of a
  // drag would.
  void Slide(const std::string& name, int value) {
    if (CControlUI* c = Control(name)) {
      static_cast<CSliderUI*>(c->GetInterface("Slider"))->SetValue(value);
      window->GetPaintManager().SendNotify(c, DUI_MSGTYPE_VALUECHANGED);
    }
  }
  // Sets the edit's text and commits it through a kill-focus notification, the point at which the
  // panel reads typed values.
  void Type(const std::string& edit, const std::string& text) {
    if (CControlUI* c = Control(edit)) {
      c->SetText(text);
      window->GetPaintManager().SendNotify(c, DUI_MSGTYPE_KILLFOCUS);
    }
  }
  // Selects the colour in the palette and sends the colour-changed notification carrying the same
  // ARGB value.
  void PickPalette(const std::string& name, uint32_t argb) {
    if (CControlUI* c = Control(name)) {
      static_cast<CColorPaletteUI*>(c->GetInterface("ColorPalette"))->SetSelectColor(argb);
      window->GetPaintManager().SendNotify(c, DUI_MSGTYPE_COLORCHANGED, argb);
    }
  }
  // A missing control reads as not selected; Control has already reported it.
  bool Selected(const std::string& name) {
    CControlUI* c = Control(name);
    return c && static_cast<COptionUI*>(c->GetInterface("Option"))->IsSelected();
  }
  bool Enabled(const std::string& name) {
    CControlUI* c = Control(name);
    return c && c->IsEnabled();
  }
  // A copy of the simulated keyboard's parameter block, read fresh on each call.
  std::vector<uint8_t> Params() { return setup->Keyboard().Memory().params; }
  // Reads the current profile file from disk on each call, so it shows only what the keyboard has
  // saved, and returns its first Device entry.
  Json::Value Profile() {
    return LoadJsonFile(keyboard->UserDataFolder() + keyboard->GetCurrentProfileId() +
                        ".Json")["Device"][0];
  }
  // The colour group page the keyboard holds, at the LED of logical key `key`.
  std::vector<uint8_t> GroupColour(int group, int key) {
    const auto tables = keyboard->KeyTables();
    const std::vector<uint8_t> pages = setup->Keyboard().Memory().pages;
    // Example: group 2 at LED 44 starts at 1024 + 132 = 1156, giving the red, green and blue bytes
    // in that order.
    const size_t at = kGroupPage * static_cast<size_t>(group) + 3 * size_t{tables->LedOf(key)};
    // An offset past the page memory returns an empty vector, so the comparison fails instead of
    // reading out of range.
    if (at + 3 > pages.size()) return {};
    return {pages[at], pages[at + 1], pages[at + 2]};
  }

  CMarovexKeyboardDevice* keyboard = nullptr;
  CLightControlUI* panel = nullptr;
};

// The keyboard kind has 31 modes. Hidden entries 0..22 stay in the combo, so the item index equals
// the mode and mode 23 is the first visible one. The speed slider tops out at 4, matching the 4 −
// speed byte below.
TEST_F(LightingPanelRoutingTest, PanelHoldsTheKindsModesAndShowsTheSetting) {
  auto* combo = static_cast<CComboUI*>(Control("light_combo_modeSelect")->GetInterface("Combo"));
  ASSERT_EQ(combo->GetCount(), 31);
  // Hidden entries keep their place: the item index is the mode.
  EXPECT_FALSE(combo->GetItemAt(0)->IsVisible());
  EXPECT_FALSE(combo->GetItemAt(22)->IsVisible());
  EXPECT_TRUE(combo->GetItemAt(23)->IsVisible());
  EXPECT_EQ(combo->GetItemAt(23)->GetText(), "Blink");
  EXPECT_EQ(
      static_cast<CSliderUI*>(Control("deng_speed_slider")->GetInterface("Slider"))->GetMaxValue(),
      4);
  EXPECT_EQ(combo->GetCurSel(), keyboard->WorkingLight().mode);
  EXPECT_EQ(keyboard->GetLightingPanel(), panel);
}

TEST_F(LightingPanelRoutingTest, ChoosingAModeUpdatesControlsAndReachesTheKeyboard) {
  struct Case {
    int mode;
    bool rainbow, colour, brightness, speed, direction;
    const char* leftLabel;
  };
  // Per mode, which groups are enabled and which label the left direction option shows. Mode 12
  // counts direction vertically and 24 clockwise, 28 disables every group, and 4 and 5 offer no
  // direction choice.
  const Case cases[] = {
      {12, false, false, true, true, true, "light_set_down_to_up_text"},
      {1, true, true, true, true, true, "light_set_right_to_left_text"},
      {4, false, false, true, true, false, "light_set_right_to_left_text"},
      {24, true, true, true, true, true, "light_set_clockwise_text"},
      {28, false, false, false, false, false, "light_set_right_to_left_text"},
      {5, true, true, true, true, false, "light_set_right_to_left_text"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    // Each selection is checked in three places: the working light, byte 1 of the parameter block
    // and SelectItem in the saved profile.
    Select("light_combo_modeSelect", c.mode);
    EXPECT_EQ(keyboard->WorkingLight().mode, c.mode);
    EXPECT_EQ(Params().at(kModeByte), c.mode);
    EXPECT_EQ(Profile()["LightInfo"]["SelectItem"].asInt(), c.mode);
    EXPECT_EQ(Enabled("deng_7color_check"), c.rainbow);
    EXPECT_EQ(Enabled("deng_color_layout"), c.colour);
    EXPECT_EQ(Enabled("deng_light_layout"), c.brightness);
    EXPECT_EQ(Enabled("deng_speed_layout"), c.speed);
    EXPECT_EQ(Enabled("deng_fx_layout"), c.direction);
    // The raw text is the label's key, not its displayed string.
    EXPECT_EQ(Control("deng_FXL_check")->GetRawText(), c.leftLabel);
  }
  // Mode 6 offers the same-mode command; mode 5 does not.
  Select("light_combo_modeSelect", 6);
  // Mode 6 shows the same-mode command; mode 5 hides it.
  EXPECT_TRUE(Control("deng_same_mode")->IsVisible());
  Select("light_combo_modeSelect", 5);
  EXPECT_FALSE(Control("deng_same_mode")->IsVisible());
}

TEST_F(LightingPanelRoutingTest, SlidersDirectionAndRainbowReachTheKeyboard) {
  Select("light_combo_modeSelect", 1);
  Slide("deng_light_slider", 2);
  Slide("deng_speed_slider", 3);
  EXPECT_EQ(keyboard->WorkingLight().brightness, 2);
  EXPECT_EQ(keyboard->WorkingLight().speed, 3);
  EXPECT_EQ(Params().at(kBrightnessByte), 2);
  EXPECT_EQ(Params().at(kSpeedByte), 4 - 3);  // the keyboard counts speed the other way

  // Right and left are exclusive options: right writes 0 to the direction byte and Fx 0 to the
  // profile, while left writes 1 and unselects right.
  Click("deng_FXR_check");
  EXPECT_EQ(Params().at(kDirectionByte), 0);
  EXPECT_EQ(Profile()["LightInfo"]["Fx"].asInt(), 0);
  Click("deng_FXL_check");
  EXPECT_EQ(Params().at(kDirectionByte), 1);
  EXPECT_FALSE(Selected("deng_FXR_check"));

  // Rainbow flips from whatever state mode 1 left: byte 5 and multiColor become 1 if it was off,
  // and 0 if it was on.
  const bool rainbow = Selected("deng_7color_check");
  Click("deng_7color_check");
  EXPECT_EQ(Params().at(kRainbowByte), rainbow ? 0 : 1);
  EXPECT_EQ(keyboard->WorkingLight().multiColor, rainbow ? 0 : 1);
}

TEST_F(LightingPanelRoutingTest, ColourEditsSaturateAndShowWhatWasTaken) {
  Select("light_combo_modeSelect", 1);
  struct Case {
    const char* text;
    int value;
  };
  // Typed green values saturate to 0..255: 300 and a thirty-digit number give 255, while empty
  // text and −5 give 0. The edit is rewritten with the value taken, and the palette colour carries
  // it in bits 8..15.
  for (const Case& c : {Case{"300", 255}, Case{"", 0}, Case{"-5", 0}, Case{"77", 77},
                        Case{"123456789012345678901234567890", 255}}) {
    SCOPED_TRACE(c.text);
    Type("deng_edit_G", c.text);
    EXPECT_EQ(keyboard->WorkingLight().green, c.value);
    EXPECT_EQ(Params().at(kGreenByte), c.value);
    EXPECT_EQ(Control("deng_edit_G")->GetText(), std::to_string(c.value));
    EXPECT_EQ(panel->GetPaletteColor() >> 8 & 0xFF, static_cast<uint32_t>(c.value));
  }
}

TEST_F(LightingPanelRoutingTest, PaletteAndSwatchColourEndTheRainbow) {
  Select("light_combo_modeSelect", 1);
  // Rainbow is forced on first so that the pick can be seen turning it off.
  if (!Selected("deng_7color_check")) Click("deng_7color_check");
  ASSERT_EQ(Params().at(kRainbowByte), 1);

  // 0xFF102030 splits into red 0x10, green 0x20 and blue 0x30. The R edit shows red in decimal,
  // 16, and the swatch button keeps the full ARGB value.
  PickPalette("deng_Color_Pallet", 0xFF102030);
  EXPECT_EQ(Params().at(kRainbowByte), 0);
  EXPECT_EQ(Params().at(kRedByte), 0x10);
  EXPECT_EQ(Params().at(kGreenByte), 0x20);
  EXPECT_EQ(Params().at(kBlueByte), 0x30);
  EXPECT_FALSE(Selected("deng_7color_check"));
  EXPECT_EQ(Control("deng_edit_R")->GetText(), "16");
  EXPECT_EQ(Control("deng_colordp_btn")->GetBkColor(), 0xFF102030u);

  Click("deng_7color_check");
  ASSERT_EQ(Params().at(kRainbowByte), 1);
  // A swatch's background colour supplies the bytes: red from bits 16..23, green from 8..15 and
  // blue from 0..7. The pick also saves MultiColor 0 to the profile.
  const uint32_t swatch = Control("color_option_2")->GetBkColor();
  Click("color_option_2");
  EXPECT_EQ(Params().at(kRainbowByte), 0);
  EXPECT_EQ(Params().at(kRedByte), (swatch >> 16) & 0xFF);
  EXPECT_EQ(Params().at(kGreenByte), (swatch >> 8) & 0xFF);
  EXPECT_EQ(Params().at(kBlueByte), swatch & 0xFF);
  EXPECT_EQ(Profile()["LightInfo"]["MultiColor"].asInt(), 0);
}

TEST_F(LightingPanelRoutingTest, TheSwatchButtonOpensThePaletteDialogAndTakesItsColour) {
  Select("light_combo_modeSelect", 1);
  // The dialog is answered as a user would: a typed colour and OK, or the close button.
  std::string edit = "color_edit_g", button = "okbtn";
  uint32_t shown = 0;
  // The modal driver runs when the colour dialog opens. It records the colour the dialog shows,
  // types 200 into the chosen edit, commits it and presses the chosen button. edit and button are
  // captured by reference, so changing them below changes the second run.
  host.SetModalDriver([&](CWindowWnd* w) {
    CPaintManagerUI& pm = static_cast<WindowImplBase*>(w)->GetPaintManager();
    pm.UpdateLayout();
    shown = pm.FindControl("color_show_btn")->GetBkColor();
    pm.FindControl(edit)->SetText("200");
    pm.SendNotify(pm.FindControl(edit), DUI_MSGTYPE_KILLFOCUS);
    pm.FindControl(button)->Activate();
  });
  // The palette pick sets the colour the dialog must open with.
  PickPalette("deng_Color_Pallet", 0xFF102030);
  Click("deng_colordp_btn");
  EXPECT_EQ(shown, 0xFF102030u) << "the dialog opens with the current colour";
  EXPECT_EQ(Params().at(kRedByte), 0x10);
  EXPECT_EQ(Params().at(kGreenByte), 200);
  EXPECT_EQ(Params().at(kBlueByte), 0x30);
  EXPECT_EQ(Control("deng_edit_G")->GetText(), "200");

  edit = "color_edit_b";
  button = "closebtn";
  // Closing after typing 200 into blue leaves blue at 0x30.
  Click("deng_colordp_btn");
  EXPECT_EQ(Params().at(kBlueByte), 0x30) << "a closed dialog changes nothing";
  // Clears the driver so that no later dialog is answered by this lambda.
  host.SetModalDriver(nullptr);
}

TEST_F(LightingPanelRoutingTest, PaintedKeysReachTheGroupOnTheKeyboardAndInTheProfile) {
  // Mode 19 shows the per-key custom group layout; group 2 is chosen and saved as
  // CustomLightModeGroupIndex.
  Select("light_combo_modeSelect", 19);
  ASSERT_TRUE(Control("lightcustom_layout")->IsVisible());
  Select("light_combo_custommodeSelect", 2);
  EXPECT_EQ(keyboard->WorkingLight().customGroup, 2);
  EXPECT_EQ(Profile()["CustomLightMode"]["CustomLightModeGroupIndex"].asInt(), 2);
  PickPalette("deng_Color_Pallet", 0xFF0A0B0C);

  Click("key_44");
  // The LED colour packs red in the low byte, so palette 0xFF0A0B0C (red 0x0A) gives 0x0C0B0A. The
  // same key's colour also lands in group 2 of the profile and on the keyboard page.
  EXPECT_EQ(keyboard->GetLedColor(44) & 0x00FFFFFF, 0x000C0B0Au);  // red in the low byte
  const Json::Value stored = Profile()["CustomLightMode"]["LightColorInfo"][2][44];
  EXPECT_EQ(stored["Red"].asInt(), 0x0A);
  EXPECT_EQ(stored["Blue"].asInt(), 0x0C);
  EXPECT_EQ(GroupColour(2, 44), (std::vector<uint8_t>{0x0A, 0x0B, 0x0C}));

  // The off button zeroes all 170 key entries of the group, both in the profile and on the
  // keyboard.
  Click("custom_off_color_btn");
  const Json::Value cleared = Profile()["CustomLightMode"]["LightColorInfo"][2];
  ASSERT_EQ(cleared.size(), 170u);
  for (const Json::Value& entry : cleared) {
    EXPECT_EQ(entry["Red"].asInt() + entry["Green"].asInt() + entry["Blue"].asInt(), 0);
  }
  EXPECT_EQ(GroupColour(2, 44), (std::vector<uint8_t>{0, 0, 0}));

  // The bright button fills the group with the palette colour, seen here at key 50, which was
  // never clicked.
  Click("custom_bright_color_btn");
  EXPECT_EQ(GroupColour(2, 50), (std::vector<uint8_t>{0x0A, 0x0B, 0x0C}));
}

TEST_F(LightingPanelRoutingTest, KeyClicksOutsideThePerKeyModePaintNothing) {
  // In mode 5 a key click leaves both the LED and the stored custom groups unchanged.
  Select("light_combo_modeSelect", 5);
  const uint32_t before = keyboard->GetLedColor(44);
  const Json::Value stored = Profile()["CustomLightMode"];
  Click("key_44");
  EXPECT_EQ(keyboard->GetLedColor(44), before);
  EXPECT_EQ(Profile()["CustomLightMode"], stored);
  // The end of a drag over the keys changes nothing either.
  Select("light_combo_modeSelect", 19);
  const Json::Value group = Profile()["CustomLightMode"];
  // In mode 19, a click_select_end notification with no keys dragged saves nothing new.
  Notify("device_key_light", "click_select_end");
  EXPECT_EQ(Profile()["CustomLightMode"], group);
}

TEST_F(LightingPanelRoutingTest, ScriptColoursOfTheCurrentGroupTakeThePanelsPath) {
  Select("light_combo_modeSelect", 19);
  Select("light_combo_custommodeSelect", 1);
  // For the current group 1, a script colour reaches both the group page and the LED, whose low
  // byte again holds red.
  ASSERT_TRUE(SetCustomKeyColour(*keyboard, 1, 30, {1, 2, 3}));
  EXPECT_EQ(GroupColour(1, 30), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(keyboard->GetLedColor(30) & 0x00FFFFFF, 0x00030201u);
  // Another group is only stored: the keyboard keeps showing the current one.
  const std::vector<uint8_t> pages = setup->Keyboard().Memory().pages;
  // Group 3 is not current, so the keyboard pages stay byte for byte the same while its stored
  // colours change and then clear to zero.
  ASSERT_TRUE(SetAllCustomKeyColours(*keyboard, 3, {9, 9, 9}));
  EXPECT_EQ(setup->Keyboard().Memory().pages, pages);
  EXPECT_EQ(CustomKeyColours(*keyboard, 3).at(100).green, 9);
  ASSERT_TRUE(ClearCustomKeyColours(*keyboard, 3));
  EXPECT_EQ(CustomKeyColours(*keyboard, 3).at(100).green, 0);
  // Painting with no group chosen changes the frame and the keyboard but stores nothing.
  const Json::Value stored = Profile()["CustomLightMode"];
  // Group −1 paints key 31 on the current group's page (group 1) but writes nothing to the
  // profile.
  ASSERT_TRUE(PaintCustomColours(*keyboard, {31}, {4, 5, 6}, -1, true));
  EXPECT_EQ(GroupColour(1, 31), (std::vector<uint8_t>{4, 5, 6}));
  EXPECT_EQ(Profile()["CustomLightMode"], stored);
  // Group 5 and key 170, one past the 170 stored keys, are refused.
  EXPECT_FALSE(SetCustomKeyColour(*keyboard, 5, 30, {1, 2, 3}));
  EXPECT_FALSE(SetCustomKeyColour(*keyboard, 1, 170, {1, 2, 3}));
}

TEST_F(LightingPanelRoutingTest, MusicColoursSwitchBetweenForegroundAndBackground) {
  // Mode 29 is the music mode; its sub-mode layout and its foreground/background choice appear.
  Select("light_combo_modeSelect", 29);
  ASSERT_TRUE(Control("light_combo_AudiomodeSelectLayout")->IsVisible());
  // A loaded profile edits the foreground.
  EXPECT_TRUE(Selected("audio_FgColor_check"));
  EXPECT_TRUE(Enabled("deng_7audiocolor_check"));

  // Seven-colour is forced on so that the foreground pick can be seen clearing it.
  if (!Selected("deng_7audiocolor_check")) Click("deng_7audiocolor_check");
  PickPalette("deng_audioColor_Pallet", 0xFF405060);
  AudioLightSetting s = keyboard->Profile().GetAudioLightInfo();
  EXPECT_EQ(s.fgRed, 0x40);
  EXPECT_EQ(s.sevenColor, 0);

  // Editing the background: a picked colour leaves the seven-colour flag alone.
  Click("deng_7audiocolor_check");
  ASSERT_EQ(keyboard->Profile().GetAudioLightInfo().sevenColor, 1);
  Click("audio_BkColor_check");
  PickPalette("deng_audioColor_Pallet", 0xFF010203);
  EXPECT_EQ(keyboard->Profile().GetAudioLightInfo().bkRed, 1);
  EXPECT_EQ(keyboard->Profile().GetAudioLightInfo().fgRed, 0x40);
  EXPECT_EQ(keyboard->Profile().GetAudioLightInfo().sevenColor, 1);
  EXPECT_TRUE(Selected("audio_BkColor_check"));
  EXPECT_FALSE(Selected("audio_FgColor_check"));
  EXPECT_FALSE(Enabled("deng_7audiocolor_check"));
  // Background edits saturate like the main ones: 300 is stored and shown as 255.
  Type("deng_audioedit_B", "300");
  EXPECT_EQ(keyboard->Profile().GetAudioLightInfo().bkBlue, 255);
  EXPECT_EQ(Control("deng_audioedit_B")->GetText(), "255");

  // Audio sub-mode 3 disables the colour group; sub-mode 1 enables it and is saved as audioMode.
  Select("light_combo_audiomodeSelect", 3);
  EXPECT_FALSE(Enabled("light_audiocolor_layout"));
  Select("light_combo_audiomodeSelect", 1);
  EXPECT_TRUE(Enabled("light_audiocolor_layout"));
  EXPECT_EQ(keyboard->Profile().GetAudioLightInfo().audioMode, 1);
}

TEST_F(LightingPanelRoutingTest, SameModeCarriesTheEffectToTheMouse) {
  // Keyboard mode 6 with the same-mode command puts the mouse in mode 3 and suspends the
  // keyboard's lighting until its next edit.
  Select("light_combo_modeSelect", 6);
  Click("deng_same_mode");
  CMarovexUSBDevice* mouse = window->Entries().at(0)->GetDevice();
  ASSERT_NE(mouse, keyboard);
  EXPECT_EQ(mouse->CurrentLightParams().mode, 3);
  // Editing the keyboard again takes it out of the synchronised effect.
  EXPECT_TRUE(keyboard->CommandChannel().IsLightingSuspended());
  // A brightness change on the keyboard ends the suspension.
  Slide("deng_light_slider", 1);
  EXPECT_FALSE(keyboard->CommandChannel().IsLightingSuspended());
}

TEST_F(LightingPanelRoutingTest, MousePanelOffersTheMousesModes) {
  // Entry 0 shows the mouse and its own panel, which lists the mouse kind's 10 modes.
  window->ShowEntry(0, true, true);
  CMarovexUSBDevice* mouse = window->ActiveDevice();
  ASSERT_NE(mouse, keyboard);
  CLightControlUI* mousePanel = CMainWnd::LightPanelOf(mouse);
  ASSERT_NE(mousePanel, nullptr);
  auto* combo = static_cast<CComboUI*>(
      mouse->FindSubControl("light_combo_modeSelect")->GetInterface("Combo"));
  ASSERT_EQ(combo->GetCount(), 10);
  combo->SelectItem(3);
  EXPECT_EQ(mouse->CurrentLightParams().mode, 3);
  // In mouse mode 3, rainbow is disabled while the colour group stays enabled.
  EXPECT_FALSE(mouse->FindSubControl("deng_7color_check")->IsEnabled());
  EXPECT_TRUE(mouse->FindSubControl("deng_color_layout")->IsEnabled());
  EXPECT_TRUE(mouse->FindSubControl("deng_same_mode")->IsVisible());
  // The keyboard's own groups stay hidden on the mouse.
  EXPECT_FALSE(mouse->FindSubControl("lightcustom_layout")->IsVisible());
  // Key clicks on the mouse paint nothing.
  const uint32_t before = mouse->GetLedColor(0);
  mouse->FindSubControl("key_0")->Activate();
  EXPECT_EQ(mouse->GetLedColor(0), before);
}

TEST_F(LightingPanelRoutingTest, PanelFollowsChangesMadeElsewhere) {
  // The parameters are changed without going through the panel, and the window is told the device
  // changed. The panel then shows mode 12, red 200 and mode 12's down-to-up label, as in the mode
  // table above.
  LightParams p = keyboard->CurrentLightParams();
  p.mode = 12;
  p.red = 200;
  keyboard->StoreLightParams(p);
  window->NotifyDeviceChanged(keyboard);
  EXPECT_EQ(panel->GetModeIndex(), 12);
  EXPECT_EQ(Control("deng_edit_R")->GetText(), "200");
  EXPECT_EQ(Control("deng_FXL_check")->GetRawText(), "light_set_down_to_up_text");
}

}  // namespace
}  // namespace korvalen
