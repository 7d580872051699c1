#pragma once
// The device API on the main window: each call finds the family's device and its profile panel
// and runs the code the window's buttons run, without the window's confirmations and message
// boxes; what those would have shown comes back as a typed error instead.

#include "platform/IDeviceApi.h"

namespace korvalen {

class CMainWnd;
class CMarovexUSBDevice;
class CMarovexKeyboardDevice;
class CMarovexMouseDevice;
class CDeviceProfileUI;
class CBasicProfiledata;
enum class ProfileAction;

class CDeviceApi : public IDeviceApi {
 public:
  // Observes the window's devices for as long as the API lives.
  explicit CDeviceApi(CMainWnd& window);
  ~CDeviceApi() override;
  CDeviceApi(const CDeviceApi&) = delete;
  CDeviceApi& operator=(const CDeviceApi&) = delete;

  DeviceProperties Properties(ApiFamily family) override;
  DeviceApiResult<std::vector<ApiProfileEntry>> ListProfiles(ApiFamily family) override;
  DeviceApiStatus SelectProfile(ApiFamily family, const std::string& profile) override;
  DeviceApiResult<std::string> AddProfile(ApiFamily family) override;
  DeviceApiResult<std::string> CopyProfile(ApiFamily family, const std::string& profile) override;
  DeviceApiStatus RenameProfile(ApiFamily family, const std::string& profile,
                                const std::string& newName) override;
  DeviceApiStatus DeleteProfile(ApiFamily family, const std::string& profile) override;
  DeviceApiStatus ResetProfile(ApiFamily family, const std::string& profile) override;
  DeviceApiResult<std::string> ImportProfile(ApiFamily family, const std::string& path) override;
  DeviceApiStatus ExportProfile(ApiFamily family, const std::string& profile,
                                const std::string& path) override;
  DeviceApiResult<std::vector<ApiLightMode>> LightModes(ApiFamily family) override;
  DeviceApiResult<ApiLightSetting> GetLight(ApiFamily family) override;
  DeviceApiStatus SetLight(ApiFamily family, const ApiLightSetting& changes) override;
  DeviceApiStatus SyncLighting(ApiFamily family) override;
  DeviceApiResult<std::vector<uint32_t>> LightFrame(ApiFamily family) override;
  DeviceApiResult<std::map<std::string, std::string>> GetKeyColours(ApiFamily family,
                                                                    int group) override;
  DeviceApiStatus SetKeyColours(ApiFamily family, int group,
                                const std::map<std::string, std::string>& colours) override;
  DeviceApiResult<std::vector<ApiKeyEntry>> ListKeys(ApiFamily family) override;
  DeviceApiStatus SetKey(ApiFamily family, const std::string& key,
                         const std::string& assignment) override;
  DeviceApiStatus SaveToKeyboard(ApiFamily family) override;
  DeviceApiResult<std::vector<ApiMacroEntry>> ListMacros(ApiFamily family) override;
  DeviceApiResult<std::string> ImportMacro(ApiFamily family, const std::string& path) override;
  DeviceApiStatus ExportMacro(ApiFamily family, const std::string& macro,
                              const std::string& path) override;
  DeviceApiStatus DeleteMacro(ApiFamily family, const std::string& macro) override;
  DeviceApiResult<std::vector<std::string>> MacroEvents(ApiFamily family,
                                                        const std::string& macro) override;
  DeviceApiResult<std::string> CreateMacro(ApiFamily family, const std::string& name,
                                           const std::string& events) override;
  DeviceApiResult<ApiKeyboardSettings> GetKeyboardSettings(ApiFamily family) override;
  DeviceApiStatus SetKeyboardSettings(ApiFamily family,
                                      const ApiKeyboardSettings& changes) override;
  DeviceApiResult<std::vector<std::string>> RecoilBullets(ApiFamily family, int gun) override;
  DeviceApiStatus ImportRecoil(ApiFamily family, int gun, const std::string& path) override;
  DeviceApiStatus ExportRecoil(ApiFamily family, int gun, const std::string& path) override;
  DeviceApiStatus WriteRecoil(ApiFamily family) override;
  DeviceApiResult<ApiMouseSettings> GetMouseSettings(ApiFamily family) override;
  DeviceApiStatus SetMouseSettings(ApiFamily family, const ApiMouseSettings& changes) override;
  DeviceApiResult<std::map<std::string, std::string>> GetPower(ApiFamily family) override;
  DeviceApiResult<std::map<std::string, std::string>> GetMouseSystemSettings(
      ApiFamily family) override;
  DeviceApiStatus SetMouseSystemSettings(
      ApiFamily family, const std::map<std::string, std::string>& changes) override;
  bool LightingControl() override;
  void SetLightingControl(bool on) override;
  void SetChangeListener(ChangeListener listener) override;
  // DeviceApiUpdate.cpp
  std::map<std::string, std::string> UpdateComponents() override;
  DeviceApiResult<std::map<std::string, std::string>> GetHeadsetSettings(ApiFamily family) override;
  DeviceApiStatus SetHeadsetSettings(ApiFamily family,
                                     const std::map<std::string, std::string>& changes) override;
  // DeviceApiMusic.cpp.
  DeviceApiResult<std::map<std::string, std::string>> GetMusicSettings(ApiFamily family) override;
  DeviceApiStatus SetMusicSettings(ApiFamily family,
                                   const std::map<std::string, std::string>& changes) override;

 private:
  // A family's device and panel when its profiles can be worked on; else the reason.
  struct Target {
    CMarovexUSBDevice* device = nullptr;
    CDeviceProfileUI* panel = nullptr;
  };
  CMarovexUSBDevice* DeviceOf(ApiFamily family) const;
  DeviceApiStatus FindTarget(ApiFamily family, Target* target) const;
  // FindTarget for the families with keys and macros (DeviceApiKeyboard.cpp); the others are
  // refused with "the <kind> has no <what>".
  DeviceApiStatus FindKeyboard(ApiFamily family, const char* what, Target* target,
                               CMarovexKeyboardDevice** keyboard) const;
  // FindTarget for the mouse's recoil patterns (DeviceApiRecoil.cpp); gun 0..3.
  DeviceApiStatus FindRecoilMouse(ApiFamily family, int gun, CMarovexMouseDevice** mouse) const;
  // The mouse's buttons (DeviceApiMouse.cpp): key list, key set and save of the mouse.
  DeviceApiStatus FindMouse(ApiFamily family, CMarovexMouseDevice** mouse) const;
  DeviceApiResult<std::vector<ApiKeyEntry>> ListMouseButtons(ApiFamily family);
  DeviceApiStatus SetMouseButton(ApiFamily family, const std::string& button,
                                 const std::string& assignment);
  DeviceApiStatus SaveToMouse(ApiFamily family);
  // FindTarget for the families that keep macros (the keyboard and the mouse) and the profile
  // document whose key lists name them.
  DeviceApiStatus FindMacroDevice(ApiFamily family, Target* target, CMarovexUSBDevice** device,
                                  CBasicProfiledata** document) const;
  // Save to the keyboard with its results as errors.
  DeviceApiStatus WriteKeysAndMacros(ApiFamily family, CMarovexKeyboardDevice& keyboard);
  // Selects a named profile first ("" keeps the selection), switching the device to it.
  DeviceApiStatus SelectNamed(ApiFamily family, const Target& target, const std::string& profile);
  DeviceApiStatus RunAction(ApiFamily family, const Target& target, ProfileAction action,
                            const std::string& argument);
  void Changed(ApiFamily family);

  CMainWnd& m_window;
  ChangeListener m_listener;
};

}  // namespace korvalen
