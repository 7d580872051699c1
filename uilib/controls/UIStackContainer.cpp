/*
 * Lays out a stacking container by passing its children to StackChildren, with options built from
 * its orientation, child padding and alignments. It also keeps the scroll position along the main
 * axis within the range that the content needs.
 */
#include "uilib/controls/UIStackContainer.h"

#include <algorithm>

#include "uilib/controls/UIStackLayout.h"

namespace DuiLib {

namespace {
StackAlign ToStackAlign(UINT style) {
  // Centre bits are tested first, so a style with both centre and end bits centres. Horizontal and
  // vertical bits are tested together, which lets one function serve either axis.
  if (style & (DT_CENTER | DT_VCENTER)) return StackAlign::kCenter;
  if (style & (DT_RIGHT | DT_BOTTOM)) return StackAlign::kEnd;
  return StackAlign::kStart;
}
}  // namespace

void CStackContainerUI::SetPos(RECT rc, bool needInvalidate) {
  CControlUI::SetPos(rc, needInvalidate);
  CDuiRect inner(m_rcItem);
  inner.Deflate(GetInset());
  TStackOptions options;
  options.vertical = m_bVertical;
  options.childPadding = GetChildPadding();
  // The main axis takes the alignment of its own direction: a vertical stack uses the vertical
  // alignment for main and the horizontal one for cross.
  options.mainAlign = ToStackAlign(m_bVertical ? m_iChildVAlign : m_iChildAlign);
  options.crossAlign = ToStackAlign(m_bVertical ? m_iChildAlign : m_iChildVAlign);
  auto placeFloat = [this](int index) { SetFloatPos(index); };
  // These references select the main axis's scroll fields, so the writes below update the
  // container's scroll state directly.
  int& scrollPos = m_bVertical ? m_szScrollPos.cy : m_szScrollPos.cx;
  int& scrollRange = m_bVertical ? m_szScrollRange.cy : m_szScrollRange.cx;
  // Without scrolling, position and range are reset to 0 and the content is laid out once with no
  // offset.
  if (!m_bScrollEnabled) {
    scrollPos = 0;
    scrollRange = 0;
    StackChildren(m_items, inner, options, placeFloat);
    return;
  }
  options.scrollOffset = scrollPos;
  int needed = StackChildren(m_items, inner, options, placeFloat);
  // The range is how far the content exceeds the inner length: 500 needed in a 300-pixel inner
  // area gives 200.
  scrollRange = std::max(0, needed - (m_bVertical ? inner.GetHeight() : inner.GetWidth()));
  if (scrollPos > scrollRange) {
    // The content shrank below the old scroll position: lay it out again from the new end.
    scrollPos = scrollRange;
    options.scrollOffset = scrollPos;
    StackChildren(m_items, inner, options, placeFloat);
  }
}

}  // namespace DuiLib
