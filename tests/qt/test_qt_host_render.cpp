// The Qt render context draws real pixels: fills, gradients, shapes, text placement and
// clipping, images; and a laid-out window renders to a PNG offscreen.

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>

#include "test_qt_host_support.h"
#include "uilib/core/UIWindow.h"
#include "uilib/host/qt/OffscreenRender.h"
#include "uilib/host/qt/QtRenderContext.h"

using namespace DuiLib;
using korvalen_qt_test::QtHostTest;

namespace {

// Opaque white and black as 0xAARRGGBB, the form QImage::pixel returns.
constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kBlack = 0xFF000000;

// An image and a render context over it, cleared to one colour.
class Canvas {
 public:
  // Members are built in declaration order, so image exists before the painter opens on it and the
  // context wraps that painter.
  Canvas(int w, int h, QRgb background)
      : image(w, h, QImage::Format_ARGB32_Premultiplied), m_background(background) {
    image.fill(background);
    painter = std::make_unique<QPainter>(&image);
    ctx = std::make_unique<QtRenderContext>(*painter);
  }
  // Ends painting; pixels are final afterwards.
  QImage& Done() {
    // The context goes first because it was built on the painter. Destroying the painter then ends
    // painting, after which the pixels can be read.
    ctx.reset();
    painter.reset();
    return image;
  }
  // Bounding box of pixels that differ from the background (empty when none).
  QRect Ink(const QRect& within) const {
    // A null QRect united with each 1x1 pixel box grows to their bounds. The comparison with the
    // background is exact, so even a faint anti-aliased pixel counts as ink.
    QRect box;
    for (int y = within.top(); y <= within.bottom(); ++y) {
      for (int x = within.left(); x <= within.right(); ++x) {
        if (image.pixel(x, y) != m_background) box |= QRect(x, y, 1, 1);
      }
    }
    return box;
  }
  QRect Ink() const { return Ink(image.rect()); }

  QImage image;
  std::unique_ptr<QPainter> painter;
  std::unique_ptr<QtRenderContext> ctx;

 private:
  QRgb m_background;
};

TFontInfo Font(int px) {
  // Only the pixel size is set; every other field keeps TFontInfo's default.
  TFontInfo font;
  font.iSize = px;
  return font;
}

}  // namespace

TEST(QtRenderContextTest, FillsAndGradientsPaintTheirColours) {
  Canvas c(120, 60, kWhite);
  c.ctx->FillRect(RECT{0, 0, 40, 60}, 0xFFFF0000);
  c.ctx->FillRect(RECT{0, 0, 40, 20}, 0x00000000);  // fully transparent: nothing
  // true gives the top-to-bottom gradient checked in the 40..80 column, false the left-to-right
  // one in 80..120.
  c.ctx->FillGradient(RECT{40, 0, 80, 60}, 0xFF000000, 0xFFFFFFFF, true);
  c.ctx->FillGradient(RECT{80, 0, 120, 60}, 0xFF000000, 0xFFFFFFFF, false);
  QImage& img = c.Done();

  EXPECT_EQ(img.pixel(20, 10), 0xFFFF0000u);
  EXPECT_EQ(img.pixel(20, 50), 0xFFFF0000u);
  // Vertical: dark at the top, light at the bottom, same along a row.
  EXPECT_LT(qGray(img.pixel(60, 2)), 40);
  // Probes sit a few pixels in from the ends, so the thresholds 40 and 215 leave room for the
  // gradient's first and last steps.
  EXPECT_GT(qGray(img.pixel(60, 57)), 215);
  EXPECT_EQ(img.pixel(45, 30), img.pixel(75, 30));
  // Horizontal: dark on the left, light on the right.
  EXPECT_LT(qGray(img.pixel(82, 30)), 40);
  EXPECT_GT(qGray(img.pixel(117, 30)), 215);
  EXPECT_EQ(img.pixel(100, 5), img.pixel(100, 55));
}

