/*
 * Exposes the device API on D-Bus with Qt. Each API family gets one object under the devices path,
 * carrying that family's properties and its profile, lighting, key, macro, settings and recoil
 * calls; one program object covers lighting control, the family list and update components. Calls
 * forward to IDeviceApi, converting between std and Qt types, and a failed status becomes a D-Bus
 * error reply. DBusDeviceApi registers the objects when connected and installs a change listener
 * that diffs last-seen properties to emit PropertiesChanged; the destructor removes the listener
 * before unregistering.
 */
#include "platform/linux/DBusDeviceApi.h"

#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusMetaType>
#include <mutex>

#include "platform/DeviceBusNames.h"

// Each struct is marshalled as one D-Bus structure in field order; the order here and in the
// matching >> must agree, since it forms the wire signature clients see.
QDBusArgument& operator<<(QDBusArgument& argument, const DBusProfileEntry& entry) {
  argument.beginStructure();
  argument << entry.name << entry.id << entry.selected;
  argument.endStructure();
  return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, DBusProfileEntry& entry) {
  argument.beginStructure();
  argument >> entry.name >> entry.id >> entry.selected;
  argument.endStructure();
  return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const DBusLightMode& mode) {
  argument.beginStructure();
  argument << mode.number << mode.name;
  argument.endStructure();
  return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, DBusLightMode& mode) {
  argument.beginStructure();
  argument >> mode.number >> mode.name;
  argument.endStructure();
  return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const DBusKeyEntry& entry) {
  argument.beginStructure();
  argument << entry.name << entry.text << entry.code << entry.defaultCode;
  argument.endStructure();
  return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, DBusKeyEntry& entry) {
  argument.beginStructure();
  argument >> entry.name >> entry.text >> entry.code >> entry.defaultCode;
  argument.endStructure();
  return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const DBusMacroEntry& entry) {
  argument.beginStructure();
  argument << entry.name << entry.id;
  argument.endStructure();
  return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, DBusMacroEntry& entry) {
  argument.beginStructure();
  argument >> entry.name >> entry.id;
  argument.endStructure();
  return argument;
}

