#pragma once
// Runs one korvalenctl command line against the program: parses it, calls the bus, prints the
// answer and turns a failed call into the message and exit status the user sees.

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "ctl/CtlCommandLine.h"
#include "ctl/ICtlBus.h"

namespace korvalen::ctl {

inline constexpr char kNoRunningProgram[] = "korvalenctl: no running KORVALEN on this session bus";

// Connects to the bus; called only for commands that need it (not for --help, --version or a
// usage error). The bus stays the caller's; null when there is none.
using CtlBusFactory = std::function<ICtlBus*()>;

// The whole program but main(): the exit status (kExitOk, kExitFailed, kExitUsage).
int RunCtl(const std::vector<std::string>& args, const CtlBusFactory& connect, std::ostream& out,
           std::ostream& err);

// One parsed request.
int RunRequest(const CtlRequest& request, ICtlBus& bus, std::ostream& out, std::ostream& err);

// Prints the failure of a call about `subject` (a device kind, "sim", ...) and answers
// kExitFailed. A program that is not on the bus (or no bus at all) gets kNoRunningProgram.
int ReportFailure(const CtlStatus& status, const std::string& subject, std::ostream& err);

}  // namespace korvalen::ctl
