#pragma once
// Recording live input into the macro being edited: the key and mouse button handlers of the four
// placements (append, insert before or after the selected row, replace the selected event), their
// repeat suppression, the three timing modes and the event limit. Time comes from a tick source
// the owner supplies, so the delays can be driven by tests.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "common/InputEvents.h"
#include "macro/MacroEditList.h"

namespace korvalen {

enum class MacroPlacement { Append = 0, Before = 1, After = 2, Replace = 3 };

enum class RecordTiming {
  RecordTime = 1,    // the real time between events
  ConstantTime = 2,  // the fixed delay
  IgnoreTime = 3,    // no delay
};

// A screen rectangle, right and bottom excluded.
struct MacroScreenRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  bool Contains(int32_t x, int32_t y) const {
    return x >= left && x < right && y >= top && y < bottom;
  }
};

enum class RecordResult {
  Dropped,      // repeat, unknown key or button, stop button, or no selected row
  Added,        // a new row
  Placeholder,  // the list is full: an empty row was added at the end
  Replaced,     // the selected row took the new key or button
};

struct RecordOutcome {
  RecordResult result = RecordResult::Dropped;
  int row = -1;         // the new or changed row
  int delayedRow = -1;  // the row that took the measured delay
  std::string nameId;   // the key's or button's name id
};

class CMacroRecorder {
 public:
  using TickSource = std::function<uint32_t()>;  // milliseconds, wrapping

  explicit CMacroRecorder(TickSource ticks);

  // Starts a recording: the timing, and the time the first delay is measured from.
  void Begin(RecordTiming timing);
  RecordTiming Timing() const { return m_timing; }
  uint16_t FixedDelay() const { return m_fixedDelay; }
  void SetFixedDelay(uint16_t delay) { m_fixedDelay = delay; }
  // Where the stop button is on the screen; a left click inside it is not recorded.
  void SetStopButtonRect(std::optional<MacroScreenRect> rect) { m_stopRect = rect; }

  RecordOutcome RecordKey(MacroPlacement placement, const KeyInputEvent& input,
                          CMacroEditList& list);
  RecordOutcome RecordMouse(MacroPlacement placement, const MouseInputEvent& input,
                            CMacroEditList& list);

 private:
  struct KeyMemo {
    uint32_t scanCode = 0;
    bool extended = false;
    bool operator==(const KeyMemo&) const = default;
  };
  RecordOutcome Place(MacroPlacement placement, MacroEvent event, std::string nameId,
                      CMacroEditList& list);

  TickSource m_ticks;
  RecordTiming m_timing = RecordTiming::RecordTime;
  uint32_t m_lastTick = 0;
  uint16_t m_fixedDelay = 50;
  std::optional<MacroScreenRect> m_stopRect;
  // Each handler remembers its own last key or mouse message for the life of the recorder.
  std::array<KeyMemo, 4> m_keyMemo{};
  std::array<uint32_t, 4> m_mouseMemo{};
};

}  // namespace korvalen
