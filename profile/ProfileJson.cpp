/*
 * Read helpers return a reference into the document or to jsoncpp's shared null value, and never
 * add members. The ForWrite helpers first force the container type, discarding a value of another
 * type. The typed readers build on JsonInteger.
 */
#include "profile/ProfileJson.h"

#include <limits>

namespace korvalen {

const Json::Value& JsonMember(const Json::Value& object, const char* key) {
  if (!object.isObject()) return Json::Value::nullSingleton();
  // find looks the key up without adding a member.
  const Json::Value* found = object.find(key, key + std::char_traits<char>::length(key));
  return found ? *found : Json::Value::nullSingleton();
}

const Json::Value& JsonElement(const Json::Value& array, size_t index) {
  if (!array.isArray() || index >= array.size()) return Json::Value::nullSingleton();
  return array[static_cast<Json::ArrayIndex>(index)];
}

Json::Value& EnsureJsonObject(Json::Value& value) {
  // Any other value is overwritten, e.g. the string "x" becomes {}.
  if (!value.isObject()) value = Json::Value(Json::objectValue);
  return value;
}

Json::Value& EnsureJsonArray(Json::Value& value) {
  if (!value.isArray()) value = Json::Value(Json::arrayValue);
  return value;
}

Json::Value& JsonMemberForWrite(Json::Value& object, const char* key) {
  // operator[] adds a null member when the key is missing.
  return EnsureJsonObject(object)[key];
}

Json::Value& JsonElementForWrite(Json::Value& array, size_t index) {
  EnsureJsonArray(array);
  // operator[] alone would leave a sparse array, which iterates and compares differently from
  // the same array read back from the file; fill the gap with real nulls.
  while (array.size() <= index) array.append(Json::Value());
  return array[static_cast<Json::ArrayIndex>(index)];
}

bool JsonInteger(const Json::Value& value, int64_t* out) {
  // Booleans never count as numbers here, even where a library version would call them numeric.
  if (!value.isNumeric() || value.isBool()) return false;
  if (value.isInt64()) {
    *out = value.asInt64();
    return true;
  }
  // Bit pattern kept: 18446744073709551615 stored unsigned becomes -1.
  if (value.isUInt64()) {
    *out = static_cast<int64_t>(value.asUInt64());
    return true;
  }
  return false;
}

uint8_t JsonByte(const Json::Value& value) {
  int64_t n = 0;
  // Low byte only: 300 reads as 44, and -1 reads as 255.
  return JsonInteger(value, &n) ? static_cast<uint8_t>(n & 0xFF) : 0;
}

uint16_t JsonWord(const Json::Value& value) {
  int64_t n = 0;
  return JsonInteger(value, &n) ? static_cast<uint16_t>(n & 0xFFFF) : 0;
}

int32_t JsonInt32(const Json::Value& value) {
  // Unlike JsonByte and JsonWord, nothing is wrapped: 3000000000 reads as 0.
  if (!value.isNumeric() || value.isBool() || !value.isInt64()) return 0;
  const int64_t n = value.asInt64();
  if (n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max()) {
    return 0;
  }
  return static_cast<int32_t>(n);
}

uint8_t JsonFlag(const Json::Value& value) {
  if (value.isBool()) return value.asBool() ? 1 : 0;
  int64_t n = 0;
  // 2.0 reads as 1; 0.5 is no whole number, so it reads as 0.
  return JsonInteger(value, &n) && n != 0 ? 1 : 0;
}

std::string JsonString(const Json::Value& value) {
  return value.isString() ? value.asString() : std::string();
}

}  // namespace korvalen
