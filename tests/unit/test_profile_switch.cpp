// Switching a device to another profile, and the main window's routing of the profile buttons,
// the profile combo and the function tabs.

#include <gtest/gtest.h>

#include <filesystem>

#include "app/ControlClasses.h"
#include "app/DeviceOptionUI.h"
#include "app/MainWnd.h"
#include "app/ProfileRouting.h"
#include "common/FileUtils.h"
#include "device/MarovexUSBDevice.h"
#include "hid/HidBackend.h"
#include "sim/SimulatedSetup.h"
#include "support/ProgramFixture.h"
#include "support/SimulatedMainWindowFixture.h"
#include "ui/DeviceProfileUI.h"
#include "uilib/controls/UICombo.h"
#include "uilib/controls/UIEdit.h"
#include "uilib/controls/UIOption.h"
#include "uilib/core/UIResourceManager.h"

namespace korvalen {
namespace {

using namespace DuiLib;
namespace fs = std::filesystem;

// Records the profile operations the switch runs, in order.
class RecordingDevice : public CMarovexUSBDevice {
 public:
  // Stops the base device's worker threads in the derived destructor body, while the recorded
  // members and the overrides below still exist; the base destructor runs only after this.
  ~RecordingDevice() override { StopWorkerThreads(); }
  // Records the profile id the device holds when loading, so the expected list can show that the
  // switch set the id before it loaded. Returning true lets the switch go on to the next steps.
  bool LoadProfile() override {
    calls.push_back("LoadProfile " + GetCurrentProfileId());
    return true;
  }
  void DropMissingMacros() override { calls.push_back("DropMissingMacros"); }
  void ShowProfile() override { calls.push_back("ShowProfile"); }
  // All five arguments are recorded in call order. In the first test, the last two are the screen
  // size handed to ApplySelectedProfile, so 1920 and 1080 appear there.
  int WriteDeviceParams(int a, int b, int c, int d, int e) override {
    calls.push_back("WriteDeviceParams " + std::to_string(a) + " " + std::to_string(b) + " " +
                    std::to_string(c) + " " + std::to_string(d) + " " + std::to_string(e));
    return 1;
  }
  // Returns a fixed list, so the test can check that the switch passes this result unchanged to
  // WriteMacroData ("WriteMacroData 3 5").
  std::vector<int> CollectUsedMacros() override {
    calls.push_back("CollectUsedMacros");
    return {3, 5};
  }
  // Returns macroResult. MacroDownloadResultsAreReported sets it to 0, -1 and 12 to choose which
  // message, if any, the switch shows.
  int WriteMacroData(const std::vector<int>& list) override {
    std::string text = "WriteMacroData";
    for (int m : list) text += " " + std::to_string(m);
    calls.push_back(text);
    return macroResult;
  }
  int WriteCurrentKeyMap(int page) override {
    calls.push_back("WriteCurrentKeyMap " + std::to_string(page));
    return 1;
  }

  // Each override appends one entry, so the vector holds the operations in the order the switch
  // ran them.
  std::vector<std::string> calls;
  // 0 is the result for which the switch shows no message, as AppliesTheSelectedProfileInOrder
  // expects.
  int macroResult = 0;
};

// Builds a standalone profile panel over a temporary profiles folder and gives it one added
// profile, so each test starts with a selectable combo item. The device is a RecordingDevice, so
// no switch step reaches real hardware.
class ProfileSwitchTest : public testing::ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    control = CreateProgramControl("DeviceProfileUI", nullptr);
    panel = static_cast<CDeviceProfileUI*>(control->GetInterface("DeviceProfile"));
    panel->SetFolders(tempFolder + "/profiles", "");
    // Answers any message the panel raises with 1, so that InitProfiles and AddProfile run without
    // a message box.
    panel->SetMessageFunction([](const std::string&, int) { return 1; });
    ASSERT_TRUE(panel->InitProfiles());
    ASSERT_TRUE(panel->AddProfile());
  }
  void TearDown() override {
    // The panel is an interface of this control, so it must not be used after this delete.
    delete control;
    ProgramFixture::TearDown();
  }
  CComboUI* Combo() {
    return static_cast<CComboUI*>(
        panel->FindSubControl("device_profile_combo")->GetInterface("Combo"));
  }
  // Collects each message the switch reports as a (text, isId) pair, in order, into shown.
  ProfileMessageFunction Recorder() {
    return [this](const std::string& text, bool isId) { shown.emplace_back(text, isId); };
  }

