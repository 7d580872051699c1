#pragma once
// One question to the update service: is there a newer package for this component?

#include <string>

#include "net/HttpClient.h"
#include "net/UpdateComponents.h"

namespace korvalen {

// Row states of the settings window's update list (the text keys in UpdateRowStateText).
enum class UpdateRowState : int {
  NotChecked = 0,  // also: the answer could not be read
  NeedsUpdate = 1,
  NeedsUpdate2 = 2,
  DownloadWaiting = 3,
  Downloading = 4,
  Downloaded = 5,
  Updating = 6,
  UpToDate = 7,
  UpdateFailed = 8,
};

// "LessUpdateText", "NeedUpdateText", ... the skin's text key of a state.
const char* UpdateRowStateText(UpdateRowState state);
// "uptodate", "update", "failed", ... the state as korvalenctl prints it.
const char* UpdateRowStateName(UpdateRowState state);

// The service's answers are small; a longer one is cut here and then fails to parse.
inline constexpr size_t kUpdateAnswerCapacity = 102400;

struct UpdateCheckResult {
  UpdateRowState status = UpdateRowState::NotChecked;
  int deviceId = 0;
  std::string name;  // package name, "NO_LINK_SERVER", or empty
  std::string currentVersionText;
  std::string versionName;
  std::string newVersionText;
  std::string path;
  bool answerUnreadable = false;  // something came back but it was no JSON object
  bool noLink = false;            // the request never reached the service
  bool noAnswer = false;          // sent, but nothing came back in time
  bool cancelled = false;
  bool failed() const { return answerUnreadable || noLink || noAnswer || cancelled; }
};

// The service url: `baseUrl` (ending in "api/") + "updates"; empty when no service is set.
std::string UpdateServiceUrl(const std::string& baseUrl);

// Posts the component's body to the service and reads the answer.
UpdateCheckResult CheckUpdate(IHttpClient& client, const std::string& baseUrl,
                              const UpdateComponent& row,
                              const IHttpClient::CancelCheck& cancelled = {});

// The answer's reading alone (tests and CheckUpdate).
UpdateCheckResult ReadUpdateAnswer(const std::string& answer, const UpdateComponent& row);

}  // namespace korvalen
