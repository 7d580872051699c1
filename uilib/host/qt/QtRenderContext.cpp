#include "uilib/host/qt/QtRenderContext.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainterPath>
#include <QStaticText>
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

// The antialiased coverage (0..255 per pixel) of a rounded rectangle, rendered once per size:
// the keys of a device picture share a few sizes and are filled again at every preview frame,
// where scan-converting the curved outline each time cost most of the paint.
struct RoundRectMask {
  std::vector<uint8_t> coverage;  // width × height
  // Size of each corner's square: outside the four corners every pixel is covered fully, so
  // only the corners need the coverage; 0 when no row or column reaches full coverage.
  int cornerWidth = 0;
  int cornerHeight = 0;
};

const RoundRectMask& RoundRectCoverage(int width, int height, int radius) {
  static std::unordered_map<uint64_t, RoundRectMask> masks;
  const uint64_t key = uint64_t(uint32_t(width) & 0xFFFFF) << 40 |
                       uint64_t(uint32_t(height) & 0xFFFFF) << 20 | (uint32_t(radius) & 0xFFFFF);
  auto found = masks.find(key);
  if (found != masks.end()) return found->second;
  if (masks.size() > 512) masks.clear();
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(0, 0, width, height), radius, radius);
  }
  RoundRectMask mask;
  mask.coverage.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (int y = 0; y < height; ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < width; ++x)
      mask.coverage[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
          static_cast<uint8_t>(qAlpha(line[x]));
  }
  auto full = [&](int x, int y) {
    return mask.coverage[static_cast<size_t>(y) * static_cast<size_t>(width) +
                         static_cast<size_t>(x)] == 255;
  };
  int cw = 0, ch = 0;
  while (cw < width && !full(cw, 0)) ++cw;
  while (ch < height && !full(0, ch)) ++ch;
  // Only a mask whose parts outside the corner squares are all full takes the fast path.
  bool outsideFull = 2 * cw <= width && 2 * ch <= height;
  for (int y = 0; outsideFull && y < height; ++y)
    for (int x = 0; outsideFull && x < width; ++x) {
      const bool inCorner = (x < cw || x >= width - cw) && (y < ch || y >= height - ch);
      if (!inCorner && !full(x, y)) outsideFull = false;
    }
  if (outsideFull) {
    mask.cornerWidth = cw;
    mask.cornerHeight = ch;
  }
  return masks.emplace(key, std::move(mask)).first->second;
}

// A premultiplied pixel scaled by a / 255 (both colour pairs at once).
inline uint32_t ScalePixel(uint32_t pixel, uint32_t a) {
  uint32_t rb = (pixel & 0xFF00FF) * a;
  rb = ((rb + ((rb >> 8) & 0xFF00FF) + 0x800080) >> 8) & 0xFF00FF;
  uint32_t ag = ((pixel >> 8) & 0xFF00FF) * a;
  ag = (ag + ((ag >> 8) & 0xFF00FF) + 0x800080) & 0xFF00FF00;
  return ag | rb;
}

// Laid-out single-line text, kept between paints: shaping the same key captions at every
// preview frame cost a quarter of the paint.
struct StaticTextEntry {
  QStaticText text;
  QPointF offset;  // where it starts inside the rectangle
  bool overflows;  // wider or taller than the rectangle: clip it
};

const StaticTextEntry& LaidOutLine(const QString& str, const QFont& font, const QRect& r, int flags,
                                   bool elide, const std::string& fontKey) {
  static std::unordered_map<std::string, StaticTextEntry> entries;
  std::string key = str.toStdString();
  key += '\0';
  key += fontKey;
  key += '\0';
  key += std::to_string(flags) + "," + std::to_string(r.width()) + "," +
         std::to_string(r.height()) + (elide ? "e" : "");
  auto found = entries.find(key);
  if (found != entries.end()) return found->second;
  if (entries.size() > 4096) entries.clear();
  StaticTextEntry entry;
  entry.text.setTextFormat(Qt::PlainText);
  entry.text.setText(elide ? QFontMetrics(font).elidedText(str, Qt::ElideRight, r.width()) : str);
  entry.text.setPerformanceHint(QStaticText::AggressiveCaching);
  entry.text.prepare(QTransform(), font);
  const QSizeF size = entry.text.size();
  double x = 0, y = 0;
  if (flags & Qt::AlignHCenter)
    x = (r.width() - size.width()) / 2.0;
  else if (flags & Qt::AlignRight)
    x = r.width() - size.width();
  if (flags & Qt::AlignVCenter)
    y = (r.height() - size.height()) / 2.0;
  else if (flags & Qt::AlignBottom)
    y = r.height() - size.height();
  entry.offset = QPointF(x, y);
  entry.overflows = size.width() > r.width() || size.height() > r.height();
  return entries.emplace(std::move(key), std::move(entry)).first->second;
}

