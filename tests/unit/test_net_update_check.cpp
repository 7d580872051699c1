// The update check: the component table and its versions, the request each component sends, the
// reading of the answers and the checker's rows, against a client double and the local server.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "common/FileUtils.h"
#include "net/CurlHttpClient.h"
#include "net/UpdateCheck.h"
#include "net/UpdateChecker.h"
#include "net/UpdateLastCheck.h"
#include "support/FakeHttpClient.h"
#include "support/ScopedEnv.h"
#include "support/UpdateServer.h"

namespace korvalen {
namespace {

using testing::FakeHttpClient;
using testing::JsonAnswer;
using testing::UpdateServer;

// Returns a copy of the table entry for the product with its version replaced. For the application
// the version text is rebuilt from the number, while firmware rows keep the table's text. A
// product absent from the table gives a default-constructed component.
UpdateComponent Row(UpdateProduct product, int version) {
  for (UpdateComponent row : UpdateComponentTable())
    if (row.product == product) {
      row.version = version;
      if (product == UpdateProduct::Application) row.versionText = ApplicationVersionText(version);
      return row;
    }
  return {};
}

// Firmware versions go into the body as lower-case hexadecimal without leading zeros (0x0105 gives
// 105, 0x2a gives 2a), and the application's as decimal (103). Each body ends in one NUL byte,
// which the expected strings carry by appending '\0' to a std::string so that the byte counts in
// the comparison.
TEST(UpdateComponentsTest, AppKeysAndBodiesAreExact) {
  const UpdateComponent keyboard = Row(UpdateProduct::Keyboard, 0x0105);
  EXPECT_EQ(UpdateAppKey(keyboard), "QERMO_1_PX40Q22K_KB_1");
  EXPECT_EQ(UpdateRequestBody(keyboard),
            std::string("app_key=QERMO_1_PX40Q22K_KB_1&version=105") + '\0');
  const UpdateComponent app = Row(UpdateProduct::Application, 103);
  EXPECT_EQ(UpdateRequestBody(app), std::string("app_key=QERMO_0_ALL_AP_1&version=103") + '\0');
  EXPECT_EQ(UpdateAppKey(Row(UpdateProduct::Mouse, 0)), "NULL");
  EXPECT_EQ(UpdateAppKey(Row(UpdateProduct::MousePad, 0x2a)), "QERMO_2_PX40Q35T_ZB410_1");
  EXPECT_EQ(UpdateRequestBody(Row(UpdateProduct::MousePad, 0x2a)),
            std::string("app_key=QERMO_2_PX40Q35T_ZB410_1&version=2a") + '\0');
  EXPECT_EQ(UpdateRowName(app), "AP");
  EXPECT_EQ(UpdateRowName(keyboard), "PX40Q22K");
  // The current version text pads to four digits: 0x0105 gives V0105 and the application's 103
  // gives V0103.
  EXPECT_EQ(UpdateCurrentVersionText(keyboard), "V0105");
  EXPECT_EQ(UpdateCurrentVersionText(app), "V0103");
}

TEST(UpdateComponentsTest, OnlyConnectedProductsAndAPresentApplicationAreListed) {
  EXPECT_EQ(ApplicationUpdateVersion("1.0.3"), 103);
  EXPECT_EQ(ApplicationUpdateVersion("2.3.0.2"), 2302);
  EXPECT_EQ(ApplicationUpdateVersion(""), 0);
  // The keyboard is connected, the mouse's channel is closed (no version), no mouse pad.
  auto firmware = [](UpdateProduct p) -> std::optional<int> {
    if (p == UpdateProduct::Keyboard) return 0x0105;
    return std::nullopt;
  };
  // The keyboard row comes before the application row; the products for which the lambda gives no
  // version are left out.
  auto rows = CollectUpdateComponents(firmware, 103);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].shortName, "KB");
  EXPECT_EQ(rows[0].version, 0x0105);
  EXPECT_EQ(rows[1].shortName, "AP");
  // An application version of 0 drops the application row, leaving only the keyboard.
  EXPECT_EQ(CollectUpdateComponents(firmware, 0).size(), 1u);
}

