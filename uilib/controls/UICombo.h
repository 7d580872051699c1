#pragma once
// A drop-down list: holds list elements (each with its text and user data), shows the selected
// one, and opens a pop-up window below itself listing them when clicked ("dropdown"). Picking a
// row in the pop-up selects it and closes the pop-up.

#include "uilib/controls/UIListInfo.h"
#include "uilib/core/UIContainer.h"

namespace DuiLib {

class CComboWnd;
class CWindowWnd;

class CComboUI : public CContainerUI, public IListOwnerUI {
 public:
  CComboUI();
  ~CComboUI() override;
  std::string GetClass() const override;
  void* GetInterface(std::string_view name) override;

  TListInfoUI* GetListInfo() override { return &m_info; }

  bool Add(CControlUI* control) override;
  bool AddAt(CControlUI* control, int index) override;
  bool Remove(CControlUI* control, bool doNotDestroy = false) override;
  bool RemoveAt(int index, bool doNotDestroy = false) override;
  void RemoveAll() override;
  bool SetItemIndex(CControlUI* control, int index) override;

  int GetCurSel() const override { return m_iCurSel; }
  // Selects item `index`; "itemselect" (wParam new index, lParam old) only when triggerEvent is
  // set and the selection changed. An index outside the items is refused and nothing changes.
  bool SelectItem(int index, bool takeFocus = false, bool triggerEvent = true) override;
  // Leaves the combo without a selected item, quietly.
  void ClearSelection();
  // The selected item's text; the combo's own text when nothing is selected.
  CDuiString GetText() const override;

  // Opens the drop-down (sends "dropdown"); closes it when it is open.
  bool Activate() override;
  CWindowWnd* GetDropDownWindow() const;
  void CloseDropDown();
  SIZE GetDropBoxSize() const;  // scaled; cy 0 means "as high as the items"
  void SetDropBoxSize(SIZE size) { m_szDropBox = size; }
  RECT GetTextPadding() const;

  void SetPos(RECT rc, bool needInvalidate = true) override;
  bool DoPaint(IRenderContext& ctx, const RECT& rcPaint, CControlUI* stopControl) override;
  void PaintStatusImage(IRenderContext& ctx) override;
  void PaintText(IRenderContext& ctx) override;
  void DoEvent(TEventUI& event) override;
  void SetAttribute(std::string_view name, std::string_view value) override;
  // The items have no place inside the combo: a hit test finds the combo itself.
  CControlUI* FindControl(const FINDCONTROLPROC& proc, void* data, UINT flags) override;

 private:
  friend class CComboWnd;
  IListItemUI* ItemAt(int index) const;
  void Renumber();
  int FindSelectable(int from, int step) const;
  void OnDropDownClosed(CComboWnd* window);

  TListInfoUI m_info;
  int m_iCurSel = -1;
  UINT m_uButtonState = 0;
  SIZE m_szDropBox{0, 150};
  RECT m_rcTextPadding{8, 0, 24, 0};
  ARGB m_dwTextColor = 0;
  int m_iFont = -1;
  CDuiString m_sNormalImage;
  CDuiString m_sHotImage;
  CDuiString m_sPushedImage;
  CDuiString m_sDisabledImage;
  CComboWnd* m_pWindow = nullptr;
};

}  // namespace DuiLib
