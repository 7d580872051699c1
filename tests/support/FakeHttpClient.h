#pragma once
// A client double for the update check: answers by app key, no link for the others, and records
// every body it was given.

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "net/HttpClient.h"

namespace korvalen::testing {

class FakeHttpClient : public IHttpClient {
 public:
  std::map<std::string, HttpResult> answers;
  std::vector<std::string> bodies;
  // Runs inside each request, before the answer (stops, checks of the caller's state).
  std::function<void()> duringRequest;

  HttpResult Request(const std::string& url, const std::string& verb, const std::string& body,
                     size_t capacity, bool, const CancelCheck& cancelled) override {
    bodies.push_back(body);
    if (duringRequest) duringRequest();
    HttpResult r;
    if (cancelled && cancelled()) {
      r.outcome = HttpOutcome::Cancelled;
      r.stored = 0;
      return r;
    }
    const std::string key = body.substr(8, body.find('&') - 8);
    auto it = answers.find(key);
    if (it != answers.end()) return it->second;
    SetNoLinkServer(&r, capacity);
    return r;
  }
  int GetLastError() const override { return 0; }
};

inline HttpResult JsonAnswer(const std::string& text) {
  HttpResult r;
  r.outcome = HttpOutcome::Answered;
  r.body = text;
  r.stored = static_cast<int>(text.size());
  return r;
}

}  // namespace korvalen::testing
