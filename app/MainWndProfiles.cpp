// The main window's profile routing: the profile buttons, the profile combo's delayed switch and
// the function tabs, all acting on the active device's profile panel.

#include <array>
#include <optional>

#include "app/KeyAssignmentRouting.h"
#include "app/MainWnd.h"
#include "app/ProfileRouting.h"
#include "common/DebugLog.h"
#include "device/MarovexUSBDevice.h"
#include "ui/DeviceProfileUI.h"
#include "ui/MsgWnd.h"
#include "uilib/core/UIHost.h"
#include "uilib/core/UIResourceManager.h"
#include "uilib/core/UIString.h"

namespace korvalen {

using namespace DuiLib;

// Null when there is no active device, the device has no panel, or its panel is not a
// CDeviceProfileUI.
CDeviceProfileUI* CMainWnd::ActiveProfilePanel() const {
  CMarovexUSBDevice* device = ActiveDevice();
  // The device knows its panel only through its interface; the window works on the control.
  IDeviceProfilePanel* panel = device ? device->GetProfilePanel() : nullptr;
  return panel ? dynamic_cast<CDeviceProfileUI*>(panel) : nullptr;
}

bool CMainWnd::ConfirmProfileAction(const std::string& textId) {
  // A box result of 1 counts as consent; ShowProfileMessage passes 0 instead of 1 and ignores the
  // result.
  return ShowMessageBox(GetHWND(), "", textId, m_pm.GetDPIObj()->GetDPI(), true, 1) == 1;
}

void CMainWnd::ShowProfileMessage(const std::string& text, bool textIsId) {
  ShowMessageBox(GetHWND(), "", text, m_pm.GetDPIObj()->GetDPI(), textIsId, 0);
}

// An empty path counts as a cancel, so callers get no value both for a cancel and for a missing UI
// host.
std::optional<std::string> CMainWnd::AskProfileFile(bool save) {
  IUiHost* host = GetUiHost();
  if (!host) return std::nullopt;
  TFileDialogRequest request;
  request.save = save;
  request.filters = {{"Profile Files(*.json)", "*.json"}};
  std::optional<std::string> path = host->ShowFileDialog(GetHWND(), request);
  if (path && path->empty()) return std::nullopt;
  return path;
}

// The message callback captures this, so the context must not be kept longer than the window.
ProfileActionContext CMainWnd::ProfileContext() {
  return {m_screenWidth, m_screenHeight,
          [this](const std::string& text, bool textIsId) { ShowProfileMessage(text, textIsId); }};
}

// Applies whichever profile the panel has selected, then refreshes the key panel and notifies
// listeners.
void CMainWnd::SwitchProfile() {
  CMarovexUSBDevice* device = ActiveDevice();
  CDeviceProfileUI* panel = ActiveProfilePanel();
  if (!device || !panel) return;
  const ProfileActionContext context = ProfileContext();
  ApplySelectedProfile(*device, *panel, context.screenWidth, context.screenHeight, context.message);
  // The key panel shows the selected key as the new profile has it.
  FollowKeyAssignment(*device, device->GetSelectedKey());
  NotifyDeviceChanged(device);
}

bool CMainWnd::OnProfileClick(const std::string& name) {
  enum Action { kAdd, kDelete, kCopy, kReset, kImport, kExport, kRename, kSpread, kNone };
  struct Row {
    const char* name;
    Action action;
  };
  static constexpr std::array<Row, 7> kRows = {{{"device_add_btn", kAdd},
                                                {"device_sub_btn", kDelete},
                                                {"device_copy_btn", kCopy},
                                                {"device_reset_btn", kReset},
                                                {"device_import_btn", kImport},
                                                {"device_export_btn", kExport},
                                                {"device_profile_edit_save_btn", kRename}}};
  Action action = kNone;
  // The loop does not stop at a match, so if two rows ever matched, the later one would win.
  for (const Row& row : kRows)
    if (EqualsNoCase(name, row.name)) action = row.action;
  // The spread button is matched exactly, letter case included.
  if (name == "profile_fun_spread_btn") action = kSpread;
  if (action == kNone) return false;

  CMarovexUSBDevice* device = ActiveDevice();
  CDeviceProfileUI* panel = ActiveProfilePanel();
  // Once the name is recognised it is consumed, even when there is no device or panel to act on.
  if (!device || !panel) return true;
  const ProfileActionContext context = ProfileContext();
  // Every action run through here is followed by the same refresh of the key panel and a change
  // notice.
  auto run = [&](ProfileAction profileAction, const std::string& argument = {}) {
    RunProfileAction(*device, *panel, profileAction, argument, context);
    FollowKeyAssignment(*device, device->GetSelectedKey());
    NotifyDeviceChanged(device);
  };
  switch (action) {
    case kAdd:
      if (ConfirmProfileAction("message_text_27")) run(ProfileAction::Add);
      break;
    case kDelete:
      if (ConfirmProfileAction("message_text_29")) run(ProfileAction::Delete);
      break;
    case kCopy:
      if (ConfirmProfileAction("message_text_26")) run(ProfileAction::Copy);
      break;
    case kReset:
      if (ConfirmProfileAction("message_text_22")) run(ProfileAction::Reset);
      break;
    case kImport:
      // Import and export need a selected profile; without one, no file dialog opens.
      if (panel->GetSelectedIndex() < 0) break;
      if (std::optional<std::string> path = AskProfileFile(false))
        run(ProfileAction::Import, *path);
      break;
    case kExport:
      if (panel->GetSelectedIndex() < 0) break;
      if (std::optional<std::string> path = AskProfileFile(true)) run(ProfileAction::Export, *path);
      break;
    case kRename:
      // Renaming bypasses RunProfileAction, so only the change notice follows it and the key panel
      // is not refreshed.
      panel->RenameFromEdit();
      NotifyDeviceChanged(device);
      break;
    case kSpread:
      // Each click toggles the profile menu.
      panel->ShowProfileMenu(!panel->IsProfileMenuVisible());
      break;
    case kNone:
      break;
  }
  return true;
}

void CMainWnd::OnProfileNotify(TNotifyUI& msg) {
  if (!msg.pSender) return;
  const std::string name = msg.pSender->GetName();
  if (msg.sType == DUI_MSGTYPE_ITEMSELECT && EqualsNoCase(name, "device_profile_combo")) {
    // Each selection re-arms the timer, so quick successive selections switch once, to the last.
    SetTimer(kProfileSwitchTimer, kProfileSwitchDelayMs);
  } else if (msg.sType == DUI_MSGTYPE_SELECTCHANGED && msg.wParam != 0) {
    // Only positive page numbers are acted on, so tabs that map to 0 or less and unselection
    // reports (wParam 0) change nothing.
    int page = FunctionPageOfTab(name);
    CMarovexUSBDevice* device = page > 0 ? ActiveDevice() : nullptr;
    if (!device) return;
    device->SetFunctionPage(page);
    if (CDeviceProfileUI* panel = ActiveProfilePanel()) panel->SelectTab(page);
  }
}

}  // namespace korvalen
