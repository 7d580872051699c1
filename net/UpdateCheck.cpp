/*
 * Asks the update service whether one component has a newer version. CheckUpdate posts the row's
 * request body through an IHttpClient. It sorts the outcome into cancelled, no link or no answer,
 * and hands any stored answer to ReadUpdateAnswer. That function parses the JSON and compares the
 * versions. The two state functions map a row state to a text key and to a short name.
 */
#include "net/UpdateCheck.h"

#include <json/json.h>

#include <cstdio>
#include <memory>

#include "common/DebugLog.h"

namespace korvalen {

namespace {

// The leading digits of `text` in `base`; 0 when there are none. Stops before overflowing.
long long ReadVersion(const std::string& text, int base) {
  long long value = 0;
  for (char c : text) {
    int digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else
      break;
    // Stops once the value passes 2^40, before another multiplication, so even base 16 stays far
    // inside long long. For example, "1a2b" in base 16 gives 6699 and "12.3" in base 10 gives 12.
    if (value > (1LL << 40)) break;
    value = value * base + digit;
  }
  return value;
}

std::string StringMember(const Json::Value& root, const char* key) {
  const Json::Value& v = root[key];
  return v.isString() ? v.asString() : std::string();
}

}  // namespace

const char* UpdateRowStateText(UpdateRowState state) {
  switch (state) {
    case UpdateRowState::NotChecked:
      return "LessUpdateText";
    case UpdateRowState::NeedsUpdate:
    case UpdateRowState::NeedsUpdate2:
      return "NeedUpdateText";
    case UpdateRowState::DownloadWaiting:
      return "DownloadWaitText";
    case UpdateRowState::Downloading:
      return "DownloadIngText";
    case UpdateRowState::Downloaded:
      return "DownloadOkText";
    case UpdateRowState::Updating:
      return "UpdateIngText";
    case UpdateRowState::UpToDate:
      return "UpdateOkText";
    case UpdateRowState::UpdateFailed:
      return "UpdateFailText";
  }
  // Reached only by a value outside the enumerators, which falls back to the NotChecked key.
  return "LessUpdateText";
}

const char* UpdateRowStateName(UpdateRowState state) {
  switch (state) {
    case UpdateRowState::NotChecked:
      return "failed";
    case UpdateRowState::NeedsUpdate:
    case UpdateRowState::NeedsUpdate2:
      return "update";
    case UpdateRowState::DownloadWaiting:
      return "waiting";
    case UpdateRowState::Downloading:
      return "downloading";
    case UpdateRowState::Downloaded:
      return "downloaded";
    case UpdateRowState::Updating:
      return "updating";
    case UpdateRowState::UpToDate:
      return "uptodate";
    case UpdateRowState::UpdateFailed:
      return "updatefailed";
  }
  return "failed";
}

std::string UpdateServiceUrl(const std::string& baseUrl) {
  // An empty base gives an empty url, which CheckHttpRequest refuses, so CheckUpdate reports no
  // link.
  return baseUrl.empty() ? std::string() : baseUrl + "updates";
}

UpdateCheckResult ReadUpdateAnswer(const std::string& answer, const UpdateComponent& row) {
  UpdateCheckResult result;
  Json::Value root;
  Json::CharReaderBuilder builder;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  std::string errors;
  if (answer.empty() ||
      !reader->parse(answer.data(), answer.data() + answer.size(), &root, &errors) ||
      !root.isObject()) {
    // An empty, unparsable or non-object answer sets only answerUnreadable; every other field
    // keeps its default.
    result.answerUnreadable = true;
    return result;
  }
  result.path = StringMember(root, "path");
  result.name = StringMember(root, "name");
  result.versionName = StringMember(root, "version_name");
  const std::string version = StringMember(root, "version");
  result.newVersionText = "V" + version;
  if (root["device_id"].isInt()) result.deviceId = root["device_id"].asInt();
  char current[32];
  long long remote;
  // A nonzero kind compares hexadecimal versions shown as four hex digits: version 0x0102 shows as
  // V0102, and a remote "0103" reads 259, above 258, giving NeedsUpdate. Kind 0 compares decimal
  // and shows version_name as the new version.
  if (row.kind != 0) {
    remote = ReadVersion(version, 16);
    std::snprintf(current, sizeof current, "V%04x", static_cast<unsigned>(row.version));
  } else {
    remote = ReadVersion(version, 10);
    std::snprintf(current, sizeof current, "V%d", row.version);
    result.newVersionText = result.versionName;
  }
  result.currentVersionText = current;
  // A missing or non-numeric "version" reads as 0, so the row counts as up to date unless its own
  // version is negative.
  result.status = row.version < remote ? UpdateRowState::NeedsUpdate : UpdateRowState::UpToDate;
  return result;
}

UpdateCheckResult CheckUpdate(IHttpClient& client, const std::string& baseUrl,
                              const UpdateComponent& row,
                              const IHttpClient::CancelCheck& cancelled) {
  const std::string body = UpdateRequestBody(row);
  // The configured proxy is never used for this request.
  HttpResult answer = client.Request(UpdateServiceUrl(baseUrl), "POST", body, kUpdateAnswerCapacity,
                                     false, cancelled);
  if (answer.outcome == HttpOutcome::Cancelled) {
    UpdateCheckResult result;
    result.cancelled = true;
    return result;
  }
  if (answer.outcome == HttpOutcome::NotSent || answer.outcome == HttpOutcome::Refused) {
    // Nothing reached the service, whatever the reason.
    UpdateCheckResult result;
    result.name = kNoLinkServer;
    result.noLink = true;
    return result;
  }
  // Catches answers with no stored bytes, such as every NoAnswer that CurlHttpClient returns.
  if (answer.stored <= 0) {
    UpdateCheckResult result;
    result.noAnswer = true;
    return result;
  }
  if (answer.truncated)
    DebugLog("update answer for %s longer than %zu bytes, cut\n", row.shortName.c_str(),
             kUpdateAnswerCapacity - 1);
  // A cut answer is still parsed; if the cut leaves invalid JSON, it comes back as
  // answerUnreadable.
  return ReadUpdateAnswer(answer.body, row);
}

}  // namespace korvalen
