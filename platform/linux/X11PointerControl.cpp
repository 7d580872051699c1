// The X server's pointer acceleration, apart from the rest: Xlib's macros must not meet the
// program's own names.

// Our header first: after Xlib its macros would replace names in it.
#include "platform/linux/DesktopMouseSettings.h"
// clang-format off
#include <X11/Xlib.h>
// clang-format on

namespace korvalen {

bool X11DisplayOpens() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  XCloseDisplay(display);
  return true;
}

PointerAccelerationSetter X11AccelerationSetter() {
  return [](int numerator, int denominator) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    XChangePointerControl(display, True, False, numerator, denominator, 0);
    XFlush(display);
    XCloseDisplay(display);
    return true;
  };
}

}  // namespace korvalen
