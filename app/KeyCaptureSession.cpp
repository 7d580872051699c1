/*
 * Runs one key capture through an IInputCapture and passes key events to a handler until the
 * session is stopped or the capture is lost. Start and SetCapture stop any running session first,
 * and the destructor stops it too, so a session ends its own capture before it is replaced or
 * destroyed.
 */
#include "app/KeyCaptureSession.h"

#include <utility>

#include "common/DebugLog.h"

namespace korvalen {

KeyCaptureSession::~KeyCaptureSession() {
  Stop();
}

void KeyCaptureSession::SetCapture(IInputCapture* capture) {
  Stop();
  m_capture = capture;
}

bool KeyCaptureSession::Start(KeyHandler handler) {
  Stop();
  if (!m_capture) {
    DebugLog("key capture: no input capture available");
    return false;
  }
  m_handler = std::move(handler);
  // The session is its own sink, so key events return through OnKeyInput.
  m_active = m_capture->Start(HookMode::KeyCapture, this);
  if (!m_active) {
    DebugLog("key capture not started: %s", m_capture->Status().limitation.c_str());
    // On failure the handler is dropped, leaving the session inactive with no handler.
    m_handler = nullptr;
  }
  return m_active;
}

void KeyCaptureSession::Stop() {
  if (!m_active) return;
  // m_active is cleared first, so a Stop called from inside the handler, or a second Stop, returns
  // at once.
  m_active = false;
  m_handler = nullptr;
  if (m_capture && m_capture->ActiveMode() == HookMode::KeyCapture) m_capture->Stop();
}

void KeyCaptureSession::OnKeyInput(const KeyInputEvent& event) {
  // The handler may stop the session; it runs from a copy.
  if (m_active && m_handler) {
    KeyHandler handler = m_handler;
    handler(event);
  }
}

void KeyCaptureSession::OnMouseInput(const MouseInputEvent&) {}

void KeyCaptureSession::OnCaptureLost(const std::string& reason) {
  DebugLog("key capture ended: %s", reason.c_str());
  // The capture has already ended, so the source is not stopped again; a later Stop returns
  // immediately.
  m_active = false;
  m_handler = nullptr;
}

}  // namespace korvalen
