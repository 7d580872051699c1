// The headset through the main window over the simulated headset and the recording fake of its
// configuration library: every library call each panel action makes, what reaches the profile,
// the custom equaliser curves across a restart, which settings the panels say reach the headset,
// and the exact LED reports of a frame.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/DeviceApi.h"
#include "app/HeadsetRouting.h"
#include "app/MainWnd.h"
#include "common/FileUtils.h"
#include "device/DeviceType.h"
#include "device/MarovexHS6533Device.h"
#include "support/FakeConfControl.h"
#include "support/SimulatedMainWindowFixture.h"
#include "ui/MagicControlUI.h"
#include "ui/Voice6533ControlUI.h"
#include "uilib/controls/UICombo.h"
#include "uilib/controls/UIOption.h"
#include "uilib/controls/UISlider.h"
#include "uilib/core/UIBase.h"
#include "uilib/host/headless/HeadlessHost.h"

namespace korvalen {
namespace {

using namespace DuiLib;
using Calls = std::vector<std::string>;

// BeforeCreate installs the recording fake before the main window exists, so the library the
// headset loads on connect is the fake. Start plugs the simulated headset, shows its entry, finds
// the two panels, and answers every modal box by keeping its text and clicking confirm.
class HeadsetPanelTest : public testing::SimulatedMainWindowFixture {
 protected:
  void BeforeCreate() override {
    ASSERT_TRUE(fake.Loaded());
    fake.Install();
  }

