#pragma once
// Helpers the standard controls share: state bits, the default dark palette, DPI scaling,
// image attributes, alignment words, UTF-8 editing and a small markup text painter.

#include <cstdint>
#include <string>
#include <string_view>

#include "uilib/core/UIControl.h"
#include "uilib/core/UIRender.h"

namespace DuiLib {

class CPaintManagerUI;

// Interaction state of button-like controls.
constexpr UINT UISTATE_FOCUSED = 0x01;
constexpr UINT UISTATE_SELECTED = 0x02;
constexpr UINT UISTATE_DISABLED = 0x04;
constexpr UINT UISTATE_HOT = 0x08;
constexpr UINT UISTATE_PUSHED = 0x10;
constexpr UINT UISTATE_CAPTURED = 0x40;

// Colours used when a layout gives none: a flat dark look.
namespace theme {
constexpr ARGB kText = 0xFFE6E8EC;
constexpr ARGB kTextDisabled = 0xFF6B6F78;
constexpr ARGB kSurface = 0xFF2A2C33;
constexpr ARGB kSurfaceHot = 0xFF343742;
constexpr ARGB kSurfacePushed = 0xFF202228;
constexpr ARGB kSurfaceDisabled = 0xFF24262B;
constexpr ARGB kField = 0xFF1B1C21;
constexpr ARGB kBorder = 0xFF3A3D46;
constexpr ARGB kAccent = 0xFF3D8BFD;
constexpr ARGB kAccentHot = 0xFF5A9DFF;
constexpr ARGB kTrack = 0xFF3A3D46;
constexpr ARGB kPopup = 0xFF23252B;
constexpr int kRadius = 4;
}  // namespace theme

int ScaleDpi(const CPaintManagerUI* manager, int value);
RECT ScaleDpi(const CPaintManagerUI* manager, RECT rc);
SIZE ScaleDpi(const CPaintManagerUI* manager, SIZE sz);

// Draws an image attribute ("a.png" or "file='a.png' dest='l,t,r,b' fade='128'") inside rc.
// Only a file that exists is drawn; returns false when nothing was drawn.
bool DrawImageAttr(IRenderContext& ctx, const CPaintManagerUI* manager, const RECT& rc,
                   std::string_view image);
// The resolved path of an image attribute when that file exists, else empty.
std::string ExistingImagePath(const CPaintManagerUI* manager, std::string_view image);

// "left"/"center"/"right" into the horizontal bits of a DrawText style.
UINT ApplyHorizontalAlign(UINT style, std::string_view value);
// "top"/"vcenter"/"center"/"bottom" into the vertical bits.
UINT ApplyVerticalAlign(UINT style, std::string_view value);

// UTF-8 helpers: counts and cuts by code point, never inside a sequence.
size_t Utf8Length(std::string_view text);
std::string Utf8Truncate(std::string_view text, size_t maxChars);
void Utf8PopBack(std::string& text);
void AppendUtf8(std::string& text, uint32_t codePoint);

// Paints text with the small markup labels use when showhtml is on: <b>, <i>, <u>,
// <c #RRGGBB> (colour), <f N> (font id), <n> or <br> (line break), &lt; &gt; &amp; &quot;.
// Unknown tags are dropped; unbalanced closing tags are ignored.
void DrawHtmlText(IRenderContext& ctx, CPaintManagerUI* manager, const RECT& rc,
                  std::string_view text, ARGB color, int fontId, UINT style);
// The plain text of such markup.
std::string StripHtml(std::string_view text);

// Mixes two colours; t = 0 gives a, 255 gives b.
ARGB BlendColor(ARGB a, ARGB b, int t);

}  // namespace DuiLib
