#pragma once
// IHttpClient on libcurl's easy interface. Each request has its own easy handle, so no
// connection is reused between requests. Redirects are not followed and only http and https are
// spoken, so an answer can never send the client elsewhere.

#include <atomic>

#include "net/HttpClient.h"

namespace korvalen {

class CurlHttpClient : public IHttpClient {
 public:
  explicit CurlHttpClient(HttpClientSettings settings = {});

  const HttpClientSettings& Settings() const { return settings_; }
  HttpClientSettings& MutableSettings() { return settings_; }

  HttpResult Request(const std::string& url, const std::string& verb, const std::string& body,
                     size_t capacity, bool useProxy, const CancelCheck& cancelled = {}) override;
  int GetLastError() const override { return lastError_.load(); }

 private:
  HttpClientSettings settings_;
  std::atomic<int> lastError_{0};
};

}  // namespace korvalen
