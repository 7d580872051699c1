/*
 * Draws the check box's own look: when the layout gives no colours and no existing image files, it
 * paints a small square at the left, either filled with a tick when selected or outlined when not.
 * It also moves the text rectangle to the right of that square. In every other case the option's
 * painting and text rectangle are used unchanged.
 */
#include "uilib/controls/UICheckBox.h"

#include <algorithm>

#include "uilib/controls/UIControlUtils.h"
#include "uilib/core/UIManager.h"
#include "uilib/core/UIString.h"

namespace DuiLib {

CCheckBoxUI::CCheckBoxUI() {
  m_uTextStyle = DT_SINGLELINE | DT_VCENTER | DT_LEFT;
}

std::string CCheckBoxUI::GetClass() const {
  return "CheckBoxUI";
}

void* CCheckBoxUI::GetInterface(std::string_view name) {
  if (EqualsNoCase(name, "CheckBox")) return static_cast<CCheckBoxUI*>(this);
  return COptionUI::GetInterface(name);
}

bool CCheckBoxUI::DrawsDefaultBox() const {
  // Only image files that exist count, so a layout naming missing files still gets the drawn box.
  return m_dwBackColor == 0 && m_dwSelectedBkColor == 0 &&
         ExistingImagePath(m_pManager, m_sNormalImage).empty() &&
         ExistingImagePath(m_pManager, m_sSelectedImage).empty() &&
         ExistingImagePath(m_pManager, m_sBkImage).empty();
}

RECT CCheckBoxUI::BoxRect() const {
  // The box is 16 DPI-scaled pixels, shrunk to the item height when the item is shorter, and
  // centred vertically at the left edge. For example, an item 30 high at 100% gives box 16 and a
  // top offset of (30-16)/2 = 7.
  int box = std::min(ScaleDpi(m_pManager, 16), static_cast<int>(m_rcItem.bottom - m_rcItem.top));
  int top = m_rcItem.top + (m_rcItem.bottom - m_rcItem.top - box) / 2;
  return RECT{m_rcItem.left, top, m_rcItem.left + box, top + box};
}

RECT CCheckBoxUI::GetTextRect() const {
  RECT rc = COptionUI::GetTextRect();
  if (DrawsDefaultBox()) {
    RECT box = BoxRect();
    // The text starts at least 6 scaled pixels past the box, but never left of where the option
    // would have put it.
    rc.left = std::max(rc.left, static_cast<int>(box.right + ScaleDpi(m_pManager, 6)));
  }
  return rc;
}

void CCheckBoxUI::PaintStatusImage(IRenderContext& ctx) {
  if (!DrawsDefaultBox()) {
    COptionUI::PaintStatusImage(ctx);
    return;
  }
  RECT box = BoxRect();
  int radius = ScaleDpi(m_pManager, 3);
  if (m_bSelected) {
    ARGB fill = !IsEnabled()                     ? theme::kTextDisabled
                : (m_uButtonState & UISTATE_HOT) ? theme::kAccentHot
                                                 : theme::kAccent;
    ctx.FillRoundRect(box, radius, fill);
    int w = box.right - box.left;
    int stroke = std::max(1, ScaleDpi(m_pManager, 2));
    // The tick points are percentages of the box width, which also serves for height because the
    // box is square. With w = 16 this gives a(3,8), b(6,11) and c(12,4), counted from the box
    // corner, with integer division rounding down.
    POINT a{box.left + w * 22 / 100, box.top + w * 52 / 100};
    POINT b{box.left + w * 42 / 100, box.top + w * 72 / 100};
    POINT c{box.left + w * 78 / 100, box.top + w * 30 / 100};
    ctx.DrawLine(a, b, stroke, theme::kText);
    ctx.DrawLine(b, c, stroke, theme::kText);
  } else {
    ctx.FillRoundRect(box, radius, theme::kField);
    // The border turns to the accent colour only while the box is hot and enabled.
    ARGB border = (m_uButtonState & UISTATE_HOT) && IsEnabled() ? theme::kAccent : theme::kBorder;
    ctx.DrawRect(box, std::max(1, ScaleDpi(m_pManager, 1)), border, radius);
  }
}

}  // namespace DuiLib
