// The libcurl client against a local server: the request as sent, certificates, time-outs, the
// answer cap, redirects, proxies and cancelling.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

#include "common/DebugLog.h"
#include "net/CurlHttpClient.h"
#include "support/ScopedEnv.h"
#include "support/UpdateServer.h"

namespace korvalen {
namespace {

using testing::ScopedEnv;
using testing::UpdateServer;

// Each test gets a running local update server, with the machine's proxy variables unset for the
// test's lifetime.
class HttpClientTest : public ::testing::Test {
 protected:
  // Stops the test before any request if the local server failed to start.
  void SetUp() override { ASSERT_TRUE(server_.Running()); }

  // Points the client at the local server's own CA file, so certificate checks against it pass.
  CurlHttpClient TrustingClient() {
    HttpClientSettings settings;
    settings.caFile = server_.CaFile();
    return CurlHttpClient(settings);
  }
  // The server logs this as path "/api/updates", so BaseUrl ends in "/api/".
  std::string Url() const { return server_.BaseUrl() + "updates"; }
  // The answer is stored under the "default" key of the server's answer table.
  void AnswerAll(const Json::Value& answer) {
    Json::Value table(Json::objectValue);
    table["default"] = answer;
    server_.SetAnswers(table);
  }

  // No proxy of the machine may reach between the client and the local server.
  ScopedEnv noHttpsProxy_{"https_proxy", nullptr};
  ScopedEnv noHttpProxy_{"http_proxy", nullptr};
  ScopedEnv noAllProxy_{"all_proxy", nullptr};
  UpdateServer server_;
};

// Names match without regard to case; the last matching value is returned, and the count lets a
// test check that a header was sent exactly once.
std::string HeaderValue(const UpdateServer::Logged& r, const std::string& name, int* count) {
  std::string value;
  *count = 0;
  for (const auto& [k, v] : r.headers)
    if (strcasecmp(k.c_str(), name.c_str()) == 0) {
      value = v;
      ++*count;
    }
  return value;
}

TEST_F(HttpClientTest, PostSendsTheThreeHeadersApartAndTheBodyAsGiven) {
  AnswerAll(UpdateServer::Answer("{\"ok\":1}"));
  CurlHttpClient client = TrustingClient();
  // One body ends in a NUL byte and one is empty: the server must receive the NUL and a
  // Content-Length of 23, not a body cut at the NUL.
  for (const std::string& body : {std::string("app_key=NULL&version=0") + '\0', std::string()}) {
    HttpResult result = client.Request(Url(), "post", body, 1024, false);
    ASSERT_EQ(result.outcome, HttpOutcome::Answered) << result.errorText;
    EXPECT_EQ(result.body, "{\"ok\":1}");
    // Eight is the length of {"ok":1}.
    EXPECT_EQ(result.stored, 8);
    const UpdateServer::Logged r = server_.Requests().back();
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.path, "/api/updates");
    EXPECT_EQ(r.body, body);
    int n = 0;
    EXPECT_EQ(HeaderValue(r, "Content-Length", &n), std::to_string(body.size()));
    EXPECT_EQ(n, 1);
    EXPECT_EQ(HeaderValue(r, "Content-Type", &n), "application/x-www-form-urlencoded");
    EXPECT_EQ(n, 1);
    EXPECT_EQ(HeaderValue(r, "Accept", &n), "application/prs.Qermo.v1+json");
    EXPECT_EQ(n, 1);
    EXPECT_EQ(HeaderValue(r, "User-Agent", &n), "WinHTTP Client/1.0");
  }
}

TEST_F(HttpClientTest, RefusesEmptyUrlAndOtherVerbsBeforeAnyNetworkCall) {
  CurlHttpClient client = TrustingClient();
  struct Case {
    std::string url, verb;
    int error;
  };
  // An empty URL and a missing or unknown verb are each refused with their own error code.
  for (const Case& c : {Case{"", "POST", kHttpErrorEmptyUrl}, Case{Url(), "PUT", kHttpErrorBadVerb},
                        Case{Url(), "", kHttpErrorBadVerb}}) {
    HttpResult result = client.Request(c.url, c.verb, "x", 64, false);
    EXPECT_EQ(result.outcome, HttpOutcome::Refused);
    EXPECT_EQ(result.stored, -1);
    EXPECT_EQ(client.GetLastError(), c.error);
  }
  // None of the refused calls reached the server.
  EXPECT_TRUE(server_.Requests().empty());
  // A lowercase verb is accepted and sent as "GET"; this test configured no answer, and the
  // outcome is NoAnswer.
  EXPECT_EQ(client.Request(Url(), "get", "", 64, false).outcome, HttpOutcome::NoAnswer);
  EXPECT_EQ(server_.Requests().back().method, "GET");
}

TEST_F(HttpClientTest, UntrustedCertificateIsRefusedUnlessVerificationIsTurnedOff) {
  AnswerAll(UpdateServer::Answer("{}"));
  // Both a missing CA file and another CA's file must fail verification while it stays on.
  for (const std::string& caFile : {std::string(), server_.OtherCaFile()}) {
    HttpClientSettings settings;
    settings.caFile = caFile;
    CurlHttpClient client(settings);
    ASSERT_TRUE(client.Settings().verifyCertificates);
    HttpResult result = client.Request(Url(), "POST", "a", 1024, false);
    EXPECT_EQ(result.outcome, HttpOutcome::NotSent) << caFile;
    // The no-link text is put in the body, yet stored stays 0.
    EXPECT_EQ(result.body, kNoLinkServer);
    EXPECT_EQ(result.stored, 0);
  }
  EXPECT_TRUE(server_.Requests().empty());

  // Captures the debug log so the warning printed when verification is off can be checked.
  DebugLogCapture log;
  HttpClientSettings off;
  off.verifyCertificates = false;
  CurlHttpClient insecure(off);
  EXPECT_EQ(insecure.Request(Url(), "POST", "a", 1024, false).body, "{}");
  EXPECT_TRUE(log.Contains("certificate verification is OFF"));
}

TEST_F(HttpClientTest, LongAnswerIsCutOneShortOfTheCapacity) {
  // 10 MB in 1 kB pieces.
  AnswerAll(UpdateServer::Answer(std::string(1024, 'x'), 0, 10 * 1024));
  CurlHttpClient client = TrustingClient();
  HttpResult result = client.Request(Url(), "POST", "a", 102400, false);
  EXPECT_EQ(result.outcome, HttpOutcome::Answered);
  // A capacity of 102400 keeps 102399 bytes.
  EXPECT_EQ(result.stored, 102399);
  EXPECT_EQ(result.body.size(), 102399u);
  EXPECT_TRUE(result.truncated);
}

TEST_F(HttpClientTest, NoLinkTextNeverExceedsTheCapacity) {
  HttpClientSettings settings;
  settings.caFile = server_.CaFile();
  CurlHttpClient client(settings);
  // Nothing listens on port 1.
  for (size_t capacity : {size_t{0}, size_t{1}, size_t{5}, size_t{15}, size_t{1024}}) {
    HttpResult result =
        client.Request("http://127.0.0.1:1/api/updates", "POST", "a", capacity, false);
    EXPECT_EQ(result.outcome, HttpOutcome::NotSent);
    EXPECT_EQ(result.stored, 0);
    // The no-link text is cut to capacity minus one, for example capacity 5 keeps its first 4
    // characters, and capacity 0 keeps nothing.
    EXPECT_EQ(result.body, std::string(kNoLinkServer).substr(0, capacity ? capacity - 1 : 0));
  }
}

TEST_F(HttpClientTest, SilentServerIsCutByTheReceiveTimeOut) {
  // The answer is held back for 20000, far longer than the 300 ms receive time-out.
  AnswerAll(UpdateServer::Answer("{}", 20000));
  HttpClientSettings settings;
  settings.caFile = server_.CaFile();
  settings.receiveTimeoutMs = 300;
  CurlHttpClient client(settings);
  HttpResult result = client.Request(Url(), "POST", "a", 1024, false);
  EXPECT_EQ(result.outcome, HttpOutcome::NoAnswer);
  EXPECT_EQ(result.stored, 0);
  EXPECT_TRUE(result.body.empty());
}

TEST_F(HttpClientTest, CancelEndsARequestInProgress) {
  AnswerAll(UpdateServer::Answer("{}", 20000));
  CurlHttpClient client = TrustingClient();
  std::atomic<int> polls{0};
  // The callback answers true on its fourth poll, ending the request long before the delayed
  // answer arrives.
  HttpResult result =
      client.Request(Url(), "POST", "a", 1024, false, [&polls] { return ++polls > 3; });
  EXPECT_EQ(result.outcome, HttpOutcome::Cancelled);
  EXPECT_TRUE(result.body.empty());
}

TEST_F(HttpClientTest, RedirectIsNotFollowed) {
  Json::Value answer = UpdateServer::Answer("moved");
  answer["status"] = 302;
  answer["headers"]["Location"] = server_.BaseUrl() + "elsewhere";
  AnswerAll(answer);
  CurlHttpClient client = TrustingClient();
  HttpResult result = client.Request(Url(), "POST", "a", 1024, false);
  EXPECT_EQ(result.httpStatus, 302);
  EXPECT_EQ(result.body, "moved");
  // One logged request shows the client never asked for the Location target.
  EXPECT_EQ(server_.Requests().size(), 1u);
}

TEST(HttpClientProxyTest, ConfiguredProxyAndEnvironmentProxyCarryTheRequest) {
  UpdateServer proxy(UpdateServer::Scheme::Http);
  ASSERT_TRUE(proxy.Running());
  Json::Value table(Json::objectValue);
  table["default"] = UpdateServer::Answer("{\"via\":\"proxy\"}");
  proxy.SetAnswers(table);
  // A host under .invalid never resolves, so only a proxy can carry this request.
  const std::string target = "http://updates.invalid/api/updates";
  {
    ScopedEnv env("http_proxy", nullptr);
    HttpClientSettings settings;
    // Drops the trailing "/api/" (5 characters), leaving scheme, host and port.
    settings.proxyServer = proxy.BaseUrl().substr(0, proxy.BaseUrl().size() - 5);
    CurlHttpClient client(settings);
    EXPECT_EQ(client.Request(target, "POST", "a", 64, true).body, "{\"via\":\"proxy\"}");
    // Without asking for it, the configured proxy is not used.
    EXPECT_EQ(client.Request(target, "POST", "a", 64, false).outcome, HttpOutcome::NotSent);
  }
  {
    ScopedEnv env("http_proxy", proxy.BaseUrl().substr(0, proxy.BaseUrl().size() - 5).c_str());
    // With no_proxy unset, no host is exempted from the environment proxy.
    ScopedEnv noProxy("no_proxy", nullptr);
    // Default settings with useProxy false still go through http_proxy from the environment.
    CurlHttpClient client;
    EXPECT_EQ(client.Request(target, "POST", "a", 64, false).body, "{\"via\":\"proxy\"}");
  }
  const auto requests = proxy.Requests();
  ASSERT_EQ(requests.size(), 2u);
  // Through the proxy the request line carries the whole target URL as its path.
  EXPECT_EQ(requests[0].path, target);
}

}  // namespace
}  // namespace korvalen
