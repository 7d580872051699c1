/*
 * Shows one child page of a container and hides the rest, keeping the shown page's index in
 * m_iCurSel correct through every insertion and removal. Every insertion passes through AddAt,
 * which also shows a page that a "selectedid" attribute named before the page existed. SelectItem
 * and ShowOnly switch visibility, and SelectItem may notify.
 */
#include "uilib/controls/UITabLayout.h"

#include <algorithm>

#include "uilib/core/UIManager.h"
#include "uilib/core/UIString.h"

namespace DuiLib {

std::string CTabLayoutUI::GetClass() const {
  return "TabLayoutUI";
}

void* CTabLayoutUI::GetInterface(std::string_view name) {
  if (EqualsNoCase(name, "TabLayout")) return static_cast<CTabLayoutUI*>(this);
  return CContainerUI::GetInterface(name);
}

bool CTabLayoutUI::Add(CControlUI* control) {
  return AddAt(control, GetCount());
}

bool CTabLayoutUI::AddAt(CControlUI* control, int index) {
  if (!CContainerUI::AddAt(control, index)) return false;
  // A page inserted at or before the selected one shifts the selection up by one, so it stays on
  // the same page.
  if (m_iCurSel >= index) ++m_iCurSel;
  // A pending index matches only a page inserted exactly there: "selectedid" 2 given first is
  // honoured when the third page is appended.
  if (m_iPendingSel == index) {
    m_iPendingSel = -1;
    m_iCurSel = index;
    ShowOnly(index);
  } else if (m_iCurSel < 0 && control->IsOwnVisible()) {
    m_iCurSel = index;
  } else {
    // Other new pages start hidden, so the selected page remains the only one shown.
    control->SetVisible(false);
  }
  return true;
}

bool CTabLayoutUI::Remove(CControlUI* control, bool doNotDestroy) {
  int index = GetItemIndex(control);
  return index >= 0 && RemoveAt(index, doNotDestroy);
}

bool CTabLayoutUI::RemoveAt(int index, bool doNotDestroy) {
  if (!CContainerUI::RemoveAt(index, doNotDestroy)) return false;
  // Removing a page before the selection shifts the index back to stay on the same page.
  if (index < m_iCurSel) {
    --m_iCurSel;
  } else if (index == m_iCurSel) {
    // The shown page went: show its neighbour so the layout is never blank while pages remain.
    m_iCurSel = GetCount() == 0 ? -1 : std::min(index, GetCount() - 1);
    if (m_iCurSel >= 0) ShowOnly(m_iCurSel);
  }
  return true;
}

void CTabLayoutUI::RemoveAll() {
  // The selection is cleared before the base empties the pages.
  m_iCurSel = -1;
  CContainerUI::RemoveAll();
}

void CTabLayoutUI::ShowOnly(int index) {
  // Visibility is set on every page, so a page shown by other means is hidden again.
  for (int i = 0; i < GetCount(); ++i) GetItemAt(i)->SetVisible(i == index);
  NeedUpdate();
}

bool CTabLayoutUI::SelectItem(int index, bool triggerEvent) {
  if (index < 0 || index >= GetCount()) return false;
  // Reselecting the current page returns true without a notification.
  if (index == m_iCurSel) return true;
  int old = m_iCurSel;
  m_iCurSel = index;
  ShowOnly(index);
  // lParam holds the old index, which is -1 when nothing was selected.
  if (triggerEvent && m_pManager)
    m_pManager->SendNotify(this, DUI_MSGTYPE_TABSELECT, static_cast<WPARAM>(m_iCurSel),
                           static_cast<LPARAM>(old));
  return true;
}

bool CTabLayoutUI::SelectItem(CControlUI* control, bool triggerEvent) {
  int index = GetItemIndex(control);
  return index >= 0 && SelectItem(index, triggerEvent);
}

void CTabLayoutUI::SetAttribute(std::string_view name, std::string_view value) {
  if (EqualsNoCase(name, "selectedid")) {
    int index = ParseInt(value, -1);
    // A value that parses to a negative index, including the -1 passed as the fallback, is
    // ignored.
    if (index < 0) return;
    if (index < GetCount()) {
      // An existing page is selected without notification, and any earlier pending index is
      // dropped.
      m_iPendingSel = -1;
      SelectItem(index, false);
    } else {
      // Otherwise the index waits for AddAt to insert a page at that position.
      m_iPendingSel = index;
    }
  } else {
    CContainerUI::SetAttribute(name, value);
  }
}

}  // namespace DuiLib
