#include "uilib/host/qt/QtRenderContext.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainterPath>
#include <QStringList>
#include <QTextLayout>
#include <algorithm>
#include <mutex>
#include <unordered_map>

namespace DuiLib {

namespace {

QRect ToQRect(const RECT& rc) {
  return QRect(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
}

QColor ToQColor(ARGB color) {
  return QColor::fromRgba(static_cast<QRgb>(color));
}

bool IsInvisible(ARGB color) {
  return (color >> 24) == 0;
}

QPen MakePen(int width, ARGB color) {
  QPen pen(ToQColor(color));
  pen.setWidth(std::max(width, 1));
  pen.setCapStyle(Qt::FlatCap);
  pen.setJoinStyle(Qt::MiterJoin);
  return pen;
}

// A rectangle for an outline of this width drawn inside rc, the way GDI places inner frames.
QRectF InnerStrokeRect(const RECT& rc, int width) {
  const double half = std::max(width, 1) / 2.0;
  return QRectF(rc.left + half, rc.top + half, rc.right - rc.left - 2 * half,
                rc.bottom - rc.top - 2 * half);
}

struct ImageCache {
  std::mutex mutex;
  std::unordered_map<std::string, QImage> images;  // null image: the file could not be read
};

ImageCache& Cache() {
  static ImageCache cache;
  return cache;
}

// Splits text into the lines that fit the rectangle when wrapped, eliding the last one that
// fits when more text follows.
QStringList WrapAndElide(const QString& text, const QFont& font, const QRect& rc) {
  QFontMetrics fm(font);
  const QStringList paragraphs = text.split(QLatin1Char('\n'));
  const int spacing = std::max(fm.lineSpacing(), 1);
  const int maxLines = rc.height() <= fm.height() ? 1 : 1 + (rc.height() - fm.height()) / spacing;
  QStringList all;
  for (const QString& paragraph : paragraphs) {
    if (paragraph.isEmpty()) {
      all << QString();
      continue;
    }
    QTextLayout layout(paragraph, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      line.setLineWidth(rc.width());
      all << paragraph.mid(line.textStart(), line.textLength());
    }
    layout.endLayout();
  }
  if (all.size() <= maxLines) return all;
  QStringList lines = all.mid(0, maxLines - 1);
  // The last visible line carries on with the rest of the text and ends in an ellipsis.
  QString rest = all.mid(maxLines - 1).join(QLatin1Char(' '));
  lines << fm.elidedText(rest, Qt::ElideRight, rc.width());
  return lines;
}

}  // namespace

QtRenderContext::QtRenderContext(QPainter& painter) : m_painter(painter) {
  m_painter.setRenderHint(QPainter::Antialiasing, true);
  m_painter.setRenderHint(QPainter::TextAntialiasing, true);
  m_painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
}

QtRenderContext::~QtRenderContext() {
  // Unbalanced clips would leak into whoever paints with the painter next.
  while (m_clipDepth > 0) PopClip();
}

QFont QtRenderContext::MakeFont(const TFontInfo& font) {
  QFont qfont;
  if (!font.sFontName.empty()) qfont.setFamilies({QString::fromStdString(font.sFontName)});
  qfont.setPixelSize(font.iSize > 0 ? font.iSize : 14);
  qfont.setBold(font.bBold);
  qfont.setUnderline(font.bUnderline);
  qfont.setItalic(font.bItalic);
  return qfont;
}

void QtRenderContext::FillRect(const RECT& rc, ARGB color) {
  if (IsInvisible(color)) return;
  m_painter.fillRect(ToQRect(rc), ToQColor(color));
}

void QtRenderContext::FillGradient(const RECT& rc, ARGB c1, ARGB c2, bool vertical) {
  const QRect r = ToQRect(rc);
  if (r.isEmpty()) return;
  QLinearGradient gradient(r.topLeft(), vertical ? QPointF(r.left(), r.top() + r.height())
                                                 : QPointF(r.left() + r.width(), r.top()));
  gradient.setColorAt(0.0, ToQColor(c1));
  gradient.setColorAt(1.0, ToQColor(c2));
  m_painter.fillRect(r, QBrush(gradient));
}

void QtRenderContext::FillRoundRect(const RECT& rc, int radius, ARGB color) {
  if (IsInvisible(color)) return;
  if (radius <= 0) return FillRect(rc, color);
  m_painter.save();
  m_painter.setPen(Qt::NoPen);
  m_painter.setBrush(ToQColor(color));
  m_painter.drawRoundedRect(QRectF(ToQRect(rc)), radius, radius);
  m_painter.restore();
}

void QtRenderContext::DrawRect(const RECT& rc, int width, ARGB color, int radius) {
  if (IsInvisible(color) || width <= 0) return;
  m_painter.save();
  m_painter.setPen(MakePen(width, color));
  m_painter.setBrush(Qt::NoBrush);
  const QRectF r = InnerStrokeRect(rc, width);
  if (radius > 0) {
    m_painter.drawRoundedRect(r, radius, radius);
  } else {
    m_painter.drawRect(r);
  }
  m_painter.restore();
}

void QtRenderContext::DrawLine(POINT from, POINT to, int width, ARGB color) {
  if (IsInvisible(color)) return;
  m_painter.save();
  m_painter.setPen(MakePen(width, color));
  m_painter.drawLine(QPointF(from.x, from.y), QPointF(to.x, to.y));
  m_painter.restore();
}

void QtRenderContext::FillEllipse(const RECT& rc, ARGB color) {
  if (IsInvisible(color)) return;
  m_painter.save();
  m_painter.setPen(Qt::NoPen);
  m_painter.setBrush(ToQColor(color));
  m_painter.drawEllipse(QRectF(ToQRect(rc)));
  m_painter.restore();
}

void QtRenderContext::DrawEllipse(const RECT& rc, int width, ARGB color) {
  if (IsInvisible(color) || width <= 0) return;
  m_painter.save();
  m_painter.setPen(MakePen(width, color));
  m_painter.setBrush(Qt::NoBrush);
  m_painter.drawEllipse(InnerStrokeRect(rc, width));
  m_painter.restore();
}

void QtRenderContext::DrawArc(const RECT& rc, int width, ARGB color, double startDeg,
                              double spanDeg) {
  if (IsInvisible(color) || width <= 0) return;
  m_painter.save();
  m_painter.setPen(MakePen(width, color));
  m_painter.setBrush(Qt::NoBrush);
  // Angles run clockwise from three o'clock (screen convention); Qt's run counter-clockwise in
  // sixteenths of a degree.
  m_painter.drawArc(InnerStrokeRect(rc, width), static_cast<int>(-startDeg * 16),
                    static_cast<int>(-spanDeg * 16));
  m_painter.restore();
}

void QtRenderContext::DrawText(const RECT& rc, const std::string& text, ARGB color,
                               const TFontInfo& font, UINT style) {
  const QRect r = ToQRect(rc);
  if (text.empty() || r.isEmpty() || IsInvisible(color)) return;
  const QFont qfont = MakeFont(font);
  QString str = QString::fromStdString(text);

  int flags = 0;
  if (style & DT_CENTER) {
    flags |= Qt::AlignHCenter;
  } else if (style & DT_RIGHT) {
    flags |= Qt::AlignRight;
  } else {
    flags |= Qt::AlignLeft;
  }
  if (style & DT_VCENTER) {
    flags |= Qt::AlignVCenter;
  } else if (style & DT_BOTTOM) {
    flags |= Qt::AlignBottom;
  } else {
    flags |= Qt::AlignTop;
  }
  const bool singleLine = (style & DT_SINGLELINE) != 0;
  const bool wrap = (style & DT_WORDBREAK) != 0 && !singleLine;
  const bool ellipsis = (style & DT_END_ELLIPSIS) != 0;

  if (singleLine) {
    str.replace(QLatin1Char('\r'), QString()).replace(QLatin1Char('\n'), QLatin1Char(' '));
    flags |= Qt::TextSingleLine;
  }
  if (ellipsis) {
    QFontMetrics fm(qfont);
    if (wrap) {
      str = WrapAndElide(str, qfont, r).join(QLatin1Char('\n'));
    } else {
      QStringList lines = str.split(QLatin1Char('\n'));
      for (QString& line : lines) line = fm.elidedText(line, Qt::ElideRight, r.width());
      str = lines.join(QLatin1Char('\n'));
    }
  } else if (wrap) {
    flags |= Qt::TextWordWrap;
  }

  m_painter.save();
  m_painter.setFont(qfont);
  m_painter.setPen(ToQColor(color));
  m_painter.drawText(r, flags, str);  // clips to r like DrawText without DT_NOCLIP
  m_painter.restore();
}

QImage QtRenderContext::LoadImage(const std::string& path) {
  ImageCache& cache = Cache();
  std::lock_guard<std::mutex> lock(cache.mutex);
  auto it = cache.images.find(path);
  if (it != cache.images.end()) return it->second;
  QImage image(QString::fromStdString(path));
  if (!image.isNull() && image.format() != QImage::Format_ARGB32_Premultiplied) {
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  }
  cache.images.emplace(path, image);
  return image;
}

void QtRenderContext::ClearImageCache() {
  ImageCache& cache = Cache();
  std::lock_guard<std::mutex> lock(cache.mutex);
  cache.images.clear();
}

bool QtRenderContext::DrawImage(const RECT& rc, const std::string& path, int alpha) {
  if (path.empty()) return false;
  const QImage image = LoadImage(path);
  if (image.isNull()) return false;
  const QRect r = ToQRect(rc);
  if (r.isEmpty() || alpha <= 0) return true;
  m_painter.save();
  m_painter.setOpacity(std::min(alpha, 255) / 255.0);
  m_painter.drawImage(QRectF(r), image);
  m_painter.restore();
  return true;
}

SIZE QtRenderContext::MeasureText(const std::string& text, const TFontInfo& font) {
  QFontMetrics fm(MakeFont(font));
  const QStringList lines = QString::fromStdString(text).split(QLatin1Char('\n'));
  int width = 0;
  for (const QString& line : lines) width = std::max(width, fm.horizontalAdvance(line));
  const int height = fm.height() + (static_cast<int>(lines.size()) - 1) * fm.lineSpacing();
  return SIZE{width, height};
}

void QtRenderContext::PushClip(const RECT& rc) {
  m_painter.save();
  m_painter.setClipRect(ToQRect(rc), Qt::IntersectClip);
  ++m_clipDepth;
}

void QtRenderContext::PopClip() {
  if (m_clipDepth == 0) return;  // unbalanced pop: keep the painter's own state intact
  m_painter.restore();
  --m_clipDepth;
}

}  // namespace DuiLib