  void Start() {
    setup->Headset().Plug();
    ASSERT_TRUE(window->RunDiscoveryPass());
    host.AdvanceTime(600);
    int entry = -1;
    // If more than one entry is a headset, the last one is shown.
    for (size_t i = 0; i < window->Entries().size(); ++i)
      if (window->Entries()[i]->GetDevice()->GetDeviceType() == DeviceType::Headset)
        entry = static_cast<int>(i);
    ASSERT_GE(entry, 0);
    window->ShowEntry(entry, true, true);
    headset = ActiveHeadset(*window);
    ASSERT_NE(headset, nullptr);
    ASSERT_TRUE(headset->IsProfileLoaded());
    voice = static_cast<CVoice6533ControlUI*>(
        headset->FindSubControl("Voice6533ControlItem")->GetInterface("Voice6533Control"));
    magic = static_cast<CMagicControlUI*>(
        headset->FindSubControl("MagicControlItem")->GetInterface("MagicControl"));
    ASSERT_NE(voice, nullptr);
    ASSERT_NE(magic, nullptr);
    // Each modal box is laid out, its MessageText is kept in boxes, and it is closed through its
    // confirm button. A test can therefore count refusals.
    host.SetModalDriver([this](CWindowWnd* w) {
      CPaintManagerUI& pm = static_cast<WindowImplBase*>(w)->GetPaintManager();
      pm.UpdateLayout();
      boxes.push_back(std::string(pm.FindControl("MessageText")->GetRawText()));
      RECT rc = pm.FindControl("confirm_btn")->GetPos();
      host.WindowOf(w)->Click((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    });
  }

  // The program closes and starts again with the same user folder.
  void Restart() {
    // The old window is destroyed and the headset unplugged first, so Start can plug it again and
    // the new window discovers it afresh, reading its profile and curves from the same user
    // folder.
    window->DestroyWindow();
    window.reset();
    setup->Headset().Unplug();
    window = std::make_unique<CMainWnd>(nullptr);
    // Workers are off and sleeps return at once, so the new window runs no background threads and
    // never waits in real time.
    window->SetWorkersEnabled(false);
    window->SetSleepFunction([](int) {});
    ASSERT_TRUE(window->Create(nullptr, "KORVALEN", WS_POPUP | WS_VISIBLE, 0, 0, 0,
                               CMainWnd::kWidth, CMainWnd::kHeight));
    Start();
  }

  CControlUI* Control(const std::string& name) {
    CControlUI* c = headset->FindSubControl(name);
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
  COptionUI* Option(const std::string& name) {
    CControlUI* c = Control(name);
    return c ? static_cast<COptionUI*>(c->GetInterface("Option")) : nullptr;
  }
  // What the user does.
  void Pick(const std::string& name) {
    Show(name);
    EXPECT_TRUE(Option(name)->Activate()) << name;
  }
  // The tab that holds a control: the audio page (6) or the voice changer page (7).
  void Show(const std::string& name) {
    // Names starting with "magic" live on page 7 and all other controls on page 6, so a control's
    // page is shown before it is activated.
    headset->SetFunctionPage(name.rfind("magic", 0) == 0 ? 7 : 6);
  }
  void Slide(const std::string& name, int value) {
    auto* slider = static_cast<CSliderUI*>(Control(name)->GetInterface("Slider"));
    slider->SetValue(value);
    // Setting the value alone sends nothing; the VALUECHANGED notify is what makes the panel act
    // on it.
    window->GetPaintManager().SendNotify(slider, DUI_MSGTYPE_VALUECHANGED);
  }
  void Choose(int item) {
    auto* combo = static_cast<CComboUI*>(Control("custom_eq_name_combo")->GetInterface("Combo"));
    combo->SelectItem(item, false, true);
  }
  void Click(const std::string& name) {
    Show(name);
    EXPECT_TRUE(Control(name)->Activate()) << name;
  }
  void SaveCurve(const std::string& name) {
    // The save button takes the text in the name field; an empty name overwrites the selected
    // curve instead of adding one.
    voice->SetNameEditText(name);
    Click("hs_EQ_btn_save");
  }
  void Bands(const std::vector<int>& values) {
    for (size_t i = 0; i < values.size(); ++i)
      Slide("6533_eq_hz_slider_" + std::to_string(i), values[i]);
  }
  std::vector<int> Sliders() {
    std::vector<int> v;
    for (int i = 0; i < 10; ++i) v.push_back(voice->BandSlider(i));
    return v;
  }
  // Settings are read back from the profile file on disk, so each check shows what was actually
  // written.
  HeadsetSystemSettings Saved() {
    return HeadsetSystemSettings::FromJson(SavedRoot()["Device"][0]["SystemSetStages"]);
  }
  Json::Value SavedRoot() {
    // The profile path is the headset's user data folder plus the current profile id plus ".Json".
    return LoadJsonFile(headset->UserDataFolder() + headset->GetCurrentProfileId() + ".Json");
  }

  testing::FakeConf fake;
  CMarovexHS6533Device* headset = nullptr;
  CVoice6533ControlUI* voice = nullptr;
  CMagicControlUI* magic = nullptr;
  std::vector<std::string> boxes;
};

// Builds the expected calls for applying a curve: enable the playback equaliser, then one write
// per band, numbered from 1. For example, gains {7, 14} give "write EQ_Slider1 P 7" and "write
// EQ_Slider2 P 14".
Calls EqWrites(const std::vector<int>& gains) {
  Calls calls{"write Enable_EQ_GFX P 1"};
  for (size_t i = 0; i < gains.size(); ++i)
    calls.push_back("write EQ_Slider" + std::to_string(i + 1) + " P " + std::to_string(gains[i]));
  return calls;
}

TEST_F(HeadsetPanelTest, ConnectStartsTheLibraryWritesItsDefaultsAndReadsItsState) {
  fake.SetValue("C", "MuteControl", "1");
  fake.SetValue("C", "VolumeScalarControl", "0.42");
  fake.SetValue("C", "GetAAMaxVol", "0");
  fake.SetValue("C", "AAVolumeScalarControl", "0.3");
  fake.SetValue("C", "MagicVoice_Selection", "3");
  Start();
  const Calls calls = fake.Calls();
  // Connecting starts with init, the device list, counts and lookups for both flows and both
  // feature reads. Then come four read-then-write pairs that set defaults.
  const Calls start = {"ConfLibInit",
                       "CreateDeviceList",
                       "GetDeviceCount 0",
                       "GetDeviceCount 0",
                       "GetDeviceById 0 0",
                       "GetDeviceCount 1",
                       "GetDeviceById 1 0",
                       "read GetSupportFeature C",
                       "read GetSupportFeature P",
                       "read VirtualSurroundEffectControl P p=4,-1,0",
                       "write VirtualSurroundEffectControl P 0 p=4,-1,0",
                       "read Enable_ENC_LFX C",
                       "write Enable_ENC_LFX C 0",
                       "read VolumeControl C ch=-1",
                       "write VolumeControl C 0 ch=-1",
                       "read Enable_EQ_GFX P",
                       "write Enable_EQ_GFX P 0"};
  ASSERT_GE(calls.size(), start.size());
  // Only this prefix is fixed; the calls after it are checked by search.
  EXPECT_EQ(Calls(calls.begin(), calls.begin() + long(start.size())), start);
  // The values the library held were kept; only the missing ones got their defaults.
  for (const char* kept : {"write MuteControl", "write VolumeScalarControl",
                           "write AAVolumeScalarControl", "write MagicVoice_Selection"})
    for (const std::string& c : calls) EXPECT_NE(c.rfind(kept, 0), 0u) << c;
  EXPECT_NE(std::find(calls.begin(), calls.end(), "write EQ_Slider10 P 0"), calls.end());
  EXPECT_NE(std::find(calls.begin(), calls.end(), "write Enable_MAGICVOICE C 0"), calls.end());
  // The library's state overrides the profile's.
  EXPECT_TRUE(headset->MicMuted());
  // Mute 1 in the library becomes micInSelect 0, 0.42 becomes 42 and 0.3 becomes 30. Selection 3
  // becomes magicType 4, because the library index is one less than the panel's.
  EXPECT_EQ(headset->Settings().micInSelect, 0);
  EXPECT_EQ(headset->Settings().micInValue, 42);
  EXPECT_EQ(headset->Settings().micMonitorValue, 30);
  EXPECT_EQ(headset->Settings().magicType, 4);
  EXPECT_FALSE(Option("6533_MicIn_option")->IsSelected());
  EXPECT_EQ(magic->SelectedMagicOption(), 4);
}

// The library keeps levels as fractions: read back they round to the slider value that was set
// (0.57 is 0.5699999 as a float; truncating it lost a step).
TEST_F(HeadsetPanelTest, LevelsReadFromTheLibraryRoundToTheSliderStep) {
  fake.SetValue("C", "VolumeScalarControl", "0.57");
  fake.SetValue("C", "GetAAMaxVol", "0");
  fake.SetValue("C", "AAVolumeScalarControl", "1.7");
  Start();
  EXPECT_EQ(headset->Settings().micInValue, 57);
  EXPECT_EQ(headset->Settings().micMonitorValue, 100) << "a value past 1 is the top of the slider";
}

TEST_F(HeadsetPanelTest, MicrophoneSideToneAndVoiceChangerCallsAndSettings) {
  Start();
  fake.TakeCalls();
  struct Case {
    std::function<void()> act;
    Calls calls;
  };
  Slide("6533_MicIn_slider", 55);
  // Slider value 55 is written as 0.55 on all channels (ch=-1); the side-tone write below uses
  // ch=0.
  EXPECT_EQ(fake.TakeCalls(), Calls{"write VolumeScalarControl C 0.55 ch=-1"});
  EXPECT_EQ(Saved().micInValue, 55);

  const bool micOn = Option("6533_MicIn_option")->IsSelected();
  Pick("6533_MicIn_option");
  // The option toggles: turning the microphone off from on writes mute 1, and micInSelect stores
  // the new state.
  EXPECT_EQ(fake.TakeCalls(), Calls{std::string("write MuteControl C ") + (micOn ? "1" : "0")});
  EXPECT_EQ(Saved().micInSelect, micOn ? 0 : 1);

  Slide("6533_MicMoniter_slider", 20);
  EXPECT_EQ(fake.TakeCalls(), Calls{"write AAVolumeScalarControl C 0.2 ch=0"});
  EXPECT_EQ(Saved().micMonitorValue, 20);

  const bool monitorOn = Option("6533_MicMoniter_option")->IsSelected();
  Pick("6533_MicMoniter_option");
  EXPECT_EQ(fake.TakeCalls(),
            Calls{std::string("write AAMuteControl C ") + (monitorOn ? "1" : "0")});
  EXPECT_EQ(Saved().micMonitorSelect, monitorOn ? 0 : 1);

  ASSERT_FALSE(Option("magic_enable_option")->IsSelected());
  Pick("magic_enable_option");
  // Turning the voice changer on also turns mic echo off in the same action.
  EXPECT_EQ(fake.TakeCalls(), (Calls{"write Enable_MAGICVOICE C 1", "write Enable_MICECHO C 0"}));
  EXPECT_EQ(Saved().magicEnable, 1);
  EXPECT_TRUE(Control("magic_option_layout")->IsEnabled());

  Pick("magic_option_2");
  EXPECT_EQ(fake.TakeCalls(), Calls{"write MagicVoice_Selection C 1"});
  EXPECT_EQ(Saved().magicType, 2);

  Pick("magic_enable_option");
  EXPECT_EQ(fake.TakeCalls(), Calls{"write Enable_MAGICVOICE C 0"});
  EXPECT_FALSE(Control("magic_option_layout")->IsEnabled());
}

TEST_F(HeadsetPanelTest, AFailedWriteKeepsTheStoredSettingButThePanelKeepsTheChange) {
  Start();
  Slide("6533_MicIn_slider", 40);
  fake.Fail("VolumeScalarControl");
  Slide("6533_MicIn_slider", 90);
  // The failed write left 40 stored, while the slider still shows 90.
  EXPECT_EQ(Saved().micInValue, 40);
  EXPECT_EQ(
      static_cast<CSliderUI*>(Control("6533_MicIn_slider")->GetInterface("Slider"))->GetValue(),
      90);
}

TEST_F(HeadsetPanelTest, PresetsWriteTheirGainsAndTheProfile) {
  Start();
  fake.TakeCalls();
  Pick("6533_eq_option_6");
  // These are preset 6's gains. They are written to the library, shown on the sliders and stored
  // as EQHzValueInfo[6] in the profile.
  const std::vector<int> six = {7, 14, -13, -6, -1, 8, 13, 7, 2, 6};
  EXPECT_EQ(fake.TakeCalls(), EqWrites(six));
  EXPECT_EQ(Sliders(), six);
  EXPECT_EQ(Saved().eqType, 6);
  EXPECT_EQ(voice->SelectedEqOption(), 6);
  EXPECT_FALSE(voice->IsCustomLayoutEnabled());
  const Json::Value root = SavedRoot();
  const Json::Value& curve = root["Device"][0]["EQHzValueInfo"][6];
  ASSERT_EQ(curve.size(), 10u);
  EXPECT_EQ(curve[2]["value"].asInt(), -13);

  // A band moved while preset 6 is shown switches to the custom curve, none selected, unsaved.
  Slide("6533_eq_hz_slider_3", 5);
  EXPECT_EQ(fake.TakeCalls(), Calls{"write EQ_Slider4 P 5"});
  // 13 is the custom option; -1 means no curve is selected.
  EXPECT_EQ(voice->SelectedEqOption(), 13);
  EXPECT_TRUE(voice->IsCustomLayoutEnabled());
  EXPECT_EQ(voice->SelectedCustomName(), -1);
  EXPECT_EQ(Saved().eqType, 6) << "moving a band saves nothing";
}

TEST_F(HeadsetPanelTest, CustomCurvesAreSavedSelectedAndSurviveARestart) {
  Start();
  Pick("6533_eq_option_13");
  Bands({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  SaveCurve("Mine");
  Bands({-1, -2, -3, -4, -5, -6, -7, -8, -9, -10});
  SaveCurve("Second");
  EXPECT_EQ(voice->CustomNames(), (std::vector<std::string>{"Mine", "Second"}));
  EXPECT_EQ(voice->SelectedCustomName(), 1);
  fake.TakeCalls();
  Choose(0);
  EXPECT_EQ(fake.TakeCalls(), EqWrites({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  EXPECT_EQ(Saved().customEqSelectIndex, 0);
  EXPECT_EQ(voice->NameEditText(), "");

  Restart();
  EXPECT_EQ(voice->CustomNames(), (std::vector<std::string>{"Mine", "Second"}));
  EXPECT_EQ(voice->SelectedEqOption(), 13);
  EXPECT_EQ(voice->SelectedCustomName(), 0);
  EXPECT_EQ(Sliders(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  Choose(1);
  EXPECT_EQ(Sliders(), (std::vector<int>{-1, -2, -3, -4, -5, -6, -7, -8, -9, -10}));
}

TEST_F(HeadsetPanelTest, SavingRefusesDuplicatesAndThe21stCurveAndOverwritesWithAnEmptyName) {
  Start();
  Pick("6533_eq_option_13");
  SaveCurve("");
  EXPECT_TRUE(voice->CustomNames().empty()) << "an empty name with nothing selected";
  // The empty-name save added nothing, so these 19 saves leave 19 curves.
  for (int i = 0; i < 19; ++i) SaveCurve("curve " + std::to_string(i));
  EXPECT_EQ(headset->SaveCustomEq("CURVE 3"), 0);
  // The name differs from an existing "curve 3" only in case. It is refused with a box and no
  // curve is added.
  SaveCurve("Curve 3");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "message_text_5");
  EXPECT_EQ(voice->CustomNames().size(), 19u);
  SaveCurve("curve 19");
  EXPECT_EQ(voice->CustomNames().size(), 20u);
  SaveCurve("one more");
  // The 21st curve is refused without a box: boxes still holds one entry.
  EXPECT_EQ(voice->CustomNames().size(), 20u);
  EXPECT_EQ(boxes.size(), 1u) << "the 21st is refused without a message";

  // An empty name overwrites the selected curve with the sliders.
  Choose(4);
  ASSERT_NE(Sliders(), std::vector<int>(10, 3));
  Bands({3, 3, 3, 3, 3, 3, 3, 3, 3, 3});
  EXPECT_EQ(voice->SelectedCustomName(), 4) << "moving a band of the custom curve keeps it";
  SaveCurve("");
  Choose(5);
  ASSERT_NE(Sliders(), std::vector<int>(10, 3));
  Choose(4);
  EXPECT_EQ(Sliders(), std::vector<int>(10, 3));
  EXPECT_EQ(voice->CustomNames().size(), 20u);
}

TEST_F(HeadsetPanelTest, DeletingCurveZeroOfThreeMovesTheOthersWithTheirGains) {
  Start();
  Pick("6533_eq_option_13");
  for (int c = 0; c < 3; ++c) {
    Bands(std::vector<int>(10, c + 1));
    SaveCurve("c" + std::to_string(c));
  }
  Choose(0);
  fake.TakeCalls();
  Click("hs_EQ_btn_delete");
  EXPECT_TRUE(fake.TakeCalls().empty()) << "deleting writes nothing to the library";
  EXPECT_EQ(voice->CustomNames(), (std::vector<std::string>{"c1", "c2"}));
  EXPECT_EQ(voice->SelectedCustomName(), 0);
  // The selection stays at index 0, which now holds c1 and its gains of 2.
  EXPECT_EQ(Sliders(), std::vector<int>(10, 2));
  Choose(1);
  EXPECT_EQ(Sliders(), std::vector<int>(10, 3));
  const Json::Value names = SavedRoot()["Device"][0]["CustomEQNameInfo"];
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[0]["Name"].asString(), "c1");
}

// The only curve deleted stays deleted after a restart: the empty name list is written.
TEST_F(HeadsetPanelTest, DeletingTheOnlyCurveReturnsToPresetOneAndStaysDeleted) {
  Start();
  Pick("6533_eq_option_13");
  Bands(std::vector<int>(10, 4));
  SaveCurve("Only");
  Click("hs_EQ_btn_delete");
  EXPECT_TRUE(voice->CustomNames().empty());
  EXPECT_EQ(voice->SelectedEqOption(), 1);
  EXPECT_FALSE(voice->IsCustomLayoutEnabled());
  EXPECT_EQ(Saved().eqType, 1);
  // The emptied name list is written out, so a restart cannot bring the deleted curve back.
  EXPECT_EQ(SavedRoot()["Device"][0]["CustomEQNameInfo"].size(), 0u);
  Restart();
  EXPECT_TRUE(voice->CustomNames().empty());
  EXPECT_TRUE(headset->CustomEqNames().empty());
}

TEST_F(HeadsetPanelTest, OutOfRangeChoicesChangeNothing) {
  Start();
  fake.TakeCalls();
  const HeadsetSystemSettings before = headset->Settings();
  // Each call is outside the valid range: presets 0 and 14, bands 10 and -1, a custom curve when
  // none exist, and voice 5. None may reach the library or change the settings.
  headset->SelectEqPreset(0);
  headset->SelectEqPreset(14);
  headset->SetEqBand(10, 3);
  headset->SetEqBand(-1, 3);
  headset->SelectCustomEq(0);  // no curves yet
  headset->SelectMagicVoice(5);
  headset->DeleteCustomEq();
  EXPECT_TRUE(fake.TakeCalls().empty());
  EXPECT_EQ(headset->Settings(), before);
}

TEST_F(HeadsetPanelTest, PanelsSayWhatStaysInTheProgram) {
  fake.SetValue("C", "GetHardwarePath", "3");  // microphone and side-tone reach the headset
  Start();
  headset->SetFunctionPage(6);
  // With microphone and side-tone reaching the headset, only the equaliser line and the voice
  // changer line are shown.
  EXPECT_TRUE(voice->IsLineShown("6533_path_eq_label"));
  EXPECT_FALSE(voice->IsLineShown("6533_path_mic_label"));
  EXPECT_FALSE(voice->IsLineShown("6533_path_monitor_label"));
  EXPECT_FALSE(voice->IsLineShown("6533_path_library_label"));
  headset->SetFunctionPage(7);
  EXPECT_TRUE(magic->IsPathLineShown());
}

TEST_F(HeadsetPanelTest, WithoutAHeadsetCardNothingReachesItAndThePanelSaysSo) {
  fake.SetDevices(kConfFlowPlayback, {});
  Start();
  headset->SetFunctionPage(6);
  EXPECT_TRUE(voice->IsLineShown("6533_path_library_label"));
  EXPECT_FALSE(voice->IsLineShown("6533_path_eq_label"));
  headset->SetFunctionPage(7);
  EXPECT_TRUE(magic->IsPathLineShown());
  const int before = Saved().micInValue;
  // Picks a value different from the stored one, so a change would show.
  Slide("6533_MicIn_slider", before == 30 ? 31 : 30);
  EXPECT_EQ(Saved().micInValue, before) << "nothing took the change";
  CDeviceApi api(*window);
  EXPECT_EQ(api.SetHeadsetSettings(ApiFamily::Headset, {{"mic-level", "10"}}).error,
            DeviceApiError::WriteFailed);
  EXPECT_EQ(api.GetHeadsetSettings(ApiFamily::Headset).value["library"], "no-device");
  // The equaliser is the profile's own.
  Pick("6533_eq_option_2");
  EXPECT_EQ(Saved().eqType, 2);
}

TEST_F(HeadsetPanelTest, ALibraryThatDoesNotSaySaysNothing) {
  Start();
  // With no GetHardwarePath value set, no path line is shown.
  EXPECT_FALSE(voice->IsLineShown("6533_path_eq_label"));
  EXPECT_FALSE(voice->IsLineShown("6533_path_library_label"));
  EXPECT_FALSE(magic->IsPathLineShown());
}

TEST_F(HeadsetPanelTest, LedFramesGoAsTwelveReportsAndThenOnlyTheChangedOnes) {
  Start();
  // The frames here are set by hand on a clock of the test's own: no lighting thread draws.
  headset->StopLightingThread();
  uint32_t now = 1000;
  // The frame sender takes its time from now, so the refresh below is reached by adding to it.
  headset->SetTickSource([&] { return now; });
  headset->SetLightingOutputEnabled(true);
  for (int led = 0; led < 13; ++led) {
    // Red 10 × led, green 250, blue 128, alpha 255 (or 128 for LED 12).
    const uint32_t alpha = led == 12 ? 128 : 255;
    // Packed as alpha in bits 24–31, blue in 16–23, green in 8–15 and red in 0–7. For LED 12, red
    // is 120 and alpha is 128.
    headset->GetLedFrame().Set(led, alpha << 24 | 128u << 16 | 250u << 8 | uint32_t(10 * led));
  }
  setup->Headset().Product().ClearRecorded();
  headset->SendLightFrame();
  const auto reports = setup->Headset().Product().Received();
  ASSERT_EQ(reports.size(), 12u);
  auto report = [](uint8_t bank, uint8_t which, std::vector<uint8_t> data) {
    std::vector<uint8_t> r(17, 0);
    // Each report is 17 bytes: 0xFF, the bank, the colour-and-half byte, a zero byte, then up to
    // seven LED values from byte 4.
    r[0] = 0xFF;
    r[1] = bank;
    r[2] = which;
    std::copy(data.begin(), data.end(), r.begin() + 4);
    return r;
  };
  // channel × alpha / 256, at most 247.
  const std::vector<uint8_t> redLow = {0, 9, 19, 29, 39, 49, 59};
  const std::vector<uint8_t> redHigh = {69, 79, 89, 99, 109, 60};
  const std::vector<uint8_t> greenLow(7, 247);
  const std::vector<uint8_t> greenHigh = {247, 247, 247, 247, 247, 125};
  const std::vector<uint8_t> blueLow(7, 127);
  const std::vector<uint8_t> blueHigh = {127, 127, 127, 127, 127, 64};
  // For each colour in turn (red, green, blue), bank 0x22 gets LEDs 0–6 and then 7–12, and bank
  // 0x44 gets the same values.
  const std::vector<std::vector<uint8_t>> expected = {
      report(0x22, 0xAA, redLow),   report(0x22, 0xAD, redHigh),   report(0x44, 0xAA, redLow),
      report(0x44, 0xAD, redHigh),  report(0x22, 0xAB, greenLow),  report(0x22, 0xAE, greenHigh),
      report(0x44, 0xAB, greenLow), report(0x44, 0xAE, greenHigh), report(0x22, 0xAC, blueLow),
      report(0x22, 0xAF, blueHigh), report(0x44, 0xAC, blueLow),   report(0x44, 0xAF, blueHigh)};
  EXPECT_EQ(reports, expected);
  // An unchanged frame does not go again at once.
  setup->Headset().Product().ClearRecorded();
  headset->SendLightFrame();
  EXPECT_TRUE(setup->Headset().Product().Received().empty());
  EXPECT_EQ(setup->Headset().Leds().colour[1][0][12], 60);

  // Only the reports that changed go: LED 3's green is in the first half's green reports.
  headset->GetLedFrame().Set(3, 255u << 24 | 128u << 16 | 100u << 8 | 30u);
  headset->SendLightFrame();
  auto greenLowNow = greenLow;
  // LED 3's new green is 100×255/256 = 99.6, which becomes 99; both banks' low green reports go
  // again.
  greenLowNow[3] = 99;
  EXPECT_EQ(setup->Headset().Product().Received(),
            (std::vector<std::vector<uint8_t>>{report(0x22, 0xAB, greenLowNow),
                                               report(0x44, 0xAB, greenLowNow)}));
  EXPECT_EQ(setup->Headset().Leds().colour[1][1][3], 99);
  // The refresh sends the whole frame again.
  now += CMarovexUSBDevice::kFrameRefreshMs;
  setup->Headset().Product().ClearRecorded();
  headset->SendLightFrame();
  EXPECT_EQ(setup->Headset().Product().Received().size(), 12u);
}

// The session bus takes the panel's code path: the same library calls, the same profile.
TEST_F(HeadsetPanelTest, TheBusSetsWhatThePanelSets) {
  Start();
  CDeviceApi api(*window);
  fake.TakeCalls();
  DeviceApiStatus status = api.SetHeadsetSettings(
      ApiFamily::Headset,
      {{"mic-level", "30"}, {"mic-mute", "on"}, {"sidetone", "70"}, {"eq", "3"}, {"voice", "2"}});
  ASSERT_TRUE(status.ok()) << status.message;
  // The bus writes mic level, mute, side-tone, preset 3's gains and the voice changer in that
  // order. Voice 2 writes selection 1, as the panel does.
  Calls expected = {"write VolumeScalarControl C 0.3 ch=-1", "write MuteControl C 1",
                    "write AAVolumeScalarControl C 0.7 ch=0"};
  for (const std::string& c : EqWrites({10, 4, 0, -3, -4, -3, -2, -1, 0, 0})) expected.push_back(c);
  for (const char* c : {"write Enable_MAGICVOICE C 1", "write Enable_MICECHO C 0",
                        "write MagicVoice_Selection C 1"})
    expected.push_back(c);
  EXPECT_EQ(fake.TakeCalls(), expected);
  const HeadsetSystemSettings saved = Saved();
  EXPECT_EQ(saved.micInValue, 30);
  EXPECT_EQ(saved.micInSelect, 0);
  EXPECT_EQ(saved.micMonitorValue, 70);
  EXPECT_EQ(saved.eqType, 3);
  EXPECT_EQ(saved.magicType, 2);
  EXPECT_EQ(voice->SelectedEqOption(), 3) << "the panel follows";

  status = api.SetHeadsetSettings(ApiFamily::Headset,
                                  {{"eq-bands", "1,2,3,4,5,6,7,8,9,10"}, {"eq-save", "Bus"}});
  ASSERT_TRUE(status.ok()) << status.message;
  EXPECT_EQ(voice->CustomNames(), std::vector<std::string>{"Bus"});
  // Preset 5 is chosen first so that picking the curve afterwards is a change.
  status = api.SetHeadsetSettings(ApiFamily::Headset, {{"eq", "5"}});
  fake.TakeCalls();
  // Curve names match regardless of case: "bus" finds "Bus".
  status = api.SetHeadsetSettings(ApiFamily::Headset, {{"eq-curve", "bus"}});
  ASSERT_TRUE(status.ok()) << status.message;
  EXPECT_EQ(fake.TakeCalls(), EqWrites({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  auto got = api.GetHeadsetSettings(ApiFamily::Headset);
  ASSERT_TRUE(got.ok());
  EXPECT_EQ(got.value["eq"], "custom");
  EXPECT_EQ(got.value["eq-curve"], "Bus");
  EXPECT_EQ(got.value["eq-bands"], "1,2,3,4,5,6,7,8,9,10");
  EXPECT_EQ(got.value["mic-mute"], "on");
  EXPECT_EQ(got.value["voice"], "2");
  EXPECT_EQ(got.value["library"], "loaded");
  EXPECT_EQ(got.value["hardware"], "unknown");

  status = api.SetHeadsetSettings(ApiFamily::Headset, {{"eq-delete", "Bus"}});
  ASSERT_TRUE(status.ok()) << status.message;
  EXPECT_EQ(SavedRoot()["Device"][0]["CustomEQNameInfo"].size(), 0u);
}

TEST_F(HeadsetPanelTest, TheBusChecksEveryValueBeforeTakingAny) {
  Start();
  CDeviceApi api(*window);
  fake.TakeCalls();
  // Each map holds at least one invalid value. Nothing reaches the library, even when another key
  // in the same map, such as mic-level 20, is valid.
  const std::vector<std::map<std::string, std::string>> bad = {
      {{"mic-level", "101"}},
      {{"mic-level", "20"}, {"sidetone-mute", "maybe"}},
      {{"eq", "13"}},
      {{"eq-bands", "1,2,3"}},
      {{"eq-bands", "1,2,3,4,5,6,7,8,9,99"}},
      {{"eq-curve", "none such"}},
      {{"voice", "5"}},
      {{"bass", "1"}},
  };
  for (const auto& changes : bad) {
    const DeviceApiStatus status = api.SetHeadsetSettings(ApiFamily::Headset, changes);
    EXPECT_EQ(status.error, DeviceApiError::InvalidArgument) << changes.begin()->first;
  }
  EXPECT_TRUE(fake.TakeCalls().empty());
  // Headset settings sent to the mouse family are refused as an invalid argument.
  EXPECT_EQ(api.SetHeadsetSettings(ApiFamily::Mouse, {{"mic-level", "1"}}).error,
            DeviceApiError::InvalidArgument);
  // A library write that fails is reported as WriteFailed.
  fake.Fail("MuteControl");
  EXPECT_EQ(api.SetHeadsetSettings(ApiFamily::Headset, {{"mic-mute", "on"}}).error,
            DeviceApiError::WriteFailed);
}

}  // namespace
}  // namespace korvalen
