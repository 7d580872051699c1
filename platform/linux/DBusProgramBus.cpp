/*
 * Implements the program bus on D-Bus. A private QObject exports scriptable slots that hand every
 * incoming call to a ProgramBusDispatcher. DBusProgramBus decides when that object and the service
 * name appear on the connection. ClaimSingleInstance registers the object first, then asks for the
 * name without queuing, and answers Owned, AlreadyRunning or Unavailable. The registered_ and
 * owned_ flags record what must be undone, and Unregister undoes it on failure and in the
 * destructor. RaiseRunningInstance and BroadcastLightingControl use the connection as a client and
 * need no claim.
 */
#include "platform/linux/DBusProgramBus.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtDBus/QDBusConnectionInterface>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusReply>
#include <vector>

#include "common/DebugLog.h"

namespace korvalen {

// The exported object. Only the scriptable members appear on the bus.
class DBusProgramBusObject : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.korvalen.KORVALEN")

 public:
  // Holds a reference to the bus's own dispatcher, so the dispatcher must outlive this object; the
  // owning bus guarantees this.
  explicit DBusProgramBusObject(ProgramBusDispatcher& dispatcher) : dispatcher_(dispatcher) {}

 public slots:
  Q_SCRIPTABLE void Raise() { dispatcher_.Raise(); }
  Q_SCRIPTABLE void SetLightingControl(int wParam, int lParam) {
    dispatcher_.SetLightingControl(wParam, lParam);
  }
  Q_SCRIPTABLE void SettingsMessage(int wParam, int lParam) {
    dispatcher_.SettingsMessage(wParam, lParam);
  }
  Q_SCRIPTABLE bool GameMessage(const QString& name, int wParam, int lParam) {
    return dispatcher_.GameMessage(name.toStdString(), wParam, lParam);
  }
  Q_SCRIPTABLE bool ExternalColour(const QList<int>& values) {
    // The int list is copied element by element into an int32_t vector; an empty list is still
    // passed on to the dispatcher.
    return dispatcher_.ExternalColour(std::vector<int32_t>(values.begin(), values.end()));
  }
  // Copies the summary's raw bytes into the reply, so a D-Bus client receives exactly
  // summary.size() bytes as an ay array.
  Q_SCRIPTABLE QByteArray GetDeviceSummary() {
    const DeviceSummary summary = dispatcher_.DeviceSummaryAnswer();
    return QByteArray(reinterpret_cast<const char*>(summary.data()),
                      static_cast<qsizetype>(summary.size()));
  }

 signals:
  // Listed for introspection; BroadcastLightingControl sends it (also when not registered).
  Q_SCRIPTABLE void LightingControlChanged(int wParam, int lParam);

 private:
  ProgramBusDispatcher& dispatcher_;
};

DBusProgramBus::DBusProgramBus() : DBusProgramBus(QDBusConnection::sessionBus()) {}

// exported_ is built with a reference to dispatcher_, which works only because dispatcher_ is
// declared before exported_ in the class and is therefore constructed first.
DBusProgramBus::DBusProgramBus(const QDBusConnection& connection)
    : connection_(connection), exported_(std::make_unique<DBusProgramBusObject>(dispatcher_)) {}

DBusProgramBus::~DBusProgramBus() {
  Unregister();
}

// Releases the name before the object, the reverse of the claim order. Each step runs only if its
// flag is set, so a second call does nothing.
void DBusProgramBus::Unregister() {
  // The flag is cleared even when the connection has dropped, because the bus has already freed
  // the name in that case.
  if (owned_ && connection_.isConnected())
    connection_.interface()->unregisterService(kBusServiceName);
  owned_ = false;
  if (registered_) connection_.unregisterObject(kBusObjectPath);
  registered_ = false;
}

InstanceClaim DBusProgramBus::ClaimSingleInstance() {
  // Repeated claims after success do not register anything twice.
  if (owned_) return InstanceClaim::Owned;
  if (!connection_.isConnected()) {
    DebugLog("D-Bus: no session bus (%s)\n",
             connection_.lastError().message().toUtf8().constData());
    return InstanceClaim::Unavailable;
  }
  // The object goes up before the name, so a call that follows the name finds it.
  registered_ = connection_.registerObject(
      kBusObjectPath, exported_.get(),
      QDBusConnection::ExportScriptableSlots | QDBusConnection::ExportScriptableSignals);
  // Registration fails, for example, when the path is already taken on this connection; the name
  // is then never requested.
  if (!registered_) {
    DebugLog("D-Bus: object %s cannot be registered\n", kBusObjectPath);
    return InstanceClaim::Unavailable;
  }

  // DontQueueService makes the request fail at once instead of waiting in line for the name.
  // DontAllowReplacement means another process cannot take the name over later.
  QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply =
      connection_.interface()->registerService(kBusServiceName,
                                               QDBusConnectionInterface::DontQueueService,
                                               QDBusConnectionInterface::DontAllowReplacement);
  // An invalid reply is a bus-level error, so the object registered above is withdrawn before
  // reporting Unavailable.
  if (!reply.isValid()) {
    DebugLog("D-Bus: requesting %s failed: %s\n", kBusServiceName,
             reply.error().message().toUtf8().constData());
    Unregister();
    return InstanceClaim::Unavailable;
  }
  if (reply.value() == QDBusConnectionInterface::ServiceRegistered) {
    owned_ = true;
    return InstanceClaim::Owned;
  }
  // With queuing refused, any reply other than ServiceRegistered means another connection holds
  // the name, so this instance withdraws its object.
  Unregister();
  return InstanceClaim::AlreadyRunning;
}

bool DBusProgramBus::RaiseRunningInstance() {
  if (!connection_.isConnected()) return false;
  QDBusMessage call =
      QDBusMessage::createMethodCall(kBusServiceName, kBusObjectPath, kBusInterfaceName, "Raise");
  // BlockWithGui keeps the Qt event loop running while waiting. A timeout or a missing service
  // arrives as an error message, not as a ReplyMessage.
  QDBusMessage reply = connection_.call(call, QDBus::BlockWithGui, raiseTimeoutMs);
  if (reply.type() != QDBusMessage::ReplyMessage) {
    DebugLog("D-Bus: Raise failed: %s\n", reply.errorMessage().toUtf8().constData());
    return false;
  }
  return true;
}

void DBusProgramBus::SetDeviceSummary(const DeviceSummary& summary) {
  dispatcher_.SetDeviceSummary(summary);
}

void DBusProgramBus::SetMessageHandler(MessageHandler handler) {
  dispatcher_.SetHandler(std::move(handler));
}

// Sends the signal whether or not the name is owned. Both values are narrowed to int to match the
// signal's (ii) signature.
bool DBusProgramBus::BroadcastLightingControl(uintptr_t wParam, intptr_t lParam) {
  if (!connection_.isConnected()) return false;
  QDBusMessage signal =
      QDBusMessage::createSignal(kBusObjectPath, kBusInterfaceName, "LightingControlChanged");
  signal << static_cast<int>(wParam) << static_cast<int>(lParam);
  return connection_.send(signal);
}

}  // namespace korvalen

#include "DBusProgramBus.moc"
