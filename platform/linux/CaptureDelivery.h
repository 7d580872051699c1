#pragma once
// Hands events read on a capture's worker thread to the sink on the UI thread. Every Start and
// Stop opens a new generation; a posted event carries the generation it was read in and is
// dropped when that is no longer current, so after Stop nothing reaches the old sink.

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "platform/IInputCapture.h"

namespace korvalen {

// Runs a task on the UI thread (the UI host's PostToUi).
using UiPoster = std::function<void(std::function<void()>)>;

class CaptureDelivery {
 public:
  explicit CaptureDelivery(UiPoster poster);
  ~CaptureDelivery();
  CaptureDelivery(const CaptureDelivery&) = delete;
  CaptureDelivery& operator=(const CaptureDelivery&) = delete;

  // UI thread. Starts a generation for `sink` and returns its number.
  uint64_t Begin(IInputSink* sink);
  // UI thread. Ends the generation in force: nothing posted so far reaches a sink.
  void End();
  // Any thread.
  uint64_t Current() const { return state_->generation.load(); }
  void PostKey(uint64_t generation, const KeyInputEvent& event);
  void PostMouse(uint64_t generation, const MouseInputEvent& event);
  // The sink of `generation` hears of the loss once; `onUi` runs first on the UI thread (the
  // capture clears its mode there) when the generation is still current.
  void PostLoss(uint64_t generation, std::string reason, std::function<void()> onUi);

 private:
  struct State {
    std::atomic<uint64_t> generation{0};
    IInputSink* sink = nullptr;  // UI thread only
  };
  void Post(uint64_t generation, std::function<void(IInputSink&)> call,
            std::function<void()> before = {});

  UiPoster poster_;
  std::shared_ptr<State> state_;
};

}  // namespace korvalen
