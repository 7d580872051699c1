/*
 * Renders macro events as editor rows and keeps the editable row list, where each row pairs an
 * optional event with its delay edit's text, plus a selected index that the editing operations
 * read and update. Typed delay text lives only in its row until PrepareSave parses it into the
 * events, except that moving a row rewrites its text from the event. The free parsers read the
 * panel's number edits with capped or wrapping arithmetic.
 */
#include "macro/MacroEditList.h"

#include <algorithm>

#include "common/InputEvents.h"
#include "keys/KeyCodeTable.h"
#include "macro/MacroLimits.h"
#include "macro/MouseEventTable.h"

namespace korvalen {
namespace {

std::string KeyNameId(uint8_t param1, uint8_t param2, int firstRow, int endRow) {
  const auto rows = KeyCodeTable();
  // The row range is clipped to the table; keys search past the modifier rows, and modifiers
  // search only within them.
  const int end = std::min(endRow, static_cast<int>(rows.size()));
  for (int i = firstRow; i < end; ++i) {
    const KeyCodeRow& row = rows[static_cast<size_t>(i)];
    // Matches key codes of kind 0x20, where a modifier's button goes in the first byte and a plain
    // key's in the second.
    if (row.code == KeyCode{0x20, param1, param2}) return std::string(row.nameId);
  }
  return {};
}

// Digits after optional leading blanks; `limit` caps the value so long texts cannot overflow.
uint64_t LeadingNumber(std::string_view text, uint64_t limit) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  uint64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    value = std::min<uint64_t>(value * 10 + static_cast<uint64_t>(text[i] - '0'), limit);
  return value;
}

}  // namespace

std::string MacroEventNameId(const MacroEvent& event) {
  const auto table = MouseEventTable();
  switch (event.type) {
    case kMacroKey:
      return KeyNameId(0, event.button, kModifierRowCount, INT32_MAX);
    case kMacroModifier:
      return KeyNameId(event.button, 0, 0, kModifierRowCount);
    case kMacroMouseButton:
      // Only the button entries at the start of the table are searched.
      for (int i = 0; i < kMouseButtonEntryCount; ++i)
        if (table[static_cast<size_t>(i)].button == event.button)
          return std::string(table[static_cast<size_t>(i)].nameId);
      return {};
    case kMacroMoveHorizontal:
    case kMacroMoveVertical: {
      // Moves are looked up with the down flag as bit 7 of the type, matching InsertMouseEvent,
      // which stores Left and Up as down.
      const uint8_t type = static_cast<uint8_t>(event.type | (event.down ? 0x80 : 0));
      for (int i = kMouseMoveFirstEntry; i < kMouseMoveFirstEntry + 4; ++i)
        if (table[static_cast<size_t>(i)].type == type)
          return std::string(table[static_cast<size_t>(i)].nameId);
      return {};
    }
    default:
      return {};
  }
}

MacroRowView RenderEventRow(const MacroEvent& event) {
  MacroRowView view;
  view.nameId = MacroEventNameId(event);
  view.directionStyle = event.down ? kMacroDownStyle : kMacroUpStyle;
  view.delayText = std::to_string(event.delay);
  switch (event.type) {
    case kMacroKey:
    case kMacroModifier:
      view.nameStyle = kMacroKeyboardStyle;
      break;
    case kMacroMouseButton:
      view.nameStyle = kMacroMouseStyle;
      break;
    case kMacroMoveHorizontal:
    case kMacroMoveVertical:
      view.nameStyle = kMacroMouseStyle;
      // For moves the button byte holds the distance, which is shown in place of the up or down
      // label.
      view.directionText = std::to_string(event.button);
      view.directionStyle = kMacroTextStyle;
      break;
    case 2:
    case 3:
      view.nameStyle = kMacroMouseStyle;
      view.directionStyle = kMacroTextStyle;
      break;
    default:
      break;
  }
  return view;
}

void CMacroEditList::Select(int index) {
  m_selected = (index >= 0 && index < Count()) ? index : -1;
}

void CMacroEditList::Assign(const std::vector<MacroEvent>& events) {
  m_rows.clear();
  m_rows.reserve(events.size());
  for (const MacroEvent& event : events) m_rows.push_back({event, std::to_string(event.delay)});
  m_selected = -1;
}

void CMacroEditList::Clear() {
  m_rows.clear();
  m_selected = -1;
}

void CMacroEditList::InsertRow(int index, const MacroEvent& event) {
  // An out-of-range index inserts at the nearest end instead of failing.
  index = std::clamp(index, 0, Count());
  m_rows.insert(m_rows.begin() + index, MacroEditRow{event, std::to_string(event.delay)});
}

void CMacroEditList::AppendPlaceholder() {
  // A placeholder has no event and an empty delay text, and PrepareSave stops at it.
  m_rows.push_back({});
}

void CMacroEditList::SetRowDelay(int index, uint16_t delay) {
  // MutableRow uses vector::at, so a bad index throws here, whereas SetDelayText ignores one.
  MacroEditRow& row = MutableRow(index);
  if (row.event) row.event->delay = delay;
  row.delayText = std::to_string(delay);
}

