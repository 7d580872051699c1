#pragma once
// What one key or button does, and what it did at the factory: one "KeyList" element.

#include <json/json.h>

#include <cstdint>

namespace korvalen {

// One assignment code with the key it belongs to. The three bytes are type, parameter 1 and
// parameter 2; in the profile they are packed into one integer, type × 65536 + p1 × 256 + p2.
struct KeyAssignmentHalf {
  uint16_t keyIndex = 0;
  uint8_t type = 0;
  uint8_t param1 = 0;
  uint8_t param2 = 0;

  // Bytes 2, 1 and 0 of the packed integer (higher bits are dropped).
  static KeyAssignmentHalf Unpack(uint16_t keyIndex, int64_t packed);
  int32_t Pack() const;

  bool operator==(const KeyAssignmentHalf&) const = default;
};

struct KeyAssignmentRecord {
  KeyAssignmentHalf assignment;         // "Assignment"
  KeyAssignmentHalf defaultAssignment;  // "DefaultAssignment"

  // Element `keyIndex` of "KeyList"; a missing or wrongly typed member reads as code 0, 0, 0.
  static KeyAssignmentRecord FromJson(uint16_t keyIndex, const Json::Value& element);

  bool operator==(const KeyAssignmentRecord&) const = default;
};

}  // namespace korvalen
