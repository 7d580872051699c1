#pragma once
// Input capture in an X11 session: raw XInput2 events of all master devices on the root window,
// selected only while a capture is in force; they need no privileges and leave every other
// program's input alone. Key capture grabs the keyboard on a connection of its own until Stop,
// the next Start, a focus change away from the grab window, or the end of the connection; the
// lock keys keep working under the grab because the server still applies them.

#include <atomic>
#include <functional>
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
  // The X window to hold the keyboard grab on, 0 for none. The program's own focused window
  // keeps its focus under the grab (a grab elsewhere takes the focus from it, and Qt then
  // deactivates the window); a focus change away from it, or the window going out of sight,
  // ends the capture.
  using GrabWindow = std::function<unsigned long()>;

  // `display` as for XOpenDisplay; empty takes $DISPLAY. Without `grabWindow` (or when it gives
  // 0 or a window that is not viewable) the grab is on the root window.
  explicit XInput2Capture(UiPoster poster, std::string display = {}, GrabWindow grabWindow = {});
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
  void SelectRaw(bool on);
  bool Grab();
  void EndGrabbedCapture(const std::string& reason);
  // One pass of the worker: waits for events or a wake-up, then handles what came.
  void Step();
  void HandlePending();
  void Lose(const std::string& reason);
  void Wake();
  static void OnConnectionLost(Display* display, void* self);

  const std::string displayName_;
  const GrabWindow grabWindow_;
  CaptureDelivery delivery_;
  std::atomic<HookMode> mode_{HookMode::None};

  mutable std::mutex mutex_;  // everything below; every call on display_ holds it
  Display* display_ = nullptr;
  unsigned long root_ = 0;
  int xiOpcode_ = 0;
  bool grabbed_ = false;
  bool rawSelected_ = false;
  unsigned long grabOn_ = 0;  // the window of the grab in force
  bool broken_ = false;       // the connection is gone; no call on display_ any more
  KeyMessageTracker keys_;
  std::string limitation_;

  int wakeFd_ = -1;
  std::atomic<bool> quit_{false};
  std::thread worker_;
};

}  // namespace korvalen
