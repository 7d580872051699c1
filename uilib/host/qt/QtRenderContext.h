#pragma once
// The library's drawing surface over a QPainter: windows paint through it on screen, and the
// offscreen renderer paints through it into an image.

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QString>
#include <vector>

#include "uilib/core/UIRender.h"

namespace DuiLib {

class QtRenderContext : public IRenderContext {
 public:
  // The painter must stay active for the lifetime of the context.
  explicit QtRenderContext(QPainter& painter);
  ~QtRenderContext() override;
  QtRenderContext(const QtRenderContext&) = delete;
  QtRenderContext& operator=(const QtRenderContext&) = delete;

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
  void DrawCapTile(const CapTile& tile) override;

  // The QFont a font description stands for.
  static QFont MakeFont(const TFontInfo& font);
  // Images are decoded once per path; a skin change or a file rewritten on disk calls this.
  static void ClearImageCache();
  // The cached image of a path (null when it cannot be loaded).
  static QImage LoadImage(const std::string& path);

 private:
  QPainter& m_painter;
  int m_clipDepth = 0;
  // Part `part` (relative to `r`) of the rounded rectangle `r`'s coverage, tinted with the
  // premultiplied `pixel`, onto the painter.
  void TintCoverage(const QRect& r, const std::vector<uint8_t>& coverage, uint32_t pixel,
                    const QRect& part);

  // The cached picture of a single-line caption, or null where it is drawn directly.
  const struct CaptionPicture* CaptionImage(const QRect& r, const std::string& text, ARGB color,
                                            const TFontInfo& font, UINT style);

  QImage m_scratch;  // a tinted rounded rectangle on its way to the painter
};

}  // namespace DuiLib
