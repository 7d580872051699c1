// The main window's routing of the key page: a click on a key selects it for the key assignment
// panel, the panel's choices are applied to the selected key, and the capture edit captures one
// key through the system's input capture while it has the focus.

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "app/KeyAssignmentRouting.h"
#include "app/KeyCaptureSession.h"
#include "app/MainWnd.h"
#include "app/ProfileRouting.h"
#include "common/DebugLog.h"
#include "device/MarovexMouseDevice.h"
#include "device/MarovexUSBDevice.h"
#include "macro/MacroList.h"
#include "ui/KeySetControlUI.h"
#include "uilib/core/UIBase.h"
#include "uilib/core/UIString.h"

namespace korvalen {

using namespace DuiLib;

namespace {

constexpr int kKeyPage = 2;
constexpr std::string_view kCaptureEdit = "keyset_keyboard_text_edit";
constexpr std::string_view kModifierPrefix = "key_ComBox_check_";

// N of "key_N" (digits only), else -1: the panel's own "key_butt_..." buttons are no keys.
int KeyButtonIndex(const std::string& name) {
  constexpr std::string_view prefix = "key_";
  if (name.size() <= prefix.size() || name.size() > prefix.size() + 3 ||
      name.compare(0, prefix.size(), prefix) != 0)
    return -1;
  int value = 0;
  for (size_t i = prefix.size(); i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') return -1;
    value = value * 10 + (name[i] - '0');
  }
  return value;
}

// N of the modifier option "key_ComBox_check_N", N 0..4, else -1.
int ModifierOptionIndex(const std::string& name) {
  if (name.size() != kModifierPrefix.size() + 1 ||
      name.compare(0, kModifierPrefix.size(), kModifierPrefix) != 0)
    return -1;
  const char digit = name.back();
  return digit >= '0' && digit <= '4' ? digit - '0' : -1;
}

bool IsOneOf(const std::string& name, std::initializer_list<std::string_view> names) {
  for (std::string_view n : names)
    if (name == n) return true;
  return false;
}

// Combos whose selection applies the panel at once.
bool IsApplyingCombo(const std::string& name) {
  return IsOneOf(name,
                 {"keyset_mousekey_combo", "keyset_mouseswing_combo", "keyset_mousewheel_combo",
                  "keyset_mousedpi_combo", "keyset_media_combo", "keyset_system_combo",
                  "keyset_macro_combo", "keyset_gunkey_combo", "keyset_combokey_combo"});
}

// Edits whose value applies the panel when they lose the focus.
bool IsApplyingEdit(const std::string& name) {
  return IsOneOf(
      name,
      {"keyset_mouseswing_num_edit", "keyset_mouseswing_delay_edit", "keyset_mouseswing_speed_edit",
       "keyset_mousewheel_num_edit", "keyset_mousewheel_delay_edit", "keyset_mousewheel_speed_edit",
       "keyset_mousefire_interval_edit", "keyset_mousefire_num_edit", "keyset_macro_cycle_edit"});
}

// The key holds the only left button of the mouse: taking it away would leave the mouse without
// one, so the key cannot be picked.
bool IsLastLeftButton(const std::vector<KeyAssignmentRecord>& keys, int key) {
  auto isLeft = [](const KeyAssignmentHalf& h) {
    return h.type == 0x10 && h.param1 == 0x01 && h.param2 == 0x00;
  };
  if (!isLeft(keys[static_cast<size_t>(key)].assignment)) return false;
  for (size_t i = 0; i < keys.size(); ++i)
    if (static_cast<int>(i) != key && isLeft(keys[i].assignment)) return false;
  return true;
}

std::vector<std::string> MacroNames(CMarovexUSBDevice& device) {
  std::vector<std::string> names;
  for (const MacroListEntry& entry : LoadMacroList(device.UserDataFolder()))
    names.push_back(entry.name);
  return names;
}

}  // namespace

CKeySetControlUI* CMainWnd::ActiveKeySetPanel() const {
  return KeySetPanelOf(ActiveDevice());
}

bool CMainWnd::IsKeyCaptureActive() const {
  return m_keyCapture->IsActive();
}

bool CMainWnd::StartKeyCapture() {
  // The capture edit may take the focus while a recording runs: the recording keeps the input.
  if (IsRecording()) return false;
  CKeySetControlUI* capturing = ActiveKeySetPanel();
  if (!capturing) return false;
  return m_keyCapture->Start([this, capturing](const KeyInputEvent& event) {
    // The panel that started the capture takes the key, and only while its page is shown.
    if (capturing != ActiveKeySetPanel()) {
      StopKeyCapture();
      return;
    }
    if (capturing->OnCaptureKey(event)) capturing->SetButtonsEnabled(true);
  });
}

void CMainWnd::StopKeyCapture() {
  m_keyCapture->Stop();
}

void CMainWnd::ApplyKeySet() {
  CMarovexUSBDevice* device = ActiveDevice();
  CKeySetControlUI* panel = ActiveKeySetPanel();
  if (!device || !panel) return;
  const int key = device->GetSelectedKey();
  if (key < 0) return;
  const KeyAssignmentRecord record = panel->BuildAssignment();
  if (!StoreKeyAssignment(*device, key, record.assignment)) {
    DebugLog("key panel: key %d could not be changed", key);
    return;
  }
  panel->SetButtonsEnabled(true);
  NotifyDeviceChanged(device);
}

bool CMainWnd::OnKeySetClick(TNotifyUI& msg) {
  if (!msg.pSender) return false;
  const std::string name = msg.pSender->GetName();
  CMarovexUSBDevice* device = ActiveDevice();
  CKeySetControlUI* panel = ActiveKeySetPanel();
  if (const int key = KeyButtonIndex(name); key >= 0) {
    // Key clicks on other pages belong to them (the lighting page paints keys).
    if (!device || device->GetFunctionPage() != kKeyPage) return false;
    const std::vector<KeyAssignmentRecord> keys = device->KeyAssignments();
    // Without the profile's key list there is nothing to show or change.
    if (!panel || key >= static_cast<int>(keys.size())) return true;
    StopKeyCapture();
    if (dynamic_cast<CMarovexMouseDevice*>(device) && IsLastLeftButton(keys, key)) {
      ShowProfileMessage("message_text_6", true);
      return true;
    }
    device->SetSelectedKey(key);
    panel->BindControls();
    panel->FillMacroNames(MacroNames(*device));
    panel->SetVisible(true);
    panel->ShowRecord(keys[static_cast<size_t>(key)]);
    return true;
  }
  if (name == "key_butt_keysave") {
    ApplyKeySet();
  } else if (name == "key_butt_keydefalut") {
    if (panel) {
      panel->ShowDefault();
      panel->SetButtonsEnabled(true);
    }
  } else if (name == "key_butt_keycancel") {
    if (panel) {
      panel->ShowCurrent();
      panel->SetButtonsEnabled(false);
    }
  } else {
    return false;
  }
  return true;
}

bool CMainWnd::OnKeySetNotify(TNotifyUI& msg) {
  if (!msg.pSender) return false;
  const std::string name = msg.pSender->GetName();
  CKeySetControlUI* panel = ActiveKeySetPanel();
  if (msg.sType == DUI_MSGTYPE_SELECTCHANGED) {
    if (const int n = ModifierOptionIndex(name); n >= 0) {
      // Grouped options report only the one becoming selected.
      if (panel && msg.wParam != 0) {
        panel->SelectModifier(n);
        ApplyKeySet();
      }
      return true;
    }
    // Another page or another device: the capture edit is gone from view.
    if (FunctionPageOfTab(name) > 0 || EqualsNoCase(name, "device_select")) StopKeyCapture();
    return false;
  }
  if (msg.sType == DUI_MSGTYPE_ITEMSELECT) {
    if (name == "keyset_function_combo") {
      if (panel) panel->OnCategorySelected();
    } else if (name == "keyset_macro_over_combo") {
      if (panel) panel->OnPlayModeSelected();
    } else if (!IsApplyingCombo(name)) {
      return false;
    }
    ApplyKeySet();
    return true;
  }
  if (msg.sType == DUI_MSGTYPE_SETFOCUS && name == kCaptureEdit) {
    StartKeyCapture();
    return true;
  }
  if (msg.sType == DUI_MSGTYPE_KILLFOCUS) {
    if (name == kCaptureEdit) {
      StopKeyCapture();
      return true;
    }
    if (IsApplyingEdit(name)) {
      ApplyKeySet();
      return true;
    }
  }
  return false;
}

}  // namespace korvalen
