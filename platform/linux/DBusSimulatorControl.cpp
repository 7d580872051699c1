#include "platform/linux/DBusSimulatorControl.h"

#include <QtDBus/QDBusError>

#include "sim/SimulatedSetup.h"

namespace korvalen {

DBusSimulatorControl::DBusSimulatorControl(sim::SimulatedSetup& setup, QDBusConnection connection)
    : setup_(setup), connection_(std::move(connection)) {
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
  if (calledFromDBus()) sendErrorReply(QDBusError::InvalidArgs, QString::fromStdString(error));
  return false;
}

QStringList DBusSimulatorControl::Products() {
  QStringList out;
  for (const std::string& p : sim::SimulatedSetup::Products()) out << QString::fromStdString(p);
  return out;
}

}  // namespace korvalen