namespace korvalen {
namespace {

// Qt treats std::string as UTF-8 in both directions of Q and S.
QString Q(const std::string& text) {
  return QString::fromStdString(text);
}

std::string S(const QString& text) {
  return text.toStdString();
}

// QMap keys are unique, so each key lands once in the std::map; entries are copied in key order.
std::map<std::string, std::string> StdMap(const QMap<QString, QString>& map) {
  std::map<std::string, std::string> out;
  for (auto it = map.begin(); it != map.end(); ++it) out[S(it.key())] = S(it.value());
  return out;
}

// The path of one family is the devices path, a slash and the family's kind name, the same string
// that Path and List produce.
QString ObjectPath(ApiFamily family) {
  return QString(kDevicesObjectPath) + "/" + Q(std::string(ApiKindName(family)));
}

void EmitPropertiesChanged(QDBusConnection& connection, const QString& path, const char* interface,
                           const QVariantMap& changed) {
  // An empty change set sends nothing, so a refresh in which no property differs stays silent.
  if (changed.isEmpty()) return;
  QDBusMessage signal =
      QDBusMessage::createSignal(path, "org.freedesktop.DBus.Properties", "PropertiesChanged");
  // The arguments follow the standard PropertiesChanged signature: the interface name, the changed
  // values and an empty list of invalidated names.
  signal << QString(interface) << changed << QStringList();
  connection.send(signal);
}

}  // namespace

void RegisterDeviceApiTypes() {
  // call_once registers the metatypes only once, even when several exports are built or threads
  // race; they must be known before any list or map of these types is marshalled.
  static std::once_flag once;
  std::call_once(once, [] {
    qDBusRegisterMetaType<DBusProfileEntry>();
    qDBusRegisterMetaType<QList<DBusProfileEntry>>();
    qDBusRegisterMetaType<DBusLightMode>();
    qDBusRegisterMetaType<QList<DBusLightMode>>();
    qDBusRegisterMetaType<DBusKeyEntry>();
    qDBusRegisterMetaType<QList<DBusKeyEntry>>();
    qDBusRegisterMetaType<DBusMacroEntry>();
    qDBusRegisterMetaType<QList<DBusMacroEntry>>();
    qDBusRegisterMetaType<QMap<QString, QString>>();
  });
}

// ---- One family ----

DBusDeviceObject::DBusDeviceObject(IDeviceApi& api, ApiFamily family, QObject* parent)
    : QObject(parent), m_api(api), m_family(family), m_last(api.Properties(family)) {}

QString DBusDeviceObject::Path() const {
  return ObjectPath(m_family);
}

// Every property getter reads the API afresh, so a Get reflects the current state; m_last serves
// only Refresh.
QString DBusDeviceObject::Name() const {
  return Q(m_api.Properties(m_family).name);
}
QString DBusDeviceObject::Kind() const {
  return Q(m_api.Properties(m_family).kind);
}
bool DBusDeviceObject::Present() const {
  return m_api.Properties(m_family).present;
}
QString DBusDeviceObject::Connection() const {
  return Q(m_api.Properties(m_family).connection);
}
QString DBusDeviceObject::Access() const {
  return Q(m_api.Properties(m_family).access);
}
QString DBusDeviceObject::AccessHint() const {
  return Q(m_api.Properties(m_family).accessHint);
}
QString DBusDeviceObject::FirmwareVersion() const {
  return Q(m_api.Properties(m_family).firmwareVersion);
}
int DBusDeviceObject::Battery() const {
  return m_api.Properties(m_family).battery;
}
int DBusDeviceObject::ChargeState() const {
  return m_api.Properties(m_family).chargeState;
}
QString DBusDeviceObject::CurrentProfile() const {
  return Q(m_api.Properties(m_family).currentProfile);
}
bool DBusDeviceObject::LightingOutput() const {
  return m_api.Properties(m_family).lightingOutput;
}

void DBusDeviceObject::Refresh(QDBusConnection& connection) {
  // Refresh compares the new snapshot with m_last field by field and collects only the
  // differences. For example, if the battery goes from 80 to 75 and nothing else changes, the
  // signal carries just Battery = 75. Name and Kind are not part of the comparison.
  const DeviceProperties now = m_api.Properties(m_family);
  QVariantMap changed;
  auto put = [&changed](const char* name, const auto& before, const auto& after,
                        const QVariant& value) {
    if (before != after) changed.insert(name, value);
  };
  put("Present", m_last.present, now.present, now.present);
  put("Connection", m_last.connection, now.connection, Q(now.connection));
  put("Access", m_last.access, now.access, Q(now.access));
  put("AccessHint", m_last.accessHint, now.accessHint, Q(now.accessHint));
  put("FirmwareVersion", m_last.firmwareVersion, now.firmwareVersion, Q(now.firmwareVersion));
  put("Battery", m_last.battery, now.battery, now.battery);
  put("ChargeState", m_last.chargeState, now.chargeState, now.chargeState);
  put("CurrentProfile", m_last.currentProfile, now.currentProfile, Q(now.currentProfile));
  put("LightingOutput", m_last.lightingOutput, now.lightingOutput, now.lightingOutput);
  // m_last is updated before emitting, so the next refresh compares against what was just
  // announced.
  m_last = now;
  EmitPropertiesChanged(connection, Path(), kDeviceInterface, changed);
}

bool DBusDeviceObject::Answer(const DeviceApiStatus& status) {
  if (status.ok()) return true;
  // Outside a D-Bus call, as in a direct C++ call, no error reply is possible and only false is
  // returned. Inside one, Qt sends the error named by the prefix and the error name instead of the
  // slot's return value.
  if (calledFromDBus())
    sendErrorReply(QString(kDeviceErrorPrefix) + Q(std::string(DeviceApiErrorName(status.error))),
                   Q(status.message));
  return false;
}

QList<DBusProfileEntry> DBusDeviceObject::ListProfiles() {
  auto result = m_api.ListProfiles(m_family);
  QList<DBusProfileEntry> out;
  // On error the empty list is returned, but the caller receives the error reply set by Answer.
  if (!Answer(result.status)) return out;
  for (const ApiProfileEntry& e : result.value) out.append({Q(e.name), Q(e.id), e.selected});
  return out;
}

void DBusDeviceObject::SelectProfile(const QString& profile) {
  Answer(m_api.SelectProfile(m_family, S(profile)));
}

QString DBusDeviceObject::AddProfile() {
  auto result = m_api.AddProfile(m_family);
  // The result's text is passed on only when the status is ok; otherwise an empty string goes back
  // alongside the error reply.
  return Answer(result.status) ? Q(result.value) : QString();
}

QString DBusDeviceObject::CopyProfile(const QString& profile) {
  auto result = m_api.CopyProfile(m_family, S(profile));
  return Answer(result.status) ? Q(result.value) : QString();
}

void DBusDeviceObject::RenameProfile(const QString& profile, const QString& new_name) {
  Answer(m_api.RenameProfile(m_family, S(profile), S(new_name)));
}

void DBusDeviceObject::DeleteProfile(const QString& profile) {
  Answer(m_api.DeleteProfile(m_family, S(profile)));
}

void DBusDeviceObject::ResetProfile(const QString& profile) {
  Answer(m_api.ResetProfile(m_family, S(profile)));
}

QString DBusDeviceObject::ImportProfile(const QString& path) {
  auto result = m_api.ImportProfile(m_family, S(path));
  return Answer(result.status) ? Q(result.value) : QString();
}

void DBusDeviceObject::ExportProfile(const QString& profile, const QString& path) {
  Answer(m_api.ExportProfile(m_family, S(profile), S(path)));
}

QList<DBusLightMode> DBusDeviceObject::LightModes() {
  auto result = m_api.LightModes(m_family);
  QList<DBusLightMode> out;
  if (!Answer(result.status)) return out;
  for (const ApiLightMode& m : result.value) out.append({m.number, Q(m.name)});
  return out;
}

QMap<QString, QString> DBusDeviceObject::GetLight() {
  // TextMap does the status check and the conversion shared by all the getters that return a map.
  return TextMap(m_api.GetLight(m_family));
}

void DBusDeviceObject::SetLight(const QMap<QString, QString>& changes) {
  // The map is converted to a std::map and handed over whole; whether its keys are accepted is
  // decided by the API's status.
  Answer(m_api.SetLight(m_family, StdMap(changes)));
}

void DBusDeviceObject::SyncLighting() {
  Answer(m_api.SyncLighting(m_family));
}

QList<uint> DBusDeviceObject::GetLightFrame() {
  auto result = m_api.LightFrame(m_family);
  QList<uint> out;
  if (!Answer(result.status)) return out;
  // Each uint32_t entry is copied unchanged into the D-Bus array of unsigned integers.
  for (uint32_t entry : result.value) out.append(entry);
  return out;
}

QMap<QString, QString> DBusDeviceObject::GetKeyColours(int group) {
  // group is passed through unchecked here.
  return TextMap(m_api.GetKeyColours(m_family, group));
}

void DBusDeviceObject::SetKeyColours(int group, const QMap<QString, QString>& colours) {
  Answer(m_api.SetKeyColours(m_family, group, StdMap(colours)));
}

QList<DBusKeyEntry> DBusDeviceObject::ListKeys() {
  auto result = m_api.ListKeys(m_family);
  QList<DBusKeyEntry> out;
  if (!Answer(result.status)) return out;
  for (const ApiKeyEntry& k : result.value)
    out.append({Q(k.name), Q(k.text), Q(k.code), Q(k.defaultCode)});
  return out;
}

void DBusDeviceObject::SetKey(const QString& key, const QString& assignment) {
  Answer(m_api.SetKey(m_family, S(key), S(assignment)));
}

void DBusDeviceObject::SaveToKeyboard() {
  Answer(m_api.SaveToKeyboard(m_family));
}

QList<DBusMacroEntry> DBusDeviceObject::ListMacros() {
  auto result = m_api.ListMacros(m_family);
  QList<DBusMacroEntry> out;
  if (!Answer(result.status)) return out;
  for (const ApiMacroEntry& m : result.value) out.append({Q(m.name), Q(m.id)});
  return out;
}

QString DBusDeviceObject::ImportMacro(const QString& path) {
  auto result = m_api.ImportMacro(m_family, S(path));
  return Answer(result.status) ? Q(result.value) : QString();
}

void DBusDeviceObject::ExportMacro(const QString& macro, const QString& path) {
  Answer(m_api.ExportMacro(m_family, S(macro), S(path)));
}

void DBusDeviceObject::DeleteMacro(const QString& macro) {
  Answer(m_api.DeleteMacro(m_family, S(macro)));
}

QStringList DBusDeviceObject::MacroEvents(const QString& macro) {
  auto result = m_api.MacroEvents(m_family, S(macro));
  QStringList out;
  if (!Answer(result.status)) return out;
  // The events come back one string each, in the order the API lists them.
  for (const std::string& event : result.value) out.append(Q(event));
  return out;
}

QString DBusDeviceObject::CreateMacro(const QString& name, const QString& events) {
  auto result = m_api.CreateMacro(m_family, S(name), S(events));
  return Answer(result.status) ? Q(result.value) : QString();
}

QMap<QString, QString> DBusDeviceObject::GetKeyboardSettings() {
  return TextMap(m_api.GetKeyboardSettings(m_family));
}

void DBusDeviceObject::SetKeyboardSettings(const QMap<QString, QString>& changes) {
  Answer(m_api.SetKeyboardSettings(m_family, StdMap(changes)));
}

QStringList DBusDeviceObject::RecoilBullets(int gun) {
  auto result = m_api.RecoilBullets(m_family, gun);
  QStringList out;
  if (!Answer(result.status)) return out;
  for (const std::string& bullet : result.value) out.append(Q(bullet));
  return out;
}

void DBusDeviceObject::ImportRecoil(int gun, const QString& path) {
  Answer(m_api.ImportRecoil(m_family, gun, S(path)));
}

void DBusDeviceObject::ExportRecoil(int gun, const QString& path) {
  Answer(m_api.ExportRecoil(m_family, gun, S(path)));
}

void DBusDeviceObject::WriteRecoil() {
  Answer(m_api.WriteRecoil(m_family));
}

QMap<QString, QString> DBusDeviceObject::GetMouseSettings() {
  return TextMap(m_api.GetMouseSettings(m_family));
}

void DBusDeviceObject::SetMouseSettings(const QMap<QString, QString>& changes) {
  Answer(m_api.SetMouseSettings(m_family, StdMap(changes)));
}

QMap<QString, QString> DBusDeviceObject::GetPower() {
  return TextMap(m_api.GetPower(m_family));
}

QMap<QString, QString> DBusDeviceObject::GetMouseSystemSettings() {
  return TextMap(m_api.GetMouseSystemSettings(m_family));
}

void DBusDeviceObject::SetMouseSystemSettings(const QMap<QString, QString>& changes) {
  Answer(m_api.SetMouseSystemSettings(m_family, StdMap(changes)));
}

QMap<QString, QString> DBusDeviceObject::GetHeadsetSettings() {
  return TextMap(m_api.GetHeadsetSettings(m_family));
}

void DBusDeviceObject::SetHeadsetSettings(const QMap<QString, QString>& changes) {
  Answer(m_api.SetHeadsetSettings(m_family, StdMap(changes)));
}

QMap<QString, QString> DBusDeviceObject::GetMusicSettings() {
  return TextMap(m_api.GetMusicSettings(m_family));
}

void DBusDeviceObject::SetMusicSettings(const QMap<QString, QString>& changes) {
  Answer(m_api.SetMusicSettings(m_family, StdMap(changes)));
}

QMap<QString, QString> DBusDeviceObject::TextMap(
    const DeviceApiResult<std::map<std::string, std::string>>& result) {
  QMap<QString, QString> out;
  if (!Answer(result.status)) return out;
  // Iterating the std::map gives keys in order, and QMap keeps them sorted as well.
  for (const auto& [key, value] : result.value) out.insert(Q(key), Q(value));
  return out;
}

// ---- The program ----

DBusDevicesObject::DBusDevicesObject(IDeviceApi& api, QObject* parent)
    : QObject(parent), m_api(api), m_last(api.LightingControl()) {}

bool DBusDevicesObject::LightingControl() const {
  return m_api.LightingControl();
}

QString DBusDevicesObject::Version() const {
  return KORVALEN_VERSION;
}

void DBusDevicesObject::Refresh(QDBusConnection& connection) {
  const bool now = m_api.LightingControl();
  // The program object announces LightingControl only when it flips; repeated refreshes with the
  // same value emit nothing.
  if (now == m_last) return;
  m_last = now;
  EmitPropertiesChanged(connection, kDevicesObjectPath, kDevicesInterface,
                        {{"LightingControl", now}});
}

QList<QDBusObjectPath> DBusDevicesObject::List() {
  QList<QDBusObjectPath> out;
  // One path is listed for each family index from 0 to kApiFamilyCount - 1, the same paths the
  // export registers, whether or not a device is present.
  for (int f = 0; f < kApiFamilyCount; ++f)
    out.append(QDBusObjectPath(ObjectPath(static_cast<ApiFamily>(f))));
  return out;
}

void DBusDevicesObject::SetLightingControl(bool on) {
  // No status comes back, so this call never produces an error reply.
  m_api.SetLightingControl(on);
}

QMap<QString, QString> DBusDevicesObject::UpdateComponents() {
  QMap<QString, QString> out;
  for (const auto& [product, version] : m_api.UpdateComponents())
    out.insert(QString::fromStdString(product), QString::fromStdString(version));
  return out;
}

// ---- Export ----

DBusDeviceApi::DBusDeviceApi(IDeviceApi& api, QDBusConnection connection)
    : m_api(api), m_connection(std::move(connection)) {
  // Types are registered before the connection check, so they are known whatever follows.
  RegisterDeviceApiTypes();
  // Without a connection nothing is created or registered and no change listener is installed; the
  // destructor checks the same condition.
  if (!m_connection.isConnected()) return;
  constexpr auto kExport = QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties;
  m_devices = std::make_unique<DBusDevicesObject>(api);
  m_registered = m_connection.registerObject(kDevicesObjectPath, m_devices.get(), kExport);
  for (int f = 0; f < kApiFamilyCount; ++f) {
    auto object = std::make_unique<DBusDeviceObject>(api, static_cast<ApiFamily>(f));
    // registerObject is evaluated before the &&, so every family is still registered after an
    // earlier failure; m_registered ends true only when every registration succeeded.
    m_registered =
        m_connection.registerObject(object->Path(), object.get(), kExport) && m_registered;
    // m_objects is indexed by family number, which the change listener relies on.
    m_objects[static_cast<size_t>(f)] = std::move(object);
  }
  // A change in one family refreshes that family's object and then the program object, since the
  // listener does not say whether lighting control changed.
  m_api.SetChangeListener([this](ApiFamily family) {
    // The null check skips a family slot that holds no object.
    if (auto& object = m_objects[static_cast<size_t>(family)]) object->Refresh(m_connection);
    m_devices->Refresh(m_connection);
  });
}

DBusDeviceApi::~DBusDeviceApi() {
  // The listener captures this, so it is removed first, before the objects it refreshes are
  // unregistered and destroyed.
  m_api.SetChangeListener(nullptr);
  if (!m_connection.isConnected()) return;
  // The paths are unregistered before the unique_ptr members destroy the objects.
  for (auto& object : m_objects)
    if (object) m_connection.unregisterObject(object->Path());
  if (m_devices) m_connection.unregisterObject(kDevicesObjectPath);
}

}  // namespace korvalen
