#pragma once
// A user light's effect file (identifier + ".light" in the kind's user folder): an object whose
// "LEDEffectList" is an array of effect steps. Every member is checked for its type: an absent or
// null member reads as 0, and a file with a member of another type, an element that is not an
// object, more steps than kMaxLightEffectSteps or text that is not a JSON object is refused as a
// whole. Nothing here throws.

#include <json/json.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "profile/LedEffectStep.h"

namespace korvalen {

// A user light plays through its steps in turn; a list this long already takes minutes.
inline constexpr size_t kMaxLightEffectSteps = 256;
inline constexpr size_t kMaxLightEffectFileBytes = 1024u * 1024u;

enum class LightEffectFileError {
  None,
  UnsafeName,  // the identifier could name a file outside the folder
  Missing,     // no such file (or an empty one)
  Unreadable,  // not a JSON object, too large, or not readable
  NotAList,    // "LEDEffectList" is not an array
  TooLong,     // more than kMaxLightEffectSteps steps
  NotAnEntry,  // a step is not an object
  WrongType,   // a member of a step has the wrong type
};

struct LightEffectFileRead {
  LightEffectFileError error = LightEffectFileError::None;
  std::string detail;                // what was wrong, for the log
  std::vector<LedEffectStep> steps;  // empty unless the file was read

  bool ok() const { return error == LightEffectFileError::None; }
};

// True for an identifier that names a plain file in the folder: not empty, no "/", "\" or NUL,
// not "." or "..".
bool IsSafeLightIdentifier(std::string_view identifier);

// The steps of a parsed document.
LightEffectFileRead ReadLightEffectDocument(const Json::Value& document);
// The steps of the file's text.
LightEffectFileRead ParseLightEffectText(std::string_view text);
// The steps of folder + identifier + ".light"; `folder` ends with "/". A refused file is reported
// in the debug log.
LightEffectFileRead ReadLightEffectFile(const std::string& folder, const std::string& identifier);

}  // namespace korvalen
