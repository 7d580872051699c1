/*
 * Converts one macro event between its struct and a JSON record object. MacroEventFromJson checks
 * "Type" and "Button" as integers in range through ReadInteger, reads "Action" as a press only
 * when it is exactly "down", and takes "Delay" either as decimal text through ParseMacroDelayText
 * or as a JSON number; both delay paths end in ClampMacroDelay. MacroEventToJson writes the delay
 * as text, so a record it writes takes the text path when read back. On failure the result holds
 * the error and the key at fault, and its event holds only the fields read before the fault.
 */
#include "macro/MacroEvent.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "macro/MacroLimits.h"

namespace korvalen {
namespace {

const char* const kType = "Type";
const char* const kButton = "Button";
const char* const kAction = "Action";
const char* const kDelay = "Delay";

enum class IntegerRead { Ok, WrongType, OutOfRange };

// An integral JSON number within [low, high]. A real with a fraction is no integer; an integral
// real or an integer beyond the 64-bit range is simply out of range.
IntegerRead ReadInteger(const Json::Value& value, long long low, long long high, long long* out) {
  if (value.isInt64()) {
    const long long n = value.asInt64();
    if (n < low || n > high) return IntegerRead::OutOfRange;
    *out = n;
    return IntegerRead::Ok;
  }
  // A number that fits only unsigned 64 bits is above any `high` a caller can pass, since `high`
  // is a long long.
  if (value.isUInt64()) return IntegerRead::OutOfRange;
  if (value.isDouble()) {
    const double d = value.asDouble();
    // Infinity, NaN and a real with a fraction such as 2.5 are WrongType. An integral real that
    // reaches here is OutOfRange.
    if (!std::isfinite(d) || d != std::floor(d)) return IntegerRead::WrongType;
    return IntegerRead::OutOfRange;
  }
  return IntegerRead::WrongType;
}

// These are the blanks trimmed around delay text. Unlike the naming rules' white space, '\v' and
// '\f' are not among them.
bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}  // namespace

Json::Value MacroEventToJson(const MacroEvent& event) {
  Json::Value record(Json::objectValue);
  record[kType] = static_cast<int>(event.type);
  record[kButton] = static_cast<int>(event.button);
  record[kAction] = event.down ? "down" : "up";
  // For example, a delay of 250 is written as "250", not as a number.
  record[kDelay] = std::to_string(event.delay);
  return record;
}

// For example, -5 gives 0, 70000 gives 65535 and 300 stays 300.
uint16_t ClampMacroDelay(long long milliseconds) {
  if (milliseconds < 0) return 0;
  if (milliseconds > kMaxMacroDelay) return kMaxMacroDelay;
  return static_cast<uint16_t>(milliseconds);
}

std::optional<uint16_t> ParseMacroDelayText(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  // Text that is empty or blank only is a delay of 0, not an error.
  if (text.empty()) return 0;
  bool negative = false;
  if (text.front() == '+' || text.front() == '-') {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // A sign with no digits, such as "-", is no integer.
  if (text.empty()) return std::nullopt;
  long long value = 0;
  // For example, "  007 " gives 7 and "-12" gives 0. With twenty nines the value stops growing at
  // 655359, so it cannot overflow, and the clamp gives 65535.
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    // Saturates: the clamp only needs to know the value is beyond the limit.
    if (value <= kMaxMacroDelay) value = value * 10 + (c - '0');
  }
  return ClampMacroDelay(negative ? -value : value);
}

MacroEventParse MacroEventFromJson(const Json::Value& record) {
  MacroEventParse parse;
  auto fail = [&](MacroEventError error, const char* field) {
    parse.error = error;
    parse.field = field;
    return parse;
  };
  // The empty field is how a caller tells "not an object" apart from a fault in a named member.
  if (!record.isObject()) return fail(MacroEventError::NotAnObject, "");

  struct Byte {
    const char* key;
    long long high;
    uint8_t* target;
  };
  // Type is checked before Button, so a record with both bad reports "Type". An absent or null
  // member is MissingField.
  for (const Byte& byte : {Byte{kType, kMaxMacroEventType, &parse.event.type},
                           Byte{kButton, 255, &parse.event.button}}) {
    const Json::Value* value = record.find(byte.key, byte.key + std::strlen(byte.key));
    if (value == nullptr || value->isNull()) return fail(MacroEventError::MissingField, byte.key);
    long long n = 0;
    switch (ReadInteger(*value, 0, byte.high, &n)) {
      case IntegerRead::WrongType:
        return fail(MacroEventError::WrongType, byte.key);
      case IntegerRead::OutOfRange:
        return fail(MacroEventError::OutOfRange, byte.key);
      case IntegerRead::Ok:
        *byte.target = static_cast<uint8_t>(n);
        break;
    }
  }

  const Json::Value* action = record.find(kAction, kAction + std::strlen(kAction));
  // An absent or null "Action" leaves `down` false, so the event is a release.
  if (action != nullptr && !action->isNull()) {
    if (!action->isString()) return fail(MacroEventError::WrongType, kAction);
    // "Down", "up" and any other text are all releases.
    parse.event.down = action->asString() == "down";
  }

  const Json::Value* delay = record.find(kDelay, kDelay + std::strlen(kDelay));
  if (delay != nullptr && !delay->isNull()) {
    if (delay->isString()) {
      std::optional<uint16_t> ms = ParseMacroDelayText(delay->asString());
      // Text that is not a decimal integer, such as "1.5" or "abc", is WrongType.
      if (!ms) return fail(MacroEventError::WrongType, kDelay);
      parse.event.delay = *ms;
    } else {
      long long n = 0;
      // The full long long range is passed, so OutOfRange here can only mean a number beyond 64
      // bits. A fractional number is WrongType.
      switch (ReadInteger(*delay, std::numeric_limits<long long>::min(),
                          std::numeric_limits<long long>::max(), &n)) {
        case IntegerRead::WrongType:
          return fail(MacroEventError::WrongType, kDelay);
        case IntegerRead::OutOfRange:
          // Only an integral number beyond 64 bits gets here; its sign decides the clamp.
          parse.event.delay = delay->asDouble() < 0 ? 0 : kMaxMacroDelay;
          break;
        case IntegerRead::Ok:
          // For example, 70000 gives 65535 and -1 gives 0.
          parse.event.delay = ClampMacroDelay(n);
          break;
      }
    }
  }
  return parse;
}

}  // namespace korvalen
