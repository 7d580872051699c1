#pragma once
// What korvalenctl prints for each read command: text for people, JSON (--json) for scripts.
// Every function returns the whole output, ending in a newline.

#include <string>
#include <utility>
#include <vector>

#include "ctl/CtlDeviceSummary.h"
#include "ctl/ICtlBus.h"

namespace korvalen::ctl {

// One family: its kind and the properties of its Device1 object.
using CtlDeviceState = std::pair<std::string, CtlProperties>;

// Text: one line per family (kind, present/absent, connection, battery, current profile); a
// family whose Access is "denied" gets its AccessHint below it, indented. JSON: an array of
// objects with the properties under lower-camel-case names ("accessHint").
std::string FormatDevices(const std::vector<CtlDeviceState>& devices, bool json);
// Text: "* 1  Name" (the star marks the selected profile).
std::string FormatProfiles(const std::vector<CtlProfileEntry>& profiles, bool json);
// Text: "key: value", the keys GetLight documents first, in their order.
std::string FormatLight(const CtlLightSetting& setting, bool json);
std::string FormatLightModes(const std::vector<CtlLightMode>& modes, bool json);
// One line per LED: "LED  RRGGBB  level"; JSON: [{"led", "colour", "level"}].
std::string FormatLightFrame(const std::vector<uint32_t>& frame, bool json);
// One line per key: "NAME  RRGGBB"; JSON: {"NAME": "RRGGBB"}.
std::string FormatKeyColours(const std::map<std::string, std::string>& colours, bool json);
std::string FormatSummary(const std::string& version, bool lightingControl,
                          const CtlDecodedSummary& summary, bool json);
// Text: "name  code  text" per key, the code marked "*" when it is not the default. JSON: an
// array of {name, text, code, default}.
std::string FormatKeys(const std::vector<CtlKeyEntry>& keys, bool json);
// Text: "1  Name" per macro. JSON: an array of {position, name, identifier}.
std::string FormatMacros(const std::vector<CtlMacroEntry>& macros, bool json);
// Text: "key: value" in the documented order.
std::string FormatKeyboardSettings(const CtlKeyboardSettings& settings, bool json);
// Report rate and active stage first, then each stage's values.
std::string FormatMouseSettings(const CtlKeyboardSettings& settings, bool json);
std::string FormatPower(const std::map<std::string, std::string>& power, bool json);
std::string FormatMouseSystem(const std::map<std::string, std::string>& settings, bool json);
// Text: "key: value", the keys of `order` first, then the rest; JSON: an object.
std::string FormatTextMap(const std::map<std::string, std::string>& map,
                          const std::vector<const char*>& order, bool json);
// A list of names: one a line, or a JSON array.
std::string FormatNames(const std::vector<std::string>& names, bool json);
// The name a call returned (add, copy, import): as it stands, or {"name": ...}.
std::string FormatName(const std::string& name, bool json);

}  // namespace korvalen::ctl
