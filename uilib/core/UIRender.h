#pragma once
// Drawing surface the controls paint on. The Qt host implements it with QPainter (on screen and
// offscreen to an image); the headless host records the calls so tests can see what was drawn.

#include <string>

#include "uilib/core/UIBase.h"

namespace DuiLib {

struct TFontInfo {
  std::string sFontName;
  int iSize = 14;  // pixel size at the window's DPI
  bool bBold = false;
  bool bUnderline = false;
  bool bItalic = false;
};

// Text alignment flags (DrawText style).
constexpr UINT DT_LEFT = 0x0000;
constexpr UINT DT_CENTER = 0x0001;
constexpr UINT DT_RIGHT = 0x0002;
constexpr UINT DT_VCENTER = 0x0004;
constexpr UINT DT_BOTTOM = 0x0008;
constexpr UINT DT_WORDBREAK = 0x0010;
constexpr UINT DT_SINGLELINE = 0x0020;
constexpr UINT DT_END_ELLIPSIS = 0x8000;

// A lit key of a lighting preview: a rounded tile, a rounded cap inset inside it and a caption
// over both.
struct CapTile {
  RECT rc{};
  int radius = 0;
  ARGB outer = 0;
  int inset = 0;
  int innerRadius = 0;
  ARGB inner = 0;
  std::string text;  // may be empty
  RECT textRc{};
  ARGB textColor = 0;
  TFontInfo font;
  UINT textStyle = 0;
};

class IRenderContext {
 public:
  virtual ~IRenderContext() = default;
  virtual void FillRect(const RECT& rc, ARGB color) = 0;
  // Linear gradient from c1 to c2, top to bottom when vertical, else left to right.
  virtual void FillGradient(const RECT& rc, ARGB c1, ARGB c2, bool vertical) = 0;
  virtual void FillRoundRect(const RECT& rc, int radius, ARGB color) = 0;
  virtual void DrawRect(const RECT& rc, int width, ARGB color, int radius) = 0;
  virtual void DrawLine(POINT from, POINT to, int width, ARGB color) = 0;
  virtual void FillEllipse(const RECT& rc, ARGB color) = 0;
  virtual void DrawEllipse(const RECT& rc, int width, ARGB color) = 0;
  virtual void DrawArc(const RECT& rc, int width, ARGB color, double startDeg, double spanDeg) = 0;
  virtual void DrawText(const RECT& rc, const std::string& text, ARGB color, const TFontInfo& font,
                        UINT style) = 0;
  // Draws an image file (path already resolved); returns false when it cannot be loaded.
  virtual bool DrawImage(const RECT& rc, const std::string& path, int alpha) = 0;
  virtual SIZE MeasureText(const std::string& text, const TFontInfo& font) = 0;
  virtual void PushClip(const RECT& rc) = 0;
  virtual void PopClip() = 0;
  // The parts one after the other; a context that can compose the tile and blit it once does
  // (a preview repaints a hundred of them at every frame).
  virtual void DrawCapTile(const CapTile& tile) {
    FillRoundRect(tile.rc, tile.radius, tile.outer);
    RECT cap{tile.rc.left + tile.inset, tile.rc.top + tile.inset, tile.rc.right - tile.inset,
             tile.rc.bottom - tile.inset};
    if (cap.right > cap.left && cap.bottom > cap.top)
      FillRoundRect(cap, tile.innerRadius, tile.inner);
    if (!tile.text.empty())
      DrawText(tile.textRc, tile.text, tile.textColor, tile.font, tile.textStyle);
  }
};

}  // namespace DuiLib
