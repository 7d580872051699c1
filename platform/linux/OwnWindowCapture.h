#pragma once
// Input capture limited to the program's own windows, for sessions that share no system-wide
// input (Wayland without readable event nodes): an application event filter sees the key and
// button events Qt delivers to the program's windows while one of them has the focus. The
// native scan code Qt gives is the X or xkb keycode (kernel code + 8) under xcb and Wayland
// alike. Runs on the UI thread, so events reach the sink at once. Key capture keeps the keys
// (but the lock keys) from the program's own controls, as a grab would.

#include <QObject>
#include <string>

#include "platform/IInputCapture.h"
#include "platform/linux/KeyMessageTracker.h"

namespace korvalen {

class OwnWindowCapture : public QObject, public IInputCapture {
 public:
  // `limitation`: the line Status() shows, why input is not captured system-wide.
  explicit OwnWindowCapture(std::string limitation);
  ~OwnWindowCapture() override;

  bool Start(HookMode mode, IInputSink* sink) override;
  void Stop() override;
  HookMode ActiveMode() const override { return mode_; }
  CaptureStatus Status() const override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool OnKey(QEvent* event);
  void OnButton(QEvent* event);

  std::string limitation_;
  HookMode mode_ = HookMode::None;
  IInputSink* sink_ = nullptr;
  bool installed_ = false;
  KeyMessageTracker keys_;
};

}  // namespace korvalen
