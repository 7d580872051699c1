// The keyboard's settings tab through the main window: each control changes the profile and,
// for the polling rate and the key flags, the keyboard's parameter area; the factory settings
// button asks first; "key_butt_prosave" writes the key map.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/MainWnd.h"
#include "app/ProfileRouting.h"
#include "common/FileUtils.h"
#include "device/MarovexKeyboardDevice.h"
#include "macro/MacroFile.h"
#include "macro/MacroList.h"
#include "sim/SimFirmwareDefaults.h"
#include "sim/SimulatedSetup.h"
#include "support/SimulatedMainWindowFixture.h"
#include "uilib/controls/UIButton.h"
#include "uilib/controls/UISlider.h"
#include "uilib/core/UIBase.h"

namespace korvalen {
namespace {

using namespace DuiLib;

// Index passed to ShowEntry to bring the keyboard's page up.
constexpr int kKeyboardEntry = 1;
// Byte offsets of the three key flags and the polling rate in the keyboard's parameter block, read
// back from the simulated keyboard's params memory.
constexpr size_t kWFlagByte = 19;
constexpr size_t kSixKeyByte = 20;
constexpr size_t kWinLockByte = 21;
constexpr size_t kPollingByte = 22;

class KeyboardSettingsRoutingTest : public testing::SimulatedMainWindowFixture {
 protected:
  void SetUp() override {
    SimulatedMainWindowFixture::SetUp();
    // A failed ASSERT in the base SetUp only leaves that function, so this return stops the
    // keyboard setup from running on a broken window.
    if (HasFatalFailure()) return;
    // Runs before the cable is plugged, so whatever a subclass changes is in memory when the
    // device reads its tables.
    PrepareKeyboard(setup->Keyboard());
    setup->Keyboard().PlugCable();
    ASSERT_TRUE(window->RunDiscoveryPass());
    host.AdvanceTime(600);
    window->ShowEntry(kKeyboardEntry, true, true);
    keyboard = dynamic_cast<CMarovexKeyboardDevice*>(window->ActiveDevice());
    ASSERT_NE(keyboard, nullptr);
    // The tests read and write the profile file, so they wait until the device has loaded it.
    ASSERT_TRUE(host.PumpUntil([&] { return keyboard->IsProfileLoaded(); }));
    keyboard->SetFunctionPage(4);  // the settings tab, as its tab button shows it
  }

