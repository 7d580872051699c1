// The device API's power state of each product and the mouse's system settings.

#include <algorithm>

#include "app/DeviceApi.h"
#include "app/MainWnd.h"
#include "app/MouseSystemRouting.h"
#include "device/MarovexMouseDevice.h"
#include "device/MarovexUSBDevice.h"
#include "device/StatusRecord.h"

namespace korvalen {

namespace {

// Pairs an error code with its message; every refusal in this file goes through it.
DeviceApiStatus Refuse(DeviceApiError error, std::string message) {
  return {error, std::move(message)};
}

// States 0 to 2 have names; any other value yields an empty string, so the "charging" key is still
// present but empty.
const char* ChargeText(uint8_t state) {
  switch (state) {
    case 0:
      return "charged";
    case 1:
      return "charging";
    case 2:
      return "battery";
    default:
      return "";
  }
}

// Types 1 to 3 have names; 0 and any other value read as "none".
const char* PhoneText(uint8_t type) {
  switch (type) {
    case 1:
      return "iphone";
    case 2:
      return "samsung";
    case 3:
      return "other";
    default:
      return "none";
  }
}

}  // namespace

DeviceApiResult<std::map<std::string, std::string>> CDeviceApi::GetPower(ApiFamily family) {
  DeviceApiResult<std::map<std::string, std::string>> out;
  CMarovexUSBDevice* device = DeviceOf(family);
  // The family needs a device that the main window also shows; a device the window hides counts as
  // not plugged in.
  if (!device || !m_window.IsDeviceShown(device)) {
    out.status = Refuse(DeviceApiError::NotPresent, "not plugged in");
    return out;
  }
  const auto& record = device->LastPowerState();
  // A shown device may not have reported its power state yet, which is refused separately from
  // absence.
  if (!record) {
    out.status = Refuse(DeviceApiError::NotPresent, "no power state reported yet");
    return out;
  }
  // Only the top is clamped. Example: a reported 130 gives "100", and 87 gives "87".
  out.value["battery"] = std::to_string(std::min<int>((*record)[kStatusBattery], 100));
  out.value["charging"] = ChargeText((*record)[kStatusCharge]);
  out.value["link"] = (*record)[kStatusLink] ? "receiver" : "cable";
  // Only the mouse pad family gets the "phone" key.
  if (family == ApiFamily::MousePad) out.value["phone"] = PhoneText((*record)[kStatusPhone]);
  return out;
}

DeviceApiResult<std::map<std::string, std::string>> CDeviceApi::GetMouseSystemSettings(
    ApiFamily family) {
  DeviceApiResult<std::map<std::string, std::string>> out;
  Target target;
  // The family is checked before any device lookup, so other families get InvalidArgument even
  // when nothing is plugged in.
  if (family != ApiFamily::Mouse) {
    out.status = Refuse(DeviceApiError::InvalidArgument, "only the mouse has system settings");
    return out;
  }
  if (out.status = FindTarget(family, &target); !out.ok()) return out;
  auto* mouse =
      static_cast<CMarovexMouseDevice*>(target.device->GetInterface("MarovexMouseDevice"));
  // The target must expose the mouse interface; any other device object is refused as Failed.
  if (!mouse) {
    out.status = Refuse(DeviceApiError::Failed, "the mouse panel is not a mouse");
    return out;
  }
  out.value = ReadMouseSystemSettings(*mouse, ProgramDesktopMouseSettings());
  return out;
}

DeviceApiStatus CDeviceApi::SetMouseSystemSettings(
    ApiFamily family, const std::map<std::string, std::string>& changes) {
  if (family != ApiFamily::Mouse)
    return Refuse(DeviceApiError::InvalidArgument, "only the mouse has system settings");
  Target target;
  if (DeviceApiStatus status = FindTarget(family, &target); !status.ok()) return status;
  auto* mouse =
      static_cast<CMarovexMouseDevice*>(target.device->GetInterface("MarovexMouseDevice"));
  if (!mouse) return Refuse(DeviceApiError::Failed, "the mouse panel is not a mouse");
  // Checked after the device lookup, so a missing mouse is reported before an empty change set.
  if (changes.empty()) return Refuse(DeviceApiError::InvalidArgument, "no system setting given");
  std::string error;
  // The helper's own error text becomes the refusal message.
  if (!ChangeMouseSystemSettings(*mouse, changes, ProgramDesktopMouseSettings(), &error))
    return Refuse(DeviceApiError::InvalidArgument, error);
  // Changes are announced only after the settings were applied.
  Changed(family);
  return {};
}

}  // namespace korvalen
