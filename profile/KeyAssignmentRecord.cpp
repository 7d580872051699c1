/*
 * Packs and unpacks key assignment codes and builds a record from one "KeyList" element. FromJson
 * unpacks both the current code and the factory code with the same key index.
 */
#include "profile/KeyAssignmentRecord.h"

#include "profile/ProfileJson.h"

namespace korvalen {

KeyAssignmentHalf KeyAssignmentHalf::Unpack(uint16_t keyIndex, int64_t packed) {
  KeyAssignmentHalf h;
  h.keyIndex = keyIndex;
  // Example: 0x020315 gives type 2, param1 3 and param2 0x15. Bits above bit 23 are masked off.
  h.type = static_cast<uint8_t>((packed >> 16) & 0xFF);
  h.param1 = static_cast<uint8_t>((packed >> 8) & 0xFF);
  h.param2 = static_cast<uint8_t>(packed & 0xFF);
  return h;
}

int32_t KeyAssignmentHalf::Pack() const {
  // Each byte is promoted to int before the shift, so the largest result is 0xFFFFFF and fits in
  // int32_t.
  return (type << 16) + (param1 << 8) + param2;
}

KeyAssignmentRecord KeyAssignmentRecord::FromJson(uint16_t keyIndex, const Json::Value& element) {
  int64_t a = 0;
  int64_t d = 0;
  // A member that JsonInteger cannot read is forced to code 0 instead of failing the record.
  if (!JsonInteger(JsonMember(element, "Assignment"), &a)) a = 0;
  if (!JsonInteger(JsonMember(element, "DefaultAssignment"), &d)) d = 0;
  return {KeyAssignmentHalf::Unpack(keyIndex, a), KeyAssignmentHalf::Unpack(keyIndex, d)};
}

}  // namespace korvalen
