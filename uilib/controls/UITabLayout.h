#pragma once
// Pages of which one is shown. Adding the first visible page selects it; later pages start
// hidden. "selectedid" chooses the page by index, also when given before the pages are added.

#include "uilib/core/UIContainer.h"

namespace DuiLib {

#define DUI_MSGTYPE_TABSELECT "tabselect"

class CTabLayoutUI : public CContainerUI {
 public:
  std::string GetClass() const override;
  void* GetInterface(std::string_view name) override;

  bool Add(CControlUI* control) override;
  bool AddAt(CControlUI* control, int index) override;
  bool Remove(CControlUI* control, bool doNotDestroy = false) override;
  bool RemoveAt(int index, bool doNotDestroy = false) override;
  void RemoveAll() override;

  int GetCurSel() const { return m_iCurSel; }
  // Shows page `index` and hides the others; sends "tabselect" (wParam new index, lParam old)
  // when triggerEvent is set and the page changed. An index out of range is refused.
  virtual bool SelectItem(int index, bool triggerEvent = true);
  bool SelectItem(CControlUI* control, bool triggerEvent = true);

  void SetAttribute(std::string_view name, std::string_view value) override;

 private:
  void ShowOnly(int index);

  int m_iCurSel = -1;
  int m_iPendingSel = -1;  // "selectedid" naming a page not added yet
};

}  // namespace DuiLib
