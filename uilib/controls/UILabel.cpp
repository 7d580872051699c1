/*
 * Implements the label's setters, attribute parsing and text painting. Each setter stores its
 * value and invalidates, so the next paint uses it. SetAttribute maps layout attribute names onto
 * those setters and hands unknown names to CControlUI. Painting goes from PaintText to
 * DrawLabelText, which picks the enabled or disabled colour, trims the control rectangle by the
 * DPI-scaled text padding and draws either plain or markup text. A stored colour of zero means
 * "not set" and is resolved to a theme colour when read.
 */
#include "uilib/controls/UILabel.h"

#include "uilib/controls/UIControlUtils.h"
#include "uilib/core/UIManager.h"
#include "uilib/core/UIString.h"

namespace DuiLib {

CLabelUI::CLabelUI() = default;

std::string CLabelUI::GetClass() const {
  return "LabelUI";
}

void* CLabelUI::GetInterface(std::string_view name) {
  if (EqualsNoCase(name, "Label")) return static_cast<CLabelUI*>(this);
  return CControlUI::GetInterface(name);
}

void CLabelUI::SetTextStyle(UINT style) {
  m_uTextStyle = style;
  Invalidate();
}

void CLabelUI::SetTextColor(ARGB color) {
  m_dwTextColor = color;
  Invalidate();
}

ARGB CLabelUI::GetTextColor() const {
  // Zero is the unset marker, so a stored 0 also reads back as theme::kText.
  return m_dwTextColor ? m_dwTextColor : theme::kText;
}

void CLabelUI::SetDisabledTextColor(ARGB color) {
  m_dwDisabledTextColor = color;
  Invalidate();
}

ARGB CLabelUI::GetDisabledTextColor() const {
  return m_dwDisabledTextColor ? m_dwDisabledTextColor : theme::kTextDisabled;
}

void CLabelUI::SetFont(int id) {
  m_iFont = id;
  Invalidate();
}

RECT CLabelUI::GetTextPadding() const {
  // Padding is stored unscaled and scaled with the manager on every read.
  return ScaleDpi(m_pManager, m_rcTextPadding);
}

void CLabelUI::SetTextPadding(RECT rc) {
  m_rcTextPadding = rc;
  Invalidate();
}

void CLabelUI::SetShowHtml(bool show) {
  m_bShowHtml = show;
  Invalidate();
}

void CLabelUI::SetAttribute(std::string_view name, std::string_view value) {
  std::string n = ToLowerAscii(name);
  if (n == "align") {
    SetTextStyle(ApplyHorizontalAlign(m_uTextStyle, value));
  } else if (n == "valign") {
    SetTextStyle(ApplyVerticalAlign(m_uTextStyle, value));
  } else if (n == "textcolor") {
    SetTextColor(ParseColor(value));
  } else if (n == "disabledtextcolor") {
    SetDisabledTextColor(ParseColor(value));
  } else if (n == "font") {
    // -1 is passed as ParseInt's fallback, the same id a new label starts with.
    SetFont(ParseInt(value, -1));
  } else if (n == "textpadding") {
    SetTextPadding(ParseRect(value));
  } else if (n == "endellipsis") {
    SetTextStyle(ParseBool(value) ? (m_uTextStyle | DT_END_ELLIPSIS)
                                  : (m_uTextStyle & ~DT_END_ELLIPSIS));
  } else if (n == "wordbreak" || n == "multiline") {
    // Word break and single line are set as opposites. For example, the default DT_VCENTER |
    // DT_SINGLELINE with wordbreak true becomes DT_VCENTER | DT_WORDBREAK.
    SetTextStyle(ParseBool(value) ? ((m_uTextStyle | DT_WORDBREAK) & ~DT_SINGLELINE)
                                  : ((m_uTextStyle & ~DT_WORDBREAK) | DT_SINGLELINE));
  } else if (n == "showhtml") {
    SetShowHtml(ParseBool(value));
  } else {
    // Names the label does not know go to the control's own attributes.
    CControlUI::SetAttribute(name, value);
  }
}

RECT CLabelUI::GetTextRect() const {
  CDuiRect rc(m_rcItem);
  rc.Deflate(GetTextPadding());
  return rc;
}

void CLabelUI::DrawLabelText(IRenderContext& ctx, const std::string& text, ARGB color) {
  // Empty text or a text area that padding has shrunk to nothing draws nothing.
  if (text.empty()) return;
  CDuiRect rc(GetTextRect());
  if (rc.IsEmpty()) return;
  if (m_bShowHtml) {
    DrawHtmlText(ctx, m_pManager, rc, text, color, m_iFont, m_uTextStyle);
    return;
  }
  // Without a manager the text is drawn with a default-constructed font.
  TFontInfo font = m_pManager ? m_pManager->GetFontInfo(m_iFont) : TFontInfo{};
  ctx.DrawText(rc, text, color, font, m_uTextStyle);
}

void CLabelUI::PaintText(IRenderContext& ctx) {
  DrawLabelText(ctx, GetText(), IsEnabled() ? GetTextColor() : GetDisabledTextColor());
}

}  // namespace DuiLib
