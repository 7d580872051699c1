#pragma once
// The update service's transport: one synchronous request with a form-encoded body whose answer
// is collected up to a fixed size. The update check talks to this interface only, so it runs the
// same against libcurl (CurlHttpClient.h) and against a test double.

#include <cstddef>
#include <functional>
#include <string>

namespace korvalen {

// Settings shared by every request of one client. Changed only before requests start.
struct HttpClientSettings {
  std::string userAgent = "WinHTTP Client/1.0";
  // Used when a request asks for the configured proxy; otherwise the environment's proxy
  // variables (http_proxy, https_proxy, no_proxy) apply.
  std::string proxyServer;
  std::string proxyUserName;
  std::string proxyPassword;  // sent only together with a user name
  // Certificates are verified unless this is turned off; turning it off is logged on every
  // request, since it lets anyone on the path answer for the service.
  bool verifyCertificates = true;
  // A CA bundle to trust instead of the system's (empty: the system's).
  std::string caFile;
  int resolveTimeoutMs = 0;  // 0: no limit of its own (the connect time-out covers it)
  int connectTimeoutMs = 60000;
  int sendTimeoutMs = 30000;
  // Longest silence while waiting for or reading the answer.
  int receiveTimeoutMs = 30000;
};

enum class HttpOutcome {
  Answered,  // some bytes of an answer arrived (possibly cut at the capacity)
  NoAnswer,  // the request went out but nothing came back (time-out, closed, error status body)
  NotSent,   // no connection: the body holds "NO_LINK_SERVER" (cut to the capacity)
  Refused,   // bad url or verb: nothing was tried
  Cancelled  // the caller's cancel check asked to stop
};

// Client error codes kept in lastError where no system code applies.
inline constexpr int kHttpErrorEmptyUrl = 3;
inline constexpr int kHttpErrorBadVerb = 87;

struct HttpResult {
  HttpOutcome outcome = HttpOutcome::Refused;
  // Bytes stored in `body`: at most capacity - 1 (one place is kept for a terminating zero, as
  // callers with fixed buffers expect); 0 when nothing arrived; -1 when refused.
  int stored = -1;
  std::string body;
  bool truncated = false;  // the answer was longer than capacity - 1
  int httpStatus = 0;
  int lastError = 0;
  std::string errorText;
};

inline constexpr char kNoLinkServer[] = "NO_LINK_SERVER";

class IHttpClient {
 public:
  virtual ~IHttpClient() = default;
  // Polled while a request runs; true ends it at once with HttpOutcome::Cancelled.
  using CancelCheck = std::function<bool()>;

  // `verb` is "GET" or "POST" in any case; `capacity` is the size of the caller's buffer.
  virtual HttpResult Request(const std::string& url, const std::string& verb,
                             const std::string& body, size_t capacity, bool useProxy,
                             const CancelCheck& cancelled = {}) = 0;
  virtual int GetLastError() const = 0;
};

// Checks url and verb as every client does; fills `result` and answers false when refused.
// `upperVerb` gets the verb in upper case.
bool CheckHttpRequest(const std::string& url, const std::string& verb, HttpResult* result,
                      std::string* upperVerb);

// The three request headers of the update service, in order.
std::string HttpContentLengthHeader(size_t bodyLength);
inline constexpr char kHttpContentTypeHeader[] = "Content-Type: application/x-www-form-urlencoded";
inline constexpr char kHttpAcceptHeader[] = "Accept:application/prs.Qermo.v1+json";

// Stores the "NO_LINK_SERVER" text as a buffer of `capacity` bytes would hold it.
void SetNoLinkServer(HttpResult* result, size_t capacity);

}  // namespace korvalen
