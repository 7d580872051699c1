/*
 * CRecordingRenderContext keeps TDrawOp entries in call order. Tests read them through Ops, Texts
 * and DrewText, and may call Clear between paints. The clip stack is kept apart, and only its
 * depth can be seen.
 */
#pragma once
// A render context that draws nothing and remembers every call, so tests can check what a
// control painted (which texts, which colours, where).

#include <string>
#include <vector>

#include "uilib/core/UIRender.h"

namespace DuiLib {

struct TDrawOp {
  enum Kind { Fill, Gradient, RoundFill, Rect, Line, Ellipse, EllipseOutline, Arc, Text, Image };
  Kind kind = Fill;
  // For a Line op this holds the two endpoints, not a rectangle.
  RECT rc;
  ARGB color = 0;
  ARGB color2 = 0;
  std::string text;  // text for Text, path for Image
  TFontInfo font;
};

class CRecordingRenderContext : public IRenderContext {
 public:
  void FillRect(const RECT& rc, ARGB color) override;
  void FillGradient(const RECT& rc, ARGB c1, ARGB c2, bool vertical) override;
  void FillRoundRect(const RECT& rc, int radius, ARGB color) override;
  void DrawRect(const RECT& rc, int width, ARGB color, int radius) override;
  void DrawLine(POINT from, POINT to, int width, ARGB color) override;
  void FillEllipse(const RECT& rc, ARGB color) override;
  void DrawEllipse(const RECT& rc, int width, ARGB color) override;
  void DrawArc(const RECT& rc, int width, ARGB color, double startDeg, double spanDeg) override;
  void DrawText(const RECT& rc, const std::string& text, ARGB color, const TFontInfo& font,
                UINT style) override;
  bool DrawImage(const RECT& rc, const std::string& path, int alpha) override;
  SIZE MeasureText(const std::string& text, const TFontInfo& font) override;
  void PushClip(const RECT& rc) override;
  void PopClip() override;

  const std::vector<TDrawOp>& Ops() const { return m_ops; }
  std::vector<std::string> Texts() const;
  bool DrewText(const std::string& text) const;
  // Empties only the op log; the clip stack and its depth are kept.
  void Clear() { m_ops.clear(); }
  // Goes up on each PushClip and down on each PopClip that had something to pop, so a balanced
  // paint leaves it where it started.
  int ClipDepth() const { return static_cast<int>(m_clips.size()); }

 private:
  std::vector<TDrawOp> m_ops;
  std::vector<RECT> m_clips;
};

}  // namespace DuiLib
