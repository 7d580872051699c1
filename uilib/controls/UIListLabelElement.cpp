/*
 * Names the label row class for lookups and draws its single text through the shared item-string
 * helper, so it takes the owner's font, colours and text padding.
 */
#include "uilib/controls/UIListLabelElement.h"

#include "uilib/core/UIString.h"

namespace DuiLib {

std::string CListLabelElementUI::GetClass() const {
  return "ListLabelElementUI";
}

void* CListLabelElementUI::GetInterface(std::string_view name) {
  // Answers its own interface name and otherwise defers to the base, so queries for the inherited
  // interfaces still succeed.
  if (EqualsNoCase(name, "ListLabelElement")) return static_cast<CListLabelElementUI*>(this);
  return CListElementUI::GetInterface(name);
}

void CListLabelElementUI::DrawItemText(IRenderContext& ctx, const RECT& rc, bool hot) {
  DrawItemString(ctx, rc, GetText(), hot);
}

}  // namespace DuiLib
