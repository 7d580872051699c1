#pragma once
// An option that toggles on its own: no group. SetCheck/GetCheck name its selected state.
// Without images or colours it draws a check box left of its text.

#include "uilib/controls/UIOption.h"

namespace DuiLib {

class CCheckBoxUI : public COptionUI {
 public:
  CCheckBoxUI();
  std::string GetClass() const override;
  void* GetInterface(std::string_view name) override;

  void SetCheck(bool check, bool triggerEvent = true) { Selected(check, triggerEvent); }
  bool GetCheck() const { return IsSelected(); }
  void SetGroup(const std::string&) override {}  // a check box belongs to no group

  void PaintStatusImage(IRenderContext& ctx) override;

 protected:
  RECT GetTextRect() const override;

 private:
  bool DrawsDefaultBox() const;
  RECT BoxRect() const;
};

}  // namespace DuiLib
