// The main window's side of the update check: components of the connected products found by
// their family, the settings window opened once from the caption button and the menu message,
// and the firmware updater prompt.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "app/DeviceApi.h"
#include "app/UpdateService.h"
#include "platform/IProgramLauncher.h"
#include "support/FakeHttpClient.h"
#include "support/SimulatedMainWindowFixture.h"
#include "ui/MsgWnd.h"
#include "ui/SetWnd.h"
#include "ui/UpdateInfoListItemUI.h"

namespace korvalen {
namespace {

using namespace DuiLib;

class RecordingLauncher : public IProgramLauncher {
 public:
  bool Start(const std::vector<std::string>& argv) override {
    started.push_back(argv);
    return true;
  }
  std::vector<std::vector<std::string>> started;
};

class MainWindowUpdateTest : public testing::SimulatedMainWindowFixture {
 protected:
  void Pass() {
    ASSERT_TRUE(window->RunDiscoveryPass());
    host.AdvanceTime(600);
  }
  void Plug(const char* product) {
    std::string error;
    ASSERT_TRUE(setup->Apply("plug", product, &error)) << error;
  }
  // Answers the next message box with `answer` (1 confirm, 0 cancel) and keeps what it showed.
  void AnswerBoxes(int answer) {
    host.SetModalDriver([this, answer](CWindowWnd* w) {
      boxes.push_back(w->DescribeForLog());
      w->Close(static_cast<UINT>(answer));
    });
  }
  std::vector<std::string> boxes;
};

TEST_F(MainWindowUpdateTest, FirmwareRowsFollowTheProductFamilyNotTheListPlace) {
  // The headset is found first, so it takes the list place after the mouse and keyboard.
  Plug("headset");
  Pass();
  Plug("mousepad");
  Pass();
  const std::vector<UpdateComponent> rows = CollectUpdateComponents(*window);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].shortName, "ZB410");
  EXPECT_EQ(rows[0].version, 0x0103);  // the mouse pad's release number, not the headset's
  EXPECT_EQ(rows[1].shortName, "AP");
  EXPECT_EQ(rows[1].version, InstalledApplicationVersion());
  // The same on the device API, for korvalenctl.
  CDeviceApi api(*window);
  EXPECT_EQ(
      api.UpdateComponents(),
      (std::map<std::string, std::string>{
          {"mousepad", "259"}, {"application", std::to_string(InstalledApplicationVersion())}}));

  std::string error;
  ASSERT_TRUE(setup->Apply("unplug", "mousepad", &error));
  Pass();
  EXPECT_EQ(CollectUpdateComponents(*window).size(), 1u);
}

TEST_F(MainWindowUpdateTest, SettingsButtonAndMessageOpenOneWindow) {
  Plug("keyboard-cable");
  Pass();
  auto client = std::make_shared<testing::FakeHttpClient>();
  window->SetUpdateService(client, "https://service/api/");
  EXPECT_EQ(window->SettingsWindow(), nullptr);
  window->GetPaintManager().SendNotify(window->GetPaintManager().FindControl("setbtn"),
                                       DUI_MSGTYPE_CLICK);
  host.RunPending();
  HWND settings = window->SettingsWindow();
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(settings->GetWindowClassName(), "SetWnd");
  auto* set = static_cast<CSetWnd*>(settings);
  ASSERT_EQ(set->Rows().size(), 2u);
  SendMessage(window->GetHWND(), CMainWnd::kOpenSettingsMessage, 0, 0);
  EXPECT_EQ(window->SettingsWindow(), settings);
  // Let the checker finish (no link for anything): the keyboard's row failed and shows its short
  // name. (Before that it shows the product's name; the checker thread may already have failed
  // it by the time the window is looked at.)
  ASSERT_TRUE(host.PumpUntil([&] { return set->Summary() != UpdateSummary::Checking; }));
  EXPECT_EQ(set->Rows()[0]->RowName(), "KB");
  const std::string& body = client->bodies.front();
  EXPECT_EQ(body.rfind("app_key=QERMO_1_PX40Q22K_KB_1&version=", 0), 0u) << body;
  EXPECT_EQ(body.back(), '\0');
  set->Close(0);
  host.RunPending();
  EXPECT_EQ(window->SettingsWindow(), nullptr);
}

