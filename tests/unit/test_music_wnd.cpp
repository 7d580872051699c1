// The music style editor over the headless host: the controls show the record, tabs, sliders and
// name edits change the style they should, "okbtn" writes the file and "closebtn" drops the
// edits, a broken file opens with defaults; from the main window only one editor opens at a time.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "common/FileUtils.h"
#include "support/ProgramFixture.h"
#include "support/SimulatedMainWindowFixture.h"
#include "ui/MusicWnd.h"
#include "uilib/controls/UIEdit.h"
#include "uilib/controls/UIOption.h"
#include "uilib/controls/UISlider.h"

namespace korvalen {
namespace {

using namespace DuiLib;

constexpr const char* kRecord = R"({"Other": 7, "Device": {"Kept": 1, "AudioLightInfo": {
    "nAudioStyle": 2, "nStyleName1": "Bass", "nStyleName2": "Mid", "nStyleName3": "Treble",
    "nStyleName4": "Voice", "nStyleR0": 1, "nStyleG0": 2, "nStyleB0": 3, "nStyleR1": 4,
    "nStyleG1": 5, "nStyleB1": 6, "nStyleR2": 7, "nStyleG2": 8, "nStyleB2": 9, "nStyleR3": 0,
    "nStyleG3": 0, "nStyleB3": 0}}})";

