#pragma once
// What the mouse device object needs from the recoil panel of its page: binding it to the
// mouse's folders and showing that a write to the mouse runs. The recoil panel control
// implements it; the device never sees the control.

#include <string>

namespace korvalen {

// Interface name the recoil panel answers GetInterface with.
inline constexpr const char* kDeviceRecoilPanelInterface = "DeviceRecoilPanel";

class IDeviceRecoilPanel {
 public:
  virtual ~IDeviceRecoilPanel() = default;
  virtual void SetUserFolder(const std::string& path) = 0;
  virtual void SetDefaultFolder(const std::string& path) = 0;
  virtual void Bind() = 0;
  virtual void SelectGun(int gun) = 0;
  virtual void SelectBullet(int bullet) = 0;
  virtual void ShowWriting(bool writing) = 0;
};

}  // namespace korvalen
