// The macro page of the keyboard and mouse pages: the user's actions on the macro panel, the
// recording through the input capture, and the steps that reach beyond the panel (confirmations,
// the key assignment panel's macro combo, the keys of every profile, writing to the device).

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "app/DeletedMacroKeys.h"
#include "app/KeyAssignmentRouting.h"
#include "app/KeyCaptureSession.h"
#include "app/MainWnd.h"
#include "app/ProfileRouting.h"
#include "common/DebugLog.h"
#include "device/MarovexKeyboardDevice.h"
#include "device/MarovexMouseDevice.h"
#include "device/MarovexUSBDevice.h"
#include "macro/MacroMessages.h"
#include "macro/MacroRecorder.h"
#include "profile/BasicProfiledata.h"
#include "profile/MacroKeyRenumbering.h"
#include "ui/DeviceProfileUI.h"
#include "ui/KeySetControlUI.h"
#include "ui/MacroControlUI.h"
#include "uilib/controls/UIList.h"
#include "uilib/controls/UIMenu.h"
#include "uilib/core/UIHost.h"
#include "uilib/core/UIString.h"

namespace korvalen {

using namespace DuiLib;

namespace {

// The label and pattern make up the only filter that AskMacroFile gives the file dialog, for
// opening and for saving alike.
constexpr const char* kMacroFileFilter = "Macro Files(*.mac)";
constexpr const char* kMacroFilePattern = "*.mac;";
// Layout of the menu that OpenMacroActionMenu opens at the cursor when an item of the
// "macro_action" list is activated.
constexpr const char* kMacroActionMenu = "XML/Menus/macro_action_menu.xml";

// Captured input handed to the main window on the UI thread.
class CaptureSink : public IInputSink {
 public:
  // Holds the window without owning it; SetRecordingHooks makes one sink at the first recording
  // start and hands the same sink to every later start.
  explicit CaptureSink(CMainWnd* window) : m_window(window) {}
  void OnKeyInput(const KeyInputEvent& event) override { m_window->OnCapturedKey(event); }
  void OnMouseInput(const MouseInputEvent& event) override { m_window->OnCapturedMouse(event); }
  // A lost capture reaches OnCaptureLost, which ends a running recording and saves what was
  // recorded up to then.
  void OnCaptureLost(const std::string& reason) override { m_window->OnCaptureLost(reason); }