std::string FontKey(const TFontInfo& font) {
  std::string key = font.sFontName;
  key += '\0';
  key += std::to_string(font.iSize) + (font.bBold ? "b" : "") + (font.bUnderline ? "u" : "") +
         (font.bItalic ? "i" : "");
  return key;
}

// Small single-line captions drawn once into an image of their own and then blitted: the
// lighting preview repaints every key caption at every frame, and a blit costs a fraction of
// laying glyphs out and blending them one by one.
struct CaptionKey {
  std::string text;
  std::string fontName;
  int fontSize;
  unsigned fontStyle;  // bold, underline, italic bits
  UINT style;
  int width;
  int height;
  ARGB colour;
  qreal ratio;
  bool operator==(const CaptionKey&) const = default;
};

struct CaptionKeyHash {
  size_t operator()(const CaptionKey& k) const {
    size_t h = std::hash<std::string>()(k.text);
    for (size_t v : {std::hash<std::string>()(k.fontName), size_t(k.fontSize), size_t(k.fontStyle),
                     size_t(k.style), size_t(k.width), size_t(k.height), size_t(k.colour),
                     std::hash<qreal>()(k.ratio)})
      h = h * 1000003u ^ v;
    return h;
  }
};

}  // namespace

// A caption's picture and the part of it the glyphs ink: only that part is laid over a key.
struct CaptionPicture {
  QImage image;
  QRect ink;
};

namespace {

struct CaptionImages {
  std::unordered_map<CaptionKey, CaptionPicture, CaptionKeyHash> images;
};

CaptionImages& Captions() {
  static CaptionImages captions;
  return captions;
}

}  // namespace

QtRenderContext::QtRenderContext(QPainter& painter) : m_painter(painter) {
  // One saved state for the whole paint: each primitive sets the pen, brush and font it needs
  // instead of saving and restoring the painter around itself, which cost more than the drawing
  // of a small key.
  m_painter.save();
  m_painter.setRenderHint(QPainter::Antialiasing, true);
  m_painter.setRenderHint(QPainter::TextAntialiasing, true);
  m_painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
}

QtRenderContext::~QtRenderContext() {
  // Unbalanced clips would leak into whoever paints with the painter next.
  while (m_clipDepth > 0) PopClip();
  m_painter.restore();
}

QFont QtRenderContext::MakeFont(const TFontInfo& font) {
  // Painting happens on the UI thread only; a handful of fonts serve every control.
  static std::unordered_map<std::string, QFont> fonts;
  std::string key = FontKey(font);
  auto found = fonts.find(key);
  if (found != fonts.end()) return found->second;
  QFont qfont;
  if (!font.sFontName.empty()) qfont.setFamilies({QString::fromStdString(font.sFontName)});
  qfont.setPixelSize(font.iSize > 0 ? font.iSize : 14);
  qfont.setBold(font.bBold);
  qfont.setUnderline(font.bUnderline);
  qfont.setItalic(font.bItalic);
  if (fonts.size() > 256) fonts.clear();
  fonts.emplace(std::move(key), qfont);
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
  const QRect r = ToQRect(rc);
  if (r.isEmpty()) return;
  const RoundRectMask& mask = RoundRectCoverage(r.width(), r.height(), radius);
  const uint32_t pixel = qPremultiply(static_cast<QRgb>(color));
  const int cw = mask.cornerWidth, ch = mask.cornerHeight;
  // A small shape (a key of the lighting preview) is one tinted image: each painter call costs
  // more than tinting its few hundred pixels.
  constexpr int kSmallArea = 48 * 48;
  if (cw == 0 || ch == 0 || r.width() * r.height() <= kSmallArea) {
    TintCoverage(r, mask.coverage, pixel, QRect(0, 0, r.width(), r.height()));
    return;
  }
  // The parts outside the corners are plain fills; only the corners are tinted pixel by pixel
  // (the lighting preview fills hundreds of keys at every frame).
  const QColor solid = QColor::fromRgba(qUnpremultiply(pixel));
  const int w = r.width(), h = r.height();
  if (w > 2 * cw) m_painter.fillRect(QRect(r.left() + cw, r.top(), w - 2 * cw, h), solid);
  if (h > 2 * ch) {
    m_painter.fillRect(QRect(r.left(), r.top() + ch, cw, h - 2 * ch), solid);
    m_painter.fillRect(QRect(r.left() + w - cw, r.top() + ch, cw, h - 2 * ch), solid);
  }
  for (const QPoint& at :
       {QPoint(0, 0), QPoint(w - cw, 0), QPoint(0, h - ch), QPoint(w - cw, h - ch)})
    TintCoverage(r, mask.coverage, pixel, QRect(at, QSize(cw, ch)));
}

