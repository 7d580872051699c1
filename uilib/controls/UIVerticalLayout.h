#pragma once
// Children stacked top to bottom: fixed sizes first, the rest shared among the children without
// one (within their min/max sizes); padding, childpadding, inset and float children apply.
// With scrolling enabled the content may be longer than the layout and the scroll position moves
// it.

#include "uilib/controls/UIStackContainer.h"

namespace DuiLib {

class CVerticalLayoutUI : public CStackContainerUI {
 public:
  CVerticalLayoutUI() : CStackContainerUI(true) {}
  std::string GetClass() const override;
  void* GetInterface(std::string_view name) override;
};

}  // namespace DuiLib
