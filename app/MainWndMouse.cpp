// The main window's routing of the mouse page: the resolution stage controls, the report rate
// options, the factory settings and the save of the buttons and macros to the mouse.

#include <string>

#include "app/KeyAssignmentRouting.h"
#include "app/MainWnd.h"
#include "device/MarovexMouseDevice.h"
#include "ui/ColorSelectWnd.h"
#include "ui/KeySetControlUI.h"
#include "uilib/controls/UISlider.h"
#include "uilib/core/UIString.h"

namespace korvalen {

using namespace DuiLib;

namespace {

// The index n of a control named `prefix` + one digit 0..4, or -1.
int StageNumber(const std::string& name, const std::string& prefix) {
  // The name must be the prefix plus exactly one character between '0' and '4'. For example,
  // "DPI_slider_3" gives 3, "DPI_slider_5" gives -1 and "DPI_slider_12" fails on its length.
  if (name.size() != prefix.size() + 1 || name.compare(0, prefix.size(), prefix) != 0) return -1;
  const char digit = name.back();
  return digit >= '0' && digit <= '4' ? digit - '0' : -1;
}

}  // namespace

// Null when no device is active or the active device is not a mouse; the routers below then return
// false and leave the name to other handlers.
CMarovexMouseDevice* CMainWnd::ActiveMouse() const {
  CMarovexUSBDevice* device = ActiveDevice();
  return device ? dynamic_cast<CMarovexMouseDevice*>(device) : nullptr;
}

// Returns true once the name is one of the mouse's, even when the user cancels or nothing changes,
// so no other router acts on it.
bool CMainWnd::OnMouseClick(const std::string& name) {
  CMarovexMouseDevice* mouse = ActiveMouse();
  if (!mouse) return false;
  if (EqualsNoCase(name, "default_btn")) {
    // Declining the confirmation still consumes the click.
    if (!ConfirmProfileAction("message_text_22")) return true;
    mouse->RestoreDefaults();
    // After the restore, the key panel is refreshed from the mouse's current assignment of the
    // selected key.
    FollowKeyAssignment(*mouse, mouse->GetSelectedKey());
    NotifyDeviceChanged(mouse);
    return true;
  }
  if (name == "key_butt_prosave") {
    // The order matters: any key capture is stopped first, then unapplied edits in the visible key
    // panel are applied and the macro is stored. Only after that is everything written, so the
    // write includes what the panels still held.
    StopKeyCapture();
    CKeySetControlUI* panel = ActiveKeySetPanel();
    if (panel && panel->IsVisible() && mouse->GetSelectedKey() >= 0) ApplyKeySet();
    SaveMacroOf(mouse);
    // A result of -1 shows message_text_7. A positive result shows the macro overflow text built
    // from it and refreshes the key panel. A result of 0 shows nothing.
    const int result = mouse->SaveToMouse();
    if (result == -1)
      ShowProfileMessage("message_text_7", true);
    else if (result > 0)
      ShowProfileMessage(MacroOverflowText(result), false);
    if (result > 0) FollowKeyAssignment(*mouse, mouse->GetSelectedKey());
    // The panel's buttons are disabled after every save, whatever its result.
    if (panel) panel->SetButtonsEnabled(false);
    NotifyDeviceChanged(mouse);
    return true;
  }
  if (const int n = StageNumber(name, "DPI_color_option_"); n >= 0) {
    // While the dialog is open a second click opens nothing.
    if (m_stageColourOpen) return true;
    // The flag is set before the modal picker and cleared after it returns, so clicks delivered
    // while the picker runs are swallowed.
    m_stageColourOpen = true;
    PickedColour picked;
    const bool ok = korvalen::PickColour(GetHWND(), m_pm.GetDPIObj()->GetDPI(),
                                         mouse->GetStageColour(n), false, &picked);
    m_stageColourOpen = false;
    // The device is notified only when the picker was confirmed and ChangeStageColour reports a
    // change.
    if (ok && mouse->ChangeStageColour(n, picked.colour)) NotifyDeviceChanged(mouse);
    return true;
  }
  return false;
}

bool CMainWnd::OnMouseNotify(TNotifyUI& msg) {
  CMarovexMouseDevice* mouse = ActiveMouse();
  if (!mouse || !msg.pSender) return false;
  const std::string name = msg.pSender->GetName();
  int n = -1;
  bool changed = false;
  // The assignment inside each condition leaves the matched stage index in n for the branch body.
  if ((n = StageNumber(name, "DPI_slider_")) >= 0) {
    auto* slider = static_cast<CSliderUI*>(msg.pSender->GetInterface("Slider"));
    if (!slider) return true;
    // Dragging sends MOVEVALUECHANGED and only previews the value; the release sends VALUECHANGED,
    // which stores the position.
    if (msg.sType == DUI_MSGTYPE_MOVEVALUECHANGED) {
      // While dragging only the look follows; nothing is stored.
      mouse->ShowStageDpi(n, slider->GetValue());
      return true;
    }
    if (msg.sType != DUI_MSGTYPE_VALUECHANGED) return false;
    changed = mouse->ChangeStagePosition(n, slider->GetValue());
  } else if ((n = StageNumber(name, "DPI_edit_")) >= 0) {
    // The typed value is taken on Return or on focus loss. DpiTextToPosition gives no value when
    // the text is not usable, and the stage then stays as it was.
    if (msg.sType != DUI_MSGTYPE_RETURN && msg.sType != DUI_MSGTYPE_KILLFOCUS) return false;
    if (const std::optional<int> position = mouse->DpiTextToPosition(n))
      changed = mouse->ChangeStagePosition(n, *position);
  } else if (msg.sType != DUI_MSGTYPE_SELECTCHANGED) {
    // Every name tested after this point reacts only to selection changes.
    return false;
  } else if ((n = StageNumber(name, "DPI_enable_check_")) >= 0) {
    // The enable check passes its own current state, so checking and unchecking both reach the
    // device.
    changed = mouse->ChangeStageEnabled(n, mouse->IsStageEnableSelected(n));
  } else if ((n = StageNumber(name, "DPI_select_check_")) >= 0) {
    // Grouped options report only the one becoming selected.
    if (msg.wParam != 0) changed = mouse->SelectStage(n);
  } else if ((n = StageNumber(name, "polling_rate_option_")) >= 0) {
    // As with the stage options, only the rate becoming selected is applied.
    if (msg.wParam != 0) changed = mouse->ChangeReportRate(n);
  } else {
    return false;
  }
  // Listeners are told only when the mouse reports that something actually changed.
  if (changed) NotifyDeviceChanged(mouse);
  return true;
}

}  // namespace korvalen
