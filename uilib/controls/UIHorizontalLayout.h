#pragma once
// Children stacked left to right: fixed sizes first, the rest shared among the children without
// one (within their min/max sizes); padding, childpadding, inset and float children apply.
// With scrolling enabled the content may be longer than the layout and the scroll position moves
// it.

#include "uilib/core/UIContainer.h"

namespace DuiLib {

class CHorizontalLayoutUI : public CContainerUI {
 public:
  std::string GetClass() const override;
  void* GetInterface(std::string_view name) override;
  void SetPos(RECT rc, bool needInvalidate = true) override;
};

}  // namespace DuiLib
