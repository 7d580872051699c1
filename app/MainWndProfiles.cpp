// The main window's profile routing: the profile buttons, the profile combo's delayed switch and
// the function tabs, all acting on the active device's profile panel.

#include <array>
#include <optional>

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

int FunctionPageOfTab(std::string_view name) {
  for (size_t i = 0; i < CDeviceProfileUI::kTabNames.size(); ++i)
    if (EqualsNoCase(name, CDeviceProfileUI::kTabNames[i])) return static_cast<int>(i) + 1;
  return 0;
}

std::string MacroOverflowText(int count) {
  std::string text = CResourceManager::GetInstance()->GetText("message_text_16");
  // Only the one placeholder is filled; the text is never used as a format of its own.
  size_t at = text.find("%d");
  if (at != std::string::npos) text.replace(at, 2, std::to_string(count));
  return text;
}

bool ApplySelectedProfile(CMarovexUSBDevice& device, CDeviceProfileUI& panel, int screenWidth,
                          int screenHeight, const ProfileMessageFunction& message) {
  int index = panel.GetSelectedIndex();
  if (!panel.SelectProfile(index)) return false;
  device.SetCurrentProfileId(panel.GetCurrentProfileId());
  DebugLog("切换配置 %s\n", panel.GetCurrentProfileId().c_str());
  device.LoadProfile();
  device.DropMissingMacros();
  device.ShowProfile();
  device.WriteDeviceParams(0, 0, 1, screenWidth, screenHeight);
  int result = device.WriteMacroData(device.CollectUsedMacros());
  if (message) {
    if (result == -1) message("message_text_7", true);
    if (result > 0) message(MacroOverflowText(result), false);
  }
  device.WriteCurrentKeyMap(0);
  return true;
}

CDeviceProfileUI* CMainWnd::ActiveProfilePanel() const {
  CMarovexUSBDevice* device = ActiveDevice();
  // The device knows its panel only through its interface; the window works on the control.
  IDeviceProfilePanel* panel = device ? device->GetProfilePanel() : nullptr;
  return panel ? dynamic_cast<CDeviceProfileUI*>(panel) : nullptr;
}

bool CMainWnd::ConfirmProfileAction(const std::string& textId) {
  return ShowMessageBox(GetHWND(), "", textId, m_pm.GetDPIObj()->GetDPI(), true, 1) == 1;
}

void CMainWnd::ShowProfileMessage(const std::string& text, bool textIsId) {
  ShowMessageBox(GetHWND(), "", text, m_pm.GetDPIObj()->GetDPI(), textIsId, 0);
}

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

void CMainWnd::SwitchProfile() {
  CMarovexUSBDevice* device = ActiveDevice();
  CDeviceProfileUI* panel = ActiveProfilePanel();
  if (!device || !panel) return;
  ApplySelectedProfile(
      *device, *panel, m_screenWidth, m_screenHeight,
      [this](const std::string& text, bool textIsId) { ShowProfileMessage(text, textIsId); });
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
  for (const Row& row : kRows)
    if (EqualsNoCase(name, row.name)) action = row.action;
  // The spread button is matched exactly, letter case included.
  if (name == "profile_fun_spread_btn") action = kSpread;
  if (action == kNone) return false;

  CMarovexUSBDevice* device = ActiveDevice();
  CDeviceProfileUI* panel = ActiveProfilePanel();
  if (!device || !panel) return true;
  switch (action) {
    case kAdd:
      // The new profile is selected, so the device goes over to it.
      if (ConfirmProfileAction("message_text_27") && panel->AddProfile()) SwitchProfile();
      break;
    case kDelete:
      // The device must not go on writing a profile file that was just deleted.
      if (ConfirmProfileAction("message_text_29") && panel->DeleteProfile()) SwitchProfile();
      break;
    case kCopy:
      if (ConfirmProfileAction("message_text_26")) panel->CopyProfile();
      break;
    case kReset:
      if (ConfirmProfileAction("message_text_22") &&
          panel->ResetProfile(device->DefaultProfilePath()))
        SwitchProfile();
      break;
    case kImport:
      if (panel->GetSelectedIndex() < 0) break;
      if (std::optional<std::string> path = AskProfileFile(false)) panel->ImportProfile(*path);
      break;
    case kExport:
      if (panel->GetSelectedIndex() < 0) break;
      if (std::optional<std::string> path = AskProfileFile(true)) panel->ExportProfile(*path);
      break;
    case kRename:
      panel->RenameFromEdit();
      break;
    case kSpread:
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
    int page = FunctionPageOfTab(name);
    CMarovexUSBDevice* device = page > 0 ? ActiveDevice() : nullptr;
    if (!device) return;
    device->SetFunctionPage(page);
    if (CDeviceProfileUI* panel = ActiveProfilePanel()) panel->SelectTab(page);
  }
}

}  // namespace korvalen
