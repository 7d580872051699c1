/*
 * Gives the horizontal layout its class name and answers the "HorizontalLayout" interface query
 * itself, passing any other name to a base class lookup.
 */
#include "uilib/controls/UIHorizontalLayout.h"

#include "uilib/core/UIString.h"

namespace DuiLib {

std::string CHorizontalLayoutUI::GetClass() const {
  return "HorizontalLayoutUI";
}

void* CHorizontalLayoutUI::GetInterface(std::string_view name) {
  if (EqualsNoCase(name, "HorizontalLayout")) return static_cast<CHorizontalLayoutUI*>(this);
  return CStackContainerUI::GetInterface(name);
}

}  // namespace DuiLib