class MusicWndTest : public testing::ProgramFixture {
 public:
  void SetUp() override {
    ProgramFixture::SetUp();
    files.userPath = tempFolder + "/AudioFile.json";
    files.defaultPath = programFolder + "DefaultData/AudioFile.json";
  }
  void TearDown() override {
    host.SetModalDriver(nullptr);
    ProgramFixture::TearDown();
  }
  void WriteUserFile(const std::string& text) { std::ofstream(files.userPath) << text; }
  // Runs the editor as the main window does, `drive` inside its modal loop; its result.
  int Run(std::function<void()> drive) {
    host.SetModalDriver([this, drive](CWindowWnd* w) {
      wnd = static_cast<MusicWnd*>(w);
      EXPECT_EQ(open, wnd->GetHWND());
      wnd->GetPaintManager().UpdateLayout();
      drive();
    });
    const int result = RunMusicWnd(nullptr, 96, files, &open);
    EXPECT_EQ(open, nullptr);
    return result;
  }
  CControlUI* Find(const std::string& name) {
    CControlUI* c = wnd->GetPaintManager().FindControl(name);
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
  COptionUI* Tab(int n) {
    return static_cast<COptionUI*>(
        Find("audio_select_tab" + std::to_string(n))->GetInterface("Option"));
  }
  CEditUI* Edit(int n) {
    return static_cast<CEditUI*>(Find("audio_edit_name" + std::to_string(n))->GetInterface("Edit"));
  }
  CSliderUI* Slider(const char* channel) {
    return static_cast<CSliderUI*>(
        Find(std::string("audio_") + channel + "_slider")->GetInterface("Slider"));
  }
  std::array<int, 3> Sliders() {
    return {Slider("r")->GetValue(), Slider("g")->GetValue(), Slider("b")->GetValue()};
  }
  void Move(const char* channel, int value) {
    Slider(channel)->SetValue(value);
    wnd->GetPaintManager().SendNotify(Slider(channel), DUI_MSGTYPE_VALUECHANGED);
  }
  void Type(int n, const std::string& text) {
    Edit(n)->SetText(text);
    wnd->GetPaintManager().SendNotify(Edit(n), DUI_MSGTYPE_KILLFOCUS);
  }
  void Click(const char* name) { wnd->GetPaintManager().SendNotify(Find(name), DUI_MSGTYPE_CLICK); }

  MusicWndFiles files;
  HWND open = nullptr;
  MusicWnd* wnd = nullptr;
};

TEST_F(MusicWndTest, ControlsShowTheRecordAndEditsGoToTheSelectedStyle) {
  struct Case {
    const char* button;
    int result;
    bool saved;
  };
  for (const Case c :
       {Case{"okbtn", MusicWnd::kOk, true}, Case{"closebtn", MusicWnd::kClosed, false}}) {
    SCOPED_TRACE(c.button);
    WriteUserFile(kRecord);
    const int result = Run([&] {
      EXPECT_TRUE(Tab(3)->IsSelected());
      EXPECT_FALSE(Tab(1)->IsSelected());
      EXPECT_EQ(Sliders(), (std::array<int, 3>{7, 8, 9}));
      EXPECT_EQ(Slider("g")->GetMaxValue(), 9);
      EXPECT_EQ(Slider("g")->GetMinValue(), 0);
      const char* names[] = {"Bass", "Mid", "Treble", "Voice"};
      for (int n = 1; n <= 4; ++n) EXPECT_EQ(std::string(Edit(n)->GetText()), names[n - 1]);
      // A tab selects its style and shows its colour; the sliders then change that style only.
      Tab(2)->Selected(true);
      EXPECT_EQ(wnd->Styles().selected, 1);
      EXPECT_EQ(Sliders(), (std::array<int, 3>{4, 5, 6}));
      Move("r", 0);
      Move("b", 9);
      EXPECT_EQ(wnd->Styles().colours[1], (std::array<uint8_t, 3>{0, 5, 9}));
      EXPECT_EQ(wnd->Styles().colours[2], (std::array<uint8_t, 3>{7, 8, 9}));
      Type(4, "Drums");
      Click(c.button);
    });
    EXPECT_EQ(result, c.result);
    const Json::Value root = LoadJsonFile(files.userPath);
    const Json::Value& info = root["Device"]["AudioLightInfo"];
    EXPECT_EQ(info["nAudioStyle"].asInt(), c.saved ? 1 : 2);
    EXPECT_EQ(info["nStyleR1"].asInt(), c.saved ? 0 : 4);
    EXPECT_EQ(info["nStyleB1"].asInt(), c.saved ? 9 : 6);
    EXPECT_EQ(info["nStyleR2"].asInt(), 7);
    EXPECT_EQ(info["nStyleName4"].asString(), c.saved ? "Drums" : "Voice");
    // The rest of the file stays.
    EXPECT_EQ(root["Other"].asInt(), 7);
    EXPECT_EQ(root["Device"]["Kept"].asInt(), 1);
  }
}

TEST_F(MusicWndTest, EmptiedNameEditGetsTheDefaultNameBack) {
  WriteUserFile(kRecord);
  EXPECT_EQ(Run([&] {
              Type(2, "");
              EXPECT_EQ(std::string(Edit(2)->GetText()), "第二组");
              Type(1, "Low");
              Click("okbtn");
            }),
            MusicWnd::kOk);
  const CAudioStyleInfo saved = LoadAudioStyles(files.userPath, files.defaultPath);
  EXPECT_EQ(saved.names[0], "Low");
  EXPECT_EQ(saved.names[1], "第二组");
}

TEST_F(MusicWndTest, SlidersChangeTheFirstStyleWhenNoTabIsSelected) {
  WriteUserFile(kRecord);
  Run([&] {
    Tab(3)->Selected(false);
    Move("g", 3);
    EXPECT_EQ(wnd->Styles().colours[0], (std::array<uint8_t, 3>{1, 3, 3}));
    EXPECT_EQ(wnd->Styles().colours[2], (std::array<uint8_t, 3>{7, 8, 9}));
    Click("closebtn");
  });
}

TEST_F(MusicWndTest, BrokenFileOpensWithDefaultsAndIsReported) {
  // No readable record: the default copy is taken and written to the per-user place.
  WriteUserFile("{ broken");
  Run([&] {
    EXPECT_TRUE(Tab(1)->IsSelected());
    EXPECT_EQ(std::string(Edit(1)->GetText()), "第一组");
    EXPECT_EQ(Sliders(), (std::array<int, 3>{9, 0, 0}));
    Click("closebtn");
  });
  EXPECT_TRUE(log.Contains("LoadJsonFile"));
  EXPECT_EQ(LoadJsonFile(files.userPath)["Device"]["AudioLightInfo"]["nStyleName4"].asString(),
            "第四组");
  // A record of the wrong shape: everything empty, and saving puts a sound one in its place.
  WriteUserFile(R"({"Device": {"AudioLightInfo": "none"}})");
  log.Clear();
  EXPECT_EQ(Run([&] {
              EXPECT_TRUE(Tab(1)->IsSelected());
              EXPECT_EQ(Sliders(), (std::array<int, 3>{0, 0, 0}));
              EXPECT_EQ(std::string(Edit(3)->GetText()), "");
              Move("r", 5);
              Click("okbtn");
            }),
            MusicWnd::kOk);
  EXPECT_TRUE(log.Contains("no music styles"));
  EXPECT_EQ(LoadAudioStyles(files.userPath, files.defaultPath).colours[0][0], 5);
}

class MainWindowMusicWndTest : public testing::SimulatedMainWindowFixture {};

TEST_F(MainWindowMusicWndTest, StartUpSeedsTheFileAndTheButtonOpensOneEditor) {
  // Start-up read the per-user file, copying the defaults there.
  const std::string user = UserDataFolder() + "AudioFile.json";
  EXPECT_EQ(LoadJsonFile(user)["Device"]["AudioLightInfo"]["nStyleName1"].asString(), "第一组");
  EXPECT_EQ(window->MusicStyles().names[3], "第四组");

  setup->Keyboard().PlugCable();
  ASSERT_TRUE(window->RunDiscoveryPass());
  host.AdvanceTime(1500);
  CControlUI* button = window->GetPaintManager().FindControl("music_setting_btn");
  ASSERT_NE(button, nullptr);
  int opened = 0;
  host.SetModalDriver([&](CWindowWnd* w) {
    ++opened;
    auto* music = static_cast<MusicWnd*>(w);
    EXPECT_EQ(window->MusicWindow(), music->GetHWND());
    // A second click while it is open opens no second editor.
    window->GetPaintManager().SendNotify(button, DUI_MSGTYPE_CLICK);
    // A language change on the main window reaches it: it lays out again in the new texts.
    CControlUI* root = music->GetPaintManager().GetRoot();
    music->GetPaintManager().UpdateLayout();
    ASSERT_FALSE(root->IsUpdateNeeded());
    CControlUI* tab = music->GetPaintManager().FindControl("audio_select_tab4");
    SendMessage(window->GetHWND(), CMainWnd::kLanguageChangedMessage, 0, 0);  // Chinese
    EXPECT_TRUE(root->IsUpdateNeeded());
    EXPECT_EQ(std::string(tab->GetText()), "风格四");
    // The message the main window forwards asks for the same on its own.
    music->GetPaintManager().UpdateLayout();
    ASSERT_FALSE(root->IsUpdateNeeded());
    SendMessage(music->GetHWND(), MusicWnd::kLanguageMessage, 0, 0);
    EXPECT_TRUE(root->IsUpdateNeeded());
    static_cast<COptionUI*>(tab->GetInterface("Option"))->Selected(true);
    music->GetPaintManager().SendNotify(music->GetPaintManager().FindControl("okbtn"),
                                        DUI_MSGTYPE_CLICK);
  });
  window->GetPaintManager().SendNotify(button, DUI_MSGTYPE_CLICK);
  host.SetModalDriver(nullptr);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(window->MusicWindow(), nullptr);
  // The saved choice is what the main window holds now.
  EXPECT_EQ(window->MusicStyles().selected, 3);
  EXPECT_EQ(LoadJsonFile(user)["Device"]["AudioLightInfo"]["nAudioStyle"].asInt(), 3);
}

}  // namespace
}  // namespace korvalen
