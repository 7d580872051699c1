#pragma once
// The tooltip of an on-screen key button: which key it is at the factory and what it does now.
// The default flag lets the button show at a glance that the key still does what its cap says.

#include <functional>
#include <string>
#include <string_view>

namespace korvalen {

struct KeyTooltip {
  std::string title;  // the key's default name
  std::string text;   // default name, the "Key_Set" text, then the assignment text
  bool isDefault = false;
};

// Tooltip of logical key `logicalKey` whose assignment reads `assignmentText`. A key without a
// factory name (an unused slot, or an index outside the logical keys) has an empty default name.
KeyTooltip MakeKeyTooltip(int logicalKey, std::string_view assignmentText,
                          const std::function<std::string(std::string_view id)>& translate);

}  // namespace korvalen
