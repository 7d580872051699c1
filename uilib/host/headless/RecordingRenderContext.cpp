/*
 * Paints nothing and instead logs each drawing call as one TDrawOp in m_ops, in call order, with
 * its rectangle, up to two colours and, for text and images, the string and font. Line widths,
 * radii, text style, image alpha, gradient direction and arc angles are accepted but not kept.
 * Clips are only stacked so their depth can be read, and MeasureText uses a fixed-width estimate.
 */
#include "uilib/host/headless/RecordingRenderContext.h"

#include <algorithm>

namespace DuiLib {

namespace {
TDrawOp Op(TDrawOp::Kind kind, const RECT& rc, ARGB color = 0, ARGB color2 = 0) {
  TDrawOp op;
  op.kind = kind;
  op.rc = rc;
  op.color = color;
  op.color2 = color2;
  return op;
}
}  // namespace

void CRecordingRenderContext::FillRect(const RECT& rc, ARGB color) {
  m_ops.push_back(Op(TDrawOp::Fill, rc, color));
}
void CRecordingRenderContext::FillGradient(const RECT& rc, ARGB c1, ARGB c2, bool) {
  m_ops.push_back(Op(TDrawOp::Gradient, rc, c1, c2));
}
void CRecordingRenderContext::FillRoundRect(const RECT& rc, int, ARGB color) {
  m_ops.push_back(Op(TDrawOp::RoundFill, rc, color));
}
void CRecordingRenderContext::DrawRect(const RECT& rc, int, ARGB color, int) {
  m_ops.push_back(Op(TDrawOp::Rect, rc, color));
}
void CRecordingRenderContext::DrawLine(POINT from, POINT to, int, ARGB color) {
  // A line has no rectangle, so left/top hold `from` and right/bottom hold `to`; the result need
  // not be normalized, e.g. from (50,10) to (0,10) gives left 50 and right 0.
  m_ops.push_back(Op(TDrawOp::Line, RECT{from.x, from.y, to.x, to.y}, color));
}
void CRecordingRenderContext::FillEllipse(const RECT& rc, ARGB color) {
  m_ops.push_back(Op(TDrawOp::Ellipse, rc, color));
}
void CRecordingRenderContext::DrawEllipse(const RECT& rc, int, ARGB color) {
  m_ops.push_back(Op(TDrawOp::EllipseOutline, rc, color));
}
void CRecordingRenderContext::DrawArc(const RECT& rc, int, ARGB color, double, double) {
  m_ops.push_back(Op(TDrawOp::Arc, rc, color));
}
void CRecordingRenderContext::DrawText(const RECT& rc, const std::string& text, ARGB color,
                                       const TFontInfo& font, UINT) {
  TDrawOp op = Op(TDrawOp::Text, rc, color);
  op.text = text;
  op.font = font;
  m_ops.push_back(op);
}
bool CRecordingRenderContext::DrawImage(const RECT& rc, const std::string& path, int) {
  TDrawOp op = Op(TDrawOp::Image, rc);
  op.text = path;
  m_ops.push_back(op);
  // Reports success for any path without loading it.
  return true;
}
SIZE CRecordingRenderContext::MeasureText(const std::string& text, const TFontInfo& font) {
  // A fixed-pitch estimate keeps layout tests deterministic without fonts.
  int glyphs = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++glyphs;
  return SIZE{glyphs * std::max(1, font.iSize / 2), font.iSize};
}
void CRecordingRenderContext::PushClip(const RECT& rc) { m_clips.push_back(rc); }
void CRecordingRenderContext::PopClip() {
  // An unbalanced pop on an empty stack is ignored.
  if (!m_clips.empty()) m_clips.pop_back();
}

std::vector<std::string> CRecordingRenderContext::Texts() const {
  std::vector<std::string> out;
  for (const auto& op : m_ops)
    if (op.kind == TDrawOp::Text) out.push_back(op.text);
  return out;
}

bool CRecordingRenderContext::DrewText(const std::string& text) const {
  // The whole string must match one recorded text exactly; a part of a drawn text does not count.
  auto texts = Texts();
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

}  // namespace DuiLib