TEST(QtRenderContextTest, AlphaOfTheColourBlends) {
  Canvas c(10, 10, kWhite);
  // Black at alpha 0x80 (128 of 255) over white leaves roughly half of white, about 127 gray, so
  // 100..155 accepts it.
  c.ctx->FillRect(RECT{0, 0, 10, 10}, 0x80000000);
  const int gray = qGray(c.Done().pixel(5, 5));
  EXPECT_GT(gray, 100);
  EXPECT_LT(gray, 155);
}

// Rounded rectangles of every size a preview key or a button has, opaque and translucent: the
// same pixels as the rectangle's anti-aliased coverage tinted with the colour and blended whole,
// corners and straight parts alike.
TEST(QtRenderContextTest, RoundRectsAreTheirCoverageInTheColour) {
  struct Case {
    int w, h, radius;
    ARGB colour;
  };
  // Sizes include a 5x5 rectangle with radius 8, larger than half of either side, and a
  // 3-pixel-wide strip with radius 1.
  const Case cases[] = {{22, 22, 3, 0xFF3080F0}, {40, 24, 6, 0x55FF8000},  {9, 30, 4, 0xC0102030},
                        {5, 5, 8, 0xFFFFFFFF},   {50, 50, 16, 0x80FF00FF}, {3, 60, 1, 0xFF00FF00}};
  constexpr QRgb kGround = 0xFF202830;
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.w) + "x" + std::to_string(k.h) + " r" + std::to_string(k.radius));
    // A 2-pixel margin on each side keeps the anti-aliased edge inside the canvas and shows any
    // ink spilling past the rectangle.
    Canvas ours(k.w + 4, k.h + 4, kGround);
    ours.ctx->FillRoundRect(RECT{2, 2, 2 + k.w, 2 + k.h}, k.radius, k.colour);
    const QImage got = ours.Done();
    // The coverage, then every pixel of it in the colour, blended onto the same ground.
    QImage coverage(k.w, k.h, QImage::Format_ARGB32_Premultiplied);
    coverage.fill(Qt::transparent);
    {
      QPainter p(&coverage);
      p.setRenderHint(QPainter::Antialiasing, true);
      p.setPen(Qt::NoPen);
      p.setBrush(Qt::white);
      // White on transparent with anti-aliasing, so each pixel's alpha is the shape's coverage of
      // it.
      p.drawRoundedRect(QRectF(0, 0, k.w, k.h), k.radius, k.radius);
    }
    const QColor colour = QColor::fromRgba(k.colour);
    QImage tinted(k.w, k.h, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < k.h; ++y)
      for (int x = 0; x < k.w; ++x) {
        QColor c = colour;
        // Alpha becomes colour alpha times coverage. For 0x55FF8000, 0x55 is 85, about 0.33, and a
        // half-covered pixel (coverage 128) gets about 0.17.
        c.setAlphaF(colour.alphaF() * qAlpha(coverage.pixel(x, y)) / 255.0);
        tinted.setPixelColor(x, y, c);
      }
    QImage want(k.w + 4, k.h + 4, QImage::Format_ARGB32_Premultiplied);
    want.fill(kGround);
    // Drawing the tinted image onto the ground at the same 2-pixel offset gives the expected
    // canvas.
    QPainter(&want).drawImage(2, 2, tinted);
    int worst = 0;
    for (int y = 0; y < got.height(); ++y)
      for (int x = 0; x < got.width(); ++x) {
        const QRgb a = got.pixel(x, y), b = want.pixel(x, y);
        // Only RGB is compared, since both canvases lie on an opaque ground. A difference of 2 per
        // channel absorbs rounding between the two blending paths.
        worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                          std::abs(qBlue(a) - qBlue(b))});
      }
    EXPECT_LE(worst, 2);
  }
}

