/*
 * Names the vertical stack container for class lookups and answers interface queries for
 * "VerticalLayout", passing other names to the stack container.
 */
#include "uilib/controls/UIVerticalLayout.h"

#include "uilib/core/UIString.h"

namespace DuiLib {

std::string CVerticalLayoutUI::GetClass() const {
  return "VerticalLayoutUI";
}

void* CVerticalLayoutUI::GetInterface(std::string_view name) {
  if (EqualsNoCase(name, "VerticalLayout")) return static_cast<CVerticalLayoutUI*>(this);
  return CStackContainerUI::GetInterface(name);
}

}  // namespace DuiLib
