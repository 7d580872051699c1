#pragma once
// A line of text: colour, disabled colour, font id, alignment, text padding, end ellipsis,
// word break and optional markup ("showhtml", see DrawHtmlText).

#include "uilib/core/UIControl.h"

namespace DuiLib {

class CLabelUI : public CControlUI {
 public:
  CLabelUI();
  std::string GetClass() const override;
  void* GetInterface(std::string_view name) override;

  void SetTextStyle(UINT style);
  UINT GetTextStyle() const { return m_uTextStyle; }
  void SetTextColor(ARGB color);
  // The colour text is drawn in; a layout that gives none gets the default light text.
  ARGB GetTextColor() const;
  void SetDisabledTextColor(ARGB color);
  ARGB GetDisabledTextColor() const;
  void SetFont(int id);
  int GetFont() const { return m_iFont; }
  RECT GetTextPadding() const;  // scaled to the manager's DPI
  void SetTextPadding(RECT rc);
  bool IsShowHtml() const { return m_bShowHtml; }
  void SetShowHtml(bool show);

  void SetAttribute(std::string_view name, std::string_view value) override;
  void PaintText(IRenderContext& ctx) override;

 protected:
  // Where the text goes: the control's rectangle less the text padding.
  virtual RECT GetTextRect() const;
  // Paints text in the label's style inside its text area.
  void DrawLabelText(IRenderContext& ctx, const std::string& text, ARGB color);

  UINT m_uTextStyle = DT_VCENTER | DT_SINGLELINE;
  ARGB m_dwTextColor = 0;
  ARGB m_dwDisabledTextColor = 0;
  int m_iFont = -1;
  RECT m_rcTextPadding;
  bool m_bShowHtml = false;
};

}  // namespace DuiLib
