// The recoil page of the mouse: the user's actions on the recoil panel, its file dialogs, and
// the write of the recoil image to the mouse. They act only while the mouse is the active device.

#include <optional>
#include <string>
#include <string_view>

#include "app/MainWnd.h"
#include "app/RecoilMessages.h"
#include "app/RecoilRouting.h"
#include "common/TextCompare.h"
#include "device/DeviceType.h"
#include "device/MarovexMouseDevice.h"
#include "ui/MsgWnd.h"
#include "ui/ShootControlUI.h"
#include "uilib/core/UIHost.h"
#include "uilib/core/UIString.h"

namespace korvalen {

using namespace DuiLib;

namespace {

// The description and pattern form the single filter offered by both the import and the export
// dialog.
constexpr const char* kRecoilFileFilter = "Shoot Files(*.shoot)";
constexpr const char* kRecoilFilePattern = "*.shoot;";

// An empty path is treated as a cancel, so callers see no value both for a cancel and for a
// missing UI host.
std::optional<std::string> AskRecoilFile(CMainWnd& window, bool save) {
  IUiHost* host = GetUiHost();
  if (!host) return std::nullopt;
  TFileDialogRequest request;
  request.save = save;
  request.filters = {{kRecoilFileFilter, kRecoilFilePattern}};
  std::optional<std::string> path = host->ShowFileDialog(window.GetHWND(), request);
  if (path && path->empty()) return std::nullopt;
  return path;
}

// An empty id means there is nothing to report, which lets callers pass any mapped result straight
// in.
void ShowRecoilMessage(CMainWnd& window, const std::string& id) {
  if (id.empty()) return;
  ShowMessageBox(window.GetHWND(), "", id, window.GetPaintManager().GetDPIObj()->GetDPI(), true, 0);
}

}  // namespace

// Only a device of type MouseWired counts; any other active device gives null, even if it would
// cast to a mouse.
CMarovexMouseDevice* ActiveRecoilMouse(const CMainWnd& window) {
  CMarovexUSBDevice* device = window.ActiveDevice();
  if (!device || device->GetDeviceType() != DeviceType::MouseWired) return nullptr;
  return dynamic_cast<CMarovexMouseDevice*>(device);
}

// The panel is looked up on the device by its item name and reached through its "ShootControl"
// interface; null if either is missing.
CShootControlUI* RecoilPanelOf(CMarovexUSBDevice* device) {
  if (!device) return nullptr;
  CControlUI* item = device->FindSubControl("ShootControlItem");
  return item ? static_cast<CShootControlUI*>(item->GetInterface("ShootControl")) : nullptr;
}

// The name is checked before any device lookup, so unrelated clicks return false at once.
// Recognised clicks return true even when no recoil mouse or panel is present.
bool OnRecoilClick(CMainWnd& window, const std::string& name) {
  const bool ours =
      EqualsNoCase(name, "shootdate_save_btn") || EqualsNoCase(name, "shootdate_reset_btn") ||
      EqualsNoCase(name, "shootdate_import_btn") || EqualsNoCase(name, "shootdate_export_btn") ||
      EqualsNoCase(name, "bullet_selected_prev") || EqualsNoCase(name, "bullet_selected_next");
  if (!ours) return false;
  CMarovexMouseDevice* mouse = ActiveRecoilMouse(window);
  CShootControlUI* panel = RecoilPanelOf(mouse);
  if (!mouse || !panel) return true;
  if (EqualsNoCase(name, "shootdate_save_btn")) {
    // The write's result is turned into a message id; an empty id shows nothing.
    ShowRecoilMessage(window, RecoilWriteMessageId(mouse->WriteRecoilData()));
  } else if (EqualsNoCase(name, "shootdate_reset_btn")) {
    ShowRecoilMessage(window,
                      RecoilCopyMessageId(panel->ResetCurrentGun(), RecoilFileAction::Reset));
  } else if (EqualsNoCase(name, "shootdate_import_btn")) {
    if (std::optional<std::string> path = AskRecoilFile(window, false))
      ShowRecoilMessage(window,
                        RecoilCopyMessageId(panel->ImportGun(*path), RecoilFileAction::Import));
  } else if (EqualsNoCase(name, "shootdate_export_btn")) {
    if (std::optional<std::string> path = AskRecoilFile(window, true))
      ShowRecoilMessage(window,
                        RecoilCopyMessageId(panel->ExportGun(*path), RecoilFileAction::Export));
  } else if (EqualsNoCase(name, "bullet_selected_prev")) {
    panel->PrevBullet();
  } else {
    // The filter above leaves only "bullet_selected_next" for this branch.
    panel->NextBullet();
  }
  return true;
}

bool OnRecoilNotify(CMainWnd& window, TNotifyUI& msg) {
  if (!msg.pSender) return false;
  const std::string name = msg.pSender->GetName();
  const bool select = msg.sType == DUI_MSGTYPE_SELECTCHANGED;
  const bool leave = msg.sType == DUI_MSGTYPE_KILLFOCUS;
  // Indexes are read only for selection changes, so other message types leave them at -1.
  const int gun = select ? IndexAfterPrefix(name, "shoot_gun_op_") : -1;
  const int bullet = select ? IndexAfterPrefix(name, "bullet_op_") : -1;
  const bool xCheck = select && EqualsNoCase(name, "bullet_x_check");
  const bool yCheck = select && EqualsNoCase(name, "bullet_y_check");
  // The edits are saved when they lose focus, not on each keystroke.
  const bool edit =
      leave && (EqualsNoCase(name, "bullet_x_eidt") || EqualsNoCase(name, "bullet_y_eidt") ||
                EqualsNoCase(name, "bullet_delay_eidt"));
  // Names outside the recoil page return false before the panel is looked up.
  if (gun < 0 && bullet < 0 && !xCheck && !yCheck && !edit) return false;
  CShootControlUI* panel = RecoilPanelOf(ActiveRecoilMouse(window));
  if (!panel) return true;
  if (gun >= 0) {
    // The option group also reports the option that lost its selection.
    if (msg.wParam == 0) return true;
    panel->SelectGun(gun);
    // Choosing a gun reloads the bullet view so it shows that gun's data.
    panel->LoadBullet();
  } else if (bullet >= 0) {
    // As with guns, only the option becoming selected is acted on.
    if (msg.wParam == 0) return true;
    panel->SelectBullet(bullet);
  } else if (xCheck) {
    panel->UpdateXCaption();
  } else if (yCheck) {
    panel->UpdateYCaption();
  } else if (!panel->SaveBullet() && panel->GetCurrentBullet() >= 0) {
    ShowRecoilMessage(window, "message_text_recoil_not_saved");
  }
  return true;
}

}  // namespace korvalen
