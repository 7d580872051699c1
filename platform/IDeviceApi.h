#pragma once
// What scripts may do with the products: the operations the session-bus API and korvalenctl
// offer, as the program implements them on the window's own code paths. Every call is made on
// the UI thread.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvalen {

// The families in the order of kApiKinds (platform/DeviceBusNames.h).
enum class ApiFamily : int { Keyboard = 0, Mouse = 1, MousePad = 2, Headset = 3 };
inline constexpr int kApiFamilyCount = 4;

// "keyboard", "mouse", "mousepad", "headset".
std::string_view ApiKindName(ApiFamily family);
std::optional<ApiFamily> ApiFamilyByName(std::string_view name);

enum class DeviceApiError {
  None,
  NotPresent,
  AccessDenied,
  InvalidArgument,
  NoSuchProfile,
  LimitReached,
  LastProfile,
  NameTaken,
  NotAProfile,
  NoDefaults,
  NoSuchMacro,
  NotAMacro,
  WriteFailed,
  Failed,
};

// The error's name on the bus, after kDeviceErrorPrefix ("NotPresent", ...).
std::string_view DeviceApiErrorName(DeviceApiError error);

struct DeviceApiStatus {
  DeviceApiError error = DeviceApiError::None;
  std::string message;  // names the device and the cause
  bool ok() const { return error == DeviceApiError::None; }
};

template <class T>
struct DeviceApiResult {
  DeviceApiStatus status;
  T value{};
  bool ok() const { return status.ok(); }
};

struct DeviceProperties {
  std::string name;
  std::string kind;
  bool present = false;
  std::string connection;  // "cable", "receiver" or ""
  std::string access;      // "" or "denied"
  std::string accessHint;
  std::string firmwareVersion;
  int battery = -1;
  int chargeState = -1;
  std::string currentProfile;
  bool lightingOutput = false;
  bool operator==(const DeviceProperties&) const = default;
};

struct ApiProfileEntry {
  std::string name;
  std::string id;
  bool selected = false;
};

struct ApiLightMode {
  uint8_t number = 0;
  std::string name;
};

// Keys "mode", "mode-number", "brightness", "speed", "direction", "colour", "rainbow".
using ApiLightSetting = std::map<std::string, std::string>;

struct ApiKeyEntry {
  std::string name;         // "Esc", "F1", ... ("key_N" for a key without a name)
  std::string text;         // what the key button shows for the assignment; "" when nothing
  std::string code;         // "TT-P1-P2"
  std::string defaultCode;  // "TT-P1-P2"
};

struct ApiMacroEntry {
  std::string name;
  std::string id;
};

// Keys "polling-rate", "win-lock", "w-flag", "six-key", "repeat-rate", "repeat-delay".
using ApiKeyboardSettings = std::map<std::string, std::string>;
// Keys "report-rate" (Hz: 125, 250, 500, 1000, 2000), "active-stage" (0-4) and, for each stage
// N of 0-4, "stageN-cpi", "stageN-colour" (RRGGBB) and "stageN-enabled" (on|off); reading also
// gives "stageN-position", the mouse's slider position.
using ApiMouseSettings = std::map<std::string, std::string>;

class IDeviceApi {
 public:
  // A family's properties may have changed.
  using ChangeListener = std::function<void(ApiFamily family)>;

  virtual ~IDeviceApi() = default;

  virtual DeviceProperties Properties(ApiFamily family) = 0;

  // `profile` "" means the selected profile; a named one is selected first, as in the window.
  virtual DeviceApiResult<std::vector<ApiProfileEntry>> ListProfiles(ApiFamily family) = 0;
  virtual DeviceApiStatus SelectProfile(ApiFamily family, const std::string& profile) = 0;
  virtual DeviceApiResult<std::string> AddProfile(ApiFamily family) = 0;
  virtual DeviceApiResult<std::string> CopyProfile(ApiFamily family,
                                                   const std::string& profile) = 0;
  virtual DeviceApiStatus RenameProfile(ApiFamily family, const std::string& profile,
                                        const std::string& newName) = 0;
  virtual DeviceApiStatus DeleteProfile(ApiFamily family, const std::string& profile) = 0;
  virtual DeviceApiStatus ResetProfile(ApiFamily family, const std::string& profile) = 0;
  virtual DeviceApiResult<std::string> ImportProfile(ApiFamily family, const std::string& path) = 0;
  virtual DeviceApiStatus ExportProfile(ApiFamily family, const std::string& profile,
                                        const std::string& path) = 0;

  virtual DeviceApiResult<std::vector<ApiLightMode>> LightModes(ApiFamily family) = 0;
  virtual DeviceApiResult<ApiLightSetting> GetLight(ApiFamily family) = 0;
  virtual DeviceApiStatus SetLight(ApiFamily family, const ApiLightSetting& changes) = 0;
  // Gives every connected product the family's effect in its own mode (the window's same-mode
  // command with that product chosen).
  virtual DeviceApiStatus SyncLighting(ApiFamily family) = 0;
  // The product's current frame as the preview shows it: one 0xRRGGBBAA entry per LED.
  virtual DeviceApiResult<std::vector<uint32_t>> LightFrame(ApiFamily family) = 0;
  // Per-key colours of the keyboard's colour group `group` (kCurrentColourGroup: the one its
  // light setting uses), as the lighting panel paints them: key name (as ListKeys names it) →
  // "RRGGBB". Setting takes the same map, "*" for every key; every entry is checked before any
  // is taken. The keyboard shows them at once when the group is its current one in the per-key
  // mode.
  static constexpr int kCurrentColourGroup = -1;
  virtual DeviceApiResult<std::map<std::string, std::string>> GetKeyColours(ApiFamily family,
                                                                            int group) = 0;
  virtual DeviceApiStatus SetKeyColours(ApiFamily family, int group,
                                        const std::map<std::string, std::string>& colours) = 0;