void CMacroEditList::SetDelayText(int index, std::string text) {
  if (index >= 0 && index < Count()) MutableRow(index).delayText = std::move(text);
}

int CMacroEditList::MoveTo(int from, int to) {
  // Callers keep from and to inside the list; to indexes the list after the erase, so passing the
  // old Count() - 1 appends.
  MacroEditRow row = m_rows[static_cast<size_t>(from)];
  m_rows.erase(m_rows.begin() + from);
  // Shown again from its event: the delay it was last saved with.
  if (row.event) row.delayText = std::to_string(row.event->delay);
  m_rows.insert(m_rows.begin() + to, std::move(row));
  m_selected = to;
  return to;
}

int CMacroEditList::MoveUp() {
  const int s = m_selected;
  if (s <= 0 || s >= Count()) return -1;
  MoveTo(s, s - 1);
  // Example: with 10 rows and row 3 selected, the row becomes row 2 and row 8 is given to scroll
  // into view.
  return std::min(s + 5, Count() - 1);
}

int CMacroEditList::MoveDown() {
  const int s = m_selected;
  if (s < 0 || s >= Count() - 1) return -1;
  MoveTo(s, s + 1);
  // Example: with 10 rows and row 3 selected, the row becomes row 4 and row 9 is given to scroll
  // into view.
  return std::min(s + 7, Count() - 1);
}

int CMacroEditList::MoveToTop() {
  const int s = m_selected;
  if (s <= 0 || s >= Count()) return -1;
  MoveTo(s, 0);
  return 0;
}

int CMacroEditList::MoveToBottom() {
  const int s = m_selected;
  if (s < 0 || s >= Count() - 1) return -1;
  // Count() is read before the move, so to equals the shortened list's size and the row goes to
  // the end.
  MoveTo(s, Count() - 1);
  return Count() - 1;
}

bool CMacroEditList::DeleteSelected() {
  if (m_selected < 0 || m_selected >= Count()) return false;
  m_rows.erase(m_rows.begin() + m_selected);
  // The selection is cleared, not moved to a neighbour.
  m_selected = -1;
  return true;
}

int CMacroEditList::InsertMouseEvent(uint32_t message, int variant, uint32_t distance,
                                     uint16_t delay) {
  // Placeholder rows also count toward the limit.
  if (m_rows.size() >= kMaxMacroEvents) return -1;
  MacroEvent event;
  event.delay = delay;
  if (message == kWmMouseMove) {
    if (variant < 0 || variant > 3) return -1;
    const auto move = static_cast<MacroMove>(variant);
    event.type = (move == MacroMove::Left || move == MacroMove::Right) ? kMacroMoveHorizontal
                                                                       : kMacroMoveVertical;
    event.down = move == MacroMove::Left || move == MacroMove::Up;
    // Example: distance 300 keeps 300 & 0xFF = 44.
    event.button = static_cast<uint8_t>(distance & 0xFF);
  } else {
    const std::optional<int> entry = FindInsertedMouseEntry(message, variant);
    if (!entry) return -1;
    const MouseEventEntry& e = MouseEventTable()[static_cast<size_t>(*entry)];
    event.type = kMacroMouseButton;
    event.button = e.button;
    // Up or down comes from bit 7 of the table entry's type.
    event.down = (e.type & 0x80) != 0;
  }
  const int s = m_selected < 0 ? 0 : m_selected;
  // Example: with nothing selected in 3 rows the event goes in at 1; with row 2 selected in 3 rows
  // it is appended at 3.
  const int index = m_rows.empty() ? 0 : std::min(s + 1, Count());
  InsertRow(index, event);
  m_selected = index;
  return index;
}

std::vector<MacroEvent> CMacroEditList::PrepareSave(bool* truncated) {
  if (truncated) *truncated = false;
  if (m_rows.size() > kMaxMacroEvents) {
    m_rows.resize(kMaxMacroEvents);
    // A selection in the cut-off part is dropped.
    if (m_selected >= Count()) m_selected = -1;
    if (truncated) *truncated = true;
  }
  std::vector<MacroEvent> events;
  events.reserve(m_rows.size());
  for (MacroEditRow& row : m_rows) {
    // Rows after a placeholder are neither read nor saved.
    if (!row.event) break;
    // Unreadable text saves as 0, and the edit is rewritten to show the number that was saved.
    const uint16_t delay = ParseMacroDelayText(row.delayText).value_or(0);
    row.delayText = std::to_string(delay);
    row.event->delay = delay;
    events.push_back(*row.event);
  }
  return events;
}

uint16_t ParseFixedDelayText(std::string_view text) {
  return static_cast<uint16_t>(LeadingNumber(text, kMaxMacroDelay));
}

uint8_t ParseMoveDistanceText(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  // Only the low 8 bits are kept, so the arithmetic may wrap from the start.
  uint32_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    value = (value * 10 + static_cast<uint32_t>(text[i] - '0')) & 0xFF;
  return static_cast<uint8_t>(value);
}

}  // namespace korvalen
