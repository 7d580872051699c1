/*
 * Implements a combo box as a container whose list-item children are shown in a pop-up window
 * (CComboWnd) rather than laid out inside the combo. The combo keeps the selected index m_iCurSel
 * and renumbers the items after every insert, removal or move. Each change also requests a repaint
 * of the whole pop-up host if it is open. Activate opens the pop-up or closes it, and the pop-up
 * reports its end through OnDropDownClosed, which clears m_pWindow. Arrow keys, and the wheel
 * while focused, step the selection over visible, enabled items, and the closed combo paints the
 * selected item's text.
 */
#include "uilib/controls/UICombo.h"

#include <algorithm>

#include "uilib/controls/UIComboWnd.h"
#include "uilib/controls/UIControlUtils.h"
#include "uilib/core/UIManager.h"
#include "uilib/core/UIString.h"

namespace DuiLib {

CComboUI::CComboUI() {
  // Default item text padding in the shared list info: 8 on the left and right.
  m_info.rcTextPadding = RECT{8, 0, 8, 0};
}

CComboUI::~CComboUI() {
  if (m_pWindow) {
    // The pointer is cleared first, so if the window calls OnDropDownClosed while detaching, the
    // pointer no longer matches and the call does nothing.
    CComboWnd* window = m_pWindow;
    m_pWindow = nullptr;
    window->DetachOwner();
  }
}

std::string CComboUI::GetClass() const {
  return "ComboUI";
}

void* CComboUI::GetInterface(std::string_view name) {
  if (EqualsNoCase(name, "Combo")) return static_cast<CComboUI*>(this);
  if (EqualsNoCase(name, "IListOwner")) return static_cast<IListOwnerUI*>(this);
  return CContainerUI::GetInterface(name);
}

IListItemUI* CComboUI::ItemAt(int index) const {
  CControlUI* c = GetItemAt(index);
  // Children without the "ListItem" interface give nullptr: they are counted in indices but can
  // never be selected.
  return c ? static_cast<IListItemUI*>(c->GetInterface("ListItem")) : nullptr;
}

void CComboUI::Renumber() {
  // Each item's index is rewritten from its position.
  for (int i = 0; i < GetCount(); ++i)
    if (IListItemUI* item = ItemAt(i)) item->SetIndex(i);
}

bool CComboUI::Add(CControlUI* control) {
  return AddAt(control, GetCount());
}

bool CComboUI::AddAt(CControlUI* control, int index) {
  if (!CContainerUI::AddAt(control, index)) return false;
  // An adopted item is deselected without an event, because the combo's selection lives only in
  // m_iCurSel.
  if (auto* item = static_cast<IListItemUI*>(control->GetInterface("ListItem"))) {
    item->SetOwner(this);
    if (item->IsSelected()) item->Select(false, false);
  }
  Renumber();
  // Inserting at or before the selection shifts it: selected 2, insert at 1 or at 2, selected
  // becomes 3. A selection of -1 stays -1.
  if (m_iCurSel >= index) ++m_iCurSel;
  // Repaints the whole pop-up host, because the item positions in it have changed.
  if (m_pWindow) m_pWindow->GetHostWindow()->Invalidate(RECT{0, 0, 0x7FFF, 0x7FFF});
  return true;
}

bool CComboUI::Remove(CControlUI* control, bool doNotDestroy) {
  int index = GetItemIndex(control);
  return index >= 0 && RemoveAt(index, doNotDestroy);
}

bool CComboUI::RemoveAt(int index, bool doNotDestroy) {
  CControlUI* control = GetItemAt(index);
  if (!control) return false;
  // A detached item keeps no selection and no owner link back to this combo.
  if (doNotDestroy) {
    if (auto* item = static_cast<IListItemUI*>(control->GetInterface("ListItem"))) {
      item->Select(false, false);
      item->SetOwner(nullptr);
    }
  }
  if (!CContainerUI::RemoveAt(index, doNotDestroy)) return false;
  Renumber();
  // Removing the selected item clears the selection, and removing one before it shifts it down.
  // For example, selected 3 with index 1 removed becomes 2.
  if (index == m_iCurSel)
    m_iCurSel = -1;
  else if (index < m_iCurSel)
    --m_iCurSel;
  Invalidate();
  if (m_pWindow) m_pWindow->GetHostWindow()->Invalidate(RECT{0, 0, 0x7FFF, 0x7FFF});
  return true;
}

void CComboUI::RemoveAll() {
  // The pop-up paints the items: it must not outlive them.
  CloseDropDown();
  // Cleared before the children go, so GetText and painting never look up a removed item.
  m_iCurSel = -1;
  CContainerUI::RemoveAll();
  Invalidate();
}

bool CComboUI::SetItemIndex(CControlUI* control, int index) {
  // The selected control is tracked across the move. For example, if it sat at 2 and is moved to
  // 0, m_iCurSel becomes 0.
  CControlUI* selected = GetItemAt(m_iCurSel);
  if (!CContainerUI::SetItemIndex(control, index)) return false;
  Renumber();
  m_iCurSel = selected ? GetItemIndex(selected) : -1;
  return true;
}

bool CComboUI::SelectItem(int index, bool takeFocus, bool triggerEvent) {
  IListItemUI* item = ItemAt(index);
  // Out-of-range indices, non-list-item children and disabled items are refused. Visibility is not
  // checked here, only by FindSelectable.
  if (!item || !GetItemAt(index)->IsEnabled()) return false;
  // Reselecting the current item succeeds without an event.
  if (index == m_iCurSel) return true;
  int old = m_iCurSel;
  if (IListItemUI* previous = ItemAt(old)) previous->Select(false, false);
  m_iCurSel = index;
  item->Select(true, false);
  if (takeFocus) SetFocus();
  Invalidate();
  if (m_pWindow) m_pWindow->GetHostWindow()->Invalidate(RECT{0, 0, 0x7FFF, 0x7FFF});
  // "itemselect" carries the new index in wParam and the previous one in lParam, which is -1 when
  // nothing was selected.
  if (triggerEvent && m_pManager)
    m_pManager->SendNotify(this, DUI_MSGTYPE_ITEMSELECT, static_cast<WPARAM>(index),
                           static_cast<LPARAM>(old));
  return true;
}

// Sends no notification.
void CComboUI::ClearSelection() {
  if (IListItemUI* previous = ItemAt(m_iCurSel)) previous->Select(false, false);
  m_iCurSel = -1;
  Invalidate();
  if (m_pWindow) m_pWindow->GetHostWindow()->Invalidate(RECT{0, 0, 0x7FFF, 0x7FFF});
}

CDuiString CComboUI::GetText() const {
  // With nothing selected, the combo's own text is shown.
  if (CControlUI* c = GetItemAt(m_iCurSel)) return c->GetText();
  return CContainerUI::GetText();
}

bool CComboUI::Activate() {
  if (!CControlUI::Activate()) return false;
  // A second activation while the pop-up is open closes it.
  if (m_pWindow) {
    CloseDropDown();
    return true;
  }
  // If the pop-up cannot open, false is returned and "dropdown" is not sent.
  m_pWindow = CComboWnd::Open(this);
  if (!m_pWindow) return false;
  Invalidate();
  if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_DROPDOWN);
  return true;
}

