#pragma once
// One key capture for the key assignment panel's capture edit: started when the edit gains the
// focus, stopped when it loses it, when the page or the device changes, when the window hides,
// and when the capture itself ends (a grab refused, the input source gone).

#include <functional>
#include <string>

#include "platform/IInputCapture.h"

namespace korvalen {

class KeyCaptureSession : public IInputSink {
 public:
  using KeyHandler = std::function<void(const KeyInputEvent&)>;

  ~KeyCaptureSession() override;

  // The system's input capture; null when there is none. A running capture is stopped first.
  void SetCapture(IInputCapture* capture);
  IInputCapture* Capture() const { return m_capture; }
  // Key events go to `handler` until Stop. False when nothing can capture or the capture could
  // not start.
  bool Start(KeyHandler handler);
  // Ends this session's capture; a capture someone else started since (recording) is left alone.
  void Stop();
  bool IsActive() const { return m_active; }

  void OnKeyInput(const KeyInputEvent& event) override;
  void OnMouseInput(const MouseInputEvent& event) override;
  void OnCaptureLost(const std::string& reason) override;

 private:
  IInputCapture* m_capture = nullptr;
  KeyHandler m_handler;
  bool m_active = false;
};

}  // namespace korvalen
