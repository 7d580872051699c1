#pragma once
// The lighting lists of a device kind: the modes named in the default lighting file
// ("default_light.json": "DefaultLightName" and "AreaLightName", each indexed by kind index) and
// the user lights of the kind's per-user lighting file ("LightInfo", indexed by kind index). The
// files are data the user may have edited: every value's type is checked, a wrong one is reported
// and replaced by its default, and nothing in them can stop the program.

#include <json/json.h>

#include <cstdint>
#include <string>
#include <vector>

namespace korvalen {

struct LightModeEntry {
  std::string name;     // "LightName": the combo item's text and tooltip
  bool visible = true;  // "visible"
  int32_t code = 0;     // "value": the device's own code; the mode index when missing
};

struct UserLightEntry {
  std::string name;  // "LightName"
  std::string guid;  // "Guid": the effect file is guid + ".light"
};

struct LightingLists {
  std::vector<LightModeEntry> modes;  // in mode order: the position is the mode index
  std::vector<std::string> areaNames;
  std::vector<UserLightEntry> userLights;
  // One line per value that was not as expected (empty for a sound file or a missing one).
  std::vector<std::string> problems;

  std::vector<std::string> ModeNames() const;
  std::vector<bool> ModeVisibility() const;
  std::vector<int32_t> ModeCodes() const;
};

// The modes and area names of kind `kindIndex` from a parsed default lighting file.
void ParseDefaultLightLists(const Json::Value& document, int kindIndex, LightingLists* lists);
// The user lights of kind `kindIndex` from a parsed per-user lighting file.
void ParseUserLights(const Json::Value& document, int kindIndex, LightingLists* lists);

// Reads both files; a missing file leaves its lists empty, an unreadable one is reported in
// `problems` and leaves them empty too. Every problem also goes to the debug log.
LightingLists ReadLightingLists(const std::string& defaultLightFile,
                                const std::string& userLightFile, int kindIndex);

}  // namespace korvalen
