// korvalenctl update check: the command line, and the rows it prints for the components the
// program names, checked against the local HTTPS service.

#include <gtest/gtest.h>
#include <json/json.h>

#include <sstream>

#include "ctl/CtlCommandLine.h"
#include "ctl/CtlUpdateCommand.h"
#include "net/CurlHttpClient.h"
#include "support/FakeHttpClient.h"
#include "support/ScopedEnv.h"
#include "support/UpdateServer.h"

namespace korvalen::ctl {
namespace {

// Only "update check" with nothing after it is accepted, and the global --json flag may come
// before it. Each rejected form must return usage text naming "update check", and the general help
// from HelpOf("") must list it too.
TEST(CtlUpdateTest, ParsesUpdateCheckOnly) {
  CtlParseResult ok = ParseCommandLine({"--json", "update", "check"});
  ASSERT_TRUE(ok.ok) << ok.error;
  EXPECT_EQ(ok.request.action, CtlAction::UpdateCheck);
  EXPECT_TRUE(ok.request.json);
  for (const std::vector<std::string>& bad : {std::vector<std::string>{"update"},
                                              {"update", "install"},
                                              {"update", "check", "x"},
                                              {"update", "check", "--force"}}) {
    CtlParseResult r = ParseCommandLine(bad);
    EXPECT_FALSE(r.ok) << bad.back();
    EXPECT_NE(r.usage.find("update check"), std::string::npos);
  }
  EXPECT_NE(HelpOf("").find("update check"), std::string::npos);
}

// The rows follow the program's own component order, keyboard before application, not the map's
// alphabetical order.
TEST(CtlUpdateTest, PrintsTheRowsInTableOrderAndFailsWhenNothingAnswers) {
  auto client = std::make_shared<testing::FakeHttpClient>();
  client->answers["QERMO_1_PX40Q22K_KB_1"] = testing::JsonAnswer(R"({"version":"106"})");
  // An answer that is not JSON makes the application row "failed" with "-" as its new version. The
  // call still returns kExitOk because the keyboard row found an update.
  client->answers["QERMO_0_ALL_AP_1"] = testing::JsonAnswer("not json");
  const std::map<std::string, std::string> present = {{"application", "103"}, {"keyboard", "261"}};
  std::ostringstream out, err;
  EXPECT_EQ(CheckUpdateComponents(present, false, out, err, client, "https://s/api/"), kExitOk);
  EXPECT_EQ(out.str(),
            "KB         V0105    V106     update\n"
            "AP         V0103    -        failed\n"
            "summary: update\n");
  // There is one request per present component. The first body carries the keyboard's key and
  // version, and it ends in a NUL byte that the expected string appends explicitly.
  ASSERT_EQ(client->bodies.size(), 2u);
  EXPECT_EQ(client->bodies[0], std::string("app_key=QERMO_1_PX40Q22K_KB_1&version=105") + '\0');

  // A fake client with no answers makes every row fail. The exit code is kExitFailed, the JSON
  // summary reads "unreachable", and the error stream says the service could not be reached.
  std::ostringstream none, noneErr;
  EXPECT_EQ(CheckUpdateComponents(present, true, none, noneErr,
                                  std::make_shared<testing::FakeHttpClient>(), "https://s/api/"),
            kExitFailed);
  Json::Value root;
  std::istringstream text(none.str());
  ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), text, &root, nullptr));
  EXPECT_EQ(root["summary"].asString(), "unreachable");
  ASSERT_EQ(root["rows"].size(), 2u);
  EXPECT_EQ(root["rows"][0]["state"].asString(), "failed");
  EXPECT_NE(noneErr.str().find("could not be reached"), std::string::npos);
}

TEST(CtlUpdateTest, ChecksAgainstTheLocalServiceOverHttps) {
  // This unsets https_proxy for the test's lifetime, so the real curl client talks straight to the
  // local server.
  korvalen::testing::ScopedEnv noProxy("https_proxy", nullptr);
  korvalen::testing::UpdateServer server;
  ASSERT_TRUE(server.Running());
  Json::Value table(Json::objectValue);
  table["answers"]["QERMO_1_PX40Q21M_MS_1"] =
      korvalen::testing::UpdateServer::Answer(R"({"version":"0200"})");
  table["answers"]["QERMO_0_ALL_AP_1"] =
      korvalen::testing::UpdateServer::Answer(R"({"version":"2303","version_name":"2.3.0.3"})");
  server.SetAnswers(table);
  HttpClientSettings settings;
  // The client must trust the local server's certificate authority, or the HTTPS handshake fails.
  settings.caFile = server.CaFile();
  std::ostringstream out, err;
  // Mouse 512 against the answered 0200 is expected to be up to date, and application 2302 against
  // 2303 needs an update. That row's new version shows version_name rather than the raw version.
  EXPECT_EQ(CheckUpdateComponents({{"mouse", "512"}, {"application", "2302"}}, true, out, err,
                                  std::make_shared<CurlHttpClient>(settings), server.BaseUrl()),
            kExitOk);
  Json::Value root;
  std::istringstream text(out.str());
  ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), text, &root, nullptr));
  EXPECT_EQ(root["rows"][0]["name"].asString(), "MS");
  EXPECT_EQ(root["rows"][0]["state"].asString(), "uptodate");
  EXPECT_EQ(root["rows"][1]["name"].asString(), "AP");
  EXPECT_EQ(root["rows"][1]["state"].asString(), "update");
  EXPECT_EQ(root["rows"][1]["new"].asString(), "2.3.0.3");
}

}  // namespace
}  // namespace korvalen::ctl
