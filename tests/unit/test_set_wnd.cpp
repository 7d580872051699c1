// The settings window over the headless host: rows and their states as the checks come in,
// ticking and confirming, closing (always possible, and it ends the check at once), and a check
// against the local HTTPS service on the window's own thread.

#include <gtest/gtest.h>

#include "net/CurlHttpClient.h"
#include "net/UpdateLastCheck.h"
#include "support/FakeHttpClient.h"
#include "support/ProgramFixture.h"
#include "support/ScopedEnv.h"
#include "support/UpdateServer.h"
#include "ui/SetWnd.h"
#include "ui/UpdateInfoListItemUI.h"
#include "uilib/controls/UICheckBox.h"
#include "uilib/controls/UITabLayout.h"

namespace korvalen {
namespace {

using namespace DuiLib;
using testing::FakeHttpClient;
using testing::JsonAnswer;

class SetWndTest : public testing::ProgramFixture {
 protected:
  // Keyboard 0x0105, mouse pad 0x0010 and the application 103; no mouse.
  static std::vector<UpdateComponent> Components() {
    return CollectUpdateComponents(
        [](UpdateProduct p) -> std::optional<int> {
          if (p == UpdateProduct::Keyboard) return 0x0105;
          if (p == UpdateProduct::MousePad) return 0x0010;
          return std::nullopt;
        },
        103);
  }
  CSetWnd* Open(std::shared_ptr<IHttpClient> client, std::string base, bool onThread) {
    CSetWnd::Options options;
    options.components = Components();
    options.client = std::move(client);
    options.serviceBaseUrl = std::move(base);
    options.lastCheckFile = tempFolder + "/" + kUpdateTimeFile;
    options.today = [] { return std::string("2026-12-13"); };
    options.checkOnThread = onThread;
    hwnd = OpenSetWnd(std::move(options), 96);
    EXPECT_NE(hwnd, nullptr);
    return static_cast<CSetWnd*>(hwnd);
  }
  // Every step on this thread, the window's messages delivered after each.
  void CheckAll(CSetWnd* wnd) {
    while (wnd->RunCheckStep()) host.RunPending();
    host.RunPending();
  }
  CControlUI* Find(CSetWnd* wnd, const char* name) {
    return wnd->GetPaintManager().FindControl(name);
  }
  void Click(CSetWnd* wnd, const char* name) {
    CControlUI* c = Find(wnd, name);
    ASSERT_NE(c, nullptr) << name;
    wnd->GetPaintManager().SendNotify(c, DUI_MSGTYPE_CLICK);
    host.RunPending();
  }
  std::string Child(CUpdateInfoListItemUI* row, const char* name) {
    CControlUI* c = row->GetManager()->FindSubControlByName(row, name);
    return c ? std::string(c->GetText()) : std::string("<none>");
  }

  HWND hwnd = nullptr;
};

TEST_F(SetWndTest, RowsFollowTheChecksAndOfferTheUpdates) {
  auto client = std::make_shared<FakeHttpClient>();
  client->answers["QERMO_1_PX40Q22K_KB_1"] = JsonAnswer(R"({"version":"106","path":"/kb"})");
  client->answers["QERMO_2_PX40Q35T_ZB410_1"] = JsonAnswer("<html>busy</html>");
  client->answers["QERMO_0_ALL_AP_1"] = JsonAnswer(R"({"version":"103"})");
  CSetWnd* wnd = Open(client, "https://service/api/", false);
  ASSERT_NE(wnd, nullptr);
  EXPECT_EQ(wnd->GetWindowClassName(), "SetWnd");
  auto rows = wnd->Rows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0]->RowName(), "PX40Q22K");
  EXPECT_EQ(rows[2]->RowName(), "AP");
  EXPECT_EQ(Child(rows[0], "OldRev"), "V0105");
  EXPECT_EQ(Child(rows[2], "OldRev"), "V0103");
  EXPECT_EQ(wnd->Summary(), UpdateSummary::Checking);
  EXPECT_TRUE(Find(wnd, "update_status_ring")->IsVisible());
  // The first open with no last-check file stores today's date.
  EXPECT_EQ(ReadLastCheckDate(tempFolder + "/" + kUpdateTimeFile), "2026-12-13");

