/*
 * Builds one device kind's LightingLists from two JSON files. ReadLightingLists reads each file
 * with a size cap and passes a valid document to ParseDefaultLightLists or ParseUserLights. It
 * then prefixes the problems that parser added with the file's path, and logs every problem. Both
 * parsers find the kind's array through KindArray and read text through TextMember, so a value of
 * the wrong type becomes a problem line instead of an exception. Problems keep the order in which
 * they were found.
 */
#include "profile/LightingLists.h"

#include "common/DebugLog.h"
#include "common/JsonDocumentFile.h"

namespace korvalen {

namespace {

// Size cap handed to ReadJsonDocument: 1 << 20 is 1,048,576 bytes.
constexpr size_t kMaxLightFileBytes = 1 << 20;

// Location prefix of a problem: list "LightInfo", kind 2, entry 5 gives "LightInfo[2][5]".
std::string Where(const char* list, int kind, Json::ArrayIndex entry) {
  return std::string(list) + "[" + std::to_string(kind) + "][" + std::to_string(entry) + "]";
}

// The kind's array of `list`; null when the document has none (no problem: the kind has no
// entries), or when something of the wrong type stands there (reported).
const Json::Value* KindArray(const Json::Value& document, const char* list, int kindIndex,
                             std::vector<std::string>* problems) {
  // A document that is no object, a negative kind index or a missing list all mean no entries, so
  // these return null without adding a problem.
  if (!document.isObject() || kindIndex < 0 || !document.isMember(list)) return nullptr;
  const Json::Value& kinds = document[list];
  if (!kinds.isArray()) {
    problems->push_back(std::string(list) + " is not an array");
    return nullptr;
  }
  const auto kind = static_cast<Json::ArrayIndex>(kindIndex);
  // An index past the end of the kinds array, or an explicit null there, also means the kind has
  // no entries, not a fault.
  if (kind >= kinds.size() || kinds[kind].isNull()) return nullptr;
  if (!kinds[kind].isArray()) {
    problems->push_back(std::string(list) + "[" + std::to_string(kindIndex) + "] is not an array");
    return nullptr;
  }
  return &kinds[kind];
}

// A member read with its type checked: missing gives the default quietly, a wrong type gives
// the default and a problem.
std::string TextMember(const Json::Value& entry, const char* key, const std::string& where,
                       std::vector<std::string>* problems) {
  // Callers pass only entries already checked to be objects.
  if (!entry.isMember(key)) return {};
  const Json::Value& v = entry[key];
  if (v.isString()) return v.asString();
  problems->push_back(where + "." + key + " is not a string");
  return {};
}

}  // namespace

// The three accessors walk `modes` in order, so element i of each result describes mode i.
std::vector<std::string> LightingLists::ModeNames() const {
  std::vector<std::string> names;
  for (const LightModeEntry& m : modes) names.push_back(m.name);
  return names;
}

std::vector<bool> LightingLists::ModeVisibility() const {
  std::vector<bool> flags;
  for (const LightModeEntry& m : modes) flags.push_back(m.visible);
  return flags;
}

std::vector<int32_t> LightingLists::ModeCodes() const {
  std::vector<int32_t> codes;
  for (const LightModeEntry& m : modes) codes.push_back(m.code);
  return codes;
}

void ParseDefaultLightLists(const Json::Value& document, int kindIndex, LightingLists* lists) {
  if (const Json::Value* modes =
          KindArray(document, "DefaultLightName", kindIndex, &lists->problems)) {
    for (Json::ArrayIndex i = 0; i < modes->size(); ++i) {
      const Json::Value& entry = (*modes)[i];
      const std::string where = Where("DefaultLightName", kindIndex, i);
      // An entry keeps its place whatever it holds: the position is the mode index.
      LightModeEntry mode;
      // The code defaults to the position, so the fourth entry without "value" gets code 3.
      mode.code = static_cast<int32_t>(i);
      if (!entry.isObject()) {
        lists->problems.push_back(where + " is not an object");
        // A non-object entry is still appended with its defaults (empty name, visible, code i) so
        // that later modes keep their indices.
        lists->modes.push_back(mode);
        continue;
      }
      mode.name = TextMember(entry, "LightName", where, &lists->problems);
      if (entry.isMember("visible")) {
        if (entry["visible"].isBool())
          mode.visible = entry["visible"].asBool();
        else
          lists->problems.push_back(where + ".visible is not a boolean");
      }
      if (entry.isMember("value")) {
        // A fractional value or one outside the int range is reported, and the code stays the
        // position.
        if (entry["value"].isInt())
          mode.code = entry["value"].asInt();
        else
          lists->problems.push_back(where + ".value is not an integer");
      }
      lists->modes.push_back(mode);
    }
  }
  if (const Json::Value* areas =
          KindArray(document, "AreaLightName", kindIndex, &lists->problems)) {
    for (Json::ArrayIndex i = 0; i < areas->size(); ++i) {
      const Json::Value& entry = (*areas)[i];
      const std::string where = Where("AreaLightName", kindIndex, i);
      if (!entry.isObject()) {
        lists->problems.push_back(where + " is not an object");
        // An empty name holds the slot so area positions stay aligned with the file's array.
        lists->areaNames.emplace_back();
        continue;
      }
      lists->areaNames.push_back(TextMember(entry, "LightName", where, &lists->problems));
    }
  }
}

void ParseUserLights(const Json::Value& document, int kindIndex, LightingLists* lists) {
  const Json::Value* lights = KindArray(document, "LightInfo", kindIndex, &lists->problems);
  if (!lights) return;
  for (Json::ArrayIndex i = 0; i < lights->size(); ++i) {
    const Json::Value& entry = (*lights)[i];
    const std::string where = Where("LightInfo", kindIndex, i);
    if (!entry.isObject()) {
      lists->problems.push_back(where + " is not an object");
      // Unlike modes, a bad user light is dropped: its position carries no meaning.
      continue;
    }
    UserLightEntry light;
    light.name = TextMember(entry, "LightName", where, &lists->problems);
    light.guid = TextMember(entry, "Guid", where, &lists->problems);
    // Without its file name a user light cannot be played.
    if (light.guid.empty()) {
      lists->problems.push_back(where + " has no Guid");
      continue;
    }
    lists->userLights.push_back(std::move(light));
  }
}

LightingLists ReadLightingLists(const std::string& defaultLightFile,
                                const std::string& userLightFile, int kindIndex) {
  LightingLists lists;
  // The parser is a generic parameter so both parse functions share the reading, reporting and
  // path prefixing.
  const auto read = [&](const std::string& path, auto parse) {
    // An empty path means the file is not wanted: nothing is read and nothing is reported.
    if (path.empty()) return;
    const JsonDocument file = ReadJsonDocument(path, kMaxLightFileBytes);
    // Only Unusable is reported; any state that is neither Unusable nor Valid adds nothing and
    // leaves the lists empty.
    if (file.state == JsonFileState::Unusable) {
      lists.problems.push_back(path + ": " + file.error);
    } else if (file.state == JsonFileState::Valid) {
      // Only problems added after this count get this file's path, e.g. "<path>: LightInfo[0][2]
      // has no Guid".
      const size_t before = lists.problems.size();
      parse(file.document, kindIndex, &lists);
      for (size_t i = before; i < lists.problems.size(); ++i)
        lists.problems[i] = path + ": " + lists.problems[i];
    }
  };
  // The default file is read first, so its problems come first.
  read(defaultLightFile, ParseDefaultLightLists);
  read(userLightFile, ParseUserLights);
  // Logging waits until both files are read, so every problem is logged with its path prefix.
  for (const std::string& problem : lists.problems) DebugLog("灯光列表: %s", problem.c_str());
  return lists;
}

}  // namespace korvalen
