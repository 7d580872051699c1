/*
 * Turns captured keyboard and mouse input into macro events and puts them into an edit list. Begin
 * sets the timing mode and the tick baseline and should come before any recording. RecordKey and
 * RecordMouse drop repeats separately for each placement, map the input to an event through the
 * key or mouse table, and hand it to Place. Place inserts the event, or replaces the selected
 * row's key, and gives the time measured since the previous recorded event to the row before the
 * new one.
 */
#include "macro/MacroRecorder.h"

#include "keys/KeyCodeTable.h"
#include "macro/MacroLimits.h"
#include "macro/MouseEventTable.h"

namespace korvalen {

CMacroRecorder::CMacroRecorder(TickSource ticks) : m_ticks(std::move(ticks)) {}

void CMacroRecorder::Begin(RecordTiming timing) {
  m_timing = timing;
  // Without a tick source the baseline is 0, and every later reading is 0 too.
  m_lastTick = m_ticks ? m_ticks() : 0;
}

RecordOutcome CMacroRecorder::RecordKey(MacroPlacement placement, const KeyInputEvent& input,
                                        CMacroEditList& list) {
  const bool press = IsKeyPress(input.message);
  // Each placement keeps its own memo, so repeats are judged separately for each.
  KeyMemo& memo = m_keyMemo[static_cast<size_t>(placement)];
  const KeyMemo key{input.scanCode, input.extended};
  if (press) {
    // The keyboard's auto-repeat sends the press again and again: one row is enough.
    if (memo == key) return {};
    memo = key;
  } else if (memo == key) {
    memo = {};
  }
  // Scan codes above 0xFF are dropped, after the memo has already been updated.
  if (input.scanCode > 0xFF) return {};
  const std::optional<int> row = CaptureKey(static_cast<uint8_t>(input.scanCode), input.extended);
  if (!row) return {};
  const KeyCodeRow& code = KeyCodeTable()[static_cast<size_t>(*row)];
  MacroEvent event;
  // A row with a nonzero param2 is an ordinary key; otherwise it is a modifier, given by param1.
  if (code.code.param2 != 0) {
    event.type = kMacroKey;
    event.button = code.code.param2;
  } else {
    event.type = kMacroModifier;
    event.button = code.code.param1;
  }
  event.down = press;
  return Place(placement, event, std::string(code.nameId), list);
}

RecordOutcome CMacroRecorder::RecordMouse(MacroPlacement placement, const MouseInputEvent& input,
                                          CMacroEditList& list) {
  const std::optional<int> entry = FindRecordedMouseEntry(input.message, input.mouseData);
  if (!entry) return {};
  uint32_t& memo = m_mouseMemo[static_cast<size_t>(placement)];
  // The same message twice in a row for one placement is recorded once, for example two
  // left-button downs.
  if (memo == input.message) return {};
  memo = input.message;
  // The click that stops the recording is not part of the macro.
  if ((input.message == kWmLButtonDown || input.message == kWmLButtonUp) && m_stopRect &&
      m_stopRect->Contains(input.x, input.y))
    return {};
  const MouseEventEntry& e = MouseEventTable()[static_cast<size_t>(*entry)];
  MacroEvent event;
  event.type = kMacroMouseButton;
  event.button = e.button;
  // Bit 7 of the table entry's kind marks a press.
  event.down = (e.type & 0x80) != 0;
  return Place(placement, event, std::string(e.nameId), list);
}

RecordOutcome CMacroRecorder::Place(MacroPlacement placement, MacroEvent event, std::string nameId,
                                    CMacroEditList& list) {
  RecordOutcome outcome;
  outcome.nameId = std::move(nameId);
  const int s = list.Selected();
  if (placement == MacroPlacement::Replace) {
    // Replace needs a selected row that holds an event; otherwise the outcome is empty.
    if (s < 0 || !list.Row(s).event) return {};
    MacroEvent& target = *list.MutableRow(s).event;
    // Only what is pressed changes: the direction and the delay stay.
    target.type = event.type;
    target.button = event.button;
    outcome.result = RecordResult::Replaced;
    outcome.row = s;
    return outcome;
  }
  // At 4000 rows a placeholder is appended instead, and the event is not added.
  if (static_cast<size_t>(list.Count()) >= kMaxMacroEvents) {
    list.AppendPlaceholder();
    outcome.result = RecordResult::Placeholder;
    outcome.row = list.Count() - 1;
    return outcome;
  }
  int index = list.Count();
  if (placement == MacroPlacement::Before || placement == MacroPlacement::After) {
    if (s < 0) return {};
    index = placement == MacroPlacement::Before ? s : s + 1;
  }
  uint16_t measured = 0;
  switch (m_timing) {
    case RecordTiming::RecordTime: {
      const uint32_t now = m_ticks ? m_ticks() : 0;
      // Unsigned subtraction still works when the tick counter wraps: last 4294967290 and now 10
      // give 16.
      const uint32_t elapsed = now - m_lastTick;
      m_lastTick = now;
      // The delay is capped at 65535; for example, an elapsed time of 70000 gives 65535.
      measured = elapsed > kMaxMacroDelay - 1u ? kMaxMacroDelay : static_cast<uint16_t>(elapsed);
      break;
    }
    case RecordTiming::ConstantTime:
      measured = m_fixedDelay;
      break;
    case RecordTiming::IgnoreTime:
      measured = 0;
      break;
  }
  // The new row's own delay waits for the next event. In ConstantTime a row at index 0 is the
  // exception and gets 0.
  event.delay = (index > 0 && m_timing == RecordTiming::ConstantTime) ? m_fixedDelay : 0;
  list.InsertRow(index, event);
  if (index > 0) {
    // The time measured up to this event becomes the delay after the row before it, in every mode.
    list.SetRowDelay(index - 1, measured);
    outcome.delayedRow = index - 1;
  }
  // With Before, the row that was selected moves to s+1 and stays selected; in every other case
  // the new row is selected.
  list.Select(placement == MacroPlacement::Before ? s + 1 : index);
  outcome.result = RecordResult::Added;
  outcome.row = index;
  return outcome;
}

}  // namespace korvalen
