/*
 * Makes a label whose text wraps over several lines and starts at the top, by using word breaking
 * as its whole text style.
 */
#include "uilib/controls/UIText.h"

#include "uilib/core/UIString.h"

namespace DuiLib {

CTextUI::CTextUI() {
  m_uTextStyle = DT_WORDBREAK;
}

std::string CTextUI::GetClass() const {
  return "TextUI";
}

void* CTextUI::GetInterface(std::string_view name) {
  if (EqualsNoCase(name, "Text")) return static_cast<CTextUI*>(this);
  return CLabelUI::GetInterface(name);
}

}  // namespace DuiLib