  CheckAll(wnd);
  EXPECT_EQ(rows[0]->RowName(), "KB");
  EXPECT_EQ(rows[0]->State(), UpdateRowState::NeedsUpdate);
  EXPECT_EQ(Child(rows[0], "updateRev"), "V106");
  EXPECT_EQ(rows[0]->GetUserData(), "/kb");
  EXPECT_EQ(Child(rows[0], "update_status_text"), "Update available");
  EXPECT_TRUE(rows[0]->IsTicked());
  EXPECT_TRUE(rows[0]->TickBox()->IsEnabled());
  EXPECT_EQ(rows[0]->TickBox()->GetTextColor(), 0xFF0099FFu);
  // The unreadable answer: short name, failed state, tick box off.
  EXPECT_EQ(rows[1]->RowName(), "ZB410");
  EXPECT_EQ(rows[1]->State(), UpdateRowState::NotChecked);
  EXPECT_FALSE(rows[1]->TickBox()->IsEnabled());
  EXPECT_EQ(rows[2]->State(), UpdateRowState::UpToDate);
  EXPECT_FALSE(Find(wnd, "updateRev") &&
               rows[2]->GetManager()->FindSubControlByName(rows[2], "updateRev")->IsVisible());
  EXPECT_EQ(wnd->Summary(), UpdateSummary::HaveUpdate);
  EXPECT_TRUE(Find(wnd, "update_fw_and_ap")->IsVisible());

