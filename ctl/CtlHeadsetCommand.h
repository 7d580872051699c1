#pragma once
// korvalenctl headset: the headset's microphone, side-tone, equaliser and voice changer, through
// the program's GetHeadsetSettings / SetHeadsetSettings.

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "ctl/CtlCommandLine.h"
#include "ctl/ICtlBus.h"

namespace korvalen::ctl {

struct CtlHeadsetParse {
  bool ok = false;
  std::string error;
  std::map<std::string, std::string> changes;  // empty: show the settings
};

// The words after "headset":
//   (nothing) | show
//   mic [N] [--level N] [--mute on|off]
//   sidetone [N] [--level N] [--mute on|off]
//   eq preset N | eq custom | eq curve NAME | eq set G1 .. G10 | eq save NAME | eq delete NAME
//   voice off|1-4
// Values are checked by the program; here only the shape.
CtlHeadsetParse ParseHeadsetWords(const std::vector<std::string>& words);

// Text: "key: value" in a fixed order; JSON: an object.
std::string FormatHeadset(const std::map<std::string, std::string>& settings, bool json);

// HeadsetGet and HeadsetSet.
int RunHeadset(const CtlRequest& request, ICtlBus& bus, std::ostream& out, std::ostream& err);

}  // namespace korvalen::ctl
