#pragma once
// Paints a library window into an image without showing it: the window is laid out over its
// client size and painted through its DoPaint, as a screen refresh would.

#include <QImage>
#include <string>

#include "uilib/core/UIBase.h"

namespace DuiLib {

// The window's client area as an image (null when the window has no size).
QImage RenderWindowToImage(CWindowWnd* window);
// Saves that image as a PNG file; false when there is nothing to render or the file cannot be
// written.
bool RenderWindowToPng(CWindowWnd* window, const std::string& path);

}  // namespace DuiLib
