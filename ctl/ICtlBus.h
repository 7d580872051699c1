#pragma once
// What korvalenctl needs from the running program, one call per member of the device API
// (docs/dbus-api.md). The D-Bus version is DBusCtlBus; tests use a fake. A call answers a
// CtlStatus: the D-Bus error name and message of a refused or failed call, as they came.

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace korvalen::ctl {

struct CtlStatus {
  std::string errorName;  // empty: the call succeeded
  std::string message;

  bool Ok() const { return errorName.empty(); }
  static CtlStatus Success() { return {}; }
  static CtlStatus Error(std::string name, std::string message) {
    return {std::move(name), std::move(message)};
  }
};

// A property value as the API types them (b, i, s); other types arrive as text.
using CtlProperty = std::variant<bool, int64_t, std::string>;
using CtlProperties = std::map<std::string, CtlProperty>;

struct CtlProfileEntry {
  std::string name;
  std::string identifier;
  bool selected = false;
};

struct CtlLightMode {
  int number = 0;
  std::string name;
};

using CtlLightSetting = std::map<std::string, std::string>;

struct CtlKeyEntry {
  std::string name;
  std::string text;
  std::string code;
  std::string defaultCode;
};

struct CtlMacroEntry {
  std::string name;
  std::string identifier;
};

using CtlKeyboardSettings = std::map<std::string, std::string>;

class ICtlBus {
 public:
  virtual ~ICtlBus() = default;

  // Devices1 on kDevicesObjectPath.
  virtual CtlStatus ProgramProperties(CtlProperties* out) = 0;
  virtual CtlStatus SetLightingControl(bool on) = 0;
  // GetDeviceSummary on the program bus object (/KORVALEN).
  virtual CtlStatus DeviceSummary(std::vector<uint8_t>* out) = 0;

  // Device1 on the object of `kind` ("keyboard", "mouse", "mousepad", "headset").
  virtual CtlStatus DeviceProperties(const std::string& kind, CtlProperties* out) = 0;
  virtual CtlStatus ListProfiles(const std::string& kind, std::vector<CtlProfileEntry>* out) = 0;
  virtual CtlStatus SelectProfile(const std::string& kind, const std::string& profile) = 0;
  virtual CtlStatus AddProfile(const std::string& kind, std::string* name) = 0;
  virtual CtlStatus CopyProfile(const std::string& kind, const std::string& profile,
                                std::string* name) = 0;
  virtual CtlStatus RenameProfile(const std::string& kind, const std::string& profile,
                                  const std::string& newName) = 0;
  virtual CtlStatus DeleteProfile(const std::string& kind, const std::string& profile) = 0;
  virtual CtlStatus ResetProfile(const std::string& kind, const std::string& profile) = 0;
  virtual CtlStatus ImportProfile(const std::string& kind, const std::string& path,
                                  std::string* name) = 0;
  virtual CtlStatus ExportProfile(const std::string& kind, const std::string& profile,
                                  const std::string& path) = 0;
  virtual CtlStatus LightModes(const std::string& kind, std::vector<CtlLightMode>* out) = 0;
  virtual CtlStatus GetLight(const std::string& kind, CtlLightSetting* out) = 0;
  virtual CtlStatus SetLight(const std::string& kind, const CtlLightSetting& changes) = 0;
  virtual CtlStatus SyncLighting(const std::string& kind) = 0;
  // One 0xRRGGBBAA entry per LED.
  virtual CtlStatus LightFrame(const std::string& kind, std::vector<uint32_t>* out) = 0;
  // Key name → RRGGBB of a colour group (-1: the current one); "*" sets every key.
  virtual CtlStatus GetKeyColours(const std::string& kind, int group,
                                  std::map<std::string, std::string>* out) = 0;
  virtual CtlStatus SetKeyColours(const std::string& kind, int group,
                                  const std::map<std::string, std::string>& colours) = 0;

  virtual CtlStatus ListKeys(const std::string& kind, std::vector<CtlKeyEntry>* out) = 0;
  virtual CtlStatus SetKey(const std::string& kind, const std::string& key,
                           const std::string& assignment) = 0;
  virtual CtlStatus SaveToKeyboard(const std::string& kind) = 0;
  virtual CtlStatus ListMacros(const std::string& kind, std::vector<CtlMacroEntry>* out) = 0;
  virtual CtlStatus ImportMacro(const std::string& kind, const std::string& path,
                                std::string* name) = 0;
  virtual CtlStatus ExportMacro(const std::string& kind, const std::string& macro,
                                const std::string& path) = 0;
  virtual CtlStatus DeleteMacro(const std::string& kind, const std::string& macro) = 0;
  virtual CtlStatus MacroEvents(const std::string& kind, const std::string& macro,
                                std::vector<std::string>* out) = 0;
  virtual CtlStatus CreateMacro(const std::string& kind, const std::string& name,
                                const std::string& events, std::string* created) = 0;
  virtual CtlStatus GetKeyboardSettings(const std::string& kind, CtlKeyboardSettings* out) = 0;
  virtual CtlStatus SetKeyboardSettings(const std::string& kind,
                                        const CtlKeyboardSettings& changes) = 0;
  // The mouse's recoil patterns: gun 0..3.
  virtual CtlStatus RecoilBullets(const std::string& kind, int gun,
                                  std::vector<std::string>* out) = 0;
  virtual CtlStatus ImportRecoil(const std::string& kind, int gun, const std::string& path) = 0;
  virtual CtlStatus ExportRecoil(const std::string& kind, int gun, const std::string& path) = 0;
  virtual CtlStatus WriteRecoil(const std::string& kind) = 0;
  // The mouse's resolution stages and report rate; the same text map as the program's bus.
  virtual CtlStatus GetMouseSettings(const std::string& kind, CtlKeyboardSettings* out) {
    return CtlStatus::Error("org.korvalen.KORVALEN.Error.InvalidArgument", "no mouse settings");
  }
  virtual CtlStatus SetMouseSettings(const std::string& kind, const CtlKeyboardSettings& changes) {
    return CtlStatus::Error("org.korvalen.KORVALEN.Error.InvalidArgument", "no mouse settings");
  }

  // "battery", "charging", "link" and, for the mouse pad, "phone".
  virtual CtlStatus GetPower(const std::string& kind, std::map<std::string, std::string>* out) = 0;
  virtual CtlStatus GetMouseSystemSettings(const std::string& kind,
                                           std::map<std::string, std::string>* out) = 0;
  virtual CtlStatus SetMouseSystemSettings(const std::string& kind,
                                           const std::map<std::string, std::string>& changes) = 0;

  // The simulator object (only while the program runs with --simulate).
  virtual CtlStatus Simulate(const std::string& action, const std::string& product) = 0;
  virtual CtlStatus SimProducts(std::vector<std::string>* out) = 0;
  // setting "battery", "charging" or "phone" of a simulated product's status record.
  virtual CtlStatus SimPower(const std::string& product, const std::string& setting,
                             const std::string& value) = 0;
  virtual CtlStatus SimDumps(const std::string& product, std::vector<std::string>* out) = 0;
  virtual CtlStatus SimDump(const std::string& product, const std::string& what,
                            std::string* json) = 0;

  // The program's present update components: product → version in decimal.
  virtual CtlStatus UpdateComponents(std::map<std::string, std::string>* out) {
    return CtlStatus::Error("org.freedesktop.DBus.Error.UnknownMethod", "no update components");
  }
  // The headset's audio settings; the same text map as the program's bus.
  virtual CtlStatus GetHeadsetSettings(const std::string& kind,
                                       std::map<std::string, std::string>* out) {
    return CtlStatus::Error("org.korvalen.KORVALEN.Error.InvalidArgument", "no headset settings");
  }
  virtual CtlStatus SetHeadsetSettings(const std::string& kind,
                                       const std::map<std::string, std::string>& changes) {
    return CtlStatus::Error("org.korvalen.KORVALEN.Error.InvalidArgument", "no headset settings");
  }
  // Music lighting of the keyboard: "music" (on, off), "mode" (0..6), "capture" (read only).
  virtual CtlStatus GetMusicSettings(const std::string& kind,
                                     std::map<std::string, std::string>* out) {
    return CtlStatus::Error("org.korvalen.KORVALEN.Error.InvalidArgument", "no music lighting");
  }
  virtual CtlStatus SetMusicSettings(const std::string& kind,
                                     const std::map<std::string, std::string>& changes) {
    return CtlStatus::Error("org.korvalen.KORVALEN.Error.InvalidArgument", "no music lighting");
  }
};

}  // namespace korvalen::ctl