  CControlUI* control = nullptr;
  CDeviceProfileUI* panel = nullptr;
  RecordingDevice device;
  // The bool is true when the text is a resource id such as "message_text_7", and false when it is
  // already formatted text.
  std::vector<std::pair<std::string, bool>> shown;
};

TEST_F(ProfileSwitchTest, AppliesTheSelectedProfileInOrder) {
  Combo()->SelectItem(0, false, false);
  // The switch takes the combo's selection (item 0) and returns true once it has run.
  ASSERT_TRUE(ApplySelectedProfile(device, *panel, 1920, 1080, Recorder()));
  // Index 0 of the saved profile list matches combo item 0, so this is the id the device must now
  // hold.
  std::string id =
      LoadJsonFile(tempFolder + "/profiles/ProfileList.ini")["profilelist"][0]["profileUUID"]
          .asString();
  EXPECT_EQ(device.GetCurrentProfileId(), id);
  EXPECT_EQ(device.calls,
            (std::vector<std::string>{"LoadProfile " + id, "DropMissingMacros", "ShowProfile",
                                      "WriteDeviceParams 0 0 1 1920 1080", "CollectUsedMacros",
                                      "WriteMacroData 3 5", "WriteCurrentKeyMap 0"}));
  // The switch also saves the selected index into the list file.
  EXPECT_EQ(LoadJsonFile(tempFolder + "/profiles/ProfileList.ini")["profileselect"], 0);
  EXPECT_TRUE(shown.empty());
}

// Each case runs a full switch with a different macro write result and checks what gets reported.
// 0 reports nothing, -1 reports the id "message_text_7", and 12 reports the text of
// "message_text_16" with the count filled in.
TEST_F(ProfileSwitchTest, MacroDownloadResultsAreReported) {
  std::string overflow = CResourceManager::GetInstance()->GetText("message_text_16");
  ASSERT_NE(overflow.find("%d"), std::string::npos);
  // Replaces the first "%d" in the resource text with "12", giving the exact string the switch
  // must produce for a result of 12.
  overflow.replace(overflow.find("%d"), 2, "12");
  struct Case {
    int result;
    std::vector<std::pair<std::string, bool>> shown;
  };
  const Case cases[] = {{0, {}}, {-1, {{"message_text_7", true}}}, {12, {{overflow, false}}}};
  for (const Case& c : cases) {
    // Both records are cleared per case, so each case sees only its own switch.
    shown.clear();
    device.calls.clear();
    device.macroResult = c.result;
    ASSERT_TRUE(ApplySelectedProfile(device, *panel, 800, 600, Recorder()));
    EXPECT_EQ(shown, c.shown) << c.result;
    // The message does not stop the switch: the key map write stays the last step for every
    // result.
    EXPECT_EQ(device.calls.back(), "WriteCurrentKeyMap 0") << "the key map is written anyway";
  }
}

TEST_F(ProfileSwitchTest, NothingWithoutASelection) {
  // An empty combo leaves nothing selected.
  Combo()->RemoveAll();
  EXPECT_FALSE(ApplySelectedProfile(device, *panel, 800, 600, Recorder()));
  // Without a selection the switch fails before any device call.
  EXPECT_TRUE(device.calls.empty());
}

