/*
 * Declares the D-Bus face of the device API: a DBusDeviceObject per family, one DBusDevicesObject
 * for program-wide state, and DBusDeviceApi, which owns and exports them on a single connection.
 * The four plain structs are the records carried in list replies. Their metatype declarations and
 * QDBusArgument operators let QtDBus marshal them as D-Bus structs, once RegisterDeviceApiTypes
 * has run. Both object classes hold a reference to the same IDeviceApi and keep the last property
 * values they saw, so Refresh can announce only what changed. The QDBusContext base gives the
 * slots access to the current call, which they need in order to send an error reply.
 */
#pragma once
// The device API on the session bus: one object per family with the interface
// org.korvalen.KORVALEN.Device1 and the program's object with org.korvalen.KORVALEN.Devices1
// (docs/dbus-api.md). Calls arrive in the Qt main loop (the UI thread) and go straight to the
// program's IDeviceApi; a refused call answers org.korvalen.KORVALEN.Error.<name>.

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QtDBus/QDBusArgument>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusContext>
#include <QtDBus/QDBusObjectPath>
#include <array>
#include <map>
#include <memory>
#include <string>

#include "platform/IDeviceApi.h"

// One element of the ListProfiles reply; its wire layout is whatever the operator pair below
// writes and reads.
struct DBusProfileEntry {
  QString name;
  QString id;
  bool selected = false;
};
// One element of the LightModes reply; number is a uchar, which QtDBus sends as a D-Bus byte.
struct DBusLightMode {
  uchar number = 0;
  QString name;
};
// One element of the ListKeys reply, with all four fields sent as strings.
struct DBusKeyEntry {
  QString name;
  QString text;
  QString code;
  QString defaultCode;
};
// One element of the ListMacros reply.
struct DBusMacroEntry {
  QString name;
  QString id;
};
// These must sit at global scope, outside the namespace, because Q_DECLARE_METATYPE cannot be used
// inside one.
Q_DECLARE_METATYPE(DBusProfileEntry)
Q_DECLARE_METATYPE(DBusLightMode)
Q_DECLARE_METATYPE(DBusKeyEntry)
Q_DECLARE_METATYPE(DBusMacroEntry)

QDBusArgument& operator<<(QDBusArgument& argument, const DBusProfileEntry& entry);
// Each << and >> pair must handle the same fields in the same order, or a client using
// RegisterDeviceApiTypes decodes replies wrongly.
const QDBusArgument& operator>>(const QDBusArgument& argument, DBusProfileEntry& entry);
QDBusArgument& operator<<(QDBusArgument& argument, const DBusLightMode& mode);
const QDBusArgument& operator>>(const QDBusArgument& argument, DBusLightMode& mode);
QDBusArgument& operator<<(QDBusArgument& argument, const DBusKeyEntry& entry);
const QDBusArgument& operator>>(const QDBusArgument& argument, DBusKeyEntry& entry);
QDBusArgument& operator<<(QDBusArgument& argument, const DBusMacroEntry& entry);
const QDBusArgument& operator>>(const QDBusArgument& argument, DBusMacroEntry& entry);

namespace korvalen {

// Exports the Device1 interface for one family; its Q_PROPERTY getters become read-only bus
// properties.
class DBusDeviceObject : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.korvalen.KORVALEN.Device1")
  Q_PROPERTY(QString Name READ Name)
  Q_PROPERTY(QString Kind READ Kind)
  Q_PROPERTY(bool Present READ Present)
  Q_PROPERTY(QString Connection READ Connection)
  Q_PROPERTY(QString Access READ Access)
  Q_PROPERTY(QString AccessHint READ AccessHint)
  Q_PROPERTY(QString FirmwareVersion READ FirmwareVersion)
  Q_PROPERTY(int Battery READ Battery)
  Q_PROPERTY(int ChargeState READ ChargeState)
  Q_PROPERTY(QString CurrentProfile READ CurrentProfile)
  Q_PROPERTY(bool LightingOutput READ LightingOutput)

 public:
  // Keeps only a reference to api, so api must outlive this object.
  DBusDeviceObject(IDeviceApi& api, ApiFamily family, QObject* parent = nullptr);
  QString Path() const;

  QString Name() const;
  QString Kind() const;
  bool Present() const;
  QString Connection() const;
  QString Access() const;
  QString AccessHint() const;
  QString FirmwareVersion() const;
  int Battery() const;
  int ChargeState() const;
  QString CurrentProfile() const;
  bool LightingOutput() const;

  // Re-reads the properties and announces those that changed on `connection`.
  void Refresh(QDBusConnection& connection);

