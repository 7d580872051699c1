#pragma once
// The settings window's update check: the components in turn, one per step, each result handed
// to a sink. A worker thread ("kv-update") runs the steps; tests call Step directly. Everything a
// step touches is owned here (the client through shared ownership), so a thread the window lets
// go after its wait still runs safely to its end.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/StopEvents.h"
#include "net/HttpClient.h"
#include "net/UpdateCheck.h"
#include "net/UpdateComponents.h"

namespace korvalen {

// What one row shows after its check.
struct UpdateRow {
  size_t index = 0;
  std::string name;
  std::string currentVersion;
  std::string newVersion;  // empty unless the state asks for an update
  UpdateRowState state = UpdateRowState::UpToDate;
  std::string path;  // the package location, the row's user data
  bool failed = false;
};

// The window's text when every row is done.
enum class UpdateSummary { Checking, HaveUpdate, NoUpdateInfo, UpToDate };
// "GetUpdateInfoText", "HaveUpdateInfoText", "NoUpdateInfoText", "UpdateIsLastText".
const char* UpdateSummaryText(UpdateSummary summary);

// The rows as they show before any check: the name, the current version and state 7.
std::vector<UpdateRow> InitialUpdateRows(const std::vector<UpdateComponent>& components);
// The row a check result gives.
UpdateRow RowFromCheck(size_t index, const UpdateComponent& component,
                       const UpdateCheckResult& result);
UpdateSummary SummarizeUpdateRows(const std::vector<UpdateRow>& rows);

class UpdateChecker {
 public:
  struct Sink {
    std::function<void(const UpdateRow& row)> row;
    std::function<void(UpdateSummary summary)> finished;
  };

  // `lastCheckFile` is written after every row with `today()`; empty: not written.
  UpdateChecker(std::shared_ptr<IHttpClient> client, std::string baseUrl,
                std::vector<UpdateComponent> components, std::string lastCheckFile,
                std::function<std::string()> today, Sink sink);

  // Checks the next component; false once all are done (the summary then went to the sink) or
  // `stop` is set, which also ends a request in progress at once.
  bool Step(const ManualResetEvent& stop);
  bool Done() const { return next_ >= components_.size() || stopped_; }
  const std::vector<UpdateRow>& Rows() const { return rows_; }

 private:
  std::shared_ptr<IHttpClient> client_;
  std::string baseUrl_;
  std::vector<UpdateComponent> components_;
  std::string lastCheckFile_;
  std::function<std::string()> today_;
  Sink sink_;
  std::vector<UpdateRow> rows_;
  size_t next_ = 0;
  bool stopped_ = false;
};

}  // namespace korvalen
