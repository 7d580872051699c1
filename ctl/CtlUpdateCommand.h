#pragma once
// korvalenctl update check: the program names its present components, korvalenctl asks the
// update service about each and prints the rows as the settings window shows them.

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "ctl/CtlCommandLine.h"
#include "ctl/ICtlBus.h"
#include "net/HttpClient.h"
#include "net/UpdateChecker.h"

namespace korvalen::ctl {

// "update check" and its options after the command word.
CtlParseResult ParseUpdate(CtlRequest request, const std::vector<std::string>& args);

// Text: one line per row, "NAME  CURRENT  NEW  STATE" ("-" for no new version), then the
// summary; JSON: {"rows": [{"name", "current", "new", "state", "path"}], "summary"}.
std::string FormatUpdateRows(const std::vector<UpdateRow>& rows, UpdateSummary summary, bool json);

// Asks the program for its components, then checks them.
int RunUpdateCheck(const CtlRequest& request, ICtlBus& bus, std::ostream& out, std::ostream& err);

// Checks the components the program named (product → decimal version) and prints the rows.
// `client` and `baseUrl` replace the configured ones (tests). Exit status 1 when no row could be
// checked.
int CheckUpdateComponents(const std::map<std::string, std::string>& present, bool json,
                          std::ostream& out, std::ostream& err,
                          std::shared_ptr<IHttpClient> client = {},
                          std::optional<std::string> baseUrl = {});

}  // namespace korvalen::ctl