TEST(QtRenderContextTest, ShapesCoverWhatTheyShould) {
  Canvas c(200, 100, kWhite);
  c.ctx->FillRoundRect(RECT{0, 0, 50, 50}, 16, 0xFF0000FF);
  // A 3-pixel frame lying inside its rectangle, so x 51 is green while the middle at x 75 stays
  // white.
  c.ctx->DrawRect(RECT{50, 0, 100, 50}, 3, 0xFF00FF00, 0);
  c.ctx->FillEllipse(RECT{100, 0, 150, 50}, 0xFFFF0000);
  // A 3-pixel line centred on y 75: black at y 75, white 5 pixels above.
  c.ctx->DrawLine(POINT{0, 75}, POINT{100, 75}, 3, 0xFF000000);
  // Arc angles run clockwise from three o'clock: 0..90 is the lower right quarter.
  c.ctx->DrawArc(RECT{100, 50, 150, 100}, 3, 0xFF000000, 0, 90);
  QImage& img = c.Done();

  EXPECT_EQ(img.pixel(25, 25), 0xFF0000FFu);  // round rect centre
  EXPECT_EQ(img.pixel(0, 0), kWhite);         // its rounded-off corner
  EXPECT_EQ(img.pixel(51, 25), 0xFF00FF00u);  // frame, inside the rectangle
  EXPECT_EQ(img.pixel(75, 25), kWhite);       // frame leaves the middle alone
  EXPECT_EQ(img.pixel(125, 25), 0xFFFF0000u);
  EXPECT_EQ(img.pixel(101, 1), kWhite);  // ellipse leaves the corners
  EXPECT_EQ(img.pixel(50, 75), kBlack);
  EXPECT_EQ(img.pixel(50, 70), kWhite);
  // The arc's whole box, 100..150 by 50..100. The 20x20 probes below sit in three of its quarters.
  const QRect arcInk(100, 50, 50, 50);
  EXPECT_FALSE(c.Ink(QRect(127, 77, 20, 20)).isEmpty());  // lower right
  EXPECT_TRUE(c.Ink(QRect(127, 52, 20, 20)).isEmpty());   // upper right
  EXPECT_TRUE(c.Ink(QRect(102, 52, 20, 20)).isEmpty());   // upper left
  EXPECT_FALSE(c.Ink(arcInk).isEmpty());
}

TEST(QtRenderContextTest, TextInksOnlyInsideItsRectangle) {
  Canvas c(200, 80, kBlack);
  const RECT rc{20, 20, 120, 50};
  // On black with white text any non-black pixel is ink, so the whole ink box must stay inside the
  // rectangle even though the line overflows it. QRect(20, 20, 100, 30) is this RECT as x, y,
  // width, height.
  c.ctx->DrawText(rc, "Hello, world! A long line that does not fit", 0xFFFFFFFF, Font(16),
                  DT_SINGLELINE | DT_VCENTER);
  c.Done();
  const QRect ink = c.Ink();
  ASSERT_FALSE(ink.isEmpty());
  EXPECT_TRUE(QRect(20, 20, 100, 30).contains(ink))
      << ink.x() << "," << ink.y() << " " << ink.width() << "x" << ink.height();
}

