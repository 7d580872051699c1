/*
 * Reads a user light's effect file into steps under strict type checks. ReadLightEffectFile checks
 * the identifier, builds the path, reads the file with a byte cap and passes a valid document to
 * ReadLightEffectDocument; ParseLightEffectText does the same for text already in memory.
 * ReadLightEffectDocument checks the list's shape and length, then sends each element through
 * ReadStep, whose ReadByte and ReadInt32 calls stop at the first bad member. Every failure becomes
 * a LightEffectFileRead with an error, a detail message and no steps.
 */
#include "profile/LightEffectFile.h"

#include <cstdint>
#include <limits>
#include <utility>

#include "common/DebugLog.h"
#include "common/JsonDocumentFile.h"
#include "profile/ProfileJson.h"

namespace korvalen {

namespace {

using Error = LightEffectFileError;

// Builds a failed result whose steps list stays empty, so a caller that ignores ok() never gets a
// partial list.
LightEffectFileRead Refused(Error error, std::string detail) {
  LightEffectFileRead read;
  read.error = error;
  read.detail = std::move(detail);
  return read;
}

// Whole numbers only (integers, or reals without a fraction that fit in 64 bits).
bool WholeNumber(const Json::Value& v, int64_t* out) {
  // A boolean is refused here; flag members accept booleans separately in ReadByte.
  if (v.isBool() || !v.isNumeric()) return false;
  // Integers and whole reals within int64 range are taken here. For example, 300.0 gives 300, and
  // 2.5 fails both tests and returns false.
  if (v.isInt64()) {
    *out = v.asInt64();
    return true;
  }
  if (v.isUInt64()) {
    *out = static_cast<int64_t>(v.asUInt64());
    return true;
  }
  return false;
}

// A byte member: an integer, kept as its low byte (the devices store it so); flags may also be
// booleans.
bool ReadByte(const Json::Value& step, const char* key, bool flag, uint8_t* out,
              std::string* problem) {
  // Example: 300 stores 44 (300 & 0xFF), -1 stores 255, true stores 1 only for flag members, and
  // the string "5" is refused.
  const Json::Value& v = JsonMember(step, key);
  int64_t n = 0;
  // An absent or null member is not an error; it reads as 0.
  if (v.isNull()) {
    *out = 0;
  } else if (flag && v.isBool()) {
    *out = v.asBool() ? 1 : 0;
  } else if (WholeNumber(v, &n)) {
    *out = static_cast<uint8_t>(n & 0xFF);
  } else {
    *problem = std::string("\"") + key + "\" is not " + (flag ? "a flag" : "an integer");
    return false;
  }
  return true;
}

bool ReadInt32(const Json::Value& step, const char* key, int32_t* out, std::string* problem) {
  const Json::Value& v = JsonMember(step, key);
  int64_t n = 0;
  if (v.isNull()) {
    *out = 0;
    return true;
  }
  // A value outside int32 range, such as 3000000000, refuses the whole file instead of being
  // truncated.
  if (!WholeNumber(v, &n) || n < std::numeric_limits<int32_t>::min() ||
      n > std::numeric_limits<int32_t>::max()) {
    *problem = std::string("\"") + key + "\" is not a 32-bit integer";
    return false;
  }
  *out = static_cast<int32_t>(n);
  return true;
}

bool ReadStep(const Json::Value& element, LedEffectStep* step, std::string* problem) {
  // The && chain stops at the first failing member, so `problem` names only that member and the
  // partly filled step is discarded.
  return ReadByte(element, "LEDREGMode", false, &step->mode, problem) &&
         ReadByte(element, "LEDBrightness", false, &step->brightness, problem) &&
         ReadByte(element, "LEDSpeed", false, &step->speed, problem) &&
         ReadByte(element, "LEDDirection", true, &step->direction, problem) &&
         ReadByte(element, "LEDMultiColor", true, &step->multiColor, problem) &&
         ReadByte(element, "red", false, &step->red, problem) &&
         ReadByte(element, "green", false, &step->green, problem) &&
         ReadByte(element, "blue", false, &step->blue, problem) &&
         ReadInt32(element, "Time", &step->time, problem) &&
         ReadInt32(element, "Cyle", &step->cycle, problem);
}

}  // namespace

// The string_view is given length 3 so that NUL is among the searched characters. A plain literal
// would end at the NUL.
bool IsSafeLightIdentifier(std::string_view identifier) {
  return !identifier.empty() && identifier != "." && identifier != ".." &&
         identifier.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

LightEffectFileRead ReadLightEffectDocument(const Json::Value& document) {
  // A top-level array, string or number is Unreadable.
  if (!document.isObject()) return Refused(Error::Unreadable, "not a JSON object");
  const Json::Value& list = JsonMember(document, "LEDEffectList");
  LightEffectFileRead read;
  // A missing or null list is a valid file with no steps.
  if (list.isNull()) return read;
  if (!list.isArray()) return Refused(Error::NotAList, "\"LEDEffectList\" is not an array");
  // The length is checked before reserve, so a huge list never drives the allocation. 256 steps
  // are accepted; 257 are refused.
  if (list.size() > kMaxLightEffectSteps) {
    return Refused(Error::TooLong, std::to_string(list.size()) + " steps, at most " +
                                       std::to_string(kMaxLightEffectSteps));
  }
  read.steps.reserve(list.size());
  for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
    const Json::Value& element = list[i];
    const std::string where = "step " + std::to_string(i) + ": ";
    // Each problem is prefixed with the step number, for example "step 3: not an object".
    if (!element.isObject()) return Refused(Error::NotAnEntry, where + "not an object");
    LedEffectStep step;
    std::string problem;
    if (!ReadStep(element, &step, &problem)) return Refused(Error::WrongType, where + problem);
    read.steps.push_back(step);
  }
  return read;
}

LightEffectFileRead ParseLightEffectText(std::string_view text) {
  const JsonDocument parsed = ParseJsonDocument(text);
  // Empty text counts as Missing, the same error an empty file gets.
  if (parsed.state == JsonFileState::Absent) return Refused(Error::Missing, "empty");
  if (parsed.state != JsonFileState::Valid) return Refused(Error::Unreadable, parsed.error);
  return ReadLightEffectDocument(parsed.document);
}

LightEffectFileRead ReadLightEffectFile(const std::string& folder, const std::string& identifier) {
  // Checked before the path is built, so an identifier such as "../x" or "a/b" never reaches the
  // file system.
  if (!IsSafeLightIdentifier(identifier)) {
    DebugLog("user light identifier refused: %s\n", identifier.c_str());
    return Refused(Error::UnsafeName, "unsafe identifier");
  }
  const std::string path = folder + identifier + ".light";
  // A file over kMaxLightEffectFileBytes comes back in a state other than Valid and is refused as
  // Unreadable with the reader's message.
  const JsonDocument parsed = ReadJsonDocument(path, kMaxLightEffectFileBytes);
  // A missing file returns before the logging below, so it is the one refusal that leaves no log
  // line.
  if (parsed.state == JsonFileState::Absent) return Refused(Error::Missing, "no file");
  LightEffectFileRead read = parsed.state == JsonFileState::Valid
                                 ? ReadLightEffectDocument(parsed.document)
                                 : Refused(Error::Unreadable, parsed.error);
  if (!read.ok()) DebugLog("user light file %s refused: %s\n", path.c_str(), read.detail.c_str());
  return read;
}

}  // namespace korvalen
