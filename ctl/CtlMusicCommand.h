#pragma once
// korvalenctl music: the keyboard's music lighting on and off and its music mode.
//
//   korvalenctl [--json] music keyboard            prints music, mode, capture
//   korvalenctl music keyboard on|off
//   korvalenctl music keyboard mode 0-6

#include <ostream>
#include <string>
#include <vector>

#include "ctl/CtlCommandLine.h"
#include "ctl/ICtlBus.h"

namespace korvalen::ctl {

// The words after "music"; `request` carries the global options already parsed.
CtlParseResult ParseMusicCommand(CtlRequest request, const std::vector<std::string>& words);
int RunMusic(const CtlRequest& request, ICtlBus& bus, std::ostream& out, std::ostream& err);
std::string FormatMusic(const std::map<std::string, std::string>& settings, bool json);

}  // namespace korvalen::ctl
