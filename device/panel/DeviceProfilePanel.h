#pragma once
// What a device object needs from the profile panel of its page: where the device's profiles
// live, and which profile the user has selected.

#include <string>

namespace korvalen {

inline constexpr const char* kDeviceProfilePanelInterface = "DeviceProfilePanel";

class IDeviceProfilePanel {
 public:
  virtual ~IDeviceProfilePanel() = default;
  virtual void SetDeviceType(int type) = 0;
  // The device's user folder (ends with "/") and, when known, the current profile file.
  virtual void SetFolders(const std::string& userFolder, const std::string& profilePath) = 0;
  // Reads the device's profile list; false when it could not be read or made.
  virtual bool InitProfiles() = 0;
  virtual const std::string& GetCurrentProfileId() const = 0;
};

// What a page answers a panel that asks which kind of device it belongs to.
inline constexpr const char* kDevicePageInterface = "DevicePage";

class IDevicePage {
 public:
  virtual ~IDevicePage() = default;
  virtual int PageDeviceType() const = 0;
};

}  // namespace korvalen
