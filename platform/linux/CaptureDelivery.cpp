/*
 * Begin and End both bump a shared atomic counter, and each posted task compares its captured
 * generation with that counter when it runs on the UI thread. The counter and the sink live in a
 * shared State, so tasks queued before the destructor ran can still check them afterwards.
 */
#include "platform/linux/CaptureDelivery.h"

#include <utility>

namespace korvalen {

CaptureDelivery::CaptureDelivery(UiPoster poster)
    : poster_(std::move(poster)), state_(std::make_shared<State>()) {}

CaptureDelivery::~CaptureDelivery() {
  End();
}

uint64_t CaptureDelivery::Begin(IInputSink* sink) {
  state_->sink = sink;
  // Example: Begin returns 3 and a key is posted with 3; if End has meanwhile raised the counter
  // to 4, the key is dropped.
  return ++state_->generation;
}

void CaptureDelivery::End() {
  state_->sink = nullptr;
  ++state_->generation;
}

void CaptureDelivery::Post(uint64_t generation, std::function<void(IInputSink&)> call,
                           std::function<void()> before) {
  if (!poster_) return;
  // The task holds the state, not the capture: it may run after the capture is gone.
  poster_([state = state_, generation, call = std::move(call), before = std::move(before)] {
    if (state->generation.load() != generation) return;
    if (before) before();
    if (state->sink) call(*state->sink);
  });
}

void CaptureDelivery::PostKey(uint64_t generation, const KeyInputEvent& event) {
  Post(generation, [event](IInputSink& sink) { sink.OnKeyInput(event); });
}

void CaptureDelivery::PostMouse(uint64_t generation, const MouseInputEvent& event) {
  Post(generation, [event](IInputSink& sink) { sink.OnMouseInput(event); });
}

void CaptureDelivery::PostLoss(uint64_t generation, std::string reason,
                               std::function<void()> onUi) {
  auto state = state_;
  Post(
      generation,
      [state, reason = std::move(reason)](IInputSink& sink) {
        // Clearing the sink and bumping the generation before OnCaptureLost drops every event
        // queued after the loss and any second loss report.
        state->sink = nullptr;
        ++state->generation;
        sink.OnCaptureLost(reason);
      },
      std::move(onUi));
}

}  // namespace korvalen
