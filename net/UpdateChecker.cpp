/*
 * Turns each component's update answer into the row and summary the settings window shows, and
 * runs the check one component per Step. The constructor shows every component as up to date. Each
 * Step checks components_[next_], replaces that row through RowFromCheck, passes it to the sink
 * and records today's date. After the last row, the sink gets SummarizeUpdateRows of all rows. A
 * set stop event ends the run before or during a request and leaves the later rows unchanged.
 */
#include "net/UpdateChecker.h"

#include "common/DebugLog.h"
#include "net/UpdateLastCheck.h"

namespace korvalen {

const char* UpdateSummaryText(UpdateSummary summary) {
  switch (summary) {
    case UpdateSummary::Checking:
      return "GetUpdateInfoText";
    case UpdateSummary::HaveUpdate:
      return "HaveUpdateInfoText";
    case UpdateSummary::NoUpdateInfo:
      return "NoUpdateInfoText";
    case UpdateSummary::UpToDate:
      return "UpdateIsLastText";
  }
  // This line is reached only for a value outside the named cases, and it falls back to the
  // checking text.
  return "GetUpdateInfoText";
}

std::vector<UpdateRow> InitialUpdateRows(const std::vector<UpdateComponent>& components) {
  std::vector<UpdateRow> rows;
  for (size_t i = 0; i < components.size(); ++i) {
    UpdateRow row;
    row.index = i;
    row.name = UpdateRowName(components[i]);
    row.currentVersion = UpdateCurrentVersionText(components[i]);
    // Rows start in state 7 (UpToDate), so a row whose check never ran counts as up to date in the
    // summary.
    row.state = UpdateRowState::UpToDate;
    rows.push_back(row);
  }
  return rows;
}

UpdateRow RowFromCheck(size_t index, const UpdateComponent& component,
                       const UpdateCheckResult& result) {
  UpdateRow row;
  row.index = index;
  row.name = component.shortName2;
  if (result.failed()) {
    // Nothing usable came back: the row says so instead of claiming it is up to date.
    row.failed = true;
    row.state = UpdateRowState::NotChecked;
    row.currentVersion = UpdateCurrentVersionText(component);
    return row;
  }
  row.state = result.status;
  row.currentVersion = result.currentVersionText;
  // An up-to-date row shows no new version, even when the answer carried one.
  row.newVersion = row.state == UpdateRowState::UpToDate ? std::string() : result.newVersionText;
  row.path = result.path;
  return row;
}

UpdateSummary SummarizeUpdateRows(const std::vector<UpdateRow>& rows) {
  bool anyUpdate = false;
  size_t failed = 0;
  for (const UpdateRow& row : rows) {
    if (row.failed) ++failed;
    // Failed rows carry NotChecked, so a failure never counts as an update.
    if (row.state != UpdateRowState::UpToDate && row.state != UpdateRowState::NotChecked)
      anyUpdate = true;
  }
  if (anyUpdate) return UpdateSummary::HaveUpdate;
  // This holds only when every row failed, so one failed row among up-to-date rows still gives
  // UpToDate. With no rows, 0 equals 0, so an empty list gives NoUpdateInfo.
  if (failed == rows.size()) return UpdateSummary::NoUpdateInfo;
  return UpdateSummary::UpToDate;
}

UpdateChecker::UpdateChecker(std::shared_ptr<IHttpClient> client, std::string baseUrl,
                             std::vector<UpdateComponent> components, std::string lastCheckFile,
                             std::function<std::string()> today, Sink sink)
    : client_(std::move(client)),
      baseUrl_(std::move(baseUrl)),
      components_(std::move(components)),
      lastCheckFile_(std::move(lastCheckFile)),
      today_(std::move(today)),
      sink_(std::move(sink)),
      rows_(InitialUpdateRows(components_)) {}

bool UpdateChecker::Step(const ManualResetEvent& stop) {
  // Once the run is stopped or finished, further calls do nothing and send nothing to the sink.
  if (stopped_ || next_ >= components_.size()) return false;
  if (stop.IsSet()) {
    stopped_ = true;
    DebugLog("更新检测线程退出\n");
    return false;
  }
  const size_t index = next_++;
  const UpdateComponent& component = components_[index];
  UpdateCheckResult result =
      CheckUpdate(*client_, baseUrl_, component, [&stop] { return stop.IsSet(); });
  // A stop during the request discards its result, so the row stays as it was and no summary is
  // sent.
  if (result.cancelled || stop.IsSet()) {
    stopped_ = true;
    DebugLog("更新检测线程退出\n");
    return false;
  }
  rows_[index] = RowFromCheck(index, component, result);
  if (sink_.row) sink_.row(rows_[index]);
  // The date is written after every checked row, including failed ones.
  if (!lastCheckFile_.empty() && today_) WriteLastCheckDate(lastCheckFile_, today_());
  if (next_ < components_.size()) return true;
  if (sink_.finished) sink_.finished(SummarizeUpdateRows(rows_));
  return false;
}

}  // namespace korvalen
