#pragma once
// A list row with one text per column. Column widths come from the owner's "columnwidths"
// (the last column takes what is left); without them the row is split evenly. Column 0 falls
// back to the element's own text when no column texts were set.

#include <vector>

#include "uilib/controls/UIListLabelElement.h"

namespace DuiLib {

class CListTextElementUI : public CListLabelElementUI {
 public:
  std::string GetClass() const override;
  void* GetInterface(std::string_view name) override;

  using CListLabelElementUI::GetText;
  using CListLabelElementUI::SetText;
  CDuiString GetText(int column) const;
  void SetText(int column, const std::string& text);
  int GetColumnCount() const { return static_cast<int>(m_texts.size()); }

  void SetAttribute(std::string_view name, std::string_view value) override;

 protected:
  void DrawItemText(IRenderContext& ctx, const RECT& rc, bool hot) override;

 private:
  std::vector<CDuiString> m_texts;
};

}  // namespace DuiLib