// Each tab name maps to a function page from 1 to 8. The uppercase variant shows the match ignores
// case, and a non-tab name or an empty name gives 0.
TEST(ProfileRouting, FunctionTabPages) {
  struct Case {
    const char* name;
    int page;
  };
  const Case cases[] = {{"deng_Op_tab", 1},
                        {"key_Op_tab", 2},
                        {"macro_Op_tab", 3},
                        {"system_Op_tab", 4},
                        {"cursor_Op_tab", 5},
                        {"6533_voice_Op_tab", 6},
                        {"magic_Op_tab", 7},
                        {"Virtual7.1_Op_tab", 8},
                        {"VIRTUAL7.1_op_TAB", 8},
                        {"device_add_btn", 0},
                        {"", 0}};
  for (const Case& c : cases) EXPECT_EQ(FunctionPageOfTab(c.name), c.page) << c.name;
}

// ---- The main window ---------------------------------------------------------------------------

class MainWindowProfilesTest : public testing::SimulatedMainWindowFixture {
 protected:
  // Runs before the window is created, so the window sees a 1920 by 1080 screen from the start.
  void BeforeCreate() override { host.SetScreenSize({1920, 1080}); }
  void SetUp() override {
    SimulatedMainWindowFixture::SetUp();
    // Stops here when the base setup failed, so a missing window is never used.
    if (HasFatalFailure()) return;
    device = window->ActiveDevice();
    ASSERT_NE(device, nullptr);
    // The device page's own panel, bound as the device binds it.
    CControlUI* item = device->FindSubControl("DeviceProfileItem");
    ASSERT_NE(item, nullptr);
    panel = static_cast<CDeviceProfileUI*>(item->GetInterface("DeviceProfile"));
    ASSERT_NE(panel, nullptr);
    // Binds the device to its own page's panel only when it is not already bound, in the same
    // order a device does it: set the folders, load the profiles, attach the panel, then take over
    // its current profile id.
    if (device->GetProfilePanel() != static_cast<IDeviceProfilePanel*>(panel)) {
      panel->SetFolders(device->UserDataFolder(), "");
      ASSERT_TRUE(panel->InitProfiles());
      device->SetProfilePanel(panel);
      device->SetCurrentProfileId(panel->GetCurrentProfileId());
    }
    // Every handler the tests click goes through the window's active panel, so it must be this
    // one.
    ASSERT_EQ(window->ActiveProfilePanel(), panel);
  }

