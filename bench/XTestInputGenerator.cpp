#include "bench/XTestInputGenerator.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <utility>

namespace korvalen {

XTestInputGenerator::XTestInputGenerator(std::string display, int movesPerSecond, int strokeEveryMs,
                                         Area area)
    : displayName_(std::move(display)),
      movesPerSecond_(std::max(1, movesPerSecond)),
      strokeEveryMs_(std::max(2, strokeEveryMs)),
      area_(area) {}

XTestInputGenerator::~XTestInputGenerator() {
  Stop();
}

bool XTestInputGenerator::Start(std::string* error) {
  Display* display = XOpenDisplay(displayName_.empty() ? nullptr : displayName_.c_str());
  if (!display) {
    *error = "cannot open the X display";
    return false;
  }
  int event = 0, errorBase = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(display, &event, &errorBase, &major, &minor)) {
    XCloseDisplay(display);
    *error = "the X server has no XTEST";
    return false;
  }
  quit_ = false;
  worker_ = std::thread([this, display] { Run(display); });
  return true;
}

void XTestInputGenerator::Stop() {
  quit_ = true;
  if (worker_.joinable()) worker_.join();
}

void XTestInputGenerator::Run(void* opaque) {
  using Clock = std::chrono::steady_clock;
  auto* display = static_cast<Display*>(opaque);
  const int screen = DefaultScreen(display);
  const KeyCode key = XKeysymToKeycode(display, XK_a);
  constexpr unsigned kRightButton = 3;  // the right button on the root window opens nothing
  const auto period = std::chrono::nanoseconds(1'000'000'000 / movesPerSecond_);
  const auto stroke = std::chrono::milliseconds(strokeEveryMs_);
  auto next = Clock::now();
  auto nextClick = next + stroke;
  auto nextKey = next + stroke + stroke / 2;
  int step = 0;
  const int span = std::max(2, area_.size);
  while (!quit_.load()) {
    std::this_thread::sleep_until(next);
    next += period;
    // Around the square's edge, one pixel a move, as a steadily moved mouse does.
    step = (step + 1) % (4 * span);
    const int side = step / span, along = step % span;
    const int x = area_.left + (side == 0   ? along
                                : side == 1 ? span
                                : side == 2 ? span - along
                                            : 0);
    const int y = area_.top + (side == 0 ? 0 : side == 1 ? along : side == 2 ? span : span - along);
    XTestFakeMotionEvent(display, screen, x, y, CurrentTime);
    ++moves_;
    const auto now = Clock::now();
    if (now >= nextClick) {
      nextClick += stroke;
      XTestFakeButtonEvent(display, kRightButton, True, CurrentTime);
      XTestFakeButtonEvent(display, kRightButton, False, CurrentTime);
      strokes_ += 2;
    }
    if (now >= nextKey && key != 0) {
      nextKey += stroke;
      XTestFakeKeyEvent(display, key, True, CurrentTime);
      XTestFakeKeyEvent(display, key, False, CurrentTime);
      strokes_ += 2;
    }
    XFlush(display);
  }
  XCloseDisplay(display);
}

}  // namespace korvalen