  // What the keyboard holds before it is plugged in (its tables are read when it becomes ready).
  virtual void PrepareKeyboard(sim::SimKeyboard&) {}
  CControlUI* Control(const std::string& name) {
    // EXPECT rather than ASSERT so a missing control names itself and returns null, which the
    // callers check before use.
    CControlUI* c = keyboard->FindSubControl(name);
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
  // A click as the mouse makes it: options toggle or select themselves and notify.
  void Click(const std::string& name) {
    if (CControlUI* c = Control(name)) c->Activate();
  }
  void MoveSlider(int value) {
    CControlUI* c = Control("repeat_rate_slider");
    if (!c) return;
    // SetValue moves the slider; the VALUECHANGED notification is sent here through the window's
    // paint manager, as a drag would send it.
    static_cast<CSliderUI*>(c->GetInterface("Slider"))->SetValue(value);
    window->GetPaintManager().SendNotify(c, DUI_MSGTYPE_VALUECHANGED);
  }
  // A copy of the simulated keyboard's parameter memory, so a snapshot taken earlier can be
  // compared after later writes.
  std::vector<uint8_t> Params() { return setup->Keyboard().Memory().params; }
  // The value the profile file holds.
  int Stored(const char* key) {
    // Reads the current profile's file from disk each time, so it shows what was saved, not the
    // device's working values.
    return LoadJsonFile(keyboard->UserDataFolder() + keyboard->GetCurrentProfileId() +
                        ".Json")["Device"][0]["SystemStages"][key]
        .asInt();
  }
  void AnswerBoxes(const std::string& button) {
    // Replaces any earlier driver; every modal box from then on is laid out, its message text
    // appended to boxes, and the named button clicked at its centre.
    host.SetModalDriver([this, button](CWindowWnd* w) {
      CPaintManagerUI& pm = static_cast<WindowImplBase*>(w)->GetPaintManager();
      pm.UpdateLayout();
      boxes.push_back(pm.FindControl("MessageText")->GetRawText());
      RECT rc = pm.FindControl(button)->GetPos();
      host.WindowOf(w)->Click((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    });
  }

  CMarovexKeyboardDevice* keyboard = nullptr;
  std::vector<std::string> boxes;
};

TEST_F(KeyboardSettingsRoutingTest, PollingRateOptionsReachProfileAndKeyboard) {
  // Each value differs from the one before, so every click is a real change that must reach the
  // working settings, the file and the parameter byte.
  for (int n : {2, 3, 0, 1}) {
    Click("polling_rate_option_" + std::to_string(n));
    EXPECT_EQ(keyboard->WorkingSystem().pollingRate, n);
    EXPECT_EQ(Stored("PollingRate"), n);
    EXPECT_EQ(Params().at(kPollingByte), n);
  }
}

TEST_F(KeyboardSettingsRoutingTest, KeyFlagOptionsToggleProfileAndKeyboard) {
  struct Case {
    const char* option;
    const char* key;
    size_t byte;
    // A pointer to the member lets one loop check all three flags in WorkingSystem().
    uint16_t KeyboardSystemSettings::*field;
  };
  for (const Case& c :
       {Case{"winlockflag_option", "WinFlag", kWinLockByte, &KeyboardSystemSettings::winFlag},
        Case{"wflag_option", "WFlag", kWFlagByte, &KeyboardSystemSettings::wFlag},
        Case{"6flag_option", "Key6Flag", kSixKeyByte, &KeyboardSystemSettings::key6Flag}}) {
    SCOPED_TRACE(c.option);
    // The flag may start at 0 or 1; the first click must flip it and the second must bring it
    // back, in both the settings and the keyboard's byte.
    const int before = keyboard->WorkingSystem().*c.field;
    Click(c.option);
    EXPECT_EQ(keyboard->WorkingSystem().*c.field, before ? 0 : 1);
    EXPECT_EQ(Params().at(c.byte), before ? 0 : 1);
    EXPECT_EQ(Stored(c.key), before ? 0 : 1);
    Click(c.option);
    EXPECT_EQ(keyboard->WorkingSystem().*c.field, before);
    EXPECT_EQ(Params().at(c.byte), before);
  }
}

TEST_F(KeyboardSettingsRoutingTest, RepeatControlsChangeOnlyTheProfile) {
  // Snapshot before the repeat controls are used; the parameter area must be unchanged afterwards.
  const std::vector<uint8_t> params = Params();
  MoveSlider(17);
  Click("repeat_delay_check_2");
  EXPECT_EQ(keyboard->WorkingSystem().repeat, 17);
  EXPECT_EQ(keyboard->WorkingSystem().repeatDelay, 2);
  EXPECT_EQ(Stored("Repeat"), 17);
  EXPECT_EQ(Stored("RepeatDelay"), 2);
  EXPECT_NE(Control("repeat_delay_time_label1")->GetText().find("750ms"), std::string::npos);
  EXPECT_EQ(Params(), params) << "repeat settings stay on the host";

  // Text put in the edit box so the reset button has something to clear.
  Control("repeat_input_richedit")->SetText("aaaa");
  Click("reset_repeat_btn");
  EXPECT_EQ(Control("repeat_input_richedit")->GetText(), "");
}

TEST_F(KeyboardSettingsRoutingTest, DefaultButtonAsksFirstAndADeclinedQuestionChangesNothing) {
  // Non-default values first, so a reset to defaults can be seen in the polling byte and the
  // Windows lock byte.
  Click("polling_rate_option_3");
  Click("winlockflag_option");
  const std::vector<uint8_t> changed = Params();
  ASSERT_EQ(changed.at(kPollingByte), 3);

  AnswerBoxes("cancel_btn");
  Click("default_btn");
  // A single box means the question was asked once; cancelling it leaves settings, file and
  // keyboard as they were.
  EXPECT_EQ(boxes, std::vector<std::string>{"message_text_22"});
  EXPECT_EQ(keyboard->WorkingSystem().pollingRate, 3);
  EXPECT_EQ(Stored("PollingRate"), 3);
  EXPECT_EQ(Params(), changed);

  AnswerBoxes("confirm_btn");
  Click("default_btn");
  // The second click asked again; after confirming, both values are back to 0.
  EXPECT_EQ(boxes.size(), 2u);
  EXPECT_EQ(keyboard->WorkingSystem().pollingRate, 0);
  EXPECT_EQ(keyboard->WorkingSystem().winFlag, 0);
  EXPECT_EQ(Stored("PollingRate"), 0);
  EXPECT_EQ(Params().at(kPollingByte), 0);
  EXPECT_EQ(Params().at(kWinLockByte), 0);
}

TEST_F(KeyboardSettingsRoutingTest, SaveButtonWritesTheKeyMap) {
  setup->Keyboard().UpdateMemory(
      [](sim::SimFirmwareMemory& m) { std::fill(m.configBlock.begin(), m.configBlock.end(), 0); });
  auto* save = new CButtonUI;
  save->SetName("key_butt_prosave");
  ASSERT_TRUE(static_cast<CContainerUI*>(keyboard)->Add(save));
  // The key page's own button waits in its panel, hidden until a key is picked.
  ASSERT_TRUE(save->Activate());
  EXPECT_EQ(setup->Keyboard().Memory().configBlock, sim::KeyboardFactoryMemory().configBlock);
}

// Save to keyboard tells the user when the macros do not fit, and says nothing when they do.
class KeyboardSaveMessageTest : public KeyboardSettingsRoutingTest {
 protected:
  void PrepareKeyboard(sim::SimKeyboard& k) override {
    // Runs before the keyboard is plugged in, so the smaller macro memory is what the device
    // reads.
    k.UpdateMemory([](sim::SimFirmwareMemory& m) { m.deviceInfo[6] = 1; });  // 128 bytes
  }
  void WriteMacros(const std::vector<size_t>& lengths) {
    const std::string folder = keyboard->UserDataFolder();
    CMacroList list;
    for (size_t i = 0; i < lengths.size(); ++i) {
      // Ids differ only in the last digit, one macro file for each entry of lengths, every event
      // the same key press.
      const std::string id = "2026_01_02_03_04_05_00" + std::to_string(i);
      const MacroEvent press{.type = kMacroKey, .button = 0x04, .down = true, .delay = 1};
      list.Append("M" + std::to_string(i), id);
      ASSERT_EQ(WriteMacroFile(MacroFilePath(folder, id),
                               MacroFileDocument("M" + std::to_string(i), id,
                                                 std::vector<MacroEvent>(lengths[i], press))),
                0);
    }
    ASSERT_EQ(WriteMacroList(folder, list, JsonFileState::Absent), 0);
  }
  // The key page's own button waits in its hidden panel; this one is always there.
  void AddSaveButton() {
    saveButton = new CButtonUI;
    saveButton->SetName("key_butt_prosave");
    ASSERT_TRUE(static_cast<CContainerUI*>(keyboard)->Add(saveButton));
  }
  CButtonUI* saveButton = nullptr;
};

TEST_F(KeyboardSaveMessageTest, OverflowIsReportedWithTheEventsToRemoveAndAFitIsSilent) {
  struct Case {
    std::vector<size_t> macroLengths;
    std::vector<std::string> boxes;
    bool macrosWritten;
  };
  // 16 + 12 + 4 × 31 = 152 bytes of 128: seven events too many; 16 + 8 + 4 × 2 = 32 fit.
  const Case cases[] = {
      {{30, 1}, {MacroOverflowText(7)}, false},
      {{1, 1}, {}, true},
  };
  AddSaveButton();
  // The same driver confirms every box in both cases; boxes is cleared per case, so a case that
  // fits must leave it empty.
  AnswerBoxes("confirm_btn");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.macroLengths.front());
    boxes.clear();
    WriteMacros(c.macroLengths);
    // Type 0x70 with the macro's index in the first parameter: key 22 uses macro 0 and key 40 uses
    // macro 1.
    ASSERT_TRUE(keyboard->SetKeyAssignment(22, {22, 0x70, 0, 0}));
    ASSERT_TRUE(keyboard->SetKeyAssignment(40, {40, 0x70, 1, 0}));
    const std::vector<uint8_t> before = setup->Keyboard().Memory().macroMemory;
    ASSERT_TRUE(saveButton->Activate());  // the window's I/O workers are off: done when it returns
    EXPECT_EQ(boxes, c.boxes);
    // On overflow the macro memory must stay byte for byte as before; when the macros fit it must
    // change.
    EXPECT_EQ(setup->Keyboard().Memory().macroMemory != before, c.macrosWritten);
  }
}

}  // namespace
}  // namespace korvalen
