// The default flag ignores case so that a text differing from the key's name only in case still
// counts as the key's own function.

#include "keys/KeyTooltip.h"

#include "common/TextCompare.h"
#include "keys/KeyCodeTable.h"

namespace korvalen {

KeyTooltip MakeKeyTooltip(int logicalKey, std::string_view assignmentText,
                          const std::function<std::string(std::string_view id)>& translate) {
  auto shown = [&](std::string_view id) { return translate ? translate(id) : std::string(id); };
  const std::string_view nameId = LogicalKeyNameId(logicalKey);
  KeyTooltip tip;
  tip.title = nameId.empty() ? std::string() : shown(nameId);
  tip.text = tip.title + shown("Key_Set") + std::string(assignmentText);
  tip.isDefault = EqualsNoCase(assignmentText, tip.title);
  return tip;
}

}  // namespace korvalen
