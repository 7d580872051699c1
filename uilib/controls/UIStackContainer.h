#pragma once
// A container that stacks its children along one axis (the vertical and horizontal layouts),
// scrolling along that axis when its scroll bar is enabled.

#include "uilib/core/UIContainer.h"

namespace DuiLib {

class CStackContainerUI : public CContainerUI {
 public:
  explicit CStackContainerUI(bool vertical) : m_bVertical(vertical) {}
  void SetPos(RECT rc, bool needInvalidate = true) override;
  bool IsVertical() const { return m_bVertical; }

 private:
  bool m_bVertical;
};

}  // namespace DuiLib