TEST_F(MainWindowUpdateTest, AllUpToDateClearsTheSettingsButtonMark) {
  auto client = std::make_shared<testing::FakeHttpClient>();
  client->answers["QERMO_0_ALL_AP_1"] = testing::JsonAnswer(R"({"version":"1"})");
  window->SetUpdateService(client, "https://service/api/");
  CControlUI* button = window->GetPaintManager().FindControl("setbtn");
  button->SetForeImage("update_mark.png");
  SendMessage(window->GetHWND(), CMainWnd::kOpenSettingsMessage, 0, 0);
  auto* set = static_cast<CSetWnd*>(window->SettingsWindow());
  ASSERT_NE(set, nullptr);
  ASSERT_TRUE(host.PumpUntil([&] { return set->Summary() != UpdateSummary::Checking; }));
  host.RunPending();
  EXPECT_EQ(set->Summary(), UpdateSummary::UpToDate);
  EXPECT_EQ(std::string(button->GetForeImage()), "");
}

TEST_F(MainWindowUpdateTest, TrayMenuOpensTheSettingsWindow) {
  window->SetUpdateService(std::make_shared<testing::FakeHttpClient>(), "https://service/api/");
  host.TrayIcons()[0]->Activate(TRAY_RBUTTONUP);
  host.AdvanceTime(10);
  CWindowWnd* menu = nullptr;
  for (CHeadlessWindow* w : host.Windows())
    if (w->Owner() != window.get()) menu = w->Owner();
  ASSERT_NE(menu, nullptr);
  CControlUI* entry =
      static_cast<WindowImplBase*>(menu)->GetPaintManager().FindControl("setwnd_menu");
  ASSERT_NE(entry, nullptr);
  RECT rc = entry->GetPos();
  host.WindowOf(menu)->Click((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
  host.RunPending();
  ASSERT_NE(window->SettingsWindow(), nullptr);
  // Only the application row: no product is connected.
  EXPECT_EQ(static_cast<CSetWnd*>(window->SettingsWindow())->Rows().size(), 1u);
}

TEST_F(MainWindowUpdateTest, FirmwarePromptStartsTheUpdaterOrSaysWhereUpdatesComeFrom) {
  RecordingLauncher launcher;
  window->SetProgramLauncher(&launcher);
  const std::string folder = tempFolder + "/program/";
  window->SetFirmwareUpdaterFolder(folder);

  // Recent firmware: nothing is asked.
  AnswerBoxes(1);
  SendMessage(window->GetHWND(), CMainWnd::kFirmwarePromptMessage, 0, 300);
  EXPECT_TRUE(boxes.empty());
  EXPECT_TRUE(window->FirmwareRecentEnough());

  // No updater installed: the box explains instead.
  SendMessage(window->GetHWND(), CMainWnd::kFirmwarePromptMessage, 0, 0x100);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("message_text_firmware_elsewhere"), std::string::npos);
  EXPECT_TRUE(launcher.started.empty());

  std::filesystem::create_directories(folder + "Update");
  const std::string updater = folder + "Update/korvalen-firmware-updater";
  std::ofstream(updater) << "#!/bin/sh\n";
  ::chmod(updater.c_str(), 0755);
  // Declined: the box closes and the program goes on.
  AnswerBoxes(0);
  SendMessage(window->GetHWND(), CMainWnd::kFirmwarePromptMessage, 0, 0x100);
  EXPECT_NE(boxes.back().find("message_text_firmware_update"), std::string::npos);
  host.RunPending();
  EXPECT_TRUE(IsWindow(window->GetHWND()));
  EXPECT_TRUE(launcher.started.empty());
  // Confirmed: the updater starts with its argument, no shell in between.
  AnswerBoxes(1);
  SendMessage(window->GetHWND(), CMainWnd::kFirmwarePromptMessage, 0, 0x100);
  ASSERT_EQ(launcher.started.size(), 1u);
  EXPECT_EQ(launcher.started[0], (std::vector<std::string>{updater, "On the upgrade"}));
}

}  // namespace
}  // namespace korvalen
