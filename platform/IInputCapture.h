#pragma once
// System-wide keyboard and mouse input for recording macros and for capturing one key in the key
// assignment panel. The Linux backends (XInput2, evdev, the program's own window) implement it;
// tests use a recording double that injects event streams.

#include <cstdint>
#include <string>

#include "common/InputEvents.h"

namespace korvalen {

// Bit values of the active mode; the mode names which handler the events go to.
enum class HookMode : int {
  None = 0,
  KeyCapture = 1,      // the key panel's capture edit: one key, keyboard grabbed meanwhile
  HitKey = 2,          // unused by the program
  RecordAppend = 4,    // recording: append
  RecordBefore = 8,    // recording: insert before the selected row
  RecordAfter = 16,    // recording: insert after the selected row
  RecordReplace = 32,  // recording: replace the selected event
};

// The four modes that record into the macro editor.
inline bool IsRecordingMode(HookMode mode) {
  return mode == HookMode::RecordAppend || mode == HookMode::RecordBefore ||
         mode == HookMode::RecordAfter || mode == HookMode::RecordReplace;
}

enum class CaptureSource {
  None,       // nothing can capture (no session, nothing readable)
  XInput2,    // X11 raw events, no privileges needed
  Evdev,      // the event nodes, where the user may read them
  OwnWindow,  // only while the program's window has the focus
};

struct CaptureStatus {
  CaptureSource source = CaptureSource::None;
  bool systemWide = false;
  // One line for the panel when input is not captured system-wide: why, and what enables it.
  // Empty when systemWide.
  std::string limitation;
};

// Receives the captured input. Called on the UI thread only, one event at a time, in order.
class IInputSink {
 public:
  virtual ~IInputSink() = default;
  virtual void OnKeyInput(const KeyInputEvent& event) = 0;
  virtual void OnMouseInput(const MouseInputEvent& event) = 0;
  // The capture ended without Stop (device removed, X connection lost, grab refused ...); every
  // grab is already released. The sink should leave its recording or capture state.
  virtual void OnCaptureLost(const std::string& reason) = 0;
};

class IInputCapture {
 public:
  virtual ~IInputCapture() = default;
  // Starts reporting to `sink` in `mode`, replacing any capture in force (its grab released
  // first). KeyCapture grabs the keyboard until Stop or the next Start; recording modes observe
  // without grabbing, so other programs and the lock keys keep working. False when nothing could
  // be started; the reason goes to the debug log and Status().limitation.
  virtual bool Start(HookMode mode, IInputSink* sink) = 0;
  // Stops reporting and releases every grab. Safe to call at any time, also twice.
  virtual void Stop() = 0;
  virtual HookMode ActiveMode() const = 0;
  virtual CaptureStatus Status() const = 0;
};

}  // namespace korvalen
