/*
 * Declares the D-Bus side of ICtlBus. Each public method forwards to one named method on the
 * devices object, a device family's object, the program object or the simulator object. All of
 * them share one connection and one timeout and funnel through the private Call, so the
 * connection, error and signature checks live in one place. Methods that read values fill their
 * out parameter only when the call succeeds, and writes that return nothing expect an empty answer
 * signature.
 */
#pragma once
// ICtlBus on a D-Bus connection (the session bus in korvalenctl, a private bus in tests). Every
// call blocks up to `timeoutMs`: a profile switch waits for the product's USB transfers.

#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>

#include "ctl/ICtlBus.h"

namespace korvalen::ctl {

// Each method is one synchronous round trip; nothing is cached between calls, so every read asks
// the service again.
class DBusCtlBus : public ICtlBus {
 public:
  // timeoutMs defaults to 25000, or 25 seconds, applied separately to each call.
  explicit DBusCtlBus(QDBusConnection connection, int timeoutMs = 25000);

  // Program-wide calls: properties and lighting control on the devices object, the byte summary on
  // the program object.
  CtlStatus ProgramProperties(CtlProperties* out) override;
  CtlStatus SetLightingControl(bool on) override;
  CtlStatus DeviceSummary(std::vector<uint8_t>* out) override;

  // Per-family calls: kind names the family and becomes the last path segment of the object
  // called.
  CtlStatus DeviceProperties(const std::string& kind, CtlProperties* out) override;
  CtlStatus ListProfiles(const std::string& kind, std::vector<CtlProfileEntry>* out) override;
  CtlStatus SelectProfile(const std::string& kind, const std::string& profile) override;
  CtlStatus AddProfile(const std::string& kind, std::string* name) override;
  CtlStatus CopyProfile(const std::string& kind, const std::string& profile,
                        std::string* name) override;
  CtlStatus RenameProfile(const std::string& kind, const std::string& profile,
                          const std::string& newName) override;
  CtlStatus DeleteProfile(const std::string& kind, const std::string& profile) override;
  CtlStatus ResetProfile(const std::string& kind, const std::string& profile) override;
  CtlStatus ImportProfile(const std::string& kind, const std::string& path,
                          std::string* name) override;
  CtlStatus ExportProfile(const std::string& kind, const std::string& profile,
                          const std::string& path) override;
  CtlStatus LightModes(const std::string& kind, std::vector<CtlLightMode>* out) override;
  // GetLight and SetLight use the a{ss} helpers, so a light setting travels as a text map.
  CtlStatus GetLight(const std::string& kind, CtlLightSetting* out) override;
  CtlStatus SetLight(const std::string& kind, const CtlLightSetting& changes) override;
  CtlStatus SyncLighting(const std::string& kind) override;
  CtlStatus LightFrame(const std::string& kind, std::vector<uint32_t>* out) override;
  CtlStatus GetKeyColours(const std::string& kind, int group,
                          std::map<std::string, std::string>* out) override;
  CtlStatus SetKeyColours(const std::string& kind, int group,
                          const std::map<std::string, std::string>& colours) override;

