#pragma once
// The capture engine's command entry: SendCommand(9963, kind, value) sets the window that
// receives the spectrum (kind 0), starts capture (1) or stops it (2). The capture runs on its
// own thread; each block's spectrum goes to the window as a copy-data message, and the capture
// thread waits until the window handled it, unless a stop is under way.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "audio/AudioManager.h"
#include "platform/ILoopbackCapture.h"
#include "uilib/core/UIBase.h"

namespace korvalen {

class CAudioRecorImpl : private ILoopbackCaptureEvents {
 public:
  static constexpr int kCommandCode = 9963;
  enum Kind { kSetTarget = 0, kStart = 1, kStop = 2 };

  explicit CAudioRecorImpl(std::unique_ptr<ILoopbackCapture> capture);
  ~CAudioRecorImpl() override;

  // Kind 0 takes `value` as the target window (a DuiLib::HWND); other codes do nothing.
  void SendCommand(int code, int kind, intptr_t value);
  bool IsCapturing() const { return m_capture->IsRunning(); }
  // The output being recorded, empty while none.
  std::string Device() const;
  CAudioManager& Manager() { return m_manager; }

 private:
  void OnCaptureStarted(const std::string& device, int periodMs) override;
  void OnCaptureFormat(const LoopbackFormat& format) override;
  void OnCaptureData(const int16_t* samples, size_t count) override;
  void OnCaptureStopped() override;
  void Notify(uintptr_t code);

  std::unique_ptr<ILoopbackCapture> m_capture;
  CAudioManager m_manager;
  std::atomic<DuiLib::HWND> m_target{nullptr};
  std::atomic<bool> m_stopping{false};
  mutable std::mutex m_deviceMutex;
  std::string m_device;
};

}  // namespace korvalen
