#pragma once
// One input event of a macro and its JSON record in a macro file:
// {"Type": 0..127, "Button": 0..255, "Action": "down" | "up", "Delay": "<milliseconds>"}.

#include <json/json.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korvalen {

struct MacroEvent {
  uint8_t type = 0;    // kind of event (MacroEventType, or any other kind a device knows)
  uint8_t button = 0;  // key usage, modifier bit, mouse button or distance, by kind
  bool down = false;   // press (or move left / up); otherwise release (or move right / down)
  uint16_t delay = 0;  // milliseconds to wait after the event

  bool operator==(const MacroEvent&) const = default;
};

enum MacroEventType : uint8_t {
  kMacroMouseButton = 1,
  kMacroMoveHorizontal = 4,
  kMacroMoveVertical = 5,
  kMacroModifier = 9,
  kMacroKey = 10,
};

// The record as files hold it; "Delay" is written as decimal text.
Json::Value MacroEventToJson(const MacroEvent& event);

enum class MacroEventError {
  None,
  NotAnObject,
  MissingField,  // "Type" or "Button" is absent
  WrongType,     // a field holds another JSON type, or "Delay" is no decimal integer
  OutOfRange,    // "Type" beyond 0..127 or "Button" beyond 0..255
};

struct MacroEventParse {
  MacroEventError error = MacroEventError::None;
  std::string field;  // the key at fault
  MacroEvent event;
  bool ok() const { return error == MacroEventError::None; }
};

// Never throws. Every field is checked for its type; "Action" other than exactly "down" is a
// release, an absent "Action" too; an absent or empty "Delay" is 0 and any delay is clamped to
// 0..65535 (a number in place of the text is taken as well).
MacroEventParse MacroEventFromJson(const Json::Value& record);

uint16_t ClampMacroDelay(long long milliseconds);
// Decimal text, blanks around it allowed, leading zeros and a sign too, clamped to 0..65535; an
// empty text is 0. nullopt when it is no decimal integer.
std::optional<uint16_t> ParseMacroDelayText(std::string_view text);

}  // namespace korvalen