CWindowWnd* CComboUI::GetDropDownWindow() const {
  return m_pWindow;
}

void CComboUI::CloseDropDown() {
  // m_pWindow stays set until OnDropDownClosed reports this same window.
  if (m_pWindow) m_pWindow->Close();
}

void CComboUI::OnDropDownClosed(CComboWnd* window) {
  // Reports from any window other than the current one are ignored.
  if (m_pWindow != window) return;
  m_pWindow = nullptr;
  // PUSHED is cleared here because button-up leaves it set while the pop-up is open.
  m_uButtonState &= ~UISTATE_PUSHED;
  Invalidate();
}

SIZE CComboUI::GetDropBoxSize() const {
  return ScaleDpi(m_pManager, m_szDropBox);
}

RECT CComboUI::GetTextPadding() const {
  return ScaleDpi(m_pManager, m_rcTextPadding);
}

void CComboUI::SetPos(RECT rc, bool needInvalidate) {
  // The items are shown by the pop-up, not inside the combo.
  CControlUI::SetPos(rc, needInvalidate);
}

bool CComboUI::DoPaint(IRenderContext& ctx, const RECT& rcPaint, CControlUI* stopControl) {
  return CControlUI::DoPaint(ctx, rcPaint, stopControl);
}

CControlUI* CComboUI::FindControl(const FINDCONTROLPROC& proc, void* data, UINT flags) {
  // Hit tests stop at the combo, so no child takes the mouse in the host window; name and other
  // searches still reach the items.
  if (flags & UIFIND_HITTEST) return CControlUI::FindControl(proc, data, flags);
  return CContainerUI::FindControl(proc, data, flags);
}