void QtRenderContext::TintCoverage(const QRect& r, const std::vector<uint8_t>& coverage,
                                   uint32_t pixel, const QRect& part) {
  // Tint the cached coverage with the colour and blend the result: a plain image blit.
  if (m_scratch.width() < part.width() || m_scratch.height() < part.height())
    m_scratch =
        QImage(std::max(part.width(), m_scratch.width()),
               std::max(part.height(), m_scratch.height()), QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < part.height(); ++y) {
    auto* line = reinterpret_cast<uint32_t*>(m_scratch.scanLine(y));
    const uint8_t* cover = coverage.data() +
                           static_cast<size_t>(part.top() + y) * static_cast<size_t>(r.width()) +
                           static_cast<size_t>(part.left());
    for (int x = 0; x < part.width(); ++x) line[x] = ScalePixel(pixel, cover[x]);
  }
  m_painter.drawImage(r.topLeft() + part.topLeft(), m_scratch,
                      QRect(0, 0, part.width(), part.height()));
}

namespace {

// Two opaque colours mixed by a / 255.
inline uint32_t MixOpaque(uint32_t from, uint32_t to, uint32_t a) {
  return (ScalePixel(from, 255 - a) + ScalePixel(to, a)) | 0xFF000000u;
}

// A premultiplied pixel laid over another.
inline uint32_t Over(uint32_t top, uint32_t under) {
  return top + ScalePixel(under, 255 - (top >> 24));
}

}  // namespace

void QtRenderContext::DrawCapTile(const CapTile& tile) {
  const QRect r = ToQRect(tile.rc);
  const int w = r.width(), h = r.height();
  const int cw = w - 2 * tile.inset, ch = h - 2 * tile.inset;
  // Only small opaque tiles are composed here; anything else is drawn part by part.
  constexpr int kTileArea = 64 * 64;
  if (r.isEmpty() || w * h > kTileArea || tile.radius <= 0 || tile.inset < 0 || cw <= 0 ||
      ch <= 0 || (tile.outer >> 24) != 0xFF || (tile.inner >> 24) != 0xFF)
    return IRenderContext::DrawCapTile(tile);
  // Look the cap's mask up first: a lookup that adds a mask may drop the others.
  const RoundRectMask* capMask =
      tile.innerRadius > 0 ? &RoundRectCoverage(cw, ch, tile.innerRadius) : nullptr;
  const RoundRectMask& outerMask = RoundRectCoverage(w, h, tile.radius);
  if (tile.innerRadius > 0) capMask = &RoundRectCoverage(cw, ch, tile.innerRadius);
  if (m_scratch.width() < w || m_scratch.height() < h)
    m_scratch = QImage(std::max(w, m_scratch.width()), std::max(h, m_scratch.height()),
                       QImage::Format_ARGB32_Premultiplied);
  // Plain runs first (filled a row at a time), then only the pixels the masks cut: the corners.
  const uint32_t outer = tile.outer, inner = tile.inner;
  const int capCornerH = capMask ? (capMask->cornerHeight > 0 ? capMask->cornerHeight : ch) : 0;
  const int capCornerW = capMask ? (capMask->cornerWidth > 0 ? capMask->cornerWidth : cw) : 0;
  for (int y = 0; y < h; ++y) {
    auto* line = reinterpret_cast<uint32_t*>(m_scratch.scanLine(y));
    const int capY = y - tile.inset;
    if (capY < 0 || capY >= ch) {
      std::fill(line, line + w, outer);
      continue;
    }
    std::fill(line, line + tile.inset, outer);
    std::fill(line + tile.inset, line + tile.inset + cw, inner);
    std::fill(line + tile.inset + cw, line + w, outer);
    if (capMask && (capY < capCornerH || capY >= ch - capCornerH)) {
      const uint8_t* cover = capMask->coverage.data() + static_cast<size_t>(capY) * size_t(cw);
      uint32_t* cap = line + tile.inset;
      auto mix = [&](int x) {
        if (cover[x] != 255) cap[x] = MixOpaque(outer, inner, cover[x]);
      };
      for (int x = 0; x < std::min(capCornerW, cw); ++x) mix(x);
      for (int x = std::max(cw - capCornerW, capCornerW); x < cw; ++x) mix(x);
    }
  }
  const int cornerH = outerMask.cornerHeight > 0 ? outerMask.cornerHeight : h;
  const int cornerW = outerMask.cornerWidth > 0 ? outerMask.cornerWidth : w;
  for (int y = 0; y < h; ++y) {
    if (y >= cornerH && y < h - cornerH) continue;
    auto* line = reinterpret_cast<uint32_t*>(m_scratch.scanLine(y));
    const uint8_t* cover = outerMask.coverage.data() + static_cast<size_t>(y) * size_t(w);
    auto cut = [&](int x) {
      if (cover[x] != 255) line[x] = ScalePixel(line[x], cover[x]);
    };
    for (int x = 0; x < std::min(cornerW, w); ++x) cut(x);
    for (int x = std::max(w - cornerW, cornerW); x < w; ++x) cut(x);
  }
  // The caption is laid into the picture when its own picture fits inside the tile.
  bool captionDone = tile.text.empty() || IsInvisible(tile.textColor);
  if (!captionDone) {
    const QRect tr = ToQRect(tile.textRc);
    const CaptionPicture* caption =
        tr.isEmpty() ? nullptr
                     : CaptionImage(tr, tile.text, tile.textColor, tile.font, tile.textStyle);
    if (tr.isEmpty()) {
      captionDone = true;
    } else if (caption && caption->image.devicePixelRatio() == 1.0 && r.contains(tr) &&
               caption->image.size() == tr.size()) {
      const QPoint at = tr.topLeft() - r.topLeft();
      const QRect& ink = caption->ink;
      for (int y = ink.top(); y <= ink.bottom(); ++y) {
        auto* line = reinterpret_cast<uint32_t*>(m_scratch.scanLine(at.y() + y)) + at.x();
        const auto* text = reinterpret_cast<const uint32_t*>(caption->image.constScanLine(y));
        for (int x = ink.left(); x <= ink.right(); ++x)
          if (text[x] != 0) line[x] = Over(text[x], line[x]);
      }
      captionDone = true;
    }
  }
  m_painter.drawImage(r.topLeft(), m_scratch, QRect(0, 0, w, h));
  if (!captionDone) DrawText(tile.textRc, tile.text, tile.textColor, tile.font, tile.textStyle);
}

