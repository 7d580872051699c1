#pragma once
// The macro page of a device page: the device's macros, the events of the selected one with their
// delays, and the recording of new events. The panel keeps the edited events in a
// CMacroEditList and shows them; the main window routes clicks, menu commands and captured input
// here and performs what involves other panels and the device (app/MainWndMacro.cpp).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/InputEvents.h"
#include "macro/MacroEditList.h"
#include "macro/MacroRecorder.h"
#include "macro/MacroStore.h"
#include "uilib/controls/UIHorizontalLayout.h"

namespace DuiLib {
class CListUI;
class CEditUI;
class COptionUI;
class CListContainerElementUI;
}  // namespace DuiLib

namespace korvalen {

class CMacroControlUI : public DuiLib::CHorizontalLayoutUI {
 public:
  static constexpr DuiLib::UINT kScrollTimer = 4101;
  static constexpr DuiLib::UINT kScrollDelayMs = 50;
  static constexpr int kRowHeight = 30;

  CMacroControlUI();

  // UI library identity: class "MacroControlUI", interface "MacroControl".
  std::string GetClass() const override;
  void* GetInterface(std::string_view name) override;
  void DoEvent(DuiLib::TEventUI& event) override;

  // ---- Macros of the device ----
  void SetDataFolder(const std::string& path);
  const std::string& DataFolder() const { return m_store.Folder(); }
  CMacroStore& Store() { return m_store; }
  // Fills "macro_name_list" from the folder's macro.config (nothing when no folder is set).
  void LoadMacroList();
  // LoadMacroList again, keeping the selected macro (by its identifier) when it is still listed.
  void ReloadMacroList();
  const std::vector<std::string>& MacroNames() const { return m_macroNames; }
  int GetSelectedMacro() const;
  // Selects row `index` of "macro_name_list" without notification and loads it.
  void SelectMacro(int index);
  // The selected macro's events from its file; with none selected the event list is emptied.
  void LoadSelectedMacro();
  // Writes the selected macro's file from the event list (the delay edits read first). The
  // result names "message_text_17" when the list was cut to the limit.
  MacroResult SaveSelectedMacro();
  MacroResult AddMacro();
  MacroResult ImportMacro(const std::string& path);
  MacroResult ExportMacro(const std::string& path);
  // The name edit's text as the selected macro's new name; afterwards the edit shows the name
  // the macro has.
  MacroResult RenameMacro();
  MacroResult DeleteMacro();

  // ---- Events ----
  const CMacroEditList& Events() const { return m_events; }
  // Selects an event row (-1: none), as a click on it does.
  void SelectEvent(int index);
  void MoveEventUp();
  void MoveEventDown();
  void MoveEventToTop();
  void MoveEventToBottom();
  void DeleteEvent();
  void DeleteAllEvents();
  // False when refused (no macro, full list, unknown message).
  bool InsertMouseEvent(uint32_t message, int variant);
  bool InsertMove(MacroMove move);

  // ---- Recording ----
  bool IsRecording() const { return m_recording; }
  void BeginRecording(RecordTiming timing);
  void EndRecording();
  // False locks the panel for a recording: only the stop button takes clicks.
  void SetRecordingLock(bool enabled);
  // One line over the record button when recording cannot see the whole system; empty hides it.
  void ShowCaptureLimitation(const std::string& text);
  bool IsFixedDelaySelected();
  // The fixed delay from "macro_fixed_time_edit", limited to 65535 and written back.
  uint16_t ReadFixedDelay();
  void RecordKeyEvent(MacroPlacement placement, const KeyInputEvent& input);
  void RecordMouseEvent(MacroPlacement placement, const MouseInputEvent& input);
  // Milliseconds the recording delays are measured with; the UI host's clock by default.
  void SetTickSource(CMacroRecorder::TickSource ticks);
  // Scrolls "macro_action_list" so that its selected row is visible (timer 4101).
  void ScrollToSelection();

  // A row of "macro_action_list" shows the model's row `index` (for tests and the main window).
  DuiLib::CListContainerElementUI* EventRowControl(int index) const;

 private:
  DuiLib::CListUI* NameList() const;
  DuiLib::CListUI* ActionList() const;
  DuiLib::CEditUI* Edit(std::string_view name) const;
  DuiLib::CControlUI* Control(std::string_view name) const;
  void EnableMacroTools(bool enabled);
  // Shows the model: rows are updated in place, added or removed at the end. Without `scroll` the
  // selected row is not brought into view: the scroll timer does that once for many changes.
  void SyncRows(bool scroll = true);
  void ShowRow(DuiLib::CListContainerElementUI* row, const MacroEditRow& data);
  DuiLib::CListContainerElementUI* CreateRow();
  // The delay edits' texts into the model.
  void ReadDelayEdits();
  void SelectShownEvent(bool scroll = true);
  void TakeListSelection();
  void ScrollToRow(int row);
  void StartScrollTimer();
  uint16_t InsertedDelay();
  std::optional<MacroScreenRect> StopButtonRect() const;
  void AfterRecord(const RecordOutcome& outcome);

  CMacroStore m_store;
  std::vector<std::string> m_macroNames;
  CMacroEditList m_events;
  CMacroRecorder m_recorder;
  bool m_recording = false;
  bool m_locked = false;
  // Controls whose mouse input the lock took away, given back by the unlock.
  std::vector<DuiLib::CControlUI*> m_lockedControls;
  // What each row control shows now, so a sync touches only rows that changed.
  std::vector<MacroEditRow> m_shown;
};

void RegisterMacroControlClass();

}  // namespace korvalen