int CComboUI::FindSelectable(int from, int step) const {
  // Walks from `from` in steps of `step`, skipping non-items, hidden items and disabled items, and
  // returns -1 when none is found. With nothing selected, Up starts at -2 and finds nothing, while
  // Down starts at 0.
  for (int i = from; i >= 0 && i < GetCount(); i += step) {
    CControlUI* c = GetItemAt(i);
    if (ItemAt(i) && c->IsVisible() && c->IsEnabled()) return i;
  }
  return -1;
}

void CComboUI::DoEvent(TEventUI& event) {
  switch (event.Type) {
    case UIEVENT_BUTTONDOWN:
      if (IsEnabled() && CDuiRect(m_rcItem).Contains(event.ptMouse)) {
        // The pop-up opens (or closes) on the press, not on release.
        m_uButtonState |= UISTATE_PUSHED;
        Activate();
      }
      return;
    case UIEVENT_BUTTONUP:
      // PUSHED stays set while the pop-up is open.
      if (!m_pWindow) m_uButtonState &= ~UISTATE_PUSHED;
      Invalidate();
      return;
    case UIEVENT_MOUSEMOVE:
      // Moves are swallowed, so the base never sees them.
      return;
    case UIEVENT_MOUSEENTER:
      if (IsEnabled()) m_uButtonState |= UISTATE_HOT;
      Invalidate();
      return;
    case UIEVENT_MOUSELEAVE:
      m_uButtonState &= ~UISTATE_HOT;
      Invalidate();
      return;
    case UIEVENT_KEYDOWN:
      if (!IsEnabled()) return;
      if (event.chKey == VK_UP || event.chKey == VK_DOWN) {
        int target = event.chKey == VK_UP ? FindSelectable(m_iCurSel - 1, -1)
                                          : FindSelectable(m_iCurSel + 1, 1);
        if (target >= 0) SelectItem(target, false, true);
        return;
      }
      if (event.chKey == VK_RETURN || event.chKey == VK_SPACE) {
        Activate();
        return;
      }
      break;
    case UIEVENT_SCROLLWHEEL:
      // Only a focused combo takes the wheel, so scrolling a page over it changes nothing.
      if (IsFocused() && IsEnabled()) {
        // The high word is signed. A positive delta steps to the previous item.
        int delta = static_cast<int16_t>(HiWord(event.wParam));
        int target =
            delta > 0 ? FindSelectable(m_iCurSel - 1, -1) : FindSelectable(m_iCurSel + 1, 1);
        if (target >= 0) SelectItem(target, false, true);
        return;
      }
      break;
    default:
      break;
  }
  CControlUI::DoEvent(event);
}