  // Answers every message box with `button` and records the text ids it showed.
  void AnswerBoxes(const std::string& button) {
    // Runs for each modal window the code opens. It lays the box out so that GetPos returns real
    // positions, records the raw (untranslated) text id, then clicks the centre of the named
    // button. For example, a rect from 100 to 180 wide gives x = 140.
    host.SetModalDriver([this, button](CWindowWnd* w) {
      CPaintManagerUI& pm = static_cast<WindowImplBase*>(w)->GetPaintManager();
      pm.UpdateLayout();
      boxes.push_back(pm.FindControl("MessageText")->GetRawText());
      RECT rc = pm.FindControl(button)->GetPos();
      host.WindowOf(w)->Click((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    });
  }
  void Click(const char* name) {
    CControlUI* c = panel->FindSubControl(name);
    ASSERT_NE(c, nullptr) << name;
    // Sends the click notification through the window's paint manager, so the window's own notify
    // routing handles it, as for a real click.
    window->GetPaintManager().SendNotify(c, DUI_MSGTYPE_CLICK);
  }
  CComboUI* Combo() {
    return static_cast<CComboUI*>(
        panel->FindSubControl("device_profile_combo")->GetInterface("Combo"));
  }
  // GetFolder is joined to the file name without a separator, so it already ends with one.
  std::string IdOf(int index) {
    return LoadJsonFile(panel->GetFolder() + "ProfileList.ini")["profilelist"][index]["profileUUID"]
        .asString();
  }

  CMarovexUSBDevice* device = nullptr;
  CDeviceProfileUI* panel = nullptr;
  std::vector<std::string> boxes;
};

// Three selections 150 ms apart arm one delayed switch, and each new selection restarts the delay.
// The last selection is at t=300, so nothing switches at t=699, and the single switch to index 3
// happens at t=700, 400 ms after it.
TEST_F(MainWindowProfilesTest, QuickSelectionsSwitchOnceToTheLast) {
  panel->SetMessageFunction([](const std::string&, int) { return 1; });
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(panel->AddProfile());
  // Starts from profile 0, with the device on it, so a switch is visible as a change of id.
  ASSERT_TRUE(panel->SelectProfile(0));
  device->SetCurrentProfileId(IdOf(0));
  // Only switches made after this point are counted.
  log.Clear();
  Combo()->SelectItem(1, false, true);
  host.AdvanceTime(150);
  Combo()->SelectItem(2, false, true);
  host.AdvanceTime(150);
  Combo()->SelectItem(3, false, true);
  host.AdvanceTime(399);
  // The logged line counted here appears once per switch.
  EXPECT_EQ(log.Count("切换配置"), 0u);
  EXPECT_EQ(device->GetCurrentProfileId(), IdOf(0));
  host.AdvanceTime(1);
  EXPECT_EQ(log.Count("切换配置"), 1u);
  EXPECT_EQ(device->GetCurrentProfileId(), IdOf(3));
  EXPECT_EQ(LoadJsonFile(panel->GetFolder() + "ProfileList.ini")["profileselect"], 3);
  host.AdvanceTime(1000);
  EXPECT_EQ(log.Count("切换配置"), 1u) << "the timer runs once per arming";
}

// Cancelling each button's question must leave the list file, the first profile's file and the
// profile count as they were.
TEST_F(MainWindowProfilesTest, ButtonsAskFirstAndADeclinedQuestionChangesNothing) {
  struct Case {
    const char* button;
    const char* question;
  };
  const Case cases[] = {{"device_add_btn", "message_text_27"},
                        {"device_copy_btn", "message_text_26"},
                        {"device_sub_btn", "message_text_29"},
                        {"device_reset_btn", "message_text_22"}};
  // Snapshots of the exact file text, compared after all four cancelled clicks.
  std::string list = ReadJsonText(panel->GetFolder() + "ProfileList.ini");
  std::string profile = ReadJsonText(panel->GetProfileFilePath(0));
  AnswerBoxes("cancel_btn");
  for (const Case& c : cases) {
    boxes.clear();
    Click(c.button);
    // Exactly one box per click, showing that button's question id.
    EXPECT_EQ(boxes, (std::vector<std::string>{c.question})) << c.button;
  }
  EXPECT_EQ(ReadJsonText(panel->GetFolder() + "ProfileList.ini"), list);
  EXPECT_EQ(ReadJsonText(panel->GetProfileFilePath(0)), profile);
  EXPECT_EQ(panel->GetProfileCount(), 1);
}

// With every question confirmed, add, copy and delete each keep the device on whichever profile
// the panel has selected afterwards.
TEST_F(MainWindowProfilesTest, ConfirmedAddCopyAndDeleteKeepTheDeviceOnTheSelectedProfile) {
  AnswerBoxes("confirm_btn");
  Click("device_add_btn");
  ASSERT_EQ(panel->GetProfileCount(), 2);
  EXPECT_EQ(panel->GetSelectedIndex(), 1);
  // Add selects the new profile (index 1), and the device switches to it.
  EXPECT_EQ(device->GetCurrentProfileId(), IdOf(1)) << "the device works on the new profile";

  Click("device_copy_btn");
  ASSERT_EQ(panel->GetProfileCount(), 3);
  // Copy appends the copy at the end and names it after the selected profile, but leaves the
  // selection, and so the device, on index 1.
  EXPECT_EQ(Combo()->GetItemAt(2)->GetText(), "profile2 copy");
  EXPECT_EQ(device->GetCurrentProfileId(), IdOf(1));

  // Taken before the delete, because afterwards index 1 names a different profile.
  std::string deleted = panel->GetProfileFilePath(1);
  Click("device_sub_btn");
  EXPECT_EQ(panel->GetProfileCount(), 2);
  EXPECT_FALSE(fs::exists(deleted));
  // Deleting the selected profile at index 1 moves the selection to index 0, and the device
  // follows.
  EXPECT_EQ(panel->GetSelectedIndex(), 0);
  EXPECT_EQ(device->GetCurrentProfileId(), IdOf(0)) << "not the deleted profile";
  EXPECT_EQ(boxes,
            (std::vector<std::string>{"message_text_27", "message_text_26", "message_text_29"}));
}

// Changes one light setting on disk, then resets with confirmation. The profile's light block must
// equal the device's default profile again, keep its uuid from the list, and cause exactly one
// logged switch, so the device reloads it.
TEST_F(MainWindowProfilesTest, ResetRewritesTheProfileAndReloadsTheDevice) {
  std::string path = panel->GetProfileFilePath(0);
  Json::Value changed = LoadJsonFile(path);
  changed["Device"][0]["LightInfo"]["SelectItem"] = 77;
  // SaveJsonFile returns 0 on success.
  ASSERT_EQ(SaveJsonFile(path, changed), 0);
  AnswerBoxes("confirm_btn");
  log.Clear();
  Click("device_reset_btn");
  Json::Value reset = LoadJsonFile(path);
  Json::Value factory = LoadJsonFile(device->DefaultProfilePath());
  EXPECT_EQ(reset["Device"][0]["LightInfo"], factory["Device"][0]["LightInfo"]);
  EXPECT_EQ(reset["profileUUID"], IdOf(0));
  EXPECT_EQ(log.Count("切换配置"), 1u);
}

// Export asks for a save dialog with one JSON filter and writes profile 0 to the chosen file.
// Importing that same file adds a second profile named after the file.
TEST_F(MainWindowProfilesTest, ImportAndExportGoThroughTheFileDialog) {
  std::string out = tempFolder + "/exported.json";
  host.QueueFileDialogAnswer(out);
  Click("device_export_btn");
  ASSERT_EQ(host.FileDialogRequests().size(), 1u);
  const TFileDialogRequest& save = host.FileDialogRequests()[0];
  EXPECT_TRUE(save.save);
  EXPECT_EQ(
      save.filters,
      (std::vector<std::pair<std::string, std::string>>{{"Profile Files(*.json)", "*.json"}}));
  EXPECT_EQ(LoadJsonFile(out)["profileUUID"], IdOf(0));

  host.QueueFileDialogAnswer(out);
  Click("device_import_btn");
  ASSERT_EQ(host.FileDialogRequests().size(), 2u);
  EXPECT_FALSE(host.FileDialogRequests()[1].save);
  EXPECT_EQ(panel->GetProfileCount(), 2);
  // The new profile takes the file name without its extension: "exported.json" gives "exported".
  EXPECT_EQ(Combo()->GetItemAt(1)->GetText(), "exported");

  // A cancelled dialog changes nothing.
  host.QueueFileDialogAnswer(std::nullopt);
  Click("device_import_btn");
  EXPECT_EQ(panel->GetProfileCount(), 2);
}

// The chosen folder does not exist. Export reports the failure in a message box and does not
// create the folder.
TEST_F(MainWindowProfilesTest, AFailedExportIsToldWithTheMessageBox) {
  AnswerBoxes("confirm_btn");
  host.QueueFileDialogAnswer(tempFolder + "/no/such/folder/out.json");
  Click("device_export_btn");
  EXPECT_EQ(boxes, (std::vector<std::string>{"message_text_export_failed"}));
  EXPECT_FALSE(fs::exists(tempFolder + "/no"));
}

// Checks the rename check, the spread button's effect on the panel height, and the function tabs
// of two device pages.
TEST_F(MainWindowProfilesTest, RenameSpreadAndTabs) {
  AnswerBoxes("confirm_btn");
  // A name made only of spaces is rejected with "message_text_25".
  static_cast<CEditUI*>(panel->FindSubControl("device_profile_name_edit")->GetInterface("Edit"))
      ->SetText("   ");
  Click("device_profile_edit_save_btn");
  EXPECT_EQ(boxes, (std::vector<std::string>{"message_text_25"}));

  EXPECT_FALSE(panel->IsProfileMenuVisible());
  // Measured while the menu is hidden, as the base for the height checks below.
  const int collapsed = panel->GetDesignHeight();
  const int menuRow = panel->FindSubControl("profile_menu_layout")->GetDesignHeight();
  Click("profile_fun_spread_btn");
  EXPECT_TRUE(panel->IsProfileMenuVisible());
  // The buttons get a row of their own; the page below moves down instead of being covered.
  EXPECT_EQ(panel->GetDesignHeight(), collapsed + menuRow);
  // Matched with its exact capitals only.
  EXPECT_FALSE(window->OnProfileClick("PROFILE_FUN_SPREAD_BTN"));
  // Still visible, so the uppercase name changed nothing.
  EXPECT_TRUE(panel->IsProfileMenuVisible());
  panel->ShowProfileMenu(true);
  EXPECT_EQ(panel->GetDesignHeight(), collapsed + menuRow) << "showing it twice grows it once";
  Click("profile_fun_spread_btn");
  EXPECT_FALSE(panel->IsProfileMenuVisible());
  // Hiding the menu gives back exactly the added row.
  EXPECT_EQ(panel->GetDesignHeight(), collapsed);

  auto* macroTab =
      static_cast<COptionUI*>(panel->FindSubControl("macro_Op_tab")->GetInterface("Option"));
  // As a click does: the grouped option selects itself and reports the change.
  macroTab->Selected(true);
  // Page 3 is what FunctionPageOfTab gives for "macro_Op_tab".
  EXPECT_EQ(device->GetFunctionPage(), 3);
  EXPECT_TRUE(macroTab->IsSelected());
  // The tabs form a group, so selecting the macro tab clears "deng_Op_tab".
  EXPECT_FALSE(static_cast<COptionUI*>(panel->FindSubControl("deng_Op_tab")->GetInterface("Option"))
                   ->IsSelected());
  // Another device page in the same window keeps its own tab.
  CMarovexUSBDevice* other = window->Entries().front()->GetDevice();
  ASSERT_NE(other, device);
  CControlUI* otherPanel = other->FindSubControl("DeviceProfileItem");
  ASSERT_NE(otherPanel, nullptr);
  auto* otherTab =
      static_cast<COptionUI*>(static_cast<CContainerUI*>(otherPanel->GetInterface("Container"))
                                  ->FindSubControl("deng_Op_tab")
                                  ->GetInterface("Option"));
  EXPECT_TRUE(otherTab->IsSelected());
  // Page 1 is the page of "deng_Op_tab", so the other device stays on its first tab.
  EXPECT_EQ(other->GetFunctionPage(), 1);
}

// With no panel bound, the buttons show no box and open no dialog. A selection made afterwards
// does not switch, even after 500 ms, which is more than the 400 ms delay seen above.
TEST_F(MainWindowProfilesTest, WithoutAProfilePanelTheHandlersDoNothing) {
  device->SetProfilePanel(nullptr);
  AnswerBoxes("confirm_btn");
  host.QueueFileDialogAnswer(tempFolder + "/none.json");
  for (const char* name : {"device_add_btn", "device_export_btn", "device_reset_btn"}) Click(name);
  EXPECT_TRUE(boxes.empty());
  EXPECT_TRUE(host.FileDialogRequests().empty());
  Combo()->SelectItem(0, false, true);
  log.Clear();
  host.AdvanceTime(500);
  EXPECT_EQ(log.Count("切换配置"), 0u);
}

}  // namespace
}  // namespace korvalen
