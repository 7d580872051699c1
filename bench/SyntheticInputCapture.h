#pragma once
// An input capture for the responsiveness harness where no X server is at hand: a worker thread
// reports 1000 pointer moves a second plus a button click and a key stroke now and then, posted
// to the UI thread through the same delivery the real backends use. The real backends report no
// moves at all; posting every one of them here bounds what delivery could cost the UI thread.

#include <atomic>
#include <thread>

#include "platform/IInputCapture.h"
#include "platform/linux/CaptureDelivery.h"

namespace korvalen {

class SyntheticInputCapture : public IInputCapture {
 public:
  // `strokeEveryMs`: the period of the clicks and of the key strokes (each a press and a
  // release), offset by half of it from each other.
  SyntheticInputCapture(UiPoster poster, int movesPerSecond, int strokeEveryMs);
  ~SyntheticInputCapture() override;
  SyntheticInputCapture(const SyntheticInputCapture&) = delete;
  SyntheticInputCapture& operator=(const SyntheticInputCapture&) = delete;

  bool Start(HookMode mode, IInputSink* sink) override;
  void Stop() override;
  HookMode ActiveMode() const override { return mode_.load(); }
  CaptureStatus Status() const override;

  // Events posted so far (moves, and presses and releases).
  uint64_t PostedMoves() const { return moves_.load(); }
  uint64_t PostedStrokes() const { return strokes_.load(); }

 private:
  void Run();

  const int movesPerSecond_;
  const int strokeEveryMs_;
  CaptureDelivery delivery_;
  std::atomic<HookMode> mode_{HookMode::None};
  std::atomic<uint64_t> moves_{0};
  std::atomic<uint64_t> strokes_{0};
  std::atomic<bool> quit_{false};
  std::thread worker_;
};

}  // namespace korvalen
