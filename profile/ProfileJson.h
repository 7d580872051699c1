#pragma once
// Never-throwing access to profile documents. Profile files come from disk, from imports and from
// older versions, so any member may be missing, null or of the wrong type; jsoncpp's own
// operator[] throws on a value of the wrong type, so every lookup here checks first.

#include <json/json.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace korvalen {

// Member of an object; the null value when `object` is no object or lacks the key.
const Json::Value& JsonMember(const Json::Value& object, const char* key);

// Element of an array; the null value when `array` is no array or too short.
const Json::Value& JsonElement(const Json::Value& array, size_t index);

// Turns `value` into an empty object (or array) unless it already is one; returns it.
Json::Value& EnsureJsonObject(Json::Value& value);
Json::Value& EnsureJsonArray(Json::Value& value);

// Member `key` of `object`, turning `object` into an object first when needed.
Json::Value& JsonMemberForWrite(Json::Value& object, const char* key);

// Element `index` of `array`, turning `array` into an array and growing it (with nulls) first
// when needed.
Json::Value& JsonElementForWrite(Json::Value& array, size_t index);

// The value as a whole number: integers of either sign and reals without a fractional part that
// fit in 64 bits. Unsigned values above the signed range keep their bit pattern. Anything else
// (null, booleans, strings, containers, fractions) gives false.
bool JsonInteger(const Json::Value& value, int64_t* out);

// Typed readers. Values of the wrong type read as 0 (or the empty string); integers are cut to
// the field's width (low byte, low 16 bits), the way the devices store them. A 32-bit field
// reads an integer outside the int32 range as 0.
uint8_t JsonByte(const Json::Value& value);
uint16_t JsonWord(const Json::Value& value);
int32_t JsonInt32(const Json::Value& value);
// Flags: true, or a non-zero integer, reads as 1.
uint8_t JsonFlag(const Json::Value& value);
std::string JsonString(const Json::Value& value);

}  // namespace korvalen
