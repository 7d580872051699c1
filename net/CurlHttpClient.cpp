/*
 * Runs one HTTP request per call on a fresh libcurl easy handle and turns libcurl's result into an
 * HttpOutcome. A Transfer on Request's stack is handed to two callbacks. OnData copies the answer
 * up to the caller's capacity, and OnProgress polls the cancel check and ends the transfer after
 * too long a silence. The flags they leave decide the outcome once curl_easy_perform returns.
 */
#include "net/CurlHttpClient.h"

#include <curl/curl.h>

#include <chrono>
#include <memory>
#include <mutex>

#include "common/DebugLog.h"

namespace korvalen {

namespace {

using Clock = std::chrono::steady_clock;

// call_once makes curl_global_init run once per process, even when clients are built from several
// threads.
void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Shared by Request and both callbacks through libcurl's user pointer; it lives on Request's stack
// and must outlive curl_easy_perform.
struct Transfer {
  CURL* handle = nullptr;
  size_t capacity = 0;
  std::string* body = nullptr;
  bool truncated = false;
  const IHttpClient::CancelCheck* cancelled = nullptr;
  bool cancelledByCaller = false;
  int silenceLimitMs = 0;
  Clock::time_point lastActivity;
  curl_off_t lastDown = 0;
  curl_off_t lastUp = 0;
  bool silenceExceeded = false;
};

size_t OnData(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t n = size * count;
  // One place of the caller's buffer stays for the terminating zero.
  const size_t room = t->capacity > 0 ? t->capacity - 1 : 0;
  const size_t have = t->body->size();
  // Example: capacity 8 leaves room 7. With 5 bytes stored, a 4-byte chunk takes 2 and sets
  // truncated. Capacity 0 stores nothing.
  const size_t take = have < room ? std::min(n, room - have) : 0;
  t->body->append(data, take);
  if (take < n) {
    t->truncated = true;
    return 0;  // ends the transfer: the rest would be thrown away anyway
  }
  return n;
}

int OnProgress(void* user, curl_off_t, curl_off_t down, curl_off_t, curl_off_t up) {
  auto* t = static_cast<Transfer*>(user);
  // The std::function is tested for emptiness before the call. A nonzero return makes libcurl
  // abort the transfer.
  if (t->cancelled && *t->cancelled && (*t->cancelled)()) {
    t->cancelledByCaller = true;
    return 1;
  }
  const Clock::time_point now = Clock::now();
  curl_off_t pretransfer = 0;
  curl_easy_getinfo(t->handle, CURLINFO_PRETRANSFER_TIME_T, &pretransfer);
  if (pretransfer == 0) {
    // Still connecting: the connect time-out applies.
    t->lastActivity = now;
  } else if (down != t->lastDown || up != t->lastUp) {
    t->lastDown = down;
    t->lastUp = up;
    t->lastActivity = now;
  } else if (t->silenceLimitMs > 0 &&
             now - t->lastActivity > std::chrono::milliseconds(t->silenceLimitMs)) {
    // Counters unchanged for longer than silenceLimitMs end the transfer; a limit of 0 never does.
    t->silenceExceeded = true;
    return 1;
  }
  return 0;
}

struct EasyDeleter {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct ListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

}  // namespace

CurlHttpClient::CurlHttpClient(HttpClientSettings settings) : settings_(std::move(settings)) {
  InitCurlOnce();
}

HttpResult CurlHttpClient::Request(const std::string& url, const std::string& verb,
                                   const std::string& body, size_t capacity, bool useProxy,
                                   const CancelCheck& cancelled) {
  HttpResult result;
  std::string upperVerb;
  // Refused requests never create a handle. lastError_ is written only on failures, so
  // GetLastError keeps the latest failure's code.
  if (!CheckHttpRequest(url, verb, &result, &upperVerb)) {
    lastError_ = result.lastError;
    return result;
  }
  std::unique_ptr<CURL, EasyDeleter> curl(curl_easy_init());
  if (!curl) {
    result.lastError = CURLE_FAILED_INIT;
    result.errorText = "curl_easy_init failed";
    lastError_ = result.lastError;
    return result;
  }
  CURL* h = curl.get();
  Transfer transfer;
  transfer.capacity = capacity;
  transfer.body = &result.body;
  transfer.cancelled = &cancelled;
  transfer.lastActivity = Clock::now();
  transfer.handle = h;
  // Once connected, waiting for the answer and reading it end after this much silence.
  transfer.silenceLimitMs =
      settings_.receiveTimeoutMs > 0 ? settings_.receiveTimeoutMs : settings_.sendTimeoutMs;

  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  // Limiting protocols and disabling redirects keep the transfer on the given url. NOSIGNAL keeps
  // libcurl's time-outs from using signals, which threaded use needs.
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_USERAGENT, settings_.userAgent.c_str());
  // Resolving has no separate limit here, so both settings add up: with the defaults, 0 + 60000
  // ms.
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS,
                   static_cast<long>(settings_.resolveTimeoutMs + settings_.connectTimeoutMs));
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, OnData);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, OnProgress);
  curl_easy_setopt(h, CURLOPT_XFERINFODATA, &transfer);
  curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);

  if (settings_.verifyCertificates) {
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  } else {
    DebugLog("WARNING: HTTPS certificate verification is OFF for %s; any server can answer\n",
             url.c_str());
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 0L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 0L);
  }
  if (!settings_.caFile.empty()) curl_easy_setopt(h, CURLOPT_CAINFO, settings_.caFile.c_str());

  std::unique_ptr<curl_slist, ListDeleter> headers;
  auto addHeader = [&headers](const std::string& line) {
    curl_slist* grown = curl_slist_append(headers.get(), line.c_str());
    if (grown) {
      (void)headers.release();
      headers.reset(grown);
    }
  };
  addHeader(HttpContentLengthHeader(body.size()));
  addHeader(kHttpContentTypeHeader);
  addHeader(kHttpAcceptHeader);
  // The body goes out at once, without waiting for a "100 Continue".
  addHeader("Expect:");
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
  // A non-empty body is sent even with GET. POSTFIELDS alone would make the request a POST, so
  // CUSTOMREQUEST restores GET on the request line. libcurl does not copy POSTFIELDS, so body must
  // stay alive through the perform.
  if (upperVerb == "POST" || !body.empty()) {
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    if (upperVerb == "GET") curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, "GET");
  } else {
    curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
  }

  if (useProxy && !settings_.proxyServer.empty()) {
    curl_easy_setopt(h, CURLOPT_PROXY, settings_.proxyServer.c_str());
    if (!settings_.proxyUserName.empty()) {
      curl_easy_setopt(h, CURLOPT_PROXYUSERNAME, settings_.proxyUserName.c_str());
      if (!settings_.proxyPassword.empty())
        curl_easy_setopt(h, CURLOPT_PROXYPASSWORD, settings_.proxyPassword.c_str());
    }
  }

  char errorBuffer[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorBuffer);
  const CURLcode code = curl_easy_perform(h);

  long status = 0;
  // Read even after failure: status is 0 when no response line arrived. requestSize counts the
  // bytes sent and later separates a request that went out from one that never connected.
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
  result.httpStatus = static_cast<int>(status);
  long requestSize = 0;
  curl_easy_getinfo(h, CURLINFO_REQUEST_SIZE, &requestSize);
  result.truncated = transfer.truncated;
  if (code != CURLE_OK) {
    result.lastError = static_cast<int>(code);
    result.errorText = errorBuffer[0] ? errorBuffer : curl_easy_strerror(code);
    lastError_ = result.lastError;
  }

  // Cancellation wins over any partial answer; the body and count are dropped.
  if (transfer.cancelledByCaller) {
    result.outcome = HttpOutcome::Cancelled;
    result.stored = 0;
    result.body.clear();
    return result;
  }
  // A truncation makes OnData return short, which libcurl reports as CURLE_WRITE_ERROR, so that
  // still counts as an answer; so does any error after some bytes arrived. A success with an empty
  // body is NoAnswer.
  if (code == CURLE_OK || (code == CURLE_WRITE_ERROR && transfer.truncated) ||
      !result.body.empty()) {
    result.outcome = result.body.empty() ? HttpOutcome::NoAnswer : HttpOutcome::Answered;
    result.stored = static_cast<int>(result.body.size());
    return result;
  }
  if (transfer.silenceExceeded) {
    result.errorText = "no answer within the time-out";
    result.lastError = CURLE_OPERATION_TIMEDOUT;
    lastError_ = result.lastError;
  }
  if (requestSize > 0) {
    // Sent, but nothing came back: the caller's buffer stays as it was.
    result.outcome = HttpOutcome::NoAnswer;
    result.stored = 0;
    return result;
  }
  SetNoLinkServer(&result, capacity);
  return result;
}

}  // namespace korvalen
