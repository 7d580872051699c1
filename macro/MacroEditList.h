#pragma once
// The events of the macro being edited, one row per event, with the text of the row's delay edit
// and the selected row. The editor panel shows it; recording and the editing operations change
// it; saving turns it back into the macro's events. A row without an event is the placeholder
// recording adds past the event limit: the next save cuts it off.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "macro/MacroEvent.h"

namespace korvalen {

struct MacroEditRow {
  std::optional<MacroEvent> event;  // nullopt: placeholder past the limit
  std::string delayText;            // what the delay edit shows (the user may be typing in it)
};

// Styles of the row's labels (attribute sets of the skin).
inline constexpr const char* kMacroKeyboardStyle = "macro_label_keyboard_style";
inline constexpr const char* kMacroMouseStyle = "macro_label_mouse_style";
inline constexpr const char* kMacroDownStyle = "macro_label_down_style";
inline constexpr const char* kMacroUpStyle = "macro_label_up_style";
inline constexpr const char* kMacroTextStyle = "macro_label_text_style";

// What one row shows: the event's name (a language text id) and its style, the direction label
// (a style, or the distance of a move), and the delay.
struct MacroRowView {
  std::string nameId;
  std::string nameStyle;
  std::string directionText;
  std::string directionStyle;
  std::string delayText;
  bool operator==(const MacroRowView&) const = default;
};
MacroRowView RenderEventRow(const MacroEvent& event);
// The name id of a recorded key or button, as the row shows it; "" when no table row matches.
std::string MacroEventNameId(const MacroEvent& event);

// Pointer moves by their button on the panel.
enum class MacroMove { Left = 0, Right = 1, Up = 2, Down = 3 };

// Delay of an inserted event when the fixed delay is not chosen.
inline constexpr uint16_t kInsertedEventDelay = 50;

class CMacroEditList {
 public:
  int Count() const { return static_cast<int>(m_rows.size()); }
  const std::vector<MacroEditRow>& Rows() const { return m_rows; }
  const MacroEditRow& Row(int index) const { return m_rows.at(static_cast<size_t>(index)); }
  int Selected() const { return m_selected; }
  // -1 or an index outside the list selects none.
  void Select(int index);

  // Loading: one row per event, the delay shown from the event; nothing selected. No limit.
  void Assign(const std::vector<MacroEvent>& events);
  void Clear();

  // Rows for recording (MacroRecorder.h).
  void InsertRow(int index, const MacroEvent& event);
  void AppendPlaceholder();
  MacroEditRow& MutableRow(int index) { return m_rows.at(static_cast<size_t>(index)); }
  // The row's event takes `delay` and its edit shows it.
  void SetRowDelay(int index, uint16_t delay);
  // What the user typed into a row's delay edit; read back at the next save.
  void SetDelayText(int index, std::string text);

  // ---- Editing; each gives the row to scroll into view (-1: nothing changed) ----
  // A moved row is shown from its event, so it keeps its delay wherever it goes.
  int MoveUp();
  int MoveDown();
  int MoveToTop();
  int MoveToBottom();
  // The selected row goes; no other row changes. False when none is selected.
  bool DeleteSelected();
  void DeleteAll() { Clear(); }
  // A mouse button event (0x201, 0x202, 0x204, 0x205, 0x207, 0x208; 0x20B and 0x20C with
  // variant 0 forward or 1 back) or, for message 0x200, the pointer move `variant` (MacroMove)
  // by `distance` (its low 8 bits), after the selected row (after row 0 when none is selected;
  // at 0 in an empty list), with `delay`. The new row becomes the selected one. Refused (-1) at
  // the event limit, as recording is, and for other messages or variants; else the new index.
  int InsertMouseEvent(uint32_t message, int variant, uint32_t distance, uint16_t delay);

  // ---- Saving ----
  // The events to save: past the limit the rows are cut to kMaxMacroEvents (*truncated set);
  // each row's delay text is read as a decimal number (empty or unreadable as 0, above 65535 as
  // 65535), written back normalised and given to its event. A placeholder row ends the walk.
  std::vector<MacroEvent> PrepareSave(bool* truncated);

 private:
  int MoveTo(int from, int to);

  std::vector<MacroEditRow> m_rows;
  int m_selected = -1;
};

// The fixed delay edit's text: leading blanks skipped, the digits up to the first other
// character, none giving 0; above 65535 gives 65535.
uint16_t ParseFixedDelayText(std::string_view text);
// A move distance edit's text read as a decimal number, kept to its low 8 bits.
uint8_t ParseMoveDistanceText(std::string_view text);

}  // namespace korvalen
