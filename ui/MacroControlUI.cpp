/*
 * Implements the macro panel: one list shows the stored macros, and a second list shows the
 * selected macro's events, held in an edit model. Before each event edit, the panel reads the
 * delay edits into the model (ReadDelayEdits) and then the list selection (TakeListSelection). It
 * then changes the model and calls SyncRows, which rewrites only the rows whose copy in m_shown
 * differs. Recording passes captured input through the recorder into the same model. While
 * recording, a lock takes mouse input from the name tab and the event list, and a one-shot timer
 * scrolls to the newest selection.
 */
#include "ui/MacroControlUI.h"

#include <json/json.h>

#include <algorithm>
#include <array>
#include <utility>

#include "common/DebugLog.h"
#include "macro/MacroLimits.h"
#include "macro/MacroMessages.h"
#include "uilib/controls/UIEdit.h"
#include "uilib/controls/UILabel.h"
#include "uilib/controls/UIList.h"
#include "uilib/controls/UIListContainerElement.h"
#include "uilib/controls/UIListLabelElement.h"
#include "uilib/controls/UIOption.h"
#include "uilib/core/UIControlFactory.h"
#include "uilib/core/UIHost.h"
#include "uilib/core/UIManager.h"
#include "uilib/core/UIString.h"

namespace korvalen {

using namespace DuiLib;

namespace {

// The skin's attribute sets of the row labels; the style's name stays in the label's user data.
constexpr std::array<std::pair<std::string_view, std::string_view>, 5> kStyles{{
    {kMacroKeyboardStyle, "textcolor=\"#FFE0E4EC\" align=\"left\""},
    {kMacroMouseStyle, "textcolor=\"#FF7CC4FF\" align=\"left\""},
    {kMacroDownStyle,
     "textcolor=\"#FF7FD68A\" text=\"macro_direction_down\" resourcetext=\"true\" "
     "align=\"center\""},
    {kMacroUpStyle,
     "textcolor=\"#FFE8A33A\" text=\"macro_direction_up\" resourcetext=\"true\" align=\"center\""},
    {kMacroTextStyle, "textcolor=\"#FFD3D8E2\" resourcetext=\"false\" align=\"center\""},
}};

// Clears the text and the resource flag before applying the matching attribute set, so a style
// without its own text keeps nothing from an earlier style. A style not in kStyles, such as the
// empty one, leaves the control blank with only its user data set.
void ApplyStyle(CControlUI* control, const std::string& style) {
  control->SetUserData(style);
  control->SetText("");
  control->SetResourceText(false);
  for (const auto& [name, attributes] : kStyles)
    if (name == style) control->ApplyAttributeList(attributes);
}

// ShowRow stores this styled JSON in the row's user data, so each row carries its own event.
std::string EventJson(const MacroEvent& event) {
  return Json::StyledWriter().write(MacroEventToJson(event));
}

// The result for operations that need a selected macro row with a guid and find none.
MacroResult NoMacro() {
  MacroResult result;
  result.error = MacroError::NoSuchMacro;
  return result;
}

// SyncRows skips a row control only when both the event and the delay text equal what it already
// shows.
bool SameRow(const MacroEditRow& a, const MacroEditRow& b) {
  return a.event == b.event && a.delayText == b.delayText;
}

// Takes mouse input away from `control` and everything in it, remembering what had it.
void DisableMouseTree(CControlUI* control, std::vector<CControlUI*>& taken) {
  if (!control) return;
  // Only controls that had mouse input are recorded, so the unlock restores exactly those and
  // leaves already-disabled ones disabled. The walk descends into any child that exposes
  // IContainer.
  if (control->IsMouseEnabled()) {
    control->SetMouseEnabled(false);
    taken.push_back(control);
  }
  if (auto* container = static_cast<IContainerUI*>(control->GetInterface("IContainer")))
    for (int i = 0; i < container->GetCount(); ++i)
      DisableMouseTree(container->GetItemAt(i), taken);
}

}  // namespace

void RegisterMacroControlClass() {
  // Lets skin files create this panel by the class name CMacroControlUI through the control
  // factory.
  CControlFactory::GetInstance()->RegistControl("CMacroControlUI",
                                                [] { return new CMacroControlUI; });
}

CMacroControlUI::CMacroControlUI()
    : m_recorder([] {
        // The default tick source reads the UI host's clock, cast to 32 bits, and yields 0 while
        // no host is set.
        IUiHost* host = GetUiHost();
        return host ? static_cast<uint32_t>(host->NowMs()) : 0u;
      }) {}

std::string CMacroControlUI::GetClass() const {
  return "MacroControlUI";
}

void* CMacroControlUI::GetInterface(std::string_view name) {
  if (EqualsNoCase(name, "MacroControl")) return static_cast<CMacroControlUI*>(this);
  return CHorizontalLayoutUI::GetInterface(name);
}

void CMacroControlUI::DoEvent(TEventUI& event) {
  // The scroll timer's tick is consumed here and never reaches the base layout.
  if (event.Type == UIEVENT_TIMER && event.wParam == kScrollTimer) {
    ScrollToSelection();
    return;
  }
  CHorizontalLayoutUI::DoEvent(event);
}

// ---- Controls ----------------------------------------------------------------------------------

CControlUI* CMacroControlUI::Control(std::string_view name) const {
  // FindSubControl is non-const, hence the cast; names are looked up on every call, not cached.
  return const_cast<CMacroControlUI*>(this)->FindSubControl(name);
}

CListUI* CMacroControlUI::NameList() const {
  // Null when the skin lacks the control or the control does not expose the List interface.
  CControlUI* c = Control("macro_name_list");
  return c ? static_cast<CListUI*>(c->GetInterface("List")) : nullptr;
}

CListUI* CMacroControlUI::ActionList() const {
  CControlUI* c = Control("macro_action_list");
  return c ? static_cast<CListUI*>(c->GetInterface("List")) : nullptr;
}

CEditUI* CMacroControlUI::Edit(std::string_view name) const {
  CControlUI* c = Control(name);
  return c ? static_cast<CEditUI*>(c->GetInterface("Edit")) : nullptr;
}

void CMacroControlUI::EnableMacroTools(bool enabled) {
  // Names missing from the skin are skipped.
  for (const char* name : {"macro_action_layout", "mouse_move_layout", "macro_btn_export",
                           "macro_btn_name_sub", "macro_btn_name_edit"})
    if (CControlUI* c = Control(name)) c->SetEnabled(enabled);
}

// ---- Macros ------------------------------------------------------------------------------------

void CMacroControlUI::SetDataFolder(const std::string& path) {
  m_store.SetFolder(path);
}

void CMacroControlUI::LoadMacroList() {
  // Without a folder, both the list control and m_macroNames keep their old contents.
  if (m_store.Folder().empty()) return;
  CListUI* list = NameList();
  if (list) list->RemoveAll();
  m_macroNames.clear();
  // m_macroNames is filled even without a list control, so its indexes match the store's list;
  // each row's user data holds the macro's guid.
  for (const MacroListEntry& entry : m_store.List()) {
    m_macroNames.push_back(entry.name);
    if (!list) continue;
    auto* row = new CListLabelElementUI;
    row->SetText(entry.name);
    row->SetUserData(entry.guid);
    row->SetFixedHeight(kRowHeight);
    list->Add(row);
  }
}

void CMacroControlUI::ReloadMacroList() {
  // The selection is remembered by guid, because a reload can shift positions.
  const int selected = GetSelectedMacro();
  std::string guid;
  if (selected >= 0) guid = NameList()->GetItemAt(selected)->GetUserData();
  LoadMacroList();
  // Start with the first macro, or -1 when none exist; the loop then picks the position whose guid
  // matches, e.g. a selected guid now listed third gives 2.
  int index = m_macroNames.empty() ? -1 : 0;
  const std::vector<MacroListEntry> list = m_store.List();
  for (size_t i = 0; i < list.size(); ++i)
    if (!guid.empty() && list[i].guid == guid) index = static_cast<int>(i);
  SelectMacro(index);
  if (index < 0) EnableMacroTools(false);
}

int CMacroControlUI::GetSelectedMacro() const {
  CListUI* list = NameList();
  return list ? list->GetCurSel() : -1;
}

void CMacroControlUI::SelectMacro(int index) {
  if (CListUI* list = NameList()) {
    // Any index out of range, -1 included, clears the selection; the macro is loaded in both
    // cases.
    if (index >= 0 && index < list->GetCount())
      list->SelectItem(index, false, false);
    else
      list->UnSelectAll();
  }
  LoadSelectedMacro();
}

void CMacroControlUI::LoadSelectedMacro() {
  const int index = GetSelectedMacro();
  // With no macro selected, the events are emptied, but the tools and the name edit are left as
  // they are.
  if (index < 0) {
    m_events.Clear();
    SyncRows();
    return;
  }
  CControlUI* row = NameList()->GetItemAt(index);
  // A row without a guid loads nothing and leaves the current events shown.
  if (!row || row->GetUserData().empty()) return;
  EnableMacroTools(true);
  // A missing or unreadable file is an empty macro.
  m_events.Assign(m_store.Load(index).value_or(std::vector<MacroEvent>{}));
  SyncRows();
  if (CEditUI* name = Edit("macro_edit_macroname")) name->SetText(row->GetText());
}

MacroResult CMacroControlUI::SaveSelectedMacro() {
  const int index = GetSelectedMacro();
  if (index < 0) return NoMacro();
  CControlUI* row = NameList()->GetItemAt(index);
  if (!row || row->GetUserData().empty()) return NoMacro();
  // Typed delays and the list selection go into the model first, so the save includes them.
  ReadDelayEdits();
  TakeListSelection();
  bool truncated = false;
  // PrepareSave may cut the list to the limit and reports this through truncated; SyncRows then
  // shows exactly what is written.
  const std::vector<MacroEvent> events = m_events.PrepareSave(&truncated);
  SyncRows();
  MacroResult result = m_store.Save(index, events);
  // The truncation message is used only when the store returned no message of its own.
  if (truncated && result.messageId.empty()) result.messageId = kMacroMessageTruncated;
  if (!result.ok()) DebugLog("macro %d not saved: %s\n", index, result.detail.c_str());
  return result;
}

MacroResult CMacroControlUI::AddMacro() {
  // The list is reloaded and the new macro selected, at the index the store reports, only when the
  // add succeeds.
  MacroResult result = m_store.Add();
  if (!result.ok()) return result;
  LoadMacroList();
  SelectMacro(result.index);
  return result;
}

MacroResult CMacroControlUI::ImportMacro(const std::string& path) {
  // Same as AddMacro, with the store's import in place of the add.
  MacroResult result = m_store.Import(path);
  if (!result.ok()) return result;
  LoadMacroList();
  SelectMacro(result.index);
  return result;
}

MacroResult CMacroControlUI::ExportMacro(const std::string& path) {
  // With nothing selected, -1 goes to the store, and the store's result is returned unchanged.
  return m_store.Export(GetSelectedMacro(), path);
}

MacroResult CMacroControlUI::RenameMacro() {
  const int index = GetSelectedMacro();
  CEditUI* edit = Edit("macro_edit_macroname");
  if (index < 0 || !edit) return NoMacro();
  // On success, the row and m_macroNames take result.name from the store rather than the edit's
  // text.
  MacroResult result = m_store.Rename(index, edit->GetText());
  if (result.ok()) {
    NameList()->GetItemAt(index)->SetText(result.name);
    m_macroNames[static_cast<size_t>(index)] = result.name;
  }
  // Runs on failure too, so the edit always ends up showing the name held in m_macroNames.
  edit->SetText(m_macroNames[static_cast<size_t>(index)]);
  return result;
}

MacroResult CMacroControlUI::DeleteMacro() {
  // After a delete, result.index is the macro to select next; a negative index selects nothing,
  // disables the tools and clears the name edit.
  MacroResult result = m_store.Delete(GetSelectedMacro());
  if (!result.ok()) return result;
  m_events.Clear();
  LoadMacroList();
  if (result.index >= 0) {
    SelectMacro(result.index);
  } else {
    SelectMacro(-1);
    EnableMacroTools(false);
    if (CEditUI* name = Edit("macro_edit_macroname")) name->SetText("");
  }
  return result;
}

// ---- Events ------------------------------------------------------------------------------------

CListContainerElementUI* CMacroControlUI::EventRowControl(int index) const {
  CListUI* list = ActionList();
  // Null for any index outside the list, so callers may pass the model's selection directly, -1
  // included.
  if (!list || index < 0 || index >= list->GetCount()) return nullptr;
  return static_cast<CListContainerElementUI*>(
      list->GetItemAt(index)->GetInterface("ListContainerElement"));
}

CListContainerElementUI* CMacroControlUI::CreateRow() {
  // Children are added in a fixed order (name label, direction label, delay edit), which ShowRow,
  // ReadDelayEdits and the unlock reach at positions 0, 1 and 2.
  auto* row = new CListContainerElementUI;
  row->SetName("macro_action");
  row->ApplyAttributeList("childvalign=\"vcenter\"");
  row->SetFixedHeight(kRowHeight);
  auto* name = new CLabelUI;
  name->ApplyAttributeList("textpadding=\"3,0,0,0\"");
  name->SetMouseEnabled(false);
  auto* direction = new CLabelUI;
  direction->SetFixedWidth(60);
  direction->SetMouseEnabled(false);
  auto* delay = new CEditUI;
  delay->SetName("macro_delay");
  delay->SetUserData(kMacroTextStyle);
  delay->ApplyAttributeList(kStyles[4].second);
  // The skin's colour 0x444444 made opaque: the UI library reads the top byte as alpha.
  delay->SetBkColor(0xFF444444);
  delay->SetFixedHeight(25);
  delay->SetFixedWidth(70);
  delay->SetMaxChar(6);
  delay->SetNumberOnly(true);
  delay->SetMinNum(0);
  delay->SetMaxNum(kMaxMacroDelay);
  row->Add(name);
  row->Add(direction);
  row->Add(delay);
  // Rows created while locked start without mouse input; SetRecordingLock(true) gives it back to
  // every row.
  if (m_locked) {
    row->SetMouseEnabled(false);
    delay->SetMouseEnabled(false);
  }
  return row;
}

void CMacroControlUI::ShowRow(CListContainerElementUI* row, const MacroEditRow& data) {
  CControlUI* name = row->GetItemAt(0);
  CControlUI* direction = row->GetItemAt(1);
  CControlUI* delay = row->GetItemAt(2);
  if (!data.event) {
    // The placeholder past the limit: no labels, no edit, no event.
    row->SetUserData("");
    ApplyStyle(name, "");
    ApplyStyle(direction, "");
    delay->SetVisible(false);
    return;
  }
  // Direction text from the view is set after ApplyStyle, so when non-empty it replaces any text
  // the direction style's attributes put there.
  const MacroRowView view = RenderEventRow(*data.event);
  row->SetUserData(EventJson(*data.event));
  ApplyStyle(name, view.nameStyle);
  // ApplyStyle turned the resource flag off, so it is set again before the name's text id is
  // written.
  name->SetResourceText(true);
  name->SetText(view.nameId);
  ApplyStyle(direction, view.directionStyle);
  if (!view.directionText.empty()) direction->SetText(view.directionText);
  delay->SetVisible(true);
  delay->SetText(data.delayText);
}

void CMacroControlUI::SyncRows(bool scroll) {
  CListUI* list = ActionList();
  if (!list) return;
  const std::vector<MacroEditRow>& rows = m_events.Rows();
  // Rows from the first difference on, so an insertion near the end costs little.
  while (list->GetCount() > static_cast<int>(rows.size())) list->RemoveAt(list->GetCount() - 1);
  // Example: with 5 rows shown and 7 in the model, rows 0 to 4 are rewritten only where they
  // differ, and rows 5 and 6 are created and appended.
  m_shown.resize(static_cast<size_t>(list->GetCount()));
  for (size_t i = 0; i < rows.size(); ++i) {
    CListContainerElementUI* row = nullptr;
    if (i < m_shown.size()) {
      if (SameRow(m_shown[i], rows[i])) continue;
      row = EventRowControl(static_cast<int>(i));
    } else {
      row = CreateRow();
      list->Add(row);
      m_shown.emplace_back();
    }
    ShowRow(row, rows[i]);
    m_shown[i] = rows[i];
  }
  // The selection is applied after the rows change, because rows removed or added may have moved
  // it.
  SelectShownEvent(scroll);
}

void CMacroControlUI::SelectShownEvent(bool scroll) {
  CListUI* list = ActionList();
  if (!list) return;
  const int selected = m_events.Selected();
  // With scroll, SelectItem brings the row into view; without it, SelectItemInPlace keeps the
  // scroll position. Nothing happens when the list already has that selection.
  if (selected < 0)
    list->UnSelectAll();
  else if (list->GetCurSel() != selected && scroll)
    list->SelectItem(selected, false, false);
  else if (list->GetCurSel() != selected)
    list->SelectItemInPlace(selected);
}

void CMacroControlUI::ReadDelayEdits() {
  for (int i = 0; i < m_events.Count(); ++i) {
    CListContainerElementUI* row = EventRowControl(i);
    // Placeholder rows without an event have no delay to read.
    if (!row || !m_events.Row(i).event) continue;
    std::string text = row->GetItemAt(2)->GetText();
    m_events.SetDelayText(i, text);
    // m_shown is updated too, so the next SyncRows does not count the typed text as a change and
    // rewrite the edit.
    m_shown[static_cast<size_t>(i)].delayText = std::move(text);
  }
}

void CMacroControlUI::TakeListSelection() {
  // The user selects rows in the list; the model follows before it is changed or shown again.
  if (CListUI* list = ActionList()) m_events.Select(list->GetCurSel());
}

void CMacroControlUI::SelectEvent(int index) {
  m_events.Select(index);
  SelectShownEvent();
}

void CMacroControlUI::ScrollToRow(int row) {
  if (CListUI* list = ActionList(); list && row >= 0 && row < list->GetCount())
    list->EnsureVisible(row);
}

void CMacroControlUI::MoveEventUp() {
  ReadDelayEdits();
  TakeListSelection();
  // Each move returns the row to scroll to; ScrollToRow ignores a value outside the list.
  const int scroll = m_events.MoveUp();
  SyncRows();
  ScrollToRow(scroll);
}

void CMacroControlUI::MoveEventDown() {
  ReadDelayEdits();
  TakeListSelection();
  const int scroll = m_events.MoveDown();
  SyncRows();
  ScrollToRow(scroll);
}

void CMacroControlUI::MoveEventToTop() {
  ReadDelayEdits();
  TakeListSelection();
  const int scroll = m_events.MoveToTop();
  SyncRows();
  ScrollToRow(scroll);
}

void CMacroControlUI::MoveEventToBottom() {
  ReadDelayEdits();
  TakeListSelection();
  const int scroll = m_events.MoveToBottom();
  SyncRows();
  ScrollToRow(scroll);
}

void CMacroControlUI::DeleteEvent() {
  ReadDelayEdits();
  TakeListSelection();
  // Rows are shown again only when a row was actually deleted.
  if (m_events.DeleteSelected()) SyncRows();
}

void CMacroControlUI::DeleteAllEvents() {
  // The delay edits are not read first, since every row is removed.
  m_events.DeleteAll();
  SyncRows();
}

uint16_t CMacroControlUI::InsertedDelay() {
  // Without the fixed-delay option, the inserted event gets kInsertedEventDelay; with it, the
  // fixed-delay edit is read and written back first.
  if (!IsFixedDelaySelected()) return kInsertedEventDelay;
  ReadFixedDelay();
  return m_recorder.FixedDelay();
}

bool CMacroControlUI::InsertMouseEvent(uint32_t message, int variant) {
  if (GetSelectedMacro() < 0) return false;
  ReadDelayEdits();
  TakeListSelection();
  uint32_t distance = 0;
  // Only a move takes a distance, read from the edit that matches variant 0 to 3; other messages
  // keep distance 0 and pass the variant through.
  if (message == kWmMouseMove) {
    static constexpr std::array<const char*, 4> kDistanceEdits{
        "mouse_x_left_edit", "mouse_x_right_edit", "mouse_y_up_edit", "mouse_y_down_edit"};
    if (variant < 0 || variant > 3) return false;
    if (CEditUI* edit = Edit(kDistanceEdits[static_cast<size_t>(variant)]))
      distance = ParseMoveDistanceText(edit->GetText());
  }
  const uint16_t delay = InsertedDelay();
  if (m_events.InsertMouseEvent(message, variant, distance, delay) < 0) return false;
  SyncRows();
  // The new row is brought into view by the timer, not at once.
  StartScrollTimer();
  return true;
}

bool CMacroControlUI::InsertMove(MacroMove move) {
  // The MacroMove value is the variant that picks the distance edit.
  return InsertMouseEvent(kWmMouseMove, static_cast<int>(move));
}

void CMacroControlUI::StartScrollTimer() {
  // A timer already pending is left to run, so rows recorded in a steady stream are followed
  // every kScrollDelayMs instead of only once the stream pauses.
  if (m_pManager && !m_pManager->HasTimer(this, kScrollTimer))
    m_pManager->SetTimer(this, kScrollTimer, kScrollDelayMs);
}

void CMacroControlUI::ScrollToSelection() {
  // Killing the timer makes each StartScrollTimer produce a single scroll.
  if (m_pManager) m_pManager->KillTimer(this, kScrollTimer);
  ScrollToRow(m_events.Selected());
}

// ---- Recording ---------------------------------------------------------------------------------

void CMacroControlUI::SetTickSource(CMacroRecorder::TickSource ticks) {
  // The fixed delay is saved and set on the new recorder, so replacing the clock keeps it.
  const uint16_t fixed = m_recorder.FixedDelay();
  m_recorder = CMacroRecorder(std::move(ticks));
  m_recorder.SetFixedDelay(fixed);
}

bool CMacroControlUI::IsFixedDelaySelected() {
  CControlUI* c = Control("macro_check_time");
  auto* option = c ? static_cast<COptionUI*>(c->GetInterface("Option")) : nullptr;
  return option && option->IsSelected();
}

uint16_t CMacroControlUI::ReadFixedDelay() {
  CEditUI* edit = Edit("macro_fixed_time_edit");
  if (!edit) return m_recorder.FixedDelay();
  const std::string text = edit->GetText();
  const uint16_t value = ParseFixedDelayText(text);
  // The edit and the recorder change only when the value differs from the recorder's or the text
  // is not exactly the value's decimal digits.
  if (value != m_recorder.FixedDelay() || text != std::to_string(value)) {
    edit->SetText(std::to_string(value));
    m_recorder.SetFixedDelay(value);
  }
  return value;
}

void CMacroControlUI::BeginRecording(RecordTiming timing) {
  ReadDelayEdits();
  TakeListSelection();
  // A constant-time recording reads and normalises the fixed-delay edit before the recorder
  // starts.
  if (timing == RecordTiming::ConstantTime) ReadFixedDelay();
  m_recorder.Begin(timing);
  m_recording = true;
  // Passing false locks the panel.
  SetRecordingLock(false);
}

void CMacroControlUI::EndRecording() {
  m_recording = false;
  SetRecordingLock(true);
}

void CMacroControlUI::SetRecordingLock(bool enabled) {
  // m_locked guards each direction, so a repeated lock or unlock does nothing to the saved
  // controls.
  if (!enabled && !m_locked) {
    m_locked = true;
    DisableMouseTree(Control("macro_name_tab"), m_lockedControls);
    DisableMouseTree(Control("macro_action_list"), m_lockedControls);
  } else if (enabled && m_locked) {
    m_locked = false;
    for (CControlUI* c : m_lockedControls) c->SetMouseEnabled(true);
    m_lockedControls.clear();
    // Rows added during the recording were made without mouse input.
    for (int i = 0; i < m_events.Count(); ++i) {
      if (CListContainerElementUI* row = EventRowControl(i)) {
        row->SetMouseEnabled(true);
        row->GetItemAt(2)->SetMouseEnabled(true);
      }
    }
  }
  // The edit tabs and the start and stop buttons are set on every call, whatever m_locked was.
  for (const char* name : {"macro_tab_macroaction_edit", "macro_tab_macrodelay_edit"})
    if (CControlUI* c = Control(name)) c->SetEnabled(enabled);
  if (CControlUI* c = Control("macro_btn_starredio")) c->SetVisible(enabled);
  if (CControlUI* c = Control("macro_btn_stopredio")) c->SetVisible(!enabled);
}

std::optional<MacroScreenRect> CMacroControlUI::StopButtonRect() const {
  CControlUI* stop = Control("macro_btn_stopredio");
  if (!stop || !m_pManager) return std::nullopt;
  const RECT& pos = stop->GetPos();
  int32_t x = 0;
  int32_t y = 0;
  // The host window's top-left is added to the button's position; without a window the offset is
  // 0. E.g. a button at (10,20) in a window at (100,200) gives left 110 and top 220.
  if (IHostWindow* window = m_pManager->GetHostWindow()) {
    const RECT bounds = window->GetBounds();
    x = bounds.left;
    y = bounds.top;
  }
  return MacroScreenRect{pos.left + x, pos.top + y, pos.right + x, pos.bottom + y};
}

void CMacroControlUI::AfterRecord(const RecordOutcome& outcome) {
  // A dropped input changes nothing shown.
  if (outcome.result == RecordResult::Dropped) return;
  // Scrolling lays out every row; once per scroll timer is enough while input streams in.
  SyncRows(false);
  // A replaced event starts no scroll timer; any other kept result does.
  if (outcome.result != RecordResult::Replaced) StartScrollTimer();
}

void CMacroControlUI::RecordKeyEvent(MacroPlacement placement, const KeyInputEvent& input) {
  if (!m_recording) return;
  AfterRecord(m_recorder.RecordKey(placement, input, m_events));
}

void CMacroControlUI::RecordMouseEvent(MacroPlacement placement, const MouseInputEvent& input) {
  if (!m_recording) return;
  // Given on every mouse event, so the recorder has the stop button's current place.
  m_recorder.SetStopButtonRect(StopButtonRect());
  AfterRecord(m_recorder.RecordMouse(placement, input, m_events));
}

void CMacroControlUI::ShowCaptureLimitation(const std::string& text) {
  DuiLib::CControlUI* hint = FindSubControl("macro_capture_hint");
  if (!hint) return;
  hint->SetText(text);
  // Empty text hides the hint line; any other text shows it.
  hint->SetVisible(!text.empty());
}

}  // namespace korvalen