  // Untick: the update button goes; tick again and confirm: the row waits for its download.
  rows[0]->TickBox()->SetCheck(false, true);
  host.RunPending();
  EXPECT_FALSE(Find(wnd, "update_fw_and_ap")->IsVisible());
  rows[0]->TickBox()->SetCheck(true, true);
  Click(wnd, "update_fw_and_ap");
  auto* tab =
      static_cast<CTabLayoutUI*>(Find(wnd, "get_update_tab_layout")->GetInterface("TabLayout"));
  EXPECT_EQ(tab->GetCurSel(), 1);
  Click(wnd, "update_OK_btn");
  EXPECT_EQ(rows[0]->State(), UpdateRowState::DownloadWaiting);
  EXPECT_FALSE(Find(wnd, "update_fw_and_ap")->IsEnabled());
  EXPECT_EQ(tab->GetCurSel(), 0);
  // A row waiting for a download that this build never starts does not hold the window.
  EXPECT_TRUE(wnd->CanClose());
  Click(wnd, "closebtn");
  EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(SetWndTest, SummaryTextsFollowTheChecks) {
  struct Case {
    std::map<std::string, std::string> answers;
    UpdateSummary summary;
  };
  const std::vector<Case> cases = {
      {{}, UpdateSummary::NoUpdateInfo},
      {{{"QERMO_0_ALL_AP_1", R"({"version":"103"})"}}, UpdateSummary::UpToDate},
  };
  for (const Case& c : cases) {
    auto client = std::make_shared<FakeHttpClient>();
    for (const auto& [key, body] : c.answers) client->answers[key] = JsonAnswer(body);
    CSetWnd* wnd = Open(client, "https://service/api/", false);
    CheckAll(wnd);
    EXPECT_EQ(wnd->Summary(), c.summary);
    EXPECT_FALSE(Find(wnd, "update_status_ring")->IsVisible());
    if (c.summary == UpdateSummary::UpToDate) {
      EXPECT_NE(std::string(Find(wnd, "update_state_text")->GetText()).find("2026-12-13"),
                std::string::npos);
    }
    for (CUpdateInfoListItemUI* row : wnd->Rows()) EXPECT_FALSE(row->IsTicked());
    // Rows whose check failed stay in their first state, and the window still closes.
    Click(wnd, "laterbtn");
    EXPECT_FALSE(IsWindow(hwnd));
  }
}

TEST_F(SetWndTest, OnlyATransferInProgressHoldsTheWindowAndBadDpiIsLogged) {
  auto client = std::make_shared<FakeHttpClient>();
  CSetWnd* wnd = Open(client, "https://service/api/", false);
  wnd->Rows()[0]->SetState(UpdateRowState::Downloading);
  DuiLib::PostMessage(hwnd, WM_CLOSE, 0, 0);
  host.RunPending();
  ASSERT_TRUE(IsWindow(hwnd));
  wnd->Rows()[0]->SetState(UpdateRowState::UpdateFailed);
  DuiLib::PostMessage(hwnd, WM_CLOSE, 0, 0);
  host.RunPending();
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_EQ(CSetWnd::CheckedDpi(100), 96);
  EXPECT_TRUE(log.Contains("SET_WND DPI SET ERROR"));
  EXPECT_EQ(CSetWnd::CheckedDpi(144), 144);
}

// The checker's own thread against the local service, the window closed while the first
// answer is still on its way: the window goes at once and the check ends without another
// request.
TEST_F(SetWndTest, ClosingDuringACheckOnItsThreadEndsTheCheck) {
  testing::ScopedEnv noProxy("https_proxy", nullptr);
  testing::UpdateServer server;
  ASSERT_TRUE(server.Running());
  Json::Value table(Json::objectValue);
  table["default"] = testing::UpdateServer::Answer(R"({"version":"1"})", 30000);
  server.SetAnswers(table);
  HttpClientSettings settings;
  settings.caFile = server.CaFile();
  CSetWnd* wnd = Open(std::make_shared<CurlHttpClient>(settings), server.BaseUrl(), true);
  ASSERT_TRUE(host.PumpUntil([&] { return !server.Requests().empty(); }, 10000));
  EXPECT_TRUE(wnd->CheckRunning());
  Click(wnd, "closebtn");
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_TRUE(log.Contains("更新检测线程退出") ||
              host.PumpUntil([&] { return log.Contains("更新检测线程退出"); }, 10000));
  EXPECT_EQ(server.Requests().size(), 1u);
}

// The same service answering at once: every row is filled in by the thread.
TEST_F(SetWndTest, ThreadFillsTheRowsFromTheLocalService) {
  testing::ScopedEnv noProxy("https_proxy", nullptr);
  testing::UpdateServer server;
  ASSERT_TRUE(server.Running());
  Json::Value table(Json::objectValue);
  table["answers"]["QERMO_1_PX40Q22K_KB_1"] =
      testing::UpdateServer::Answer(R"({"version":"0104"})");
  table["answers"]["QERMO_2_PX40Q35T_ZB410_1"] =
      testing::UpdateServer::Answer(R"({"version":"11"})");
  table["answers"]["QERMO_0_ALL_AP_1"] = testing::UpdateServer::Answer(R"({"version":"103"})");
  server.SetAnswers(table);
  HttpClientSettings settings;
  settings.caFile = server.CaFile();
  CSetWnd* wnd = Open(std::make_shared<CurlHttpClient>(settings), server.BaseUrl(), true);
  ASSERT_TRUE(host.PumpUntil([&] { return wnd->Summary() != UpdateSummary::Checking; }, 15000));
  auto rows = wnd->Rows();
  EXPECT_EQ(rows[0]->State(), UpdateRowState::UpToDate);
  EXPECT_EQ(rows[1]->State(), UpdateRowState::NeedsUpdate);
  EXPECT_EQ(rows[2]->State(), UpdateRowState::UpToDate);
  EXPECT_EQ(wnd->Summary(), UpdateSummary::HaveUpdate);
  Click(wnd, "closebtn");
  EXPECT_FALSE(IsWindow(hwnd));
}

}  // namespace
}  // namespace korvalen