void QtRenderContext::DrawRect(const RECT& rc, int width, ARGB color, int radius) {
  if (IsInvisible(color) || width <= 0) return;
  m_painter.setPen(MakePen(width, color));
  m_painter.setBrush(Qt::NoBrush);
  const QRectF r = InnerStrokeRect(rc, width);
  if (radius > 0) {
    m_painter.drawRoundedRect(r, radius, radius);
  } else {
    m_painter.drawRect(r);
  }
}

void QtRenderContext::DrawLine(POINT from, POINT to, int width, ARGB color) {
  if (IsInvisible(color)) return;
  m_painter.setPen(MakePen(width, color));
  m_painter.drawLine(QPointF(from.x, from.y), QPointF(to.x, to.y));
}

void QtRenderContext::FillEllipse(const RECT& rc, ARGB color) {
  if (IsInvisible(color)) return;
  m_painter.setPen(Qt::NoPen);
  m_painter.setBrush(ToQColor(color));
  m_painter.drawEllipse(QRectF(ToQRect(rc)));
}

void QtRenderContext::DrawEllipse(const RECT& rc, int width, ARGB color) {
  if (IsInvisible(color) || width <= 0) return;
  m_painter.setPen(MakePen(width, color));
  m_painter.setBrush(Qt::NoBrush);
  m_painter.drawEllipse(InnerStrokeRect(rc, width));
}

void QtRenderContext::DrawArc(const RECT& rc, int width, ARGB color, double startDeg,
                              double spanDeg) {
  if (IsInvisible(color) || width <= 0) return;
  m_painter.setPen(MakePen(width, color));
  m_painter.setBrush(Qt::NoBrush);
  // Angles run clockwise from three o'clock (screen convention); Qt's run counter-clockwise in
  // sixteenths of a degree.
  m_painter.drawArc(InnerStrokeRect(rc, width), static_cast<int>(-startDeg * 16),
                    static_cast<int>(-spanDeg * 16));
}

