/*
 * Implements the device power panel, a clickable layout whose children are found by fixed names
 * and cached by slot in m_controls. A button-up on the enabled panel sends a selection-change
 * notification. ShowPowerState reads a byte record: byte 0 is shown as a percentage, byte 1 picks
 * the status image, and byte 3 toggles the wireless logo; for kind type 3 only, byte 5 picks the
 * phone text and image.
 */
#include "ui/MpDevicePowerUI.h"

#include <cstring>

#include "uilib/controls/UIProgress.h"
#include "uilib/core/UIControlFactory.h"
#include "uilib/core/UIManager.h"

namespace korvalen {

using namespace DuiLib;

namespace {
// Slot values index both kNames and m_controls, so the two orders must match.
enum Slot { kLayout, kValue, kWirelessLogo, kProgress, kStatus, kPhone };
constexpr std::array<const char*, 6> kNames = {"device_power_Layout", "device_power_value",
                                               "device_wuxian_logo",  "device_Power_progress",
                                               "device_power_status", "device_phone_type"};
}  // namespace

void RegisterPowerPanelClass() {
  CControlFactory::GetInstance()->RegistControl("CMpDevicePowerUI",
                                                [] { return new CMpDevicePowerUI; });
}

void* CMpDevicePowerUI::GetInterface(std::string_view name) {
  if (EqualsNoCase(name, "MpDevicePower")) return static_cast<CMpDevicePowerUI*>(this);
  return CHorizontalLayoutUI::GetInterface(name);
}

void CMpDevicePowerUI::DoEvent(TEventUI& event) {
  if (event.Type == UIEVENT_BUTTONUP && m_pManager && IsEnabled())
    m_pManager->SendNotify(this, DUI_MSGTYPE_SELECTCHANGED);
  CHorizontalLayoutUI::DoEvent(event);
}

void CMpDevicePowerUI::SetKind(int kindType, int variant) {
  m_kindType = kindType;
  m_variant = variant;
}

CControlUI* CMpDevicePowerUI::Control(int slot) {
  CControlUI*& cached = m_controls[static_cast<size_t>(slot)];
  // A failed lookup stays null and is tried again on the next call.
  if (!cached) cached = FindSubControl(kNames[static_cast<size_t>(slot)]);
  return cached;
}

void CMpDevicePowerUI::ShowPowerLayout(bool on) {
  if (CControlUI* layout = Control(kLayout)) layout->SetVisible(on);
}

void CMpDevicePowerUI::ShowPowerState(const uint8_t* record, size_t length) {
  // The record is copied into a zeroed 64-byte buffer, so a null or short record reads as zero
  // bytes and a longer one is cut to 64.
  uint8_t buffer[64] = {};
  if (record) std::memcpy(buffer, record, std::min<size_t>(length, sizeof(buffer)));
  // If any child other than the layout is missing, nothing is changed.
  for (int slot : {kValue, kWirelessLogo, kProgress, kStatus, kPhone})
    if (!Control(slot)) return;
  auto* progress = static_cast<CProgressUI*>(Control(kProgress)->GetInterface("Progress"));
  // The progress gets the remainder: byte 0 of 80 shows 80% with a progress value of 20.
  if (progress) progress->SetValue(100 - buffer[0]);
  Control(kValue)->SetText(std::to_string(buffer[0]) + "%");
  Control(kWirelessLogo)->SetVisible(buffer[3] != 0);
  const char* statusImage = nullptr;
  switch (buffer[1]) {
    case 0:
      statusImage = "file='power/powered.png'";
      break;
    case 1:
      statusImage = "file='power/powering.png'";
      break;
    case 2:
      statusImage = "file='power/power.png'";
      break;
    default:
      break;
  }
  // Any other value of byte 1 leaves the progress visibility and the status image as they were.
  if (statusImage) {
    Control(kProgress)->SetVisible(true);
    Control(kStatus)->SetAttribute("bkimage", statusImage);
  }
  // Every kind type other than 3 stops here, leaving the phone control unchanged.
  if (m_kindType != 3) return;
  struct Phone {
    const char* text;
    const char* image;
  };
  // Any byte 5 value other than 1, 2 or 3 keeps this no-device text and image.
  Phone phone{"Phone_type_no_device", "file='power/Phone_type_no_device.png'"};
  if (buffer[5] == 1) phone = {"Phone_type_iphone", "file='power/Phone_type_iphone.png'"};
  if (buffer[5] == 2) phone = {"Phone_type_samsung", "file='power/Phone_type_samsung.png'"};
  if (buffer[5] == 3) phone = {"Phone_type_other", "file='power/Phone_type_other.png'"};
  Control(kPhone)->SetText(phone.text);
  Control(kPhone)->SetAttribute("bkimage", phone.image);
}

}  // namespace korvalen
