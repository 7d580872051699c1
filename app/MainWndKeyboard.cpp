// The main window's routing of the keyboard settings tab, the factory settings button and the
// save-to-keyboard button to the active device.

#include <string>

#include "app/KeyAssignmentRouting.h"
#include "app/MainWnd.h"
#include "app/ProfileRouting.h"
#include "device/MarovexKeyboardDevice.h"
#include "device/MarovexUSBDevice.h"
#include "ui/KeySetControlUI.h"
#include "uilib/core/UIString.h"

namespace korvalen {

using namespace DuiLib;

namespace {

// The index n of a control named `prefix` + one digit 0..3, or -1.
int OptionNumber(const std::string& name, const std::string& prefix) {
  if (name.size() != prefix.size() + 1 || name.compare(0, prefix.size(), prefix) != 0) return -1;
  const char digit = name.back();
  return digit >= '0' && digit <= '3' ? digit - '0' : -1;
}

}  // namespace

CMarovexKeyboardDevice* CMainWnd::ActiveKeyboard() const {
  CMarovexUSBDevice* device = ActiveDevice();
  return device ? dynamic_cast<CMarovexKeyboardDevice*>(device) : nullptr;
}

bool CMainWnd::OnKeyboardClick(const std::string& name) {
  if (EqualsNoCase(name, "default_btn")) {
    CMarovexUSBDevice* device = ActiveDevice();
    if (!device || !ConfirmProfileAction("message_text_22")) return true;
    if (CMarovexKeyboardDevice* keyboard = ActiveKeyboard()) {
      keyboard->RestoreDefaults();
    } else {
      device->ReloadProfile();
      device->WriteCurrentKeyMap(0);
      device->WriteDeviceParams(0, 0, 0, 0, 0);
    }
    FollowKeyAssignment(*device, device->GetSelectedKey());
    NotifyDeviceChanged(device);
    return true;
  }
  if (name == "reset_repeat_btn") {
    if (CMarovexKeyboardDevice* keyboard = ActiveKeyboard()) keyboard->ClearRepeatTest();
    return true;
  }
  if (name == "key_butt_prosave") {
    StopKeyCapture();
    // What the panel shows of the selected key is stored first, so the write carries it.
    CKeySetControlUI* panel = ActiveKeySetPanel();
    CMarovexUSBDevice* device = ActiveDevice();
    if (panel && panel->IsVisible() && device && device->GetSelectedKey() >= 0) ApplyKeySet();
    CMarovexKeyboardDevice* keyboard = ActiveKeyboard();
    if (!keyboard) return true;
    // The keyboard gets the macros as stored: the one being edited is saved first.
    SaveMacroOf(keyboard);
    const int result = keyboard->SaveToKeyboard();
    if (result == -1)
      ShowProfileMessage("message_text_7", true);
    else if (result > 0)
      ShowProfileMessage(MacroOverflowText(result), false);
    // A macro key that did not fit went back to its default; the panel shows what was written.
    if (result > 0) FollowKeyAssignment(*keyboard, keyboard->GetSelectedKey());
    if (panel) panel->SetButtonsEnabled(false);
    NotifyDeviceChanged(keyboard);
    return true;
  }
  return false;
}

bool CMainWnd::OnKeyboardNotify(TNotifyUI& msg) {
  if (!msg.pSender) return false;
  const std::string name = msg.pSender->GetName();
  CMarovexKeyboardDevice* keyboard = ActiveKeyboard();
  if (msg.sType == DUI_MSGTYPE_SELECTCHANGED) {
    // The key flags are ungrouped options: each change carries the new state. Grouped options
    // report only the one becoming selected.
    const bool on = msg.wParam != 0;
    using KeyFlag = CMarovexKeyboardDevice::KeyFlag;
    int n = -1;
    if (name == "winlockflag_option" || name == "wflag_option" || name == "6flag_option") {
      if (!keyboard) return true;
      const KeyFlag flag = name == "winlockflag_option" ? KeyFlag::WinLock
                           : name == "wflag_option"     ? KeyFlag::W
                                                        : KeyFlag::SixKey;
      keyboard->ChangeKeyFlag(flag, on);
    } else if ((n = OptionNumber(name, "polling_rate_option_")) >= 0) {
      if (keyboard && on) keyboard->ChangePollingRate(n);
    } else if ((n = OptionNumber(name, "repeat_delay_check_")) >= 0) {
      if (keyboard && on) keyboard->ChangeRepeatDelay(n);
    } else {
      return false;
    }
    if (keyboard) NotifyDeviceChanged(keyboard);
    return true;
  }
  if (msg.sType == DUI_MSGTYPE_VALUECHANGED && name == "repeat_rate_slider") {
    if (keyboard) {
      keyboard->ChangeRepeatRate(keyboard->GetRepeatRate());
      NotifyDeviceChanged(keyboard);
    }
    return true;
  }
  return false;
}

}  // namespace korvalen