TEST(UpdateCheckTest, AnswersGiveStatesAndVersionTexts) {
  struct Case {
    UpdateProduct product;
    int version;
    std::string answer;
    UpdateRowState state;
    std::string current, newer;
  };
  // Traced: "1ff" is below 0x0200, so an older answer still reads UpToDate, while "11" is above
  // 0x0010. The new version text is V plus the answer's digits unpadded. For the application it is
  // the version_name instead, and it stays empty when the answer has none, as with "99" against
  // 103.
  const std::vector<Case> cases = {
      // Firmware versions are hexadecimal: "106" is 0x106.
      {UpdateProduct::Keyboard, 0x0105, R"({"version":"106","name":"kb","path":"p/kb"})",
       UpdateRowState::NeedsUpdate, "V0105", "V106"},
      {UpdateProduct::Keyboard, 0x0105, R"({"version":"105"})", UpdateRowState::UpToDate, "V0105",
       "V105"},
      {UpdateProduct::Mouse, 0x0200, R"({"version":"1ff"})", UpdateRowState::UpToDate, "V0200",
       "V1ff"},
      {UpdateProduct::MousePad, 0x0010, R"({"version":"11"})", UpdateRowState::NeedsUpdate, "V0010",
       "V11"},
      // The application's are decimal, and its new version shows the version name.
      {UpdateProduct::Application, 103, R"({"version":"103","version_name":"1.0.3"})",
       UpdateRowState::UpToDate, "V103", "1.0.3"},
      {UpdateProduct::Application, 103, R"({"version":"104","version_name":"1.0.4"})",
       UpdateRowState::NeedsUpdate, "V103", "1.0.4"},
      {UpdateProduct::Application, 103, R"({"version":"99"})", UpdateRowState::UpToDate, "V103",
       ""},
  };
  // Each answer is read against a fresh row, so no case depends on another; the answer text is
  // streamed into any failure message to name the case.
  for (const Case& c : cases) {
    UpdateCheckResult r = ReadUpdateAnswer(c.answer, Row(c.product, c.version));
    EXPECT_FALSE(r.failed()) << c.answer;
    EXPECT_EQ(r.status, c.state) << c.answer;
    EXPECT_EQ(r.currentVersionText, c.current) << c.answer;
    EXPECT_EQ(r.newVersionText, c.newer) << c.answer;
  }
  // Markup, an empty text, a JSON array and a cut-off object are all unreadable. Each sets
  // answerUnreadable and leaves the state NotChecked rather than making a comparison.
  for (const char* bad : {"<html>busy</html>", "", "[1,2]", "{\"version\":"}) {
    UpdateCheckResult r = ReadUpdateAnswer(bad, Row(UpdateProduct::Keyboard, 1));
    EXPECT_TRUE(r.answerUnreadable) << bad;
    EXPECT_EQ(r.status, UpdateRowState::NotChecked);
  }
}

// Each test gets its own folder, named from the process id and the test name, so the last-check
// file of one run or test never shows up in another.
class CheckerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("kv-checker-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  // Path of the file in which the checker records the date of a completed check.
  std::string TimeFile() const { return (folder_ / kUpdateTimeFile).string(); }

  // Builds a checker whose clock always returns one fixed date and whose two callbacks collect
  // each delivered row, in order, and the summary, then calls Step until it returns false. Rows
  // and summary reach the caller only through these callbacks; if no summary is delivered,
  // *summary keeps the value the caller set.
  std::vector<UpdateRow> Run(std::shared_ptr<IHttpClient> client, const std::string& base,
                             std::vector<UpdateComponent> components, UpdateSummary* summary,
                             ManualResetEvent* stop = nullptr) {
    std::vector<UpdateRow> rows;
    UpdateChecker checker(client, base, std::move(components), TimeFile(),
                          [] { return std::string("2026-1-5"); },
                          {[&rows](const UpdateRow& row) { rows.push_back(row); },
                           [summary](UpdateSummary s) { *summary = s; }});
    // When the caller passes no stop event, this local one is used; nothing here sets it, so the
    // loop runs the check to its end.
    ManualResetEvent own;
    while (checker.Step(stop ? *stop : own)) {
    }
    return rows;
  }

  std::filesystem::path folder_;
};

