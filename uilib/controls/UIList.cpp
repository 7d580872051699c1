/*
 * Implements the header-less list. The constructor creates the body and places it in the list's
 * own layout; each container call is then forwarded to that body. After a change, rows are
 * renumbered from the changed index and m_iCurSel is shifted so it keeps naming the same row.
 * Selection runs through Select, which clears the old row, marks the new one and optionally
 * scrolls, focuses and notifies. A row asking to be selected comes back here through SelectItem.
 * Arrow and page keys pick a target with FindSelectable, and wheel events go straight to the body.
 */
#include "uilib/controls/UIList.h"

#include <algorithm>

#include "uilib/controls/UIControlUtils.h"
#include "uilib/core/UIManager.h"
#include "uilib/core/UIString.h"

namespace DuiLib {

CListUI::CListUI() : m_pList(new CListBodyUI(this)) {
  // Qualified: the virtual AddAt of the list would put the body into itself.
  CVerticalLayoutUI::AddAt(m_pList, 0);
}

std::string CListUI::GetClass() const {
  return "ListUI";
}

void* CListUI::GetInterface(std::string_view name) {
  if (EqualsNoCase(name, "List")) return static_cast<CListUI*>(this);
  if (EqualsNoCase(name, "IListOwner")) return static_cast<IListOwnerUI*>(this);
  return CVerticalLayoutUI::GetInterface(name);
}

IListItemUI* CListUI::ItemAt(int index) const {
  CControlUI* c = m_pList->GetItemAt(index);
  // Null when there is no control at the index or it does not answer the "ListItem" interface.
  return c ? static_cast<IListItemUI*>(c->GetInterface("ListItem")) : nullptr;
}

void CListUI::Renumber(int from) {
  // A negative start is clamped to 0. Every row from there on gets its body position as its index.
  for (int i = std::max(0, from); i < m_pList->GetCount(); ++i)
    if (IListItemUI* item = ItemAt(i)) item->SetIndex(i);
}

CControlUI* CListUI::GetItemAt(int index) const {
  return m_pList->GetItemAt(index);
}
int CListUI::GetItemIndex(CControlUI* control) const {
  return m_pList->GetItemIndex(control);
}
int CListUI::GetCount() const {
  return m_pList->GetCount();
}

bool CListUI::SetItemIndex(CControlUI* control, int index) {
  // The selected control is captured before the move so m_iCurSel can be found again from the
  // control. Renumbering starts at 0 because a move can shift rows on both sides of the target.
  CControlUI* selected = m_pList->GetItemAt(m_iCurSel);
  if (!m_pList->SetItemIndex(control, index)) return false;
  Renumber(0);
  m_iCurSel = selected ? m_pList->GetItemIndex(selected) : -1;
  return true;
}

bool CListUI::Add(CControlUI* control) {
  return AddAt(control, m_pList->GetCount());
}

bool CListUI::AddAt(CControlUI* control, int index) {
  if (!m_pList->AddAt(control, index)) return false;
  if (auto* item = static_cast<IListItemUI*>(control->GetInterface("ListItem"))) {
    item->SetOwner(this);
    // A row that arrives already selected is cleared, so the list never marks two rows.
    // Deselecting sets the row's flag directly without calling back to the owner.
    if (item->IsSelected()) item->Select(false, false);
  }
  Renumber(index);
  // An insertion at or above the selected row pushes it down: with row 3 selected, inserting at 1
  // makes m_iCurSel 4. With no selection, -1 stays -1.
  if (m_iCurSel >= index) ++m_iCurSel;
  return true;
}

bool CListUI::Remove(CControlUI* control, bool doNotDestroy) {
  int index = m_pList->GetItemIndex(control);
  return index >= 0 && RemoveAt(index, doNotDestroy);
}

bool CListUI::RemoveAt(int index, bool doNotDestroy) {
  CControlUI* control = m_pList->GetItemAt(index);
  if (!control) return false;
  // Only a row the caller keeps is deselected and detached from the list.
  if (doNotDestroy) {
    if (auto* item = static_cast<IListItemUI*>(control->GetInterface("ListItem"))) {
      item->Select(false, false);
      item->SetOwner(nullptr);
    }
  }
  if (!m_pList->RemoveAt(index, doNotDestroy)) return false;
  Renumber(index);
  // Removing the selected row clears the selection. Removing a row above it shifts it up: with 4
  // selected, removing 2 gives 3.
  if (index == m_iCurSel)
    m_iCurSel = -1;
  else if (index < m_iCurSel)
    --m_iCurSel;
  return true;
}

void CListUI::RemoveAll() {
  m_iCurSel = -1;
  m_pList->RemoveAll();
  // With the rows gone, the body goes back to the top.
  m_pList->SetScrollPos(SIZE{0, 0});
}

bool CListUI::SelectItem(int index, bool takeFocus, bool triggerEvent) {
  return Select(index, takeFocus, triggerEvent, true);
}

bool CListUI::SelectItemInPlace(int index) {
  return Select(index, false, false, false);
}

bool CListUI::Select(int index, bool takeFocus, bool triggerEvent, bool scroll) {
  // Re-selecting the current row succeeds without scrolling, focusing or notifying. An index of -1
  // is not matched here; it fails in the lookup below because ItemAt finds nothing.
  if (index == m_iCurSel && index >= 0) return true;
  CControlUI* control = m_pList->GetItemAt(index);
  IListItemUI* item = ItemAt(index);
  // Hidden or disabled rows are refused and the old selection is kept.
  if (!item || !control->IsVisible() || !control->IsEnabled()) return false;
  int old = m_iCurSel;
  if (IListItemUI* previous = ItemAt(old)) previous->Select(false, false);
  // m_iCurSel is set before the row is marked. The row's Select(true) then finds GetCurSel equal
  // to its own index and sets its flag instead of calling SelectItem again.
  m_iCurSel = index;
  item->Select(true, false);
  if (scroll) EnsureVisible(index);
  if (takeFocus) control->SetFocus();
  if (triggerEvent && m_pManager)
    m_pManager->SendNotify(this, DUI_MSGTYPE_ITEMSELECT, static_cast<WPARAM>(index),
                           static_cast<LPARAM>(old));
  return true;
}

void CListUI::UnSelectAll() {
  if (IListItemUI* previous = ItemAt(m_iCurSel)) previous->Select(false, false);
  m_iCurSel = -1;
}

bool CListUI::SelectItemActivate(int index) {
  if (!SelectItem(index, false, true)) return false;
  // The selection handler may have changed the rows: activate what is at the index now.
  CControlUI* control = m_pList->GetItemAt(index);
  return control && control->Activate();
}

void CListUI::EnsureVisible(int index) {
  m_pList->EnsureVisible(index);
}

int CListUI::FindSelectable(int index, int step) const {
  // Walks from index by step while inside the rows, so a start outside the range gives -1 at once.
  // Non-item, hidden and disabled rows are skipped.
  for (int i = index; i >= 0 && i < GetCount(); i += step) {
    CControlUI* c = m_pList->GetItemAt(i);
    if (ItemAt(i) && c->IsVisible() && c->IsEnabled()) return i;
  }
  return -1;
}

void CListUI::DoEvent(TEventUI& event) {
  if (event.Type == UIEVENT_KEYDOWN && IsEnabled()) {
    int target = -1;
    // Rows per page is the body height divided by the DPI-scaled row height, each at least 1. A
    // 300-pixel body with 30-pixel rows pages by 10.
    int page = std::max(1, m_pList->GetPos().bottom - m_pList->GetPos().top) /
               std::max(1, ScaleDpi(m_pManager, m_info.nItemHeight));
    switch (event.chKey) {
      case VK_UP:
        // With no selection, Up goes to the first selectable row instead of searching from -2.
        target = m_iCurSel < 0 ? FindSelectable(0, 1) : FindSelectable(m_iCurSel - 1, -1);
        break;
      case VK_DOWN:
        // With no selection, m_iCurSel + 1 is 0, so Down starts at the top.
        target = FindSelectable(m_iCurSel + 1, 1);
        break;
      case VK_HOME:
        target = FindSelectable(0, 1);
        break;
      case VK_END:
        target = FindSelectable(GetCount() - 1, -1);
        break;
      case VK_PRIOR:
        // Page Up steps back a page, not below 0, then searches downward. With row 12 selected and
        // a page of 10, the search starts at row 2.
        target = FindSelectable(std::max(0, m_iCurSel - page), 1);
        break;
      case VK_NEXT:
        // Page Down starts a page ahead, clamped to the last row, and searches back. With no
        // selection it starts at page - 1; with no rows the start is -1 and nothing is found.
        target = FindSelectable(std::min(GetCount() - 1, std::max(0, m_iCurSel + page)), -1);
        break;
      case VK_RETURN:
        // Return activates the selected row, and the key is consumed even when nothing is
        // selected.
        if (CControlUI* c = m_pList->GetItemAt(m_iCurSel)) c->Activate();
        return;
      default:
        break;
    }
    if (target >= 0) {
      SelectItem(target, true, true);
      return;
    }
  }
  if (event.Type == UIEVENT_SCROLLWHEEL) {
    // The body holds the scrollable rows, so it gets the wheel directly.
    m_pList->DoEvent(event);
    return;
  }
  CVerticalLayoutUI::DoEvent(event);
}

void CListUI::SetAttribute(std::string_view name, std::string_view value) {
  // List-info attributes such as row height and colours are stored in m_info, which the rows read
  // through GetListInfo when they paint.
  if (SetListInfoAttribute(m_info, name, value)) {
    Invalidate();
    return;
  }
  // The rows always scroll (EnsureVisible needs it); the bar is drawn only when they overflow.
  if (EqualsNoCase(name, "vscrollbar") || EqualsNoCase(name, "header") ||
      EqualsNoCase(name, "multiexpanding"))
    return;
  CVerticalLayoutUI::SetAttribute(name, value);
}

}  // namespace DuiLib