void CComboUI::SetAttribute(std::string_view name, std::string_view value) {
  // List-info attributes, which style the items, are tried first; a name they take never reaches
  // the combo's own attributes.
  if (SetListInfoAttribute(m_info, name, value)) return;
  std::string n = ToLowerAscii(name);
  std::string v(value);
  // The combo's own text padding is separate from the item padding in m_info.
  if (n == "textpadding")
    m_rcTextPadding = ParseRect(value);
  else if (n == "normalimage")
    m_sNormalImage = v;
  else if (n == "hotimage")
    m_sHotImage = v;
  else if (n == "pushedimage")
    m_sPushedImage = v;
  else if (n == "disabledimage")
    m_sDisabledImage = v;
  else if (n == "dropboxsize")
    m_szDropBox = ParseSize(value);
  else if (n == "textcolor")
    m_dwTextColor = ParseColor(value);
  else if (n == "font")
    m_iFont = ParseInt(value, -1);
  else
    CContainerUI::SetAttribute(name, value);
}

void CComboUI::PaintStatusImage(IRenderContext& ctx) {
  const CDuiString* image = &m_sNormalImage;
  // Priority is disabled, then pushed, then hot, with the normal image as the fallback when the
  // state image draws nothing.
  if (!IsEnabled())
    image = &m_sDisabledImage;
  else if (m_uButtonState & UISTATE_PUSHED)
    image = &m_sPushedImage;
  else if (m_uButtonState & UISTATE_HOT)
    image = &m_sHotImage;
  if (DrawImageAttr(ctx, m_pManager, m_rcItem, *image) ||
      (image != &m_sNormalImage && DrawImageAttr(ctx, m_pManager, m_rcItem, m_sNormalImage)))
    return;
  // A layout background colour or an existing background image suppresses the drawn field.
  if (m_dwBackColor || !ExistingImagePath(m_pManager, m_sBkImage).empty()) return;
  int radius = ScaleDpi(m_pManager, m_nBorderRound > 0 ? m_nBorderRound : theme::kRadius);
  ctx.FillRoundRect(m_rcItem, radius, theme::kField);
  // The border turns to the accent colour while the combo is enabled and either hot or pushed.
  ARGB border = !IsEnabled()                                        ? theme::kBorder
                : (m_uButtonState & (UISTATE_HOT | UISTATE_PUSHED)) ? theme::kAccent
                                                                    : theme::kBorder;
  ctx.DrawRect(m_rcItem, std::max(1, ScaleDpi(m_pManager, 1)), border, radius);
  // Chevron at the right end.
  int s = ScaleDpi(m_pManager, 4);
  int cx = m_rcItem.right - ScaleDpi(m_pManager, 12);
  int cy = (m_rcItem.top + m_rcItem.bottom) / 2;
  ARGB arrow = IsEnabled() ? theme::kText : theme::kTextDisabled;
  int stroke = std::max(1, ScaleDpi(m_pManager, 2));
  ctx.DrawLine(POINT{cx - s, cy - s / 2}, POINT{cx, cy + s / 2}, stroke, arrow);
  ctx.DrawLine(POINT{cx, cy + s / 2}, POINT{cx + s, cy - s / 2}, stroke, arrow);
}

void CComboUI::PaintText(IRenderContext& ctx) {
  std::string text = GetText();
  if (text.empty()) return;
  CDuiRect rc(m_rcItem);
  rc.Deflate(GetTextPadding());
  if (rc.IsEmpty()) return;
  // Disabled takes the list's disabled colour or the theme's. Otherwise the combo's colour wins,
  // then the list's, then the theme's.
  ARGB color = !IsEnabled()         ? (m_info.dwDisabledTextColor ? m_info.dwDisabledTextColor
                                                                  : theme::kTextDisabled)
               : m_dwTextColor      ? m_dwTextColor
               : m_info.dwTextColor ? m_info.dwTextColor
                                    : theme::kText;
  // The combo's font wins when it is set (0 or above); otherwise the list's font is used.
  int fontId = m_iFont >= 0 ? m_iFont : m_info.nFont;
  TFontInfo font = m_pManager ? m_pManager->GetFontInfo(fontId) : TFontInfo{};
  // Only the horizontal alignment is taken from the list style. The text is always one line,
  // vertically centred, and cut with an ellipsis.
  UINT style =
      (m_info.uTextStyle & (DT_CENTER | DT_RIGHT)) | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS;
  ctx.DrawText(rc, text, color, font, style);
}

}  // namespace DuiLib