// The keyboard's markup answer fails only its own row, which is still delivered, marked failed and
// NotChecked. The application's 104 against 103 still gives NeedsUpdate with 1.0.4 from
// version_name, the summary becomes HaveUpdate, and the fixed date is recorded as the last check.
TEST_F(CheckerTest, UnreadableAnswerFailsOnlyItsRowAndTheOthersGoOn) {
  auto client = std::make_shared<FakeHttpClient>();
  client->answers["QERMO_1_PX40Q22K_KB_1"] = JsonAnswer("<html>maintenance</html>");
  client->answers["QERMO_0_ALL_AP_1"] = JsonAnswer(R"({"version":"104","version_name":"1.0.4"})");
  UpdateSummary summary = UpdateSummary::Checking;
  auto rows =
      Run(client, "https://service/api/",
          {Row(UpdateProduct::Keyboard, 0x105), Row(UpdateProduct::Application, 103)}, &summary);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].name, "KB");
  EXPECT_EQ(rows[0].state, UpdateRowState::NotChecked);
  EXPECT_TRUE(rows[0].failed);
  EXPECT_EQ(rows[1].name, "AP");
  EXPECT_EQ(rows[1].state, UpdateRowState::NeedsUpdate);
  EXPECT_EQ(rows[1].newVersion, "1.0.4");
  EXPECT_EQ(summary, UpdateSummary::HaveUpdate);
  EXPECT_EQ(ReadLastCheckDate(TimeFile()), "2026-1-5");
}

TEST_F(CheckerTest, SummaryFollowsFailuresAndUpdates) {
  struct Case {
    std::vector<std::string> answers;  // "" = no link
    UpdateSummary summary;
  };
  // Traced through the cases: with both rows failed, by a missing answer or by unreadable ones,
  // the summary is NoUpdateInfo. One readable answer with nothing newer, including the older "1",
  // gives UpToDate, and one newer answer gives HaveUpdate even when the other row failed.
  const std::vector<Case> cases = {
      {{"", ""}, UpdateSummary::NoUpdateInfo},
      {{"", R"({"version":"103"})"}, UpdateSummary::UpToDate},
      {{"", R"({"version":"104"})"}, UpdateSummary::HaveUpdate},
      {{R"({"version":"105"})", R"({"version":"103"})"}, UpdateSummary::UpToDate},
      {{"", R"({"version":"1"})"}, UpdateSummary::UpToDate},
      {{"x", "y"}, UpdateSummary::NoUpdateInfo},
  };
  for (const Case& c : cases) {
    auto client = std::make_shared<FakeHttpClient>();
    if (!c.answers[0].empty()) client->answers["QERMO_1_PX40Q22K_KB_1"] = JsonAnswer(c.answers[0]);
    if (!c.answers[1].empty()) client->answers["QERMO_0_ALL_AP_1"] = JsonAnswer(c.answers[1]);
    UpdateSummary summary = UpdateSummary::Checking;
    auto rows =
        Run(client, "https://service/api/",
            {Row(UpdateProduct::Keyboard, 0x105), Row(UpdateProduct::Application, 103)}, &summary);
    EXPECT_EQ(summary, c.summary) << c.answers[0] << " / " << c.answers[1];
    for (const UpdateRow& row : rows)
      if (row.failed) {
        EXPECT_EQ(row.state, UpdateRowState::NotChecked);
      }
  }
}

