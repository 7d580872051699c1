/*
 * Holds the url and verb check and the header and fallback helpers that IHttpClient
 * implementations share.
 */
#include "net/HttpClient.h"

#include "common/TextCompare.h"

namespace korvalen {

bool CheckHttpRequest(const std::string& url, const std::string& verb, HttpResult* result,
                      std::string* upperVerb) {
  *result = HttpResult{};
  // result is reset first, so a refused request keeps the defaults: outcome Refused and stored -1.
  if (url.empty()) {
    result->lastError = kHttpErrorEmptyUrl;
    result->errorText = "empty url";
    return false;
  }
  if (!EqualsNoCase(verb, "GET") && !EqualsNoCase(verb, "POST")) {
    result->lastError = kHttpErrorBadVerb;
    result->errorText = "verb is neither GET nor POST";
    return false;
  }
  *upperVerb = EqualsNoCase(verb, "GET") ? "GET" : "POST";
  return true;
}

std::string HttpContentLengthHeader(size_t bodyLength) {
  return "Content-Length: " + std::to_string(bodyLength);
}

void SetNoLinkServer(HttpResult* result, size_t capacity) {
  result->outcome = HttpOutcome::NotSent;
  result->stored = 0;
  // Never more than the buffer holds, zero included.
  std::string text = kNoLinkServer;
  // Capacity 5 gives "NO_L" and capacity 0 an empty body; stored stays 0 even though the body
  // holds text.
  result->body = capacity == 0 ? std::string() : text.substr(0, capacity - 1);
}

}  // namespace korvalen
