#pragma once
// A list without a header: rows in a scrolling body. The container calls (Add, GetItemAt,
// GetCount, ...) act on the rows. Selection is single: SelectItem sends "itemselect" (wParam the
// new index, lParam the old one); rows send "itemclick" and "itemactivate" themselves.
//
// CContainerUI::GetScrollPos is not virtual: ask the list (or GetList()) for the rows' scroll
// position, not a CContainerUI pointer to it.

#include "uilib/controls/UIListBody.h"
#include "uilib/controls/UIListInfo.h"
#include "uilib/controls/UIVerticalLayout.h"

namespace DuiLib {

class CListUI : public CVerticalLayoutUI, public IListOwnerUI {
 public:
  CListUI();
  std::string GetClass() const override;
  void* GetInterface(std::string_view name) override;

  CListBodyUI* GetList() const { return m_pList; }
  TListInfoUI* GetListInfo() override { return &m_info; }

  CControlUI* GetItemAt(int index) const override;
  int GetItemIndex(CControlUI* control) const override;
  bool SetItemIndex(CControlUI* control, int index) override;
  int GetCount() const override;
  bool Add(CControlUI* control) override;
  bool AddAt(CControlUI* control, int index) override;
  bool Remove(CControlUI* control, bool doNotDestroy = false) override;
  bool RemoveAt(int index, bool doNotDestroy = false) override;
  void RemoveAll() override;

  int GetCurSel() const override { return m_iCurSel; }
  // Selects row `index` and scrolls it into view. An index that names no selectable row is
  // refused and the selection stays; the current row is accepted without a notification.
  bool SelectItem(int index, bool takeFocus = false, bool triggerEvent = true) override;
  // Selects like SelectItem without a notification but leaves the scroll position alone: for a
  // caller that adds rows in quick succession and scrolls once afterwards, as scrolling lays out
  // every row.
  bool SelectItemInPlace(int index);
  // Clears the selection without a notification.
  void UnSelectAll();
  // Selects the row (with "itemselect") and activates it ("itemactivate").
  bool SelectItemActivate(int index);
  void EnsureVisible(int index);

  SIZE GetScrollPos() const { return m_pList->GetScrollPos(); }
  SIZE GetScrollRange() const { return m_pList->GetScrollRange(); }
  void SetScrollPos(SIZE pos) override { m_pList->SetScrollPos(pos); }

  void DoEvent(TEventUI& event) override;
  void SetAttribute(std::string_view name, std::string_view value) override;

 private:
  bool Select(int index, bool takeFocus, bool triggerEvent, bool scroll);
  IListItemUI* ItemAt(int index) const;
  void Renumber(int from);
  // The next selectable row from `index` going by `step`, or -1.
  int FindSelectable(int index, int step) const;

  CListBodyUI* m_pList;
  TListInfoUI m_info;
  int m_iCurSel = -1;
};

}  // namespace DuiLib