namespace {

struct TextLayout {
  int flags = 0;
  bool singleLine = false;
  bool wrap = false;
  bool ellipsis = false;
};

TextLayout LayoutOf(UINT style) {
  TextLayout layout;
  if (style & DT_CENTER) {
    layout.flags |= Qt::AlignHCenter;
  } else if (style & DT_RIGHT) {
    layout.flags |= Qt::AlignRight;
  } else {
    layout.flags |= Qt::AlignLeft;
  }
  if (style & DT_VCENTER) {
    layout.flags |= Qt::AlignVCenter;
  } else if (style & DT_BOTTOM) {
    layout.flags |= Qt::AlignBottom;
  } else {
    layout.flags |= Qt::AlignTop;
  }
  layout.singleLine = (style & DT_SINGLELINE) != 0;
  layout.wrap = (style & DT_WORDBREAK) != 0 && !layout.singleLine;
  layout.ellipsis = (style & DT_END_ELLIPSIS) != 0;
  if (layout.singleLine) layout.flags |= Qt::TextSingleLine;
  return layout;
}

QString SingleLine(const std::string& text) {
  QString str = QString::fromStdString(text);
  str.replace(QLatin1Char('\r'), QString()).replace(QLatin1Char('\n'), QLatin1Char(' '));
  return str;
}

}  // namespace

const CaptionPicture* QtRenderContext::CaptionImage(const QRect& r, const std::string& text,
                                                    ARGB color, const TFontInfo& font, UINT style) {
  constexpr int kCaptionArea = 64 * 48;
  const TextLayout layout = LayoutOf(style);
  if (!layout.singleLine || r.width() * r.height() > kCaptionArea) return nullptr;
  const qreal ratio = m_painter.device() ? m_painter.device()->devicePixelRatioF() : 1.0;
  CaptionKey key = {
      text,       font.sFontName,
      font.iSize, (font.bBold ? 1u : 0u) | (font.bUnderline ? 2u : 0u) | (font.bItalic ? 4u : 0u),
      style,      r.width(),
      r.height(), color,
      ratio};
  auto& images = Captions().images;
  auto found = images.find(key);
  if (found == images.end()) {
    if (images.size() > 2048) images.clear();
    const QFont qfont = MakeFont(font);
    const StaticTextEntry& line =
        LaidOutLine(SingleLine(text), qfont, r, layout.flags, layout.ellipsis, FontKey(font));
    // The picture is the rectangle: text wider or taller than it is clipped as drawn directly.
    QImage image(r.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    {
      QPainter painter(&image);
      painter.setFont(qfont);
      painter.setPen(ToQColor(color));
      painter.drawStaticText(line.offset, line.text);
    }
    QRect ink;
    for (int y = 0; y < image.height(); ++y) {
      const auto* px = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
      for (int x = 0; x < image.width(); ++x)
        if (px[x] != 0) ink |= QRect(x, y, 1, 1);
    }
    found = images.emplace(std::move(key), CaptionPicture{std::move(image), ink}).first;
  }
  return found->second.image.isNull() ? nullptr : &found->second;
}

void QtRenderContext::DrawText(const RECT& rc, const std::string& text, ARGB color,
                               const TFontInfo& font, UINT style) {
  const QRect r = ToQRect(rc);
  if (text.empty() || r.isEmpty() || IsInvisible(color)) return;
  // Small captions (key captions of the lighting preview, repainted at every frame) are blitted
  // from a picture kept between paints.
  if (const CaptionPicture* caption = CaptionImage(r, text, color, font, style)) {
    m_painter.drawImage(r.topLeft(), caption->image);
    return;
  }
  const TextLayout layout = LayoutOf(style);
  int flags = layout.flags;
  const bool wrap = layout.wrap;
  const bool ellipsis = layout.ellipsis;
  const QFont qfont = MakeFont(font);
  QString str = QString::fromStdString(text);
  if (layout.singleLine) {
    str = SingleLine(text);
    const StaticTextEntry& line = LaidOutLine(str, qfont, r, flags, ellipsis, FontKey(font));
    m_painter.setFont(qfont);
    m_painter.setPen(ToQColor(color));
    if (line.overflows) {
      PushClip(rc);
      m_painter.drawStaticText(QPointF(r.topLeft()) + line.offset, line.text);
      PopClip();
    } else {
      m_painter.drawStaticText(QPointF(r.topLeft()) + line.offset, line.text);
    }
    return;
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

  m_painter.setFont(qfont);
  m_painter.setPen(ToQColor(color));
  m_painter.drawText(r, flags, str);  // clips to r like DrawText without DT_NOCLIP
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
  m_painter.setOpacity(std::min(alpha, 255) / 255.0);
  m_painter.drawImage(QRectF(r), image);
  m_painter.setOpacity(1.0);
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
