#include "bench/SyntheticInputCapture.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace korvalen {

namespace {

// Far from every control of the window, as input elsewhere on the screen would be.
constexpr int32_t kOutside = 5000;
constexpr uint32_t kScanA = 0x1E;

}  // namespace

SyntheticInputCapture::SyntheticInputCapture(UiPoster poster, int movesPerSecond, int strokeEveryMs)
    : movesPerSecond_(std::max(1, movesPerSecond)),
      strokeEveryMs_(std::max(2, strokeEveryMs)),
      delivery_(std::move(poster)) {
  worker_ = std::thread([this] { Run(); });
}

SyntheticInputCapture::~SyntheticInputCapture() {
  quit_ = true;
  worker_.join();
}

bool SyntheticInputCapture::Start(HookMode mode, IInputSink* sink) {
  delivery_.Begin(sink);
  mode_ = mode;
  return true;
}

void SyntheticInputCapture::Stop() {
  mode_ = HookMode::None;
  delivery_.End();
}

CaptureStatus SyntheticInputCapture::Status() const {
  // Stands in for a system-wide backend: the panel shows no limitation.
  return {CaptureSource::None, true, {}};
}

void SyntheticInputCapture::Run() {
  using Clock = std::chrono::steady_clock;
  const auto period = std::chrono::nanoseconds(1'000'000'000 / movesPerSecond_);
  const auto stroke = std::chrono::milliseconds(strokeEveryMs_);
  auto next = Clock::now();
  auto nextClick = next + stroke;
  auto nextKey = next + stroke + stroke / 2;
  int32_t step = 0;
  while (!quit_.load()) {
    std::this_thread::sleep_until(next);
    next += period;
    if (mode_.load() == HookMode::None) {
      // The clicks and strokes start one period after the capture does, without a backlog.
      nextClick = next + stroke;
      nextKey = next + stroke + stroke / 2;
      continue;
    }
    const uint64_t generation = delivery_.Current();
    step = (step + 1) % 200;
    MouseInputEvent move;
    move.message = kWmMouseMove;
    move.x = kOutside + step;
    move.y = kOutside + step / 2;
    delivery_.PostMouse(generation, move);
    ++moves_;
    const auto now = Clock::now();
    if (now >= nextClick) {
      nextClick += stroke;
      for (uint32_t message : {kWmRButtonDown, kWmRButtonUp}) {
        delivery_.PostMouse(generation, {message, kOutside, kOutside, 0});
        ++strokes_;
      }
    }
    if (now >= nextKey) {
      nextKey += stroke;
      for (uint32_t message : {kWmKeyDown, kWmKeyUp}) {
        delivery_.PostKey(generation, {message, 0, kScanA, false});
        ++strokes_;
      }
    }
  }
}

}  // namespace korvalen