// The client double sets the stop event while the first request is in flight. The checker then
// delivers no row, sends no second body and never calls the summary callback, so the summary stays
// Checking and no check date is recorded.
TEST_F(CheckerTest, StopDuringARequestEndsTheCheckWithoutMoreRows) {
  auto client = std::make_shared<FakeHttpClient>();
  ManualResetEvent stop;
  client->duringRequest = [&stop] { stop.Set(); };
  UpdateSummary summary = UpdateSummary::Checking;
  auto rows = Run(client, "https://service/api/",
                  {Row(UpdateProduct::Keyboard, 0x105), Row(UpdateProduct::Application, 103)},
                  &summary, &stop);
  EXPECT_TRUE(rows.empty());
  EXPECT_EQ(client->bodies.size(), 1u);
  EXPECT_EQ(summary, UpdateSummary::Checking);
  EXPECT_EQ(ReadLastCheckDate(TimeFile()), "");
}

// The whole check over HTTPS against the local service: every product and the application,
// newer, same and older versions, one answer that is no JSON, and the exact bodies received.
TEST_F(CheckerTest, AgainstTheLocalServiceOverHttps) {
  // Clears https_proxy so the curl client's requests reach the local server directly.
  testing::ScopedEnv noProxy("https_proxy", nullptr);
  UpdateServer server;
  ASSERT_TRUE(server.Running());
  Json::Value table(Json::objectValue);
  // Traced against the rows: mouse "0201" equals 0x0201 and reads UpToDate, and keyboard "106"
  // exceeds 0x0105. Mouse pad "0f" is below 0x0010 and still reads UpToDate, and the application's
  // plain text is unreadable. The keyboard answer's extra device_id member does not stop it being
  // read.
  table["answers"]["QERMO_1_PX40Q21M_MS_1"] = UpdateServer::Answer(R"({"version":"0201"})");
  table["answers"]["QERMO_1_PX40Q22K_KB_1"] =
      UpdateServer::Answer(R"({"version":"106","name":"KB-FW","path":"/p/kb.exe","device_id":9})");
  table["answers"]["QERMO_2_PX40Q35T_ZB410_1"] = UpdateServer::Answer(R"({"version":"0f"})");
  table["answers"]["QERMO_0_ALL_AP_1"] = UpdateServer::Answer("Service Unavailable");
  server.SetAnswers(table);
  HttpClientSettings settings;
  // The client verifies the server's certificate against the server's own CA file.
  settings.caFile = server.CaFile();
  auto client = std::make_shared<CurlHttpClient>(settings);
  UpdateSummary summary = UpdateSummary::Checking;
  auto rows = Run(client, server.BaseUrl(),
                  {Row(UpdateProduct::Mouse, 0x0201), Row(UpdateProduct::Keyboard, 0x0105),
                   Row(UpdateProduct::MousePad, 0x0010), Row(UpdateProduct::Application, 103)},
                  &summary);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].state, UpdateRowState::UpToDate);     // same
  EXPECT_EQ(rows[1].state, UpdateRowState::NeedsUpdate);  // newer
  EXPECT_EQ(rows[1].newVersion, "V106");
  EXPECT_EQ(rows[1].currentVersion, "V0105");
  EXPECT_EQ(rows[1].path, "/p/kb.exe");
  EXPECT_EQ(rows[2].state, UpdateRowState::UpToDate);  // older
  EXPECT_EQ(rows[3].state, UpdateRowState::NotChecked);
  EXPECT_EQ(rows[3].name, "AP");
  EXPECT_EQ(summary, UpdateSummary::HaveUpdate);
  // The server saw one request per component in component order, so index 1 is the keyboard's and
  // index 3 the application's; the body checks include their trailing NUL.
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 4u);
  EXPECT_EQ(requests[1].body, std::string("app_key=QERMO_1_PX40Q22K_KB_1&version=105") + '\0');
  EXPECT_EQ(requests[3].body, std::string("app_key=QERMO_0_ALL_AP_1&version=103") + '\0');
}

}  // namespace
}  // namespace korvalen
