/*
 * Implements ICtlBus by turning each request into one blocking D-Bus method call on the device
 * service and decoding the reply into the plain C++ types the command code uses. Call owns the
 * shared checks: a live connection, an answer that is an error or a reply, and a reply signature
 * equal to the one the method expects. CallDevice and GetAll add object paths, while GetTextMap,
 * SetTextMap and StringAnswer cover the a{ss} and single-string methods. Structured answers are
 * walked with QDBusArgument, and simulator calls that answer false become Failed statuses.
 */
#include "ctl/DBusCtlBus.h"

#include <QtDBus/QDBusArgument>
#include <QtDBus/QDBusVariant>

#include "platform/DeviceBusNames.h"

namespace korvalen::ctl {

namespace {

// The program bus object that carries GetDeviceSummary (platform/linux/DBusProgramBus.h).
constexpr char kProgramObjectPath[] = "/KORVALEN";
constexpr char kProgramInterface[] = "org.korvalen.KORVALEN";
constexpr char kPropertiesInterface[] = "org.freedesktop.DBus.Properties";

// Q and S convert between std::string and QString; fromStdString and toStdString treat the bytes
// as UTF-8.
QString Q(const std::string& s) {
  return QString::fromStdString(s);
}
std::string S(const QString& s) {
  return s.toStdString();
}

// Builds the status for failures found on this side (no reply, wrong signature, simulator
// refusal); its error name is the device error prefix followed by "Failed".
CtlStatus Failed(const std::string& message) {
  return CtlStatus::Error(std::string(kDeviceErrorPrefix) + "Failed", message);
}

// Values from a{sv} may arrive wrapped in QDBusVariant, and the wrapper is removed first. The
// listed integer types all become int64_t, so a byte 7 and an unsigned 7 read alike; every other
// type, doubles and strings included, becomes its QVariant::toString text.
CtlProperty PropertyOf(QVariant value) {
  if (value.canConvert<QDBusVariant>() && value.metaType() == QMetaType::fromType<QDBusVariant>()) {
    value = value.value<QDBusVariant>().variant();
  }
  switch (value.metaType().id()) {
    case QMetaType::Bool:
      return value.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UChar:
      return static_cast<int64_t>(value.toLongLong());
    default:
      return S(value.toString());
  }
}

// The first reply argument as a QDBusArgument, used for structured answers (arrays of structures,
// maps) that Qt hands over undecoded.
QDBusArgument ArgumentOf(const QDBusMessage& reply) {
  return reply.arguments().value(0).value<QDBusArgument>();
}

// The a{ss} answer as text keys and values.
std::map<std::string, std::string> TextMapOf(const QDBusMessage& reply) {
  // Reading stops at the end of the map; a key that occurs twice keeps its last value.
  std::map<std::string, std::string> map;
  const QDBusArgument arg = ArgumentOf(reply);
  arg.beginMap();
  while (!arg.atEnd()) {
    QString key, value;
    arg.beginMapEntry();
    arg >> key >> value;
    arg.endMapEntry();
    map[S(key)] = S(value);
  }
  arg.endMap();
  return map;
}

}  // namespace

// The connection is taken as given; nothing is checked until the first call.
DBusCtlBus::DBusCtlBus(QDBusConnection connection, int timeoutMs)
    : connection_(std::move(connection)), timeoutMs_(timeoutMs) {}

CtlStatus DBusCtlBus::Call(const QString& path, const QString& interface, const QString& method,
                           const QVariantList& args, const QString& expected, QDBusMessage* reply) {
  // A connection that never opened or has dropped fails with the standard Disconnected error name,
  // using the connection's last error message when there is one.
  if (!connection_.isConnected()) {
    const QDBusError error = connection_.lastError();
    return CtlStatus::Error("org.freedesktop.DBus.Error.Disconnected",
                            error.isValid() ? S(error.message()) : "no session bus");
  }
  // Every call goes to the device service name; only the object path and interface differ between
  // program, device and simulator calls.
  QDBusMessage call = QDBusMessage::createMethodCall(kDeviceBusService, path, interface, method);
  call.setArguments(args);
  // QDBus::Block waits for the answer without running the event loop, for at most timeoutMs_.
  const QDBusMessage answer = connection_.call(call, QDBus::Block, timeoutMs_);
  if (answer.type() == QDBusMessage::ErrorMessage) {
    return CtlStatus::Error(S(answer.errorName()), S(answer.errorMessage()));
  }
  // Any message type other than an error or a reply becomes a Failed status.
  if (answer.type() != QDBusMessage::ReplyMessage) return Failed("no answer to " + S(method));
  // The signature must match exactly. Methods with no result pass "", so an answer that carries
  // values also fails. Example: a ListProfiles answer "a(ss)" gives: unexpected answer to
  // ListProfiles: "a(ss)" instead of "a(ssb)".
  if (answer.signature() != expected) {
    return Failed("unexpected answer to " + S(method) + ": \"" + S(answer.signature()) +
                  "\" instead of \"" + S(expected) + "\"");
  }
  // The reply is written only on success, and reply may be null when the caller needs no values.
  if (reply) *reply = answer;
  return CtlStatus::Success();
}

CtlStatus DBusCtlBus::CallDevice(const std::string& kind, const QString& method,
                                 const QVariantList& args, const QString& expected,
                                 QDBusMessage* reply) {
  // Each device family is its own object under the devices path, named by kind: kind "mouse" calls
  // the object at kDevicesObjectPath + "/mouse".
  return Call(QString(kDevicesObjectPath) + "/" + Q(kind), kDeviceInterface, method, args, expected,
              reply);
}

CtlStatus DBusCtlBus::GetAll(const QString& path, const QString& interface, CtlProperties* out) {
  QDBusMessage reply;
  // Uses the standard Properties.GetAll with the interface name as its one argument; on failure
  // out is left untouched, since it is cleared only after a good answer.
  CtlStatus status = Call(path, kPropertiesInterface, "GetAll", {interface}, "a{sv}", &reply);
  if (!status.Ok()) return status;
  const QVariantMap map = qdbus_cast<QVariantMap>(reply.arguments().value(0));
  out->clear();
  // Every property goes through PropertyOf and replaces whatever out held before.
  for (auto it = map.begin(); it != map.end(); ++it) (*out)[S(it.key())] = PropertyOf(it.value());
  return status;
}

CtlStatus DBusCtlBus::StringAnswer(const std::string& kind, const QString& method,
                                   const QVariantList& args, std::string* out) {
  QDBusMessage reply;
  CtlStatus status = CallDevice(kind, method, args, "s", &reply);
  // out may be null, in which case the returned string is dropped.
  if (status.Ok() && out) *out = S(reply.arguments().value(0).toString());
  return status;
}

// Program-wide properties live on the devices object itself, under kDevicesInterface rather than
// the per-device interface.
CtlStatus DBusCtlBus::ProgramProperties(CtlProperties* out) {
  return GetAll(kDevicesObjectPath, kDevicesInterface, out);
}

CtlStatus DBusCtlBus::SetLightingControl(bool on) {
  // Expects an empty answer; the bool travels as a D-Bus boolean.
  return Call(kDevicesObjectPath, kDevicesInterface, "SetLightingControl", {on}, "", nullptr);
}

CtlStatus DBusCtlBus::DeviceSummary(std::vector<uint8_t>* out) {
  QDBusMessage reply;
  // The summary comes from a different object and interface than the device calls, though on the
  // same service name.
  CtlStatus status =
      Call(kProgramObjectPath, kProgramInterface, "GetDeviceSummary", {}, "ay", &reply);
  if (!status.Ok()) return status;
  const QByteArray bytes = reply.arguments().value(0).toByteArray();
  // The bytes are copied exactly as received; decoding them is left to the caller.
  out->assign(bytes.begin(), bytes.end());
  return status;
}

CtlStatus DBusCtlBus::DeviceProperties(const std::string& kind, CtlProperties* out) {
  return GetAll(QString(kDevicesObjectPath) + "/" + Q(kind), kDeviceInterface, out);
}

CtlStatus DBusCtlBus::ListProfiles(const std::string& kind, std::vector<CtlProfileEntry>* out) {
  QDBusMessage reply;
  CtlStatus status = CallDevice(kind, "ListProfiles", {}, "a(ssb)", &reply);
  if (!status.Ok()) return status;
  const QDBusArgument arg = ArgumentOf(reply);
  out->clear();
  // Each a(ssb) entry is read as name, identifier and selected flag, in that order, and out keeps
  // the service's order.
  arg.beginArray();
  while (!arg.atEnd()) {
    QString name, identifier;
    bool selected = false;
    arg.beginStructure();
    arg >> name >> identifier >> selected;
    arg.endStructure();
    out->push_back({S(name), S(identifier), selected});
  }
  arg.endArray();
  return status;
}

CtlStatus DBusCtlBus::SelectProfile(const std::string& kind, const std::string& profile) {
  // Profile-changing calls expect no result values; success is just a reply with signature "".
  return CallDevice(kind, "SelectProfile", {Q(profile)}, "");
}

CtlStatus DBusCtlBus::AddProfile(const std::string& kind, std::string* name) {
  // AddProfile, CopyProfile and ImportProfile answer with a single "s", the name the call
  // returned.
  return StringAnswer(kind, "AddProfile", {}, name);
}

CtlStatus DBusCtlBus::CopyProfile(const std::string& kind, const std::string& profile,
                                  std::string* name) {
  return StringAnswer(kind, "CopyProfile", {Q(profile)}, name);
}

CtlStatus DBusCtlBus::RenameProfile(const std::string& kind, const std::string& profile,
                                    const std::string& newName) {
  return CallDevice(kind, "RenameProfile", {Q(profile), Q(newName)}, "");
}

CtlStatus DBusCtlBus::DeleteProfile(const std::string& kind, const std::string& profile) {
  return CallDevice(kind, "DeleteProfile", {Q(profile)}, "");
}

CtlStatus DBusCtlBus::ResetProfile(const std::string& kind, const std::string& profile) {
  return CallDevice(kind, "ResetProfile", {Q(profile)}, "");
}

CtlStatus DBusCtlBus::ImportProfile(const std::string& kind, const std::string& path,
                                    std::string* name) {
  return StringAnswer(kind, "ImportProfile", {Q(path)}, name);
}

CtlStatus DBusCtlBus::ExportProfile(const std::string& kind, const std::string& profile,
                                    const std::string& path) {
  return CallDevice(kind, "ExportProfile", {Q(profile), Q(path)}, "");
}

CtlStatus DBusCtlBus::LightModes(const std::string& kind, std::vector<CtlLightMode>* out) {
  QDBusMessage reply;
  CtlStatus status = CallDevice(kind, "LightModes", {}, "a(ys)", &reply);
  if (!status.Ok()) return status;
  const QDBusArgument arg = ArgumentOf(reply);
  out->clear();
  arg.beginArray();
  while (!arg.atEnd()) {
    // Each mode is a byte number and a name; uchar matches the D-Bus y type it is read from.
    uchar number = 0;
    QString name;
    arg.beginStructure();
    arg >> number >> name;
    arg.endStructure();
    out->push_back({number, S(name)});
  }
  arg.endArray();
  return status;
}

CtlStatus DBusCtlBus::GetTextMap(const std::string& kind, const QString& method,
                                 std::map<std::string, std::string>* out,
                                 const QVariantList& leading) {
  QDBusMessage reply;
  // leading holds the arguments that go before the call, such as the colour group for
  // GetKeyColours; out is replaced only on success.
  CtlStatus status = CallDevice(kind, method, leading, "a{ss}", &reply);
  if (status.Ok()) *out = TextMapOf(reply);
  return status;
}

CtlStatus DBusCtlBus::SetTextMap(const std::string& kind, const QString& method,
                                 const std::map<std::string, std::string>& changes,
                                 QVariantList leading) {
  // a{ss}: a QVariantMap would travel as a{sv}.
  QDBusArgument arg;
  // Declaring both key and value types lets an empty changes map still go out with the a{ss}
  // signature.
  arg.beginMap(QMetaType::fromType<QString>(), QMetaType::fromType<QString>());
  for (const auto& [key, value] : changes) {
    arg.beginMapEntry();
    arg << Q(key) << Q(value);
    arg.endMapEntry();
  }
  arg.endMap();
  // leading is a copy, so appending the map leaves the caller's list alone; SetKeyColours thus
  // sends (group, a{ss}).
  leading.append(QVariant::fromValue(arg));
  return CallDevice(kind, method, leading, "");
}

CtlStatus DBusCtlBus::GetLight(const std::string& kind, CtlLightSetting* out) {
  return GetTextMap(kind, "GetLight", out);
}

CtlStatus DBusCtlBus::SetLight(const std::string& kind, const CtlLightSetting& changes) {
  return SetTextMap(kind, "SetLight", changes);
}

CtlStatus DBusCtlBus::SyncLighting(const std::string& kind) {
  return CallDevice(kind, "SyncLighting", {}, "");
}

CtlStatus DBusCtlBus::LightFrame(const std::string& kind, std::vector<uint32_t>* out) {
  QDBusMessage reply;
  // Each entry of the au answer is one unsigned 32-bit value, kept in the service's order.
  CtlStatus status = CallDevice(kind, "GetLightFrame", {}, "au", &reply);
  if (!status.Ok()) return status;
  const QDBusArgument arg = ArgumentOf(reply);
  out->clear();
  arg.beginArray();
  while (!arg.atEnd()) {
    uint entry = 0;
    arg >> entry;
    out->push_back(entry);
  }
  arg.endArray();
  return status;
}

CtlStatus DBusCtlBus::GetKeyColours(const std::string& kind, int group,
                                    std::map<std::string, std::string>* out) {
  return GetTextMap(kind, "GetKeyColours", out, {group});
}

CtlStatus DBusCtlBus::SetKeyColours(const std::string& kind, int group,
                                    const std::map<std::string, std::string>& colours) {
  return SetTextMap(kind, "SetKeyColours", colours, {group});
}

CtlStatus DBusCtlBus::ListKeys(const std::string& kind, std::vector<CtlKeyEntry>* out) {
  QDBusMessage reply;
  // Each entry is name, text, current code and default code; FormatKeys compares the last two to
  // mark changed keys.
  CtlStatus status = CallDevice(kind, "ListKeys", {}, "a(ssss)", &reply);
  if (!status.Ok()) return status;
  const QDBusArgument arg = ArgumentOf(reply);
  out->clear();
  arg.beginArray();
  while (!arg.atEnd()) {
    QString name, text, code, defaultCode;
    arg.beginStructure();
    arg >> name >> text >> code >> defaultCode;
    arg.endStructure();
    out->push_back({S(name), S(text), S(code), S(defaultCode)});
  }
  arg.endArray();
  return status;
}

CtlStatus DBusCtlBus::SetKey(const std::string& kind, const std::string& key,
                             const std::string& assignment) {
  return CallDevice(kind, "SetKey", {Q(key), Q(assignment)}, "");
}

CtlStatus DBusCtlBus::SaveToKeyboard(const std::string& kind) {
  return CallDevice(kind, "SaveToKeyboard", {}, "");
}

CtlStatus DBusCtlBus::ListMacros(const std::string& kind, std::vector<CtlMacroEntry>* out) {
  QDBusMessage reply;
  // Each macro is a name and an identifier, kept in the service's order.
  CtlStatus status = CallDevice(kind, "ListMacros", {}, "a(ss)", &reply);
  if (!status.Ok()) return status;
  const QDBusArgument arg = ArgumentOf(reply);
  out->clear();
  arg.beginArray();
  while (!arg.atEnd()) {
    QString name, identifier;
    arg.beginStructure();
    arg >> name >> identifier;
    arg.endStructure();
    out->push_back({S(name), S(identifier)});
  }
  arg.endArray();
  return status;
}

CtlStatus DBusCtlBus::ImportMacro(const std::string& kind, const std::string& path,
                                  std::string* name) {
  return StringAnswer(kind, "ImportMacro", {Q(path)}, name);
}

CtlStatus DBusCtlBus::ExportMacro(const std::string& kind, const std::string& macro,
                                  const std::string& path) {
  return CallDevice(kind, "ExportMacro", {Q(macro), Q(path)}, "");
}

CtlStatus DBusCtlBus::DeleteMacro(const std::string& kind, const std::string& macro) {
  return CallDevice(kind, "DeleteMacro", {Q(macro)}, "");
}

CtlStatus DBusCtlBus::MacroEvents(const std::string& kind, const std::string& macro,
                                  std::vector<std::string>* out) {
  QDBusMessage reply;
  CtlStatus status = CallDevice(kind, "MacroEvents", {Q(macro)}, "as", &reply);
  if (!status.Ok()) return status;
  out->clear();
  // The macro's events come back as a string list and are copied in order.
  for (const QString& e : reply.arguments().value(0).toStringList()) out->push_back(S(e));
  return status;
}

CtlStatus DBusCtlBus::CreateMacro(const std::string& kind, const std::string& name,
                                  const std::string& events, std::string* created) {
  // The events string is passed through as given; the answer names the created macro.
  return StringAnswer(kind, "CreateMacro", {Q(name), Q(events)}, created);
}

CtlStatus DBusCtlBus::GetKeyboardSettings(const std::string& kind, CtlKeyboardSettings* out) {
  return GetTextMap(kind, "GetKeyboardSettings", out);
}

CtlStatus DBusCtlBus::SetKeyboardSettings(const std::string& kind,
                                          const CtlKeyboardSettings& changes) {
  return SetTextMap(kind, "SetKeyboardSettings", changes);
}

CtlStatus DBusCtlBus::RecoilBullets(const std::string& kind, int gun,
                                    std::vector<std::string>* out) {
  QDBusMessage reply;
  // gun is sent as a D-Bus int32 ahead of any path, the same way as for ImportRecoil and
  // ExportRecoil.
  CtlStatus status = CallDevice(kind, "RecoilBullets", {gun}, "as", &reply);
  if (!status.Ok()) return status;
  out->clear();
  for (const QString& b : reply.arguments().value(0).toStringList()) out->push_back(S(b));
  return status;
}

CtlStatus DBusCtlBus::ImportRecoil(const std::string& kind, int gun, const std::string& path) {
  return CallDevice(kind, "ImportRecoil", {gun, Q(path)}, "");
}

CtlStatus DBusCtlBus::ExportRecoil(const std::string& kind, int gun, const std::string& path) {
  return CallDevice(kind, "ExportRecoil", {gun, Q(path)}, "");
}

CtlStatus DBusCtlBus::WriteRecoil(const std::string& kind) {
  return CallDevice(kind, "WriteRecoil", {}, "");
}

CtlStatus DBusCtlBus::GetMouseSettings(const std::string& kind, CtlKeyboardSettings* out) {
  return GetTextMap(kind, "GetMouseSettings", out);
}

CtlStatus DBusCtlBus::SetMouseSettings(const std::string& kind,
                                       const CtlKeyboardSettings& changes) {
  return SetTextMap(kind, "SetMouseSettings", changes);
}

CtlStatus DBusCtlBus::Simulate(const std::string& action, const std::string& product) {
  QDBusMessage reply;
  CtlStatus status =
      Call(kSimulatorPath, kSimulatorInterface, "Simulate", {Q(action), Q(product)}, "b", &reply);
  // The simulator answers with a bool; false means it refused, and that becomes a Failed status
  // naming the action and product even though the call itself went through.
  if (status.Ok() && !reply.arguments().value(0).toBool()) {
    return Failed("the simulator refused " + action + " " + product);
  }
  return status;
}

CtlStatus DBusCtlBus::GetPower(const std::string& kind, std::map<std::string, std::string>* out) {
  return GetTextMap(kind, "GetPower", out);
}

CtlStatus DBusCtlBus::GetMouseSystemSettings(const std::string& kind,
                                             std::map<std::string, std::string>* out) {
  return GetTextMap(kind, "GetMouseSystemSettings", out);
}

CtlStatus DBusCtlBus::GetMusicSettings(const std::string& kind,
                                       std::map<std::string, std::string>* out) {
  return GetTextMap(kind, "GetMusicSettings", out);
}

CtlStatus DBusCtlBus::SetMusicSettings(const std::string& kind,
                                       const std::map<std::string, std::string>& changes) {
  return SetTextMap(kind, "SetMusicSettings", changes);
}

CtlStatus DBusCtlBus::SetMouseSystemSettings(const std::string& kind,
                                             const std::map<std::string, std::string>& changes) {
  return SetTextMap(kind, "SetMouseSystemSettings", changes);
}

CtlStatus DBusCtlBus::SimPower(const std::string& product, const std::string& setting,
                               const std::string& value) {
  QDBusMessage reply;
  CtlStatus status = Call(kSimulatorPath, kSimulatorInterface, "SetPower",
                          {Q(product), Q(setting), Q(value)}, "b", &reply);
  if (status.Ok() && !reply.arguments().value(0).toBool()) {
    return Failed("the simulator refused " + setting + " " + value + " on " + product);
  }
  return status;
}

CtlStatus DBusCtlBus::SimProducts(std::vector<std::string>* out) {
  QDBusMessage reply;
  // Simulator listings clear out only after a good answer, so on failure the caller's vector is
  // unchanged.
  CtlStatus status = Call(kSimulatorPath, kSimulatorInterface, "Products", {}, "as", &reply);
  if (!status.Ok()) return status;
  out->clear();
  for (const QString& p : reply.arguments().value(0).toStringList()) out->push_back(S(p));
  return status;
}

CtlStatus DBusCtlBus::SimDumps(const std::string& product, std::vector<std::string>* out) {
  QDBusMessage reply;
  CtlStatus status = Call(kSimulatorPath, kSimulatorInterface, "Dumps", {Q(product)}, "as", &reply);
  if (!status.Ok()) return status;
  out->clear();
  for (const QString& p : reply.arguments().value(0).toStringList()) out->push_back(S(p));
  return status;
}

CtlStatus DBusCtlBus::SimDump(const std::string& product, const std::string& what,
                              std::string* json) {
  QDBusMessage reply;
  CtlStatus status =
      Call(kSimulatorPath, kSimulatorInterface, "Dump", {Q(product), Q(what)}, "s", &reply);
  // json must not be null; it receives the answer text only on success.
  if (status.Ok()) *json = S(reply.arguments().value(0).toString());
  return status;
}

CtlStatus DBusCtlBus::UpdateComponents(std::map<std::string, std::string>* out) {
  QDBusMessage reply;
  // Asks the devices object, not a family, for the product-to-version map that
  // CheckUpdateComponents reads.
  CtlStatus status =
      Call(kDevicesObjectPath, kDevicesInterface, "UpdateComponents", {}, "a{ss}", &reply);
  if (status.Ok()) *out = TextMapOf(reply);
  return status;
}

CtlStatus DBusCtlBus::GetHeadsetSettings(const std::string& kind,
                                         std::map<std::string, std::string>* out) {
  // Headset, music, power and mouse system settings share the text-map helpers; only the method
  // name differs.
  return GetTextMap(kind, "GetHeadsetSettings", out);
}

CtlStatus DBusCtlBus::SetHeadsetSettings(const std::string& kind,
                                         const std::map<std::string, std::string>& changes) {
  return SetTextMap(kind, "SetHeadsetSettings", changes);
}

}  // namespace korvalen::ctl
