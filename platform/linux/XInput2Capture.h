#pragma once
// Input capture in an X11 session: raw XInput2 events of all master devices on the root window,
// which need no privileges and leave every other program's input alone. Key capture grabs the
// keyboard on a connection of its own until Stop, the next Start, or the end of the connection;
// the lock keys keep working under the grab because the server still applies them.

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

#include "platform/IInputCapture.h"
#include "platform/linux/CaptureDelivery.h"
#include "platform/linux/KeyMessageTracker.h"
#include "platform/linux/LinuxScanCodes.h"

typedef struct _XDisplay Display;

namespace korvalen {

class XInput2Capture : public IInputCapture {
 public:
  // `display` as for XOpenDisplay; empty takes $DISPLAY.
  explicit XInput2Capture(UiPoster poster, std::string display = {});
  ~XInput2Capture() override;
  XInput2Capture(const XInput2Capture&) = delete;
  XInput2Capture& operator=(const XInput2Capture&) = delete;

  bool Start(HookMode mode, IInputSink* sink) override;
  void Stop() override;
  HookMode ActiveMode() const override { return mode_.load(); }
  CaptureStatus Status() const override;

  // Whether `display` (empty: $DISPLAY) can be opened and has XInput 2.2.
  static bool Available(const std::string& display = {});

 private:
  bool Open();  // with mutex_ held
  void Close();
  void Release();
  // One pass of the worker: waits for events or a wake-up, then handles what came.
  void Step();
  void HandlePending();
  void Lose(const std::string& reason);
  void Wake();
  static void OnConnectionLost(Display* display, void* self);

  const std::string displayName_;
  CaptureDelivery delivery_;
  std::atomic<HookMode> mode_{HookMode::None};

  mutable std::mutex mutex_;  // everything below; every call on display_ holds it
  Display* display_ = nullptr;
  unsigned long root_ = 0;
  int xiOpcode_ = 0;
  bool grabbed_ = false;
  bool broken_ = false;  // the connection is gone; no call on display_ any more
  KeyMessageTracker keys_;
  std::string limitation_;

  int wakeFd_ = -1;
  std::atomic<bool> quit_{false};
  std::thread worker_;
};

}  // namespace korvalen
