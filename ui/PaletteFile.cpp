/*
 * Reads and writes the palette dialog's JSON document, whose values sit under one root object
 * holding a preset array, a collected array and their two selected indices. LoadPaletteDocument
 * prefers the user file and otherwise writes the default file's document over it. ReadPaletteData
 * turns a document into PaletteData, checking each value's type and leaving anything malformed
 * empty. The two save functions reread the user file, replace only the entries they are given in
 * their own array plus that array's index, and write the whole document back, so the other section
 * and other keys survive.
 */
#include "ui/PaletteFile.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "common/DebugLog.h"
#include "common/FileUtils.h"
#include "common/JsonDocumentFile.h"

namespace korvalen {
namespace {

constexpr const char* kRoot = "coloroptioninfo";
constexpr const char* kPresets = "palletDialogcoloroption";
constexpr const char* kPresetIndex = "palletDialogcoloroption_selectitem";
constexpr const char* kCollected = "palletDialogcollectcoloroption";
constexpr const char* kCollectIndex = "palletDialogcollectcoloroption_selectitem";

// A missing key or a value of any other type gives no value, so a string "3" is not read as 3.
std::optional<int> IntMember(const Json::Value& object, const char* key) {
  const Json::Value& v = object[key];
  if (!v.isInt()) return std::nullopt;
  return v.asInt();
}

// An entry that is not an object, or whose "color" is not a string of hexadecimal digits, gives no
// colour.
std::optional<uint32_t> ColourMember(const Json::Value& entry) {
  if (!entry.isObject() || !entry["color"].isString()) return std::nullopt;
  return ParsePaletteColour(entry["color"].asString());
}

// The static null lets the function return a reference in every case. A document or root that is
// not an object reads as empty.
const Json::Value& Section(const Json::Value& document) {
  static const Json::Value kNull;
  if (!document.isObject() || !document[kRoot].isObject()) return kNull;
  return document[kRoot];
}

// The user file's document with its root section as an object, whatever the file held.
Json::Value EditableDocument(const std::string& userPath, JsonFileState* state) {
  // The read state is handed back so the later write is told what it replaces. Only a Valid read
  // keeps its contents; any other state starts from an empty object.
  JsonDocument read = ReadJsonDocument(userPath, kMaxPaletteFileBytes);
  *state = read.state;
  Json::Value document =
      read.state == JsonFileState::Valid ? read.document : Json::Value(Json::objectValue);
  if (!document[kRoot].isObject()) document[kRoot] = Json::Value(Json::objectValue);
  return document;
}

// A member of any other type is replaced by an empty array.
Json::Value& ArrayMember(Json::Value& object, const char* key) {
  if (!object[key].isArray()) object[key] = Json::Value(Json::arrayValue);
  return object[key];
}

}  // namespace

PaletteData ReadPaletteData(const Json::Value& document) {
  PaletteData data;
  const Json::Value& section = Section(document);
  if (section.isNull()) return data;
  data.presetIndex = IntMember(section, kPresetIndex);
  data.collectIndex = IntMember(section, kCollectIndex);
  const Json::Value& presets = section[kPresets];
  const Json::Value& collected = section[kCollected];
  // At most kPaletteSwatches entries are read, so longer arrays are cut and shorter ones leave the
  // tail empty. A collected entry without a string "UserData" still counts, with empty user data.
  for (Json::ArrayIndex n = 0; n < Json::ArrayIndex(kPaletteSwatches); ++n) {
    if (presets.isArray() && n < presets.size()) data.presets[n] = ColourMember(presets[n]);
    if (!collected.isArray() || n >= collected.size()) continue;
    const Json::Value& entry = collected[n];
    if (std::optional<uint32_t> colour = ColourMember(entry)) {
      const Json::Value& user = entry["UserData"];
      data.collected[n] = PaletteSwatch{*colour, user.isString() ? user.asString() : ""};
    }
  }
  return data;
}

std::string PaletteColourText(uint32_t colour) {
  char text[9];
  // Eight digits plus the terminator fill the nine bytes, so 0xFF0099FF gives "FF0099FF".
  std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(colour));
  return text;
}