 public Q_SLOTS:
  QList<DBusProfileEntry> ListProfiles();
  void SelectProfile(const QString& profile);
  QString AddProfile();
  QString CopyProfile(const QString& profile);
  void RenameProfile(const QString& profile, const QString& new_name);
  void DeleteProfile(const QString& profile);
  void ResetProfile(const QString& profile);
  QString ImportProfile(const QString& path);
  void ExportProfile(const QString& profile, const QString& path);
  QList<DBusLightMode> LightModes();
  QMap<QString, QString> GetLight();
  void SetLight(const QMap<QString, QString>& changes);
  void SyncLighting();
  QList<uint> GetLightFrame();
  QMap<QString, QString> GetKeyColours(int group);
  void SetKeyColours(int group, const QMap<QString, QString>& colours);
  QList<DBusKeyEntry> ListKeys();
  void SetKey(const QString& key, const QString& assignment);
  void SaveToKeyboard();
  QList<DBusMacroEntry> ListMacros();
  QString ImportMacro(const QString& path);
  void ExportMacro(const QString& macro, const QString& path);
  void DeleteMacro(const QString& macro);
  QStringList MacroEvents(const QString& macro);
  QString CreateMacro(const QString& name, const QString& events);
  QMap<QString, QString> GetKeyboardSettings();
  void SetKeyboardSettings(const QMap<QString, QString>& changes);
  QStringList RecoilBullets(int gun);
  void ImportRecoil(int gun, const QString& path);
  void ExportRecoil(int gun, const QString& path);
  void WriteRecoil();
  QMap<QString, QString> GetMouseSettings();
  void SetMouseSettings(const QMap<QString, QString>& changes);
  QMap<QString, QString> GetPower();
  QMap<QString, QString> GetMouseSystemSettings();
  void SetMouseSystemSettings(const QMap<QString, QString>& changes);
  QMap<QString, QString> GetHeadsetSettings();
  void SetHeadsetSettings(const QMap<QString, QString>& changes);
  QMap<QString, QString> GetMusicSettings();
  void SetMusicSettings(const QMap<QString, QString>& changes);

 private:
  // Answers the caller with the status's error; false when there was one.
  bool Answer(const DeviceApiStatus& status);
  // A text map answer, or the error.
  QMap<QString, QString> TextMap(const DeviceApiResult<std::map<std::string, std::string>>& result);

  // Not owned; every slot and getter forwards to it.
  IDeviceApi& m_api;
  // Tells m_api which family every call concerns.
  ApiFamily m_family;
  // The property values last read by Refresh, compared against fresh values so that only
  // differences are announced.
  DeviceProperties m_last;
};

// Exports the Devices1 interface with the program-wide state; like DBusDeviceObject, it reports
// errors through QDBusContext.
class DBusDevicesObject : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.korvalen.KORVALEN.Devices1")
  Q_PROPERTY(bool LightingControl READ LightingControl)
  Q_PROPERTY(QString Version READ Version)

 public:
  explicit DBusDevicesObject(IDeviceApi& api, QObject* parent = nullptr);
  bool LightingControl() const;
  QString Version() const;
  void Refresh(QDBusConnection& connection);

 public Q_SLOTS:
  QList<QDBusObjectPath> List();
  void SetLightingControl(bool on);
  QMap<QString, QString> UpdateComponents();

 private:
  IDeviceApi& m_api;
  // The LightingControl value last announced; starts false, so a first Refresh that reads true
  // reports a change.
  bool m_last = false;
};

// Exports the objects on a connection for as long as it lives.
class DBusDeviceApi {
 public:
  // The connection is held by value, so it stays usable for as long as this object lives.
  DBusDeviceApi(IDeviceApi& api, QDBusConnection connection);
  ~DBusDeviceApi();
  // Not copyable, because it owns the exported objects and their registration on m_connection.
  DBusDeviceApi(const DBusDeviceApi&) = delete;
  DBusDeviceApi& operator=(const DBusDeviceApi&) = delete;
  bool IsRegistered() const { return m_registered; }

 private:
  IDeviceApi& m_api;
  QDBusConnection m_connection;
  std::unique_ptr<DBusDevicesObject> m_devices;
  // Room for kApiFamilyCount device objects, owned here alongside m_devices.
  std::array<std::unique_ptr<DBusDeviceObject>, kApiFamilyCount> m_objects;
  bool m_registered = false;
};

// Registers the custom types with QtDBus (idempotent); clients decoding replies call it too.
void RegisterDeviceApiTypes();

}  // namespace korvalen
