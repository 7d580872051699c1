#pragma once
// korvalenctl music: the keyboard's music lighting on and off, its music mode and the four
// music styles (the selected one, names and colours of channels 0..9).
//
//   korvalenctl [--json] music keyboard            prints music, mode, capture
//   korvalenctl music keyboard on|off
//   korvalenctl music keyboard mode 0-6
//   korvalenctl [--json] music keyboard style      prints the styles
//   korvalenctl music keyboard style [1-4] [--name TEXT] [--colour R,G,B]
//       selects the style and sets its name (empty: the default name) and colour

#include <ostream>
#include <string>
#include <vector>

#include "ctl/CtlCommandLine.h"
#include "ctl/ICtlBus.h"

namespace korvalen::ctl {

// The words after "music"; `request` carries the global options already parsed.
CtlParseResult ParseMusicCommand(CtlRequest request, const std::vector<std::string>& words);
int RunMusic(const CtlRequest& request, ICtlBus& bus, std::ostream& out, std::ostream& err);
// `styles`: the style keys only ("style", "style-name-N", "style-colour-N").
std::string FormatMusic(const std::map<std::string, std::string>& settings, bool json,
                        bool styles = false);

}  // namespace korvalen::ctl