std::optional<uint32_t> ParsePaletteColour(std::string_view text) {
  // The limit of eight digits keeps the value within 32 bits. "1f" gives 0x1F, while "0x1F" fails
  // on 'x'.
  if (text.empty() || text.size() > 8) return std::nullopt;
  uint32_t value = 0;
  for (char c : text) {
    const int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                      : std::isxdigit(static_cast<unsigned char>(c))
                          ? std::toupper(static_cast<unsigned char>(c)) - 'A' + 10
                          : -1;
    if (digit < 0) return std::nullopt;
    value = value << 4 | static_cast<uint32_t>(digit);
  }
  return value;
}

bool IsFilledSwatch(std::string_view userData) {
  return userData == "1";
}

// A Valid user document is returned untouched. Otherwise the default is read, written over the
// user path, and returned even when that write fails. A missing default gives a null value, which
// ReadPaletteData reads as empty data.
Json::Value LoadPaletteDocument(const std::string& userPath, const std::string& defaultPath) {
  JsonDocument user = ReadJsonDocument(userPath, kMaxPaletteFileBytes);
  if (user.state == JsonFileState::Valid) return user.document;
  if (user.state == JsonFileState::Unusable)
    DebugLog("palette file %s is unusable (%s): the default palette replaces it", userPath.c_str(),
             user.error.c_str());
  JsonDocument seed = ReadJsonDocument(defaultPath, kMaxPaletteFileBytes);
  if (seed.state != JsonFileState::Valid) {
    DebugLog("default palette file %s could not be read", defaultPath.c_str());
    return Json::Value();
  }
  if (const int error = WriteJsonDocumentOver(userPath, seed.document, user.state); error != 0)
    DebugLog("palette file %s not written: error %d", userPath.c_str(), error);
  return seed.document;
}

int SavePalettePresets(const std::string& userPath,
                       const std::array<std::optional<uint32_t>, kPaletteSwatches>& colours,
                       int presetIndex) {
  JsonFileState state;
  Json::Value document = EditableDocument(userPath, &state);
  Json::Value& section = document[kRoot];
  Json::Value& entries = ArrayMember(section, kPresets);
  // Assigning past the end grows the array with nulls, so giving only swatch 5 to an empty array
  // makes entries 0 to 4 null. Slots given no colour keep what the file held.
  for (Json::ArrayIndex n = 0; n < Json::ArrayIndex(kPaletteSwatches); ++n) {
    if (!colours[n]) continue;
    Json::Value entry(Json::objectValue);
    entry["color"] = PaletteColourText(*colours[n]);
    entries[n] = entry;
  }
  // The index is written even when no colour is given.
  section[kPresetIndex] = presetIndex;
  return WriteJsonDocumentOver(userPath, document, state);
}

int SavePaletteCollected(const std::string& userPath,
                         const std::array<std::optional<PaletteSwatch>, kPaletteSwatches>& swatches,
                         int collectIndex) {
  JsonFileState state;
  Json::Value document = EditableDocument(userPath, &state);
  Json::Value& section = document[kRoot];
  Json::Value& entries = ArrayMember(section, kCollected);
  for (Json::ArrayIndex n = 0; n < Json::ArrayIndex(kPaletteSwatches); ++n) {
    if (!swatches[n]) continue;
    Json::Value entry(Json::objectValue);
    entry["color"] = PaletteColourText(swatches[n]->colour);
    entry["UserData"] = swatches[n]->userData;
    entries[n] = entry;
  }
  section[kCollectIndex] = collectIndex;
  return WriteJsonDocumentOver(userPath, document, state);
}

}  // namespace korvalen