TEST(QtRenderContextTest, AlignmentFlagsPlaceTheText) {
  struct Case {
    const char* name;
    UINT style;
    int expectHorizontal;  // -1 left, 0 centre, 1 right
    int expectVertical;    // -1 top, 0 centre, 1 bottom
  };
  const Case cases[] = {
      {"left top", DT_LEFT | DT_SINGLELINE, -1, -1},
      {"centre vcentre", DT_CENTER | DT_VCENTER | DT_SINGLELINE, 0, 0},
      {"right bottom", DT_RIGHT | DT_BOTTOM | DT_SINGLELINE, 1, 1},
      {"right vcentre", DT_RIGHT | DT_VCENTER | DT_SINGLELINE, 1, 0},
  };
  // 180x80 is far larger than "Mid" at 18 px, so the side away from the alignment keeps a gap over
  // 100 horizontally and over 40 vertically.
  const QRect box(10, 10, 180, 80);
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    Canvas c(200, 100, kBlack);
    c.ctx->DrawText(RECT{box.left(), box.top(), box.left() + box.width(), box.top() + box.height()},
                    "Mid", 0xFFFFFFFF, Font(18), tc.style);
    c.Done();
    const QRect ink = c.Ink();
    ASSERT_FALSE(ink.isEmpty());
    const int left = ink.left() - box.left();
    // QRect's right and bottom are inclusive, hence the + 1 when measuring the gap to the box's
    // exclusive edge.
    const int right = box.left() + box.width() - (ink.right() + 1);
    const int top = ink.top() - box.top();
    const int bottom = box.top() + box.height() - (ink.bottom() + 1);
    switch (tc.expectHorizontal) {
      case -1:
        EXPECT_LT(left, 6);
        EXPECT_GT(right, 100);
        break;
      case 0:
        // Centring allows 6 pixels of imbalance between the two gaps; the vertical check below
        // allows 8.
        EXPECT_NEAR(left, right, 6);
        break;
      case 1:
        EXPECT_LT(right, 6);
        EXPECT_GT(left, 100);
        break;
    }
    switch (tc.expectVertical) {
      case -1:
        EXPECT_LT(top, 12);
        EXPECT_GT(bottom, 40);
        break;
      case 0:
        EXPECT_NEAR(top, bottom, 8);
        break;
      case 1:
        EXPECT_LT(bottom, 12);
        EXPECT_GT(top, 40);
        break;
    }
  }
}

