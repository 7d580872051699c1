/*
 * Answers what the update check asks of the running program: a shared HTTP client, the installed
 * application version, the firmware version of each connected product and the path of the firmware
 * updater.
 */
#include "app/UpdateService.h"

#include <unistd.h>

#include "app/MainWnd.h"
#include "common/DataFolders.h"
#include "device/DeviceFamilies.h"
#include "device/MarovexUSBDevice.h"

namespace korvalen {

std::shared_ptr<IHttpClient> UpdateHttpClient() {
  // A function-local static, made on the first call and shared afterwards.
  static std::shared_ptr<IHttpClient> client = MakeUpdateHttpClient();
  return client;
}

int InstalledApplicationVersion() {
  return ApplicationUpdateVersion(KORVALEN_VERSION);
}

std::vector<UpdateComponent> CollectUpdateComponents(CMainWnd& main) {
  auto firmware = [&main](UpdateProduct product) -> std::optional<int> {
    KindRow row;
    switch (product) {
      case UpdateProduct::Mouse:
        row = KindRow::Mouse;
        break;
      case UpdateProduct::Keyboard:
        row = KindRow::Keyboard;
        break;
      case UpdateProduct::MousePad:
        row = KindRow::MousePad;
        break;
      // Other products map to no device kind and report no firmware version.
      default:
        return std::nullopt;
    }
    for (CMarovexUSBDevice* device : main.DevicesOfKind(ToInt(row))) {
      if (!main.IsDeviceShown(device)) continue;
      CHidCommandChannel& channel = device->CommandChannel();
      if (!channel.IsOpen()) continue;
      CHidDevice& path = channel.IsWireless() ? channel.WirelessPath() : channel.WiredPath();
      // The first shown device with an open channel and a nonzero version on its current path
      // supplies the version; 0 counts as none.
      if (int version = path.Attributes().versionNumber) return version;
    }
    return std::nullopt;
  };
  return CollectUpdateComponents(firmware, InstalledApplicationVersion());
}

std::string FirmwareUpdaterPath(const std::string& programFolder) {
  const std::string path = programFolder + "Update/korvalen-firmware-updater";
  // The path is joined without a separator, so programFolder must already end in "/"; only an
  // executable file is returned.
  return ::access(path.c_str(), X_OK) == 0 ? path : std::string();
}

}  // namespace korvalen
