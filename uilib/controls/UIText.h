#pragma once
// A label for several lines: words wrap and the text starts at the top.

#include "uilib/controls/UILabel.h"

namespace DuiLib {

class CTextUI : public CLabelUI {
 public:
  CTextUI();
  std::string GetClass() const override;
  void* GetInterface(std::string_view name) override;
};

}  // namespace DuiLib