 private:
  CMainWnd* m_window;
};

// Maps the four recording modes to where captured events go in the macro; any other mode gives no
// placement, so OnCapturedKey and OnCapturedMouse drop the event. HookMode::None, set when
// recording stops, is one such mode.
std::optional<MacroPlacement> PlacementOf(HookMode mode) {
  switch (mode) {
    case HookMode::RecordAppend:
      return MacroPlacement::Append;
    case HookMode::RecordBefore:
      return MacroPlacement::Before;
    case HookMode::RecordAfter:
      return MacroPlacement::After;
    case HookMode::RecordReplace:
      return MacroPlacement::Replace;
    default:
      return std::nullopt;
  }
}

// Whether the control and every container around it are visible.
bool IsShown(CControlUI* control) {
  // Walks from the control up through its parents: one hidden container hides everything inside
  // it.
  for (CControlUI* c = control; c; c = c->GetParent())
    if (!c->IsVisible()) return false;
  // For a null control the loop does not run, and this gives false.
  return control != nullptr;
}

// The mouse buttons of the action menu: press and release messages, X button variant.
struct MenuButton {
  std::string_view name;
  uint32_t down;
  uint32_t up;
  // Forward and back share the X button messages, and this value tells them apart: 0 for forward,
  // 1 for back.
  int variant;
};
// OnMacroMenuCommand matches a menu name against each entry's name plus "_". For example,
// "back_click" inserts kWmXButtonDown with variant 1 and then kWmXButtonUp with variant 1.
constexpr std::array<MenuButton, 5> kMenuButtons{{
    {"left", kWmLButtonDown, kWmLButtonUp, 0},
    {"middle", kWmMButtonDown, kWmMButtonUp, 0},
    {"right", kWmRButtonDown, kWmRButtonUp, 0},
    {"forward", kWmXButtonDown, kWmXButtonUp, 0},
    {"back", kWmXButtonDown, kWmXButtonUp, 1},
}};

}  // namespace

// ---- Panel
// ---------------------------------------------------------------------------------------

CMacroControlUI* CMainWnd::MacroPanelOf(CMarovexUSBDevice* device) {
  if (!device) return nullptr;
  // The panel is looked up by item name inside the device's own page, so each device page has its
  // own macro panel.
  CControlUI* item = device->FindSubControl("MacroControlItem");
  return item ? static_cast<CMacroControlUI*>(item->GetInterface("MacroControl")) : nullptr;
}

CMacroControlUI* CMainWnd::ActiveMacroPanel() const {
  return MacroPanelOf(ActiveDevice());
}

void CMainWnd::BindMacroPanel(CMarovexUSBDevice* device) {
  CMacroControlUI* panel = MacroPanelOf(device);
  if (!panel) return;
  // The folder is set first, so the list load that follows sees it.
  panel->SetDataFolder(device->UserDataFolder());
  panel->LoadMacroList();
  // Selects the first macro, or nothing (-1) when the list is empty.
  panel->SelectMacro(panel->MacroNames().empty() ? -1 : 0);
  panel->SetRecordingLock(true);
  // The text is empty when the capture reads input system-wide, as CaptureLimitation shows.
  panel->ShowCaptureLimitation(CaptureLimitation());
}

std::string CMainWnd::CaptureLimitation() const {
  // Without a capture there is fixed text; with one, the capture's own limitation text is used
  // unless it reads system-wide, which gives an empty string.
  if (!m_inputCapture) return "Recording is not available: no keyboard or mouse input can be read.";
  const CaptureStatus status = m_inputCapture->Status();
  return status.systemWide ? std::string() : status.limitation;
}

void CMainWnd::ReloadMacroPanel(CMarovexUSBDevice* device) {
  CMacroControlUI* panel = MacroPanelOf(device);
  // A panel being recorded into is left alone, so a reload does not replace the events of the
  // recording in progress.
  if (!panel || panel == m_recordingPanel) return;
  panel->ReloadMacroList();
}

void CMainWnd::SaveMacroOf(CMarovexUSBDevice* device) {
  // With no macro selected, nothing is saved.
  if (CMacroControlUI* panel = MacroPanelOf(device); panel && panel->GetSelectedMacro() >= 0)
    SaveMacro(panel);
}

void CMainWnd::SaveMacro(CMacroControlUI* panel) {
  const MacroResult result = panel->SaveSelectedMacro();
  // A failed write shows a fixed message. Any other result shows its own message id, if it has
  // one; a success with no id shows nothing.
  if (result.error == MacroError::WriteFailed)
    ShowProfileMessage("message_text_macro_not_saved", true);
  else if (!result.messageId.empty())
    ShowProfileMessage(result.messageId, true);
}

void CMainWnd::WriteKeysAndMacros(CMarovexUSBDevice* device) {
  // The write runs through "key_butt_prosave", which saves the macro first.
  if (device && device == ActiveKeyboard()) OnKeyboardClick("key_butt_prosave");
  // The mouse page takes the same route. A device that is neither the active keyboard nor the
  // active mouse is not written.
  if (device && device == ActiveMouse()) OnMouseClick("key_butt_prosave");
}

void CMainWnd::ReloadMacroLists(CMarovexUSBDevice* device, bool captions) {
  if (!device) return;
  // The lighting lists are reloaded every time; key captions are reloaded only when asked for.
  device->LoadLightingLists();
  if (!captions) return;
  if (auto* keyboard =
          static_cast<CMarovexKeyboardDevice*>(device->GetInterface("MarovexKeyboardDevice")))
    keyboard->RefreshKeyCaptions();
  // A keyboard gets both its captions refreshed and ShowKeyAssignments, since only a mouse takes
  // the first branch.
  if (auto* mouse = static_cast<CMarovexMouseDevice*>(device->GetInterface("MarovexMouseDevice")))
    mouse->ShowButtonList();
  else
    device->ShowKeyAssignments();
}

std::optional<std::string> CMainWnd::AskMacroFile(bool save) {
  IUiHost* host = GetUiHost();
  if (!host) return std::nullopt;
  TFileDialogRequest request;
  request.save = save;
  request.filters = {{kMacroFileFilter, kMacroFilePattern}};
  std::optional<std::string> path = host->ShowFileDialog(GetHWND(), request);
  // An empty path counts as a cancel, so callers only see a path they can use.
  if (path && path->empty()) return std::nullopt;
  return path;
}

void CMainWnd::OpenMacroActionMenu() {
  // An open menu is closed first, so at most one action menu exists and m_macroMenu tracks it.
  if (IsWindow(m_macroMenu)) m_macroMenu->Close(0);
  POINT at;
  if (IUiHost* host = GetUiHost()) at = host->GetCursorPos();
  CMenuWnd* menu = CMenuWnd::CreateMenu(GetHWND(), kMacroActionMenu, at);
  // The handle is null when the menu could not be created.
  m_macroMenu = menu ? menu->GetHWND() : nullptr;
}

// ---- User actions ----------------------------------------------------------------------------

bool CMainWnd::OnMacroClick(const std::string& name) {
  // Only "macro_" names are considered; every other name is left to the other handlers.
  if (name.rfind("macro_", 0) != 0) return false;
  CMarovexUSBDevice* device = ActiveDevice();
  CMacroControlUI* panel = MacroPanelOf(device);
  // With no panel, the panel's buttons are still claimed so no other handler acts on them; other
  // "macro_" names are not.
  if (!panel) return name.rfind("macro_btn_", 0) == 0 || name.rfind("macro_inset_", 0) == 0;
  if (name == "macro_btn_starredio") {
    // The start button always appends. The before, after and replace modes come only from the
    // action menu.
    StartRecording(
        panel->IsFixedDelaySelected() ? RecordTiming::ConstantTime : RecordTiming::RecordTime,
        HookMode::RecordAppend);
  } else if (name == "macro_btn_stopredio") {
    StopRecording();
    // Stopping saves the macro (in StopRecording); this then writes keys and macros to the device.
    WriteKeysAndMacros(device);
  } else if (IsRecording()) {
    // The panel is locked; a click that still arrives changes nothing.
  } else if (name == "macro_btn_name_add") {
    AddMacro(device, panel);
  } else if (name == "macro_btn_name_sub") {
    DeleteMacro(device, panel);
  } else if (name == "macro_btn_name_edit") {
    RenameMacro(device, panel);
  } else if (name == "macro_btn_save") {
    SaveMacro(panel);
  } else if (name == "macro_btn_cancel") {
    panel->LoadSelectedMacro();
  } else if (name == "macro_btn_import") {
    ImportMacro(device, panel);
  } else if (name == "macro_btn_export") {
    ExportMacro(panel);
  } else if (name == "macro_btn_up" || name == "macro_btn_down" || name == "macro_btn_uptop" ||
             name == "macro_btn_downbottom" || name == "macro_btn_delete" ||
             name == "macro_btn_deleteall") {
    // Exactly one of these edits applies. The macro is then saved before the device is written,
    // since the write goes through a save of its own.
    if (name == "macro_btn_up") panel->MoveEventUp();
    if (name == "macro_btn_down") panel->MoveEventDown();
    if (name == "macro_btn_uptop") panel->MoveEventToTop();
    if (name == "macro_btn_downbottom") panel->MoveEventToBottom();
    if (name == "macro_btn_delete") panel->DeleteEvent();
    if (name == "macro_btn_deleteall") panel->DeleteAllEvents();
    SaveMacro(panel);
    WriteKeysAndMacros(device);
  } else if (name == "macro_inset_moveleftkey_btn" || name == "macro_inset_moverightkey_btn" ||
             name == "macro_inset_moveupkey_btn" || name == "macro_inset_movedownkey_btn") {
    const MacroMove move = name == "macro_inset_moveleftkey_btn"    ? MacroMove::Left
                           : name == "macro_inset_moverightkey_btn" ? MacroMove::Right
                           : name == "macro_inset_moveupkey_btn"    ? MacroMove::Up
                                                                    : MacroMove::Down;
    // InsertMove reports whether a move was inserted; only then is there something to save.
    if (panel->InsertMove(move)) SaveMacro(panel);
  } else {
    return false;
  }
  return true;
}

bool CMainWnd::OnMacroNotify(TNotifyUI& msg) {
  if (!msg.pSender) return false;
  const std::string name = msg.pSender->GetName();
  CMacroControlUI* panel = ActiveMacroPanel();
  // Without a panel, these notifications are left to other handlers.
  if (!panel) return false;
  if (msg.sType == DUI_MSGTYPE_ITEMSELECT && name == "macro_name_list") {
    // During a recording the three notifications below are still claimed, but nothing is done.
    if (!IsRecording()) panel->LoadSelectedMacro();
    return true;
  }
  if (msg.sType == DUI_MSGTYPE_KILLFOCUS && name == "macro_delay") {
    if (!IsRecording()) SaveMacro(panel);
    return true;
  }
  if (msg.sType == DUI_MSGTYPE_ITEMACTIVATE && name == "macro_action") {
    if (!IsRecording()) OpenMacroActionMenu();
    return true;
  }
  return false;
}

bool CMainWnd::OnMacroMenuCommand(const std::string& name) {
  struct Recording {
    std::string_view name;
    int timing;  // 0: fixed delay when chosen, else real time
    HookMode mode;
  };
  static constexpr std::array<Recording, 7> kRecordings{{
      {"redio_previous_record_time", 0, HookMode::RecordBefore},
      {"redio_previous_constant_time", 2, HookMode::RecordBefore},
      {"redio_previous_ignore_time", 3, HookMode::RecordBefore},
      {"redio_later_record_time", 0, HookMode::RecordAfter},
      {"redio_later_constant_time", 2, HookMode::RecordAfter},
      {"redio_later_ignore_time", 3, HookMode::RecordAfter},
      {"macro_action_edit", 3, HookMode::RecordReplace},
  }};
  CMacroControlUI* panel = ActiveMacroPanel();
  for (const Recording& r : kRecordings) {
    if (name != r.name) continue;
    // A recognised name is claimed even when there is no panel to record into.
    if (!panel) return true;
    RecordTiming timing = static_cast<RecordTiming>(r.timing);
    // Timing 0 takes the panel's fixed-delay choice; any other value is cast to RecordTiming as it
    // stands.
    if (r.timing == 0)
      timing =
          panel->IsFixedDelaySelected() ? RecordTiming::ConstantTime : RecordTiming::RecordTime;
    StartRecording(timing, r.mode);
    return true;
  }
  for (const MenuButton& b : kMenuButtons) {
    const std::string prefix = std::string(b.name) + "_";
    if (name.rfind(prefix, 0) != 0) continue;
    const std::string what = name.substr(prefix.size());
    // Other suffixes, such as "left_double", skip to the next entry and end up unclaimed.
    if (what != "down" && what != "up" && what != "click") continue;
    // During a recording, or without a panel, the command is swallowed.
    if (!panel || IsRecording()) return true;
    bool inserted = false;
    if (what != "up") inserted = panel->InsertMouseEvent(b.down, b.variant);
    // A click's release goes right after its press; a refused press takes no release.
    if (what == "up" || (what == "click" && inserted))
      inserted = panel->InsertMouseEvent(b.up, b.variant) || inserted;
    // An "up" inserts only the release. The `|| inserted` above keeps a successful press counted
    // even when its release is refused, so the press still gets saved.
    if (inserted) SaveMacro(panel);
    return true;
  }
  return false;
}

// ---- Macro list operations -----------------------------------------------------------------

void CMainWnd::AddMacro(CMarovexUSBDevice* device, CMacroControlUI* panel) {
  // The user confirms before anything is created.
  if (!ConfirmProfileAction("message_text_28")) return;
  const MacroResult result = panel->AddMacro();
  if (result.error == MacroError::LimitReached) {
    ShowProfileMessage(kMacroMessageLimit, true);
    return;
  }
  if (!result.ok()) {
    ShowProfileMessage("message_text_macro_not_saved", true);
    return;
  }
  // The new name is added to the key assignment panel's macro choices, so keys can be set to it
  // without a reload.
  if (CKeySetControlUI* keys = KeySetPanelOf(device)) keys->AddMacroItem(result.name);
  ReloadMacroLists(device, false);
}

void CMainWnd::ImportMacro(CMarovexUSBDevice* device, CMacroControlUI* panel) {
  const std::optional<std::string> path = AskMacroFile(false);
  if (!path) return;
  const MacroResult result = panel->ImportMacro(*path);
  // Hitting the limit ends the import without a message.
  if (result.error == MacroError::LimitReached) return;
  if (result.error == MacroError::NotAMacro) {
    ShowProfileMessage("message_text_macro_import_failed", true);
    return;
  }
  if (!result.ok()) {
    ShowProfileMessage("message_text_macro_not_saved", true);
    return;
  }
  // A successful import can still carry a message id, and that message is shown.
  if (!result.messageId.empty()) ShowProfileMessage(result.messageId, true);
  if (CKeySetControlUI* keys = KeySetPanelOf(device)) keys->AddMacroItem(result.name);
  ReloadMacroLists(device, false);
}

void CMainWnd::ExportMacro(CMacroControlUI* panel) {
  // Exporting needs a selected macro; cancelling the dialog leaves the list unsaved.
  if (panel->GetSelectedMacro() < 0) return;
  const std::optional<std::string> path = AskMacroFile(true);
  if (!path) return;
  // What is exported is what the list shows.
  SaveMacro(panel);
  const MacroResult result = panel->ExportMacro(*path);
  if (!result.ok()) ShowProfileMessage("message_text_macro_export_failed", true);
}

void CMainWnd::RenameMacro(CMarovexUSBDevice* device, CMacroControlUI* panel) {
  const MacroResult result = panel->RenameMacro();
  switch (result.error) {
    case MacroError::None:
      if (CKeySetControlUI* keys = KeySetPanelOf(device))
        keys->RenameMacroItem(result.index, result.name);
      // Captions are reloaded here, unlike after an add or import.
      ReloadMacroLists(device, true);
      return;
    case MacroError::EmptyName:
      ShowProfileMessage("message_text_5_1", true);
      return;
    case MacroError::LeadingSpace:
    case MacroError::Ampersand:
      ShowProfileMessage(result.messageId, true);
      return;
    case MacroError::NameTaken:
      // The keyboard page passes silently over an unchanged or taken name; the mouse page says so.
      if (device->GetInterface("MarovexKeyboardDevice") == nullptr)
        ShowProfileMessage("message_text_5", true);
      return;
    case MacroError::WriteFailed:
      ShowProfileMessage("message_text_macro_not_saved", true);
      return;
    default:
      return;
  }
}

void CMainWnd::DeleteMacro(CMarovexUSBDevice* device, CMacroControlUI* panel) {
  if (!ConfirmProfileAction("message_text_4")) return;
  // The confirmation comes before this check, so with nothing selected the user is asked and then
  // nothing happens.
  const int macro = panel->GetSelectedMacro();
  if (macro < 0) return;
  // The keyboard's keys and the mouse's buttons play macros.
  CBasicProfiledata* document = MacroKeyDocument(*device);
  // A second confirmation is asked only when some key or button plays the macro.
  if (document && KeysUseMacro(device->KeyAssignments(), macro) &&
      !ConfirmProfileAction("message_text_2"))
    return;

  // The macro goes first: when it cannot be removed, no key has let go of it either.
  const MacroResult result = panel->DeleteMacro();
  if (!result.ok()) {
    ShowProfileMessage("message_text_macro_not_saved", true);
    return;
  }
  const bool changed =
      document && ForgetDeletedMacro(*device, *document, ActiveProfilePanel(), macro);
  // `macro` was read before the deletion, so the key panel removes the entry at the deleted
  // macro's old index.
  if (CKeySetControlUI* keys = KeySetPanelOf(device)) keys->RemoveMacroItem(macro);
  ReloadMacroLists(device, changed);
  if (changed) WriteKeysAndMacros(device);
  NotifyDeviceChanged(device);
}

// ---- Recording -------------------------------------------------------------------------------

void CMainWnd::SetInputCapture(IInputCapture* capture) {
  // A different capture replaces the old one, which is stopped; passing the same capture again
  // leaves it running.
  if (m_inputCapture && m_inputCapture != capture) m_inputCapture->Stop();
  m_inputCapture = capture;
  // The key capture session gets the same capture, or null when the window closes.
  m_keyCapture->SetCapture(capture);
  // Without a capture the window is closing: its pages may be gone.
  if (!capture) return;
  if (CMacroControlUI* panel = ActiveMacroPanel())
    panel->ShowCaptureLimitation(CaptureLimitation());
}

bool CMainWnd::StartRecording(RecordTiming timing, HookMode mode) {
  CMacroControlUI* panel = ActiveMacroPanel();
  // Recording needs a macro to record into, and one recording at a time.
  if (!panel || IsRecording() || panel->GetSelectedMacro() < 0) return false;
  panel->BeginRecording(timing);
  m_recordingPanel = panel;
  // The device is remembered so FollowRecordingPage can compare it cheaply on every event.
  m_recordingDevice = ActiveDevice();
  SetRecordingHooks(mode, true);
  return true;
}

void CMainWnd::StopRecording() {
  CMacroControlUI* panel = m_recordingPanel;
  if (!panel) return;
  // The panel is kept in a local because the members are cleared before the save.
  panel->EndRecording();
  SetRecordingHooks(HookMode::RecordAppend, false);
  m_recordingPanel = nullptr;
  m_recordingDevice = nullptr;
  SaveMacro(panel);
}

void CMainWnd::SetRecordingHooks(HookMode mode, bool on) {
  // Recording takes the capture over from the key panel's capture edit.
  StopKeyCapture();
  if (on) {
    // The mode is set before the capture starts, because PlacementOf reads it for each event that
    // arrives.
    m_recordingMode = mode;
    if (!m_captureSink) m_captureSink = std::make_unique<CaptureSink>(this);
    // Without a capture (or when it cannot start) the panel stays locked and no event arrives
    // until the stop button is clicked.
    if (!m_inputCapture)
      DebugLog("macro recording: no input capture\n");
    else if (!m_inputCapture->Start(mode, m_captureSink.get()))
      DebugLog("macro recording: the input capture did not start: %s\n",
               m_inputCapture->Status().limitation.c_str());
  } else {
    m_recordingMode = HookMode::None;
    if (m_inputCapture) m_inputCapture->Stop();
  }
  // Switching device is blocked while recording and allowed again afterwards.
  if (CControlUI* selector = m_pm.FindControl("device_select_layout")) selector->SetEnabled(!on);
  if (CKeySetControlUI* keys = ActiveKeySetPanel()) keys->SetButtonsEnabled(on);
  if (on) {
    // The profile panel disabled here is remembered, so the same panel is enabled again even if
    // the active page has changed since.
    m_recordingProfiles = ActiveProfilePanel();
    if (m_recordingProfiles) m_recordingProfiles->SetEnabled(false);
  } else if (m_recordingProfiles) {
    m_recordingProfiles->SetEnabled(true);
    m_recordingProfiles = nullptr;
  }
}

void CMainWnd::OnCapturedKey(const KeyInputEvent& event) {
  // This may stop the recording first. It then clears m_recordingMode and m_recordingPanel, so the
  // check below drops the event.
  FollowRecordingPage();
  const std::optional<MacroPlacement> placement = PlacementOf(m_recordingMode);
  if (placement && m_recordingPanel) m_recordingPanel->RecordKeyEvent(*placement, event);
}

void CMainWnd::OnCapturedMouse(const MouseInputEvent& event) {
  FollowRecordingPage();
  const std::optional<MacroPlacement> placement = PlacementOf(m_recordingMode);
  if (placement && m_recordingPanel) m_recordingPanel->RecordMouseEvent(*placement, event);
}

void CMainWnd::OnCaptureLost(const std::string& reason) {
  DebugLog("input capture lost: %s\n", reason.c_str());
  // When nothing is being recorded, only the mode is reset; there is no macro to save.
  if (IsRecording()) {
    StopRecording();
  } else {
    m_recordingMode = HookMode::None;
  }
}

void CMainWnd::FollowRecordingPage() {
  if (!m_recordingPanel) return;
  // No capture outlives the page it records for: another device or another tab. The device is
  // compared rather than its panel, whose search through the page is too slow for every event.
  if (ActiveDevice() != m_recordingDevice || !IsShown(m_recordingPanel)) StopRecording();
}

}  // namespace korvalen
