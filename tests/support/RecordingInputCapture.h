#pragma once
// A stand-in for the system's input capture: records Start and Stop, lets a test feed key and
// mouse streams and a capture loss to the sink the code under test gave, and tracks the
// keyboard grab the way the real backends hold it (KeyCapture only, released by Stop, by the
// next Start and by a loss).

#include <string>
#include <vector>

#include "platform/IInputCapture.h"

namespace korvalen::testing {

class RecordingInputCapture : public IInputCapture {
 public:
  struct Call {
    bool start;  // false for Stop
    HookMode mode;
  };

  bool Start(HookMode mode, IInputSink* sink) override {
    calls.push_back({true, mode});
    grabbed_ = false;
    if (!startSucceeds || sink == nullptr) {
      mode_ = HookMode::None;
      sink_ = nullptr;
      return false;
    }
    mode_ = mode;
    sink_ = sink;
    grabbed_ = mode == HookMode::KeyCapture;
    return true;
  }

  void Stop() override {
    calls.push_back({false, HookMode::None});
    mode_ = HookMode::None;
    sink_ = nullptr;
    grabbed_ = false;
  }

  HookMode ActiveMode() const override { return mode_; }
  CaptureStatus Status() const override { return status; }

  // Feeding: each reaches the sink only while a capture is in force, as with the real backends.
  bool Key(uint32_t message, uint32_t scanCode, bool extended = false, uint32_t vk = 0) {
    if (!sink_) return false;
    sink_->OnKeyInput({message, vk, scanCode, extended});
    return true;
  }
  // A press and its release.
  bool Tap(uint32_t scanCode, bool extended = false, uint32_t vk = 0) {
    return Key(kWmKeyDown, scanCode, extended, vk) && Key(kWmKeyUp, scanCode, extended, vk);
  }
  bool Mouse(uint32_t message, int32_t x = 0, int32_t y = 0, uint32_t xButton = 0) {
    if (!sink_ || mode_ == HookMode::KeyCapture) return false;
    sink_->OnMouseInput({message, x, y, xButton << 16});
    return true;
  }
  // The capture ends without Stop; the grab is gone before the sink hears of it.
  void Lose(const std::string& reason) {
    IInputSink* sink = sink_;
    mode_ = HookMode::None;
    sink_ = nullptr;
    grabbed_ = false;
    if (sink) sink->OnCaptureLost(reason);
  }

  bool Grabbed() const { return grabbed_; }
  IInputSink* Sink() const { return sink_; }
  int StartCount() const {
    int n = 0;
    for (const Call& c : calls) n += c.start ? 1 : 0;
    return n;
  }

  std::vector<Call> calls;
  bool startSucceeds = true;
  CaptureStatus status{CaptureSource::XInput2, true, {}};

 private:
  HookMode mode_ = HookMode::None;
  IInputSink* sink_ = nullptr;
  bool grabbed_ = false;
};

}  // namespace korvalen::testing