  // Keys and macros of the families that have them (the keyboard); the others answer
  // InvalidArgument. `key` and `assignment` as KeyAssignmentText.h reads them (app layer), a
  // macro by name or 1-based position.
  virtual DeviceApiResult<std::vector<ApiKeyEntry>> ListKeys(ApiFamily family) = 0;
  virtual DeviceApiStatus SetKey(ApiFamily family, const std::string& key,
                                 const std::string& assignment) = 0;
  // Writes the macros and the key map to the product.
  virtual DeviceApiStatus SaveToKeyboard(ApiFamily family) = 0;
  virtual DeviceApiResult<std::vector<ApiMacroEntry>> ListMacros(ApiFamily family) = 0;
  virtual DeviceApiResult<std::string> ImportMacro(ApiFamily family, const std::string& path) = 0;
  virtual DeviceApiStatus ExportMacro(ApiFamily family, const std::string& macro,
                                      const std::string& path) = 0;
  virtual DeviceApiStatus DeleteMacro(ApiFamily family, const std::string& macro) = 0;
  // The macro's events in the text form macro/MacroText.h reads: "A down 50", "mouse left up 0".
  virtual DeviceApiResult<std::vector<std::string>> MacroEvents(ApiFamily family,
                                                                const std::string& macro) = 0;
  // A new macro named `name` with the events `events` describes (MacroText.h); returns its name.
  virtual DeviceApiResult<std::string> CreateMacro(ApiFamily family, const std::string& name,
                                                   const std::string& events) = 0;
  virtual DeviceApiResult<ApiKeyboardSettings> GetKeyboardSettings(ApiFamily family) = 0;
  virtual DeviceApiStatus SetKeyboardSettings(ApiFamily family,
                                              const ApiKeyboardSettings& changes) = 0;

  // ---- The mouse's recoil patterns: guns 0..3, 30 bullets each ----
  // Each bullet as "X left|right Y up|down DELAY" ("3 left 7 down 90").
  virtual DeviceApiResult<std::vector<std::string>> RecoilBullets(ApiFamily family, int gun) = 0;
  // The recoil file at `path` (absolute) becomes gun `gun`; a damaged one changes nothing.
  virtual DeviceApiStatus ImportRecoil(ApiFamily family, int gun, const std::string& path) = 0;
  virtual DeviceApiStatus ExportRecoil(ApiFamily family, int gun, const std::string& path) = 0;
  // The four guns to the mouse.
  virtual DeviceApiStatus WriteRecoil(ApiFamily family) = 0;
  // The mouse's resolution stages and report rate (the mouse page's controls); other families
  // answer InvalidArgument. Keys in ApiMouseSettings.
  virtual DeviceApiResult<ApiMouseSettings> GetMouseSettings(ApiFamily family) {
    return {{DeviceApiError::InvalidArgument, "no mouse settings"}, {}};
  }
  virtual DeviceApiStatus SetMouseSettings(ApiFamily family, const ApiMouseSettings& changes) {
    return {DeviceApiError::InvalidArgument, "no mouse settings"};
  }
  // The status record last read, as text: "battery" (0-100), "charging" (charged, charging,
  // battery), "link" (cable, receiver) and, for the mouse pad, "phone" (iphone, samsung, other,
  // none). NotPresent before the product reported one.
  virtual DeviceApiResult<std::map<std::string, std::string>> GetPower(ApiFamily family) = 0;
  // The mouse's system settings page (app/MouseSystemRouting.h names the keys); the others
  // answer InvalidArgument.
  virtual DeviceApiResult<std::map<std::string, std::string>> GetMouseSystemSettings(
      ApiFamily family) = 0;
  virtual DeviceApiStatus SetMouseSystemSettings(
      ApiFamily family, const std::map<std::string, std::string>& changes) = 0;

  virtual bool LightingControl() = 0;
  virtual void SetLightingControl(bool on) = 0;

  virtual void SetChangeListener(ChangeListener listener) = 0;

  // The components the update service knows that are present now, by product ("mouse",
  // "keyboard", "mousepad", "application") with their versions in decimal. The check itself runs
  // in the caller, so it never holds the program.
  virtual std::map<std::string, std::string> UpdateComponents() { return {}; }
  // ---- The headset's audio settings (app/DeviceApiHeadset.cpp names the keys) ----
  // Other families answer InvalidArgument. Setting goes through the headset panel's own code
  // path, key by key in a fixed order, once every value was checked.
  virtual DeviceApiResult<std::map<std::string, std::string>> GetHeadsetSettings(ApiFamily family) {
    return {{DeviceApiError::InvalidArgument, "no headset settings"}, {}};
  }
  virtual DeviceApiStatus SetHeadsetSettings(ApiFamily family,
                                             const std::map<std::string, std::string>& changes) {
    return {DeviceApiError::InvalidArgument, "no headset settings"};
  }
  // Music lighting of the keyboard: "music" (on, off: light mode 29 or the mode before it),
  // "mode" (the music sub-mode 0..6) and, read only, "capture" (the output being recorded, empty
  // while none). The other families answer InvalidArgument.
  virtual DeviceApiResult<std::map<std::string, std::string>> GetMusicSettings(ApiFamily family) {
    return {{DeviceApiError::InvalidArgument, "no music lighting"}, {}};
  }
  virtual DeviceApiStatus SetMusicSettings(ApiFamily family,
                                           const std::map<std::string, std::string>& changes) {
    return {DeviceApiError::InvalidArgument, "no music lighting"};
  }
};

}  // namespace korvalen
