#include "uilib/controls/UIVerticalLayout.h"

#include <algorithm>

#include "uilib/controls/UIStackLayout.h"
#include "uilib/core/UIString.h"

namespace DuiLib {

namespace {
StackAlign ToStackAlign(UINT style) {
  if (style & (DT_CENTER | DT_VCENTER)) return StackAlign::kCenter;
  if (style & (DT_RIGHT | DT_BOTTOM)) return StackAlign::kEnd;
  return StackAlign::kStart;
}
}  // namespace

std::string CVerticalLayoutUI::GetClass() const {
  return "VerticalLayoutUI";
}

void* CVerticalLayoutUI::GetInterface(std::string_view name) {
  if (EqualsNoCase(name, "VerticalLayout")) return static_cast<CVerticalLayoutUI*>(this);
  return CContainerUI::GetInterface(name);
}

void CVerticalLayoutUI::SetPos(RECT rc, bool needInvalidate) {
  CControlUI::SetPos(rc, needInvalidate);
  CDuiRect inner(m_rcItem);
  inner.Deflate(GetInset());
  TStackOptions options;
  options.vertical = true;
  options.childPadding = GetChildPadding();
  options.mainAlign = ToStackAlign(m_iChildVAlign);
  options.crossAlign = ToStackAlign(m_iChildAlign);
  auto placeFloat = [this](int index) { SetFloatPos(index); };
  if (!m_bScrollEnabled) {
    m_szScrollPos.cy = 0;
    m_szScrollRange.cy = 0;
    StackChildren(m_items, inner, options, placeFloat);
    return;
  }
  options.scrollOffset = m_szScrollPos.cy;
  int needed = StackChildren(m_items, inner, options, placeFloat);
  m_szScrollRange.cy = std::max(0, needed - inner.GetHeight());
  if (m_szScrollPos.cy > m_szScrollRange.cy) {
    // The content shrank below the old scroll position: lay it out again from the new end.
    m_szScrollPos.cy = m_szScrollRange.cy;
    options.scrollOffset = m_szScrollPos.cy;
    StackChildren(m_items, inner, options, placeFloat);
  }
}

}  // namespace DuiLib
