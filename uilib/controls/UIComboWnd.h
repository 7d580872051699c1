#pragma once
// The pop-up of a combo: lists its items below it, follows the mouse, selects on click and
// closes on a pick, Escape, or when it loses the focus. It deletes itself once closed.

#include "uilib/core/UIWindow.h"

namespace DuiLib {

class CComboUI;

class CComboWnd : public CWindowWnd {
 public:
  // Creates and shows the pop-up for `owner`; nullptr when no window could be made.
  static CComboWnd* Open(CComboUI* owner);

  std::string GetWindowClassName() const override { return "ComboWnd"; }
  bool IsPopupWindow() const override { return true; }
  void DoPaint(IRenderContext& ctx, const RECT& rcPaint) override;

  // The combo is going away: forget it and close at once.
  void DetachOwner();
  int HitTest(POINT pt) const;     // item index under a client point, or -1
  RECT ItemRect(int index) const;  // client coordinates; empty when not shown

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void OnFinalMessage(HWND hWnd) override;

 private:
  explicit CComboWnd(CComboUI* owner) : m_pOwner(owner) {}
  int ItemHeight(int index) const;
  void ScrollBy(int rows);
  void Pick(int index);

  CComboUI* m_pOwner;
  int m_iFirst = 0;  // first item shown
  int m_iHot = -1;
  int m_iPressed = -1;
  bool m_bDeleteOnFinal = false;
};

}  // namespace DuiLib
