/*
 * Turns the component versions the program reports into an update check and prints the result.
 * ParseUpdate accepts only "update check". RunUpdateCheck fetches the product-to-version map over
 * the bus and hands it to CheckUpdateComponents. That function keeps the listed, nonzero entries
 * in table order, runs an UpdateChecker until it stops and formats its rows with FormatUpdateRows.
 * The summary the checker reports through its callback decides both the printed summary word and
 * the exit status.
 */
#include "ctl/CtlUpdateCommand.h"

#include <json/json.h>

#include <cstdio>

#include "ctl/CtlCommands.h"
#include "net/UpdateServiceConfig.h"

namespace korvalen::ctl {

namespace {

// Maps a summary to the word printed after "summary:" and in JSON; Checking, and any value not
// listed, yields "checking".
const char* SummaryName(UpdateSummary summary) {
  switch (summary) {
    case UpdateSummary::HaveUpdate:
      return "update";
    case UpdateSummary::NoUpdateInfo:
      return "unreachable";
    case UpdateSummary::UpToDate:
      return "uptodate";
    case UpdateSummary::Checking:
      break;
  }
  return "checking";
}

}  // namespace

CtlParseResult ParseUpdate(CtlRequest request, const std::vector<std::string>& args) {
  CtlParseResult result;
  result.usage = UsageOf("update");
  // Exactly one argument, "check", is accepted; "update check now" fails with "unknown update
  // command: check", since the message names only the first word.
  if (args.size() != 1 || args[0] != "check") {
    result.error = args.empty() ? "missing update command" : "unknown update command: " + args[0];
    return result;
  }
  request.action = CtlAction::UpdateCheck;
  result.ok = true;
  result.request = std::move(request);
  return result;
}

std::string FormatUpdateRows(const std::vector<UpdateRow>& rows, UpdateSummary summary, bool json) {
  if (json) {
    Json::Value root(Json::objectValue);
    root["rows"] = Json::Value(Json::arrayValue);
    for (const UpdateRow& row : rows) {
      Json::Value r(Json::objectValue);
      r["name"] = row.name;
      r["current"] = row.currentVersion;
      r["new"] = row.newVersion;
      r["state"] = UpdateRowStateName(row.state);
      r["path"] = row.path;
      root["rows"].append(r);
    }
    root["summary"] = SummaryName(summary);
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "  ";
    return Json::writeString(builder, root) + "\n";
  }
  std::string out;
  for (const UpdateRow& row : rows) {
    char line[256];
    std::snprintf(line, sizeof line, "%-10s %-8s %-8s %s\n", row.name.c_str(),
                  row.currentVersion.c_str(), row.newVersion.empty() ? "-" : row.newVersion.c_str(),
                  UpdateRowStateName(row.state));
    out += line;
  }
  out += std::string("summary: ") + SummaryName(summary) + "\n";
  return out;
}

int RunUpdateCheck(const CtlRequest& request, ICtlBus& bus, std::ostream& out, std::ostream& err) {
  std::map<std::string, std::string> present;
  const CtlStatus status = bus.UpdateComponents(&present);
  if (!status.Ok()) return ReportFailure(status, "update", err);
  return CheckUpdateComponents(present, request.json, out, err);
}

int CheckUpdateComponents(const std::map<std::string, std::string>& present, bool json,
                          std::ostream& out, std::ostream& err, std::shared_ptr<IHttpClient> client,
                          std::optional<std::string> baseUrl) {
  // The table's order, whatever order the bus gave.
  std::vector<UpdateComponent> components;
  for (UpdateComponent row : UpdateComponentTable()) {
    auto it = present.find(UpdateProductName(row.product));
    if (it == present.end()) continue;
    // atoi reads the leading decimal digits, so text without them gives 0 and the component is
    // skipped, as is a reported version of 0.
    row.version = std::atoi(it->second.c_str());
    if (row.version == 0) continue;
    if (row.product == UpdateProduct::Application)
      row.versionText = ApplicationVersionText(row.version);
    components.push_back(row);
  }
  // Stays NoUpdateInfo unless the checker's summary callback runs; the lambda captures it by
  // reference, and the checker is local to this call, so it cannot outlive it.
  UpdateSummary summary = UpdateSummary::NoUpdateInfo;
  UpdateChecker checker(client ? client : MakeUpdateHttpClient(),
                        baseUrl ? *baseUrl : UpdateServiceBaseUrl(), components, "", {},
                        {nullptr, [&summary](UpdateSummary s) { summary = s; }});
  ManualResetEvent never;
  // Steps the checker until Step returns false; the event passed in is not set anywhere here.
  while (checker.Step(never)) {
  }
  out << FormatUpdateRows(checker.Rows(), summary, json);
  if (summary == UpdateSummary::NoUpdateInfo) {
    err << "korvalenctl: update: the update service could not be reached\n";
    return kExitFailed;
  }
  return kExitOk;
}

}  // namespace korvalen::ctl
