/*
 * Exports a control object that lets bus callers drive the simulated products. Each slot converts
 * its Qt strings, calls the shared SimulatedSetup, and on failure passes the setup's error text to
 * RefuseInvalid, which turns it into an InvalidArgument error reply. Registration happens in the
 * constructor and is undone in the destructor only if it succeeded.
 */
#include "platform/linux/DBusSimulatorControl.h"

#include <QtDBus/QDBusError>

#include "platform/DeviceBusNames.h"
#include "sim/SimulatedSetup.h"

namespace korvalen {

namespace {

// Converts each std::string to a QString, keeping the order of the items.
QStringList ToQt(const std::vector<std::string>& items) {
  QStringList out;
  for (const std::string& item : items) out << QString::fromStdString(item);
  return out;
}

}  // namespace

DBusSimulatorControl::DBusSimulatorControl(sim::SimulatedSetup& setup, QDBusConnection connection)
    : setup_(setup), connection_(std::move(connection)) {
  // Short-circuits on a missing connection, so registered_ stays false and the destructor does not
  // try to unregister.
  registered_ =
      connection_.isConnected() &&
      connection_.registerObject(kSimulatorObjectPath, this, QDBusConnection::ExportAllSlots);
}

DBusSimulatorControl::~DBusSimulatorControl() {
  if (registered_) connection_.unregisterObject(kSimulatorObjectPath);
}

bool DBusSimulatorControl::Simulate(const QString& action, const QString& product) {
  std::string error;
  if (setup_.Apply(action.toStdString(), product.toStdString(), &error)) return true;
  // The error text is whatever Apply wrote into error.
  RefuseInvalid(error);
  return false;
}

bool DBusSimulatorControl::SetPower(const QString& product, const QString& setting,
                                    const QString& value) {
  std::string error;
  if (setup_.SetPower(product.toStdString(), setting.toStdString(), value.toStdString(), &error))
    return true;
  RefuseInvalid(error);
  return false;
}

QStringList DBusSimulatorControl::Products() {
  return ToQt(sim::SimulatedSetup::Products());
}

QString DBusSimulatorControl::Dump(const QString& product, const QString& what) {
  std::string json, error;
  if (setup_.Dump(product.toStdString(), what.toStdString(), &json, &error)) {
    return QString::fromStdString(json);
  }
  RefuseInvalid(error);
  // A bus caller receives the error reply, not this empty string; a direct C++ caller sees only
  // the empty string.
  return {};
}

QStringList DBusSimulatorControl::Dumps(const QString& product) {
  const std::vector<std::string> kinds = sim::SimulatedSetup::DumpKinds(product.toStdString());
  // An empty list of dump kinds is taken to mean an unknown product. The empty list is still
  // returned, but a bus caller gets the error instead.
  if (kinds.empty()) {
    RefuseInvalid("unknown product: \"" + product.toStdString() +
                  "\" (one of keyboard, mouse, mousepad, headset)");
  }
  return ToQt(kinds);
}

void DBusSimulatorControl::RefuseInvalid(const std::string& message) {
  // Outside a D-Bus call there is no message to answer, so a direct caller sees only the false or
  // empty return value.
  if (!calledFromDBus()) return;
  sendErrorReply(QString(kDeviceErrorPrefix) + "InvalidArgument", QString::fromStdString(message));
}

}  // namespace korvalen