// Key captions (small single lines) come from images kept between paints: the second paint is
// the first one's pixels, the colour is part of what is kept, and the caption stays centred.
TEST(QtRenderContextTest, SmallCaptionsPaintTheSameFromTheirKeptImage) {
  const RECT key{20, 10, 60, 34};
  auto paint = [&](ARGB colour) {
    Canvas c(80, 44, kBlack);
    c.ctx->DrawText(key, "F12", colour, Font(12), DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    c.Done();
    // The image is copied before c goes out of scope, so the pair outlives the canvas.
    return std::make_pair(c.image.copy(), c.Ink());
  };
  const auto [first, ink] = paint(0xFFFF0000);
  const auto [again, inkAgain] = paint(0xFFFF0000);
  ASSERT_FALSE(ink.isEmpty());
  // Two paints in the same colour must be pixel-identical.
  EXPECT_EQ(first, again);
  EXPECT_TRUE(QRect(20, 10, 40, 24).contains(ink));
  // The key spans x 20..60. Left and right gaps within 3 pixels of each other mean the caption is
  // centred.
  EXPECT_NEAR(ink.left() - 20, 60 - (ink.right() + 1), 3);
  const auto [white, inkWhite] = paint(0xFFFFFFFF);
  // Changing the colour must not move or reshape the ink.
  EXPECT_EQ(inkWhite, ink);
  for (int y = ink.top(); y <= ink.bottom(); ++y)
    for (int x = ink.left(); x <= ink.right(); ++x) {
      // Red text on black can only add red, and white text must stay gray (red equal to green)
      // even on its anti-aliased edges.
      EXPECT_EQ(qGreen(first.pixel(x, y)), 0) << "a red caption inks only red";
      EXPECT_EQ(qRed(white.pixel(x, y)), qGreen(white.pixel(x, y)));
    }
}

// A lit key composed in one picture looks like its parts drawn one after the other; tiles the
// composition does not take (translucent colours, too large, no room for the cap) fall back to
// the parts.
TEST(QtRenderContextTest, CapTilesLookLikeTheirParts) {
  struct Case {
    const char* name;
    RECT rc;
    int radius, inset, innerRadius;
    ARGB outer, inner, text;
    const char* caption;
  };
  // Cases cover a dark caption on a bright cap, no caption, a caption wider than its key, a
  // translucent cap, a 70x70 tile, and a 4x4 tile that a 2-pixel inset leaves no room in.
  const Case cases[] = {
      {"key with caption", {10, 6, 50, 40}, 6, 2, 4, 0xFF203040, 0xFF40E0A0, 0xFFFFFFFF, "F12"},
      {"dark caption on a bright cap",
       {3, 3, 41, 41},
       5,
       2,
       3,
       0xFF808080,
       0xFFFFFF00,
       0xFF15171C,
       "Q"},
      {"square cap, no caption", {0, 0, 30, 30}, 4, 2, 0, 0xFF102030, 0xFF0000FF, 0, ""},
      {"caption wider than the key",
       {10, 10, 30, 30},
       4,
       2,
       2,
       0xFF102030,
       0xFF00FF00,
       0xFFFFFFFF,
       "Backspace"},
      {"translucent cap", {10, 10, 40, 40}, 6, 2, 4, 0xFF102030, 0x80FF0000, 0xFFFFFFFF, "A"},
      {"larger than a key", {0, 0, 70, 70}, 8, 3, 5, 0xFF102030, 0xFFFF0000, 0xFFFFFFFF, "A"},
      {"inset eats the cap", {10, 10, 14, 14}, 2, 2, 0, 0xFF102030, 0xFFFF0000, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CapTile tile;
    tile.rc = c.rc;
    tile.radius = c.radius;
    tile.outer = c.outer;
    tile.inset = c.inset;
    tile.innerRadius = c.innerRadius;
    tile.inner = c.inner;
    tile.text = c.caption;
    // The caption is laid out over the whole tile rectangle, centred on one line at 12 px.
    tile.textRc = c.rc;
    tile.textColor = c.text;
    tile.font = Font(12);
    tile.textStyle = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    Canvas composed(80, 80, 0xFF0A0B0C);
    composed.ctx->DrawCapTile(tile);
    Canvas parts(80, 80, 0xFF0A0B0C);
    // The qualified call skips virtual dispatch and runs the base class's DrawCapTile, the parts
    // drawn one after another, on a second canvas.
    parts.ctx->IRenderContext::DrawCapTile(tile);
    const QImage& a = composed.Done();
    const QImage& b = parts.Done();
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
      for (int x = 0; x < a.width(); ++x) {
        const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
        worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                          std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
      }
    // All four channels must agree within 2, and the composed tile must leave some ink on the
    // 0xFF0A0B0C ground.
    EXPECT_LE(worst, 2);
    EXPECT_FALSE(composed.Ink().isEmpty());
  }
}

TEST(QtRenderContextTest, WordBreakWrapsAndSingleLineDoesNot) {
  const std::string text = "one two three four five six seven";
  // 70 pixels is too narrow for the sentence on one line, and 200 tall leaves room for several
  // wrapped lines.
  const RECT rc{0, 0, 70, 200};
  Canvas wrapped(80, 200, kBlack);
  wrapped.ctx->DrawText(rc, text, 0xFFFFFFFF, Font(14), DT_WORDBREAK);
  wrapped.Done();
  Canvas single(80, 200, kBlack);
  single.ctx->DrawText(rc, text, 0xFFFFFFFF, Font(14), DT_WORDBREAK | DT_SINGLELINE);
  single.Done();
  // One line's height in the same 14 px font. Wrapped text must exceed two of them, while
  // DT_SINGLELINE overrides DT_WORDBREAK and stays within one.
  const int lineHeight = QFontMetrics(QtRenderContext::MakeFont(Font(14))).height();
  EXPECT_GT(wrapped.Ink().height(), 2 * lineHeight);
  EXPECT_LE(single.Ink().height(), lineHeight);
}

TEST(QtRenderContextTest, EndEllipsisReplacesWhatDoesNotFit) {
  // Capital Ws are full height to their right edge; an ellipsis is only dots on the baseline.
  const std::string text(40, 'W');
  const RECT rc{0, 0, 90, 30};
  Canvas cut(100, 30, kBlack);
  cut.ctx->DrawText(rc, text, 0xFFFFFFFF, Font(16), DT_SINGLELINE);
  cut.Done();
  Canvas elided(100, 30, kBlack);
  elided.ctx->DrawText(rc, text, 0xFFFFFFFF, Font(16), DT_SINGLELINE | DT_END_ELLIPSIS);
  elided.Done();
  const QRect fullInk = cut.Ink();
  ASSERT_FALSE(fullInk.isEmpty());
  // The last 6 ink columns hold full-height W strokes when clipped and baseline dots when elided,
  // so the elided tail must be under half as tall.
  const QRect cutTail = cut.Ink(QRect(fullInk.right() - 5, 0, 6, 30));
  const QRect elidedTail = elided.Ink(QRect(elided.Ink().right() - 5, 0, 6, 30));
  ASSERT_FALSE(elidedTail.isEmpty());
  EXPECT_LT(elidedTail.height() * 2, cutTail.height());
  // The rectangle's right edge 90 is exclusive, so 89 is the last column the ellipsis may reach.
  EXPECT_LE(elided.Ink().right(), 89);
}

TEST(QtRenderContextTest, MeasureTextGrowsWithTextAndLines) {
  Canvas c(10, 10, kBlack);
  const SIZE one = c.ctx->MeasureText("ab", Font(14));
  const SIZE longer = c.ctx->MeasureText("abababab", Font(14));
  const SIZE twoLines = c.ctx->MeasureText("ab\nab", Font(14));
  const SIZE bigger = c.ctx->MeasureText("ab", Font(28));
  EXPECT_GT(one.cx, 0);
  // Eight characters against two must measure more than three times as wide, a margin below the
  // nominal four.
  EXPECT_GT(longer.cx, one.cx * 3);
  // A two-line measure is as wide as its widest line and taller than one line.
  EXPECT_EQ(twoLines.cx, one.cx);
  EXPECT_GT(twoLines.cy, one.cy);
  EXPECT_GT(bigger.cy, one.cy);
  EXPECT_EQ(c.ctx->MeasureText("", Font(14)).cx, 0);
}

TEST(QtRenderContextTest, ClipsNestAndUnwind) {
  Canvas c(60, 60, kWhite);
  c.ctx->PushClip(RECT{0, 0, 30, 30});
  c.ctx->FillRect(RECT{0, 0, 60, 60}, 0xFFFF0000);
  c.ctx->PushClip(RECT{20, 20, 60, 60});  // intersects with the outer clip
  // Green lands only in 20..30 by 20..30, the overlap of both clips; red covers the rest of 0..30.
  c.ctx->FillRect(RECT{0, 0, 60, 60}, 0xFF00FF00);
  c.ctx->PopClip();
  c.ctx->PopClip();
  c.ctx->PopClip();  // one too many: ignored
  // With every clip popped, nothing limits the fill, so blue reaches 55,55. Point 40,40 was
  // outside both clipped fills and stays white.
  c.ctx->FillRect(RECT{50, 50, 60, 60}, 0xFF0000FF);
  c.ctx->PushClip(RECT{0, 0, 5, 5});  // left open: the context ends it
  QImage& img = c.Done();
  EXPECT_EQ(img.pixel(5, 5), 0xFFFF0000u);
  EXPECT_EQ(img.pixel(25, 25), 0xFF00FF00u);
  EXPECT_EQ(img.pixel(40, 40), kWhite);
  EXPECT_EQ(img.pixel(55, 55), 0xFF0000FFu);
}

TEST(QtRenderContextTest, DrawsImagesScaledWithAlphaAndReportsMissingOnes) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath("red.png");
  QImage red(4, 4, QImage::Format_ARGB32);
  red.fill(0xFFFF0000);
  ASSERT_TRUE(red.save(path));

  Canvas c(60, 20, kWhite);
  // The 4x4 image is scaled up to 20x20. The third argument is the opacity: 255 is opaque and 128
  // about half.
  EXPECT_TRUE(c.ctx->DrawImage(RECT{0, 0, 20, 20}, path.toStdString(), 255));
  EXPECT_TRUE(c.ctx->DrawImage(RECT{20, 0, 40, 20}, path.toStdString(), 128));
  // A missing file returns false and leaves its area white.
  EXPECT_FALSE(c.ctx->DrawImage(RECT{40, 0, 60, 20}, dir.filePath("none.png").toStdString(), 255));
  QImage& img = c.Done();
  EXPECT_EQ(img.pixel(10, 10), 0xFFFF0000u);
  // Red at about half opacity over white: red stays 255 and green falls to about 127.
  const QColor half(img.pixel(30, 10));
  EXPECT_EQ(half.red(), 255);
  EXPECT_GT(half.green(), 100);
  EXPECT_LT(half.green(), 155);
  EXPECT_EQ(img.pixel(50, 10), kWhite);
}

// A window built from a layout file, for the offscreen renderer.
namespace {

// Supplies WindowImplBase with the layout file to build from and with its own window class name.
class LayoutWindow : public WindowImplBase {
 public:
  explicit LayoutWindow(std::string file) : m_file(std::move(file)) {}
  std::string GetWindowClassName() const override { return "QtHostLayoutWindow"; }

 protected:
  std::string GetSkinFile() const override { return m_file; }

 private:
  std::string m_file;
};

std::string WriteFile(const QTemporaryDir& dir, const char* name, const std::string& text) {
  const std::string path = dir.filePath(name).toStdString();
  // The temporary stream flushes and closes at the end of this statement, so the file is complete
  // before its path is returned.
  std::ofstream(path) << text;
  return path;
}

}  // namespace

using OffscreenRenderTest = QtHostTest;

TEST_F(OffscreenRenderTest, RendersALaidOutWindowToPng) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // A 200x120 window with a dark container, a blue 30-pixel top bar, and a yellow block at 20..80
  // by 60..100.
  const std::string layout = WriteFile(dir, "layout.xml", R"(<?xml version="1.0" encoding="utf-8"?>
<Window size="200,120" caption="0,0,0,30">
  <Container bkcolor="#FF202020">
    <Control float="true" pos="0,0,200,30" bkcolor="#FF3050A0" />
    <Control float="true" pos="20,60,80,100" bkcolor="#FFE0C040" />
  </Container>
</Window>)");
  LayoutWindow window(layout);
  // No size is passed, so the window takes its 200x120 size from the layout, which the PNG size
  // check confirms.
  ASSERT_NE(window.Create(nullptr, "offscreen", WS_POPUP, 0), nullptr);

  const std::string png = dir.filePath("window.png").toStdString();
  ASSERT_TRUE(RenderWindowToPng(&window, png));
  QImage image(QString::fromStdString(png));
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.size(), QSize(200, 120));
  // Probes in the top bar, in the container alone, and in the yellow block.
  EXPECT_EQ(image.pixel(100, 10), 0xFF3050A0u);
  EXPECT_EQ(image.pixel(150, 80), 0xFF202020u);
  EXPECT_EQ(image.pixel(50, 80), 0xFFE0C040u);
}

TEST_F(OffscreenRenderTest, NothingToRenderIsAFailure) {
  QTemporaryDir dir;
  korvalen_qt_test::RecordingWindow sizeless;
  // A window never created has nothing to render: the image is null and the PNG write fails.
  EXPECT_TRUE(RenderWindowToImage(&sizeless).isNull());  // never created
  EXPECT_FALSE(RenderWindowToPng(&sizeless, dir.filePath("none.png").toStdString()));
  EXPECT_TRUE(RenderWindowToImage(nullptr).isNull());

  korvalen_qt_test::RecordingWindow window;
  ASSERT_NE(window.Create(nullptr, "plain", WS_POPUP, 0, 0, 0, 64, 32), nullptr);
  // An unwritable target is reported, not ignored.
  EXPECT_FALSE(RenderWindowToPng(&window, "/nonexistent-dir/x.png"));
  const QImage image = RenderWindowToImage(&window);
  ASSERT_EQ(image.size(), QSize(64, 32));
  // The image is what the window paints, read back at its 64x32 size.
  EXPECT_EQ(image.pixel(20, 20), korvalen_qt_test::RecordingWindow::kMark);
  EXPECT_EQ(image.pixel(50, 20), korvalen_qt_test::RecordingWindow::kBackground);
}
