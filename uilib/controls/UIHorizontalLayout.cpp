#include "uilib/controls/UIHorizontalLayout.h"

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

std::string CHorizontalLayoutUI::GetClass() const {
  return "HorizontalLayoutUI";
}

void* CHorizontalLayoutUI::GetInterface(std::string_view name) {
  if (EqualsNoCase(name, "HorizontalLayout")) return static_cast<CHorizontalLayoutUI*>(this);
  return CContainerUI::GetInterface(name);
}

void CHorizontalLayoutUI::SetPos(RECT rc, bool needInvalidate) {
  CControlUI::SetPos(rc, needInvalidate);
  CDuiRect inner(m_rcItem);
  inner.Deflate(GetInset());
  TStackOptions options;
  options.vertical = false;
  options.childPadding = GetChildPadding();
  options.mainAlign = ToStackAlign(m_iChildAlign);
  options.crossAlign = ToStackAlign(m_iChildVAlign);
  auto placeFloat = [this](int index) { SetFloatPos(index); };
  if (!m_bScrollEnabled) {
    m_szScrollPos.cx = 0;
    m_szScrollRange.cx = 0;
    StackChildren(m_items, inner, options, placeFloat);
    return;
  }
  options.scrollOffset = m_szScrollPos.cx;
  int needed = StackChildren(m_items, inner, options, placeFloat);
  m_szScrollRange.cx = std::max(0, needed - inner.GetWidth());
  if (m_szScrollPos.cx > m_szScrollRange.cx) {
    // The content shrank below the old scroll position: lay it out again from the new end.
    m_szScrollPos.cx = m_szScrollRange.cx;
    options.scrollOffset = m_szScrollPos.cx;
    StackChildren(m_items, inner, options, placeFloat);
  }
}

}  // namespace DuiLib