  // Key, macro, settings and recoil calls follow the same per-family path; settings maps go as
  // a{ss} in both directions.
  CtlStatus ListKeys(const std::string& kind, std::vector<CtlKeyEntry>* out) override;
  CtlStatus SetKey(const std::string& kind, const std::string& key,
                   const std::string& assignment) override;
  CtlStatus SaveToKeyboard(const std::string& kind) override;
  CtlStatus GetMouseSettings(const std::string& kind, CtlKeyboardSettings* out) override;
  CtlStatus SetMouseSettings(const std::string& kind, const CtlKeyboardSettings& changes) override;
  CtlStatus ListMacros(const std::string& kind, std::vector<CtlMacroEntry>* out) override;
  CtlStatus ImportMacro(const std::string& kind, const std::string& path,
                        std::string* name) override;
  CtlStatus ExportMacro(const std::string& kind, const std::string& macro,
                        const std::string& path) override;
  CtlStatus DeleteMacro(const std::string& kind, const std::string& macro) override;
  CtlStatus MacroEvents(const std::string& kind, const std::string& macro,
                        std::vector<std::string>* out) override;
  CtlStatus CreateMacro(const std::string& kind, const std::string& name, const std::string& events,
                        std::string* created) override;
  CtlStatus GetKeyboardSettings(const std::string& kind, CtlKeyboardSettings* out) override;
  CtlStatus SetKeyboardSettings(const std::string& kind,
                                const CtlKeyboardSettings& changes) override;
  CtlStatus RecoilBullets(const std::string& kind, int gun, std::vector<std::string>* out) override;
  CtlStatus ImportRecoil(const std::string& kind, int gun, const std::string& path) override;
  CtlStatus ExportRecoil(const std::string& kind, int gun, const std::string& path) override;
  CtlStatus WriteRecoil(const std::string& kind) override;

  // Simulator calls go to kSimulatorPath; Simulate and SimPower turn a false answer into a Failed
  // status.
  CtlStatus Simulate(const std::string& action, const std::string& product) override;
  CtlStatus SimProducts(std::vector<std::string>* out) override;
  CtlStatus GetPower(const std::string& kind, std::map<std::string, std::string>* out) override;
  CtlStatus GetMouseSystemSettings(const std::string& kind,
                                   std::map<std::string, std::string>* out) override;
  CtlStatus GetMusicSettings(const std::string& kind,
                             std::map<std::string, std::string>* out) override;
  CtlStatus SetMusicSettings(const std::string& kind,
                             const std::map<std::string, std::string>& changes) override;
  CtlStatus SetMouseSystemSettings(const std::string& kind,
                                   const std::map<std::string, std::string>& changes) override;
  CtlStatus SimPower(const std::string& product, const std::string& setting,
                     const std::string& value) override;
  CtlStatus SimDumps(const std::string& product, std::vector<std::string>* out) override;
  // Reads the product-to-version map from the devices object, not from a family.
  CtlStatus UpdateComponents(std::map<std::string, std::string>* out) override;
  CtlStatus SimDump(const std::string& product, const std::string& what,
                    std::string* json) override;
  CtlStatus GetHeadsetSettings(const std::string& kind,
                               std::map<std::string, std::string>* out) override;
  CtlStatus SetHeadsetSettings(const std::string& kind,
                               const std::map<std::string, std::string>& changes) override;

 private:
  // Calls `method` and checks that the answer has the signature `expected`.
  CtlStatus Call(const QString& path, const QString& interface, const QString& method,
                 const QVariantList& args, const QString& expected, QDBusMessage* reply);
  // Calls the object of family kind under the device interface; reply may stay null when only
  // success matters.
  CtlStatus CallDevice(const std::string& kind, const QString& method, const QVariantList& args,
                       const QString& expected, QDBusMessage* reply = nullptr);
  // Properties.GetAll on path for interface, with each value converted to a CtlProperty.
  CtlStatus GetAll(const QString& path, const QString& interface, CtlProperties* out);
  // A device call expecting signature "s"; a null out discards the string.
  CtlStatus StringAnswer(const std::string& kind, const QString& method, const QVariantList& args,
                         std::string* out);

  // a{ss} in both directions, after the method's `leading` arguments.
  CtlStatus GetTextMap(const std::string& kind, const QString& method,
                       std::map<std::string, std::string>* out, const QVariantList& leading = {});
  // Sends changes as a{ss} after the leading arguments and expects an empty answer; an empty map
  // is still sent.
  CtlStatus SetTextMap(const std::string& kind, const QString& method,
                       const std::map<std::string, std::string>& changes,
                       QVariantList leading = {});

  // Taken by value at construction and used for every call; its state decides whether calls fail
  // with the Disconnected error.
  QDBusConnection connection_;
  // Milliseconds each blocking call may wait for its answer.
  int timeoutMs_;
};

}  // namespace korvalen::ctl
