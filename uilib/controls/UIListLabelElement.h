#pragma once
// A list or combo row showing its text in the owner's item style.

#include "uilib/controls/UIListElement.h"

namespace DuiLib {

class CListLabelElementUI : public CListElementUI {
 public:
  std::string GetClass() const override;
  void* GetInterface(std::string_view name) override;

 protected:
  void DrawItemText(IRenderContext& ctx, const RECT& rc, bool hot) override;
};

}  // namespace DuiLib
