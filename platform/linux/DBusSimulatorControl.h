#pragma once
// In --simulate mode the running program exports "/KORVALEN/Simulator" on its bus name, so a
// user or a test can plug, unplug and switch the simulated products while it runs:
//   dbus-send --session --print-reply --dest=org.korvalen.KORVALEN /KORVALEN/Simulator
//     org.korvalen.KORVALEN.Simulator.Simulate string:unplug string:mouse-cable
// (one command line). A refused call answers org.korvalen.KORVALEN.Error.InvalidArgument.

#include <QObject>
#include <QString>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusContext>
#include <string>

namespace korvalen {

namespace sim {
class SimulatedSetup;
}

inline constexpr char kSimulatorObjectPath[] = "/KORVALEN/Simulator";
inline constexpr char kSimulatorInterfaceName[] = "org.korvalen.KORVALEN.Simulator";

class DBusSimulatorControl : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.korvalen.KORVALEN.Simulator")

 public:
  DBusSimulatorControl(sim::SimulatedSetup& setup, QDBusConnection connection);
  ~DBusSimulatorControl() override;
  bool IsRegistered() const { return registered_; }

 public Q_SLOTS:
  // Answers an error naming the problem for an unknown action or product.
  bool Simulate(const QString& action, const QString& product);
  QStringList Products();
  // What a product's status record reports: battery N, charging on|off|full, phone
  // on|off|iphone|samsung|other (mousepad).
  bool SetPower(const QString& product, const QString& setting, const QString& value);
  // JSON of what a simulated product's firmware holds; an InvalidArgument error names the valid
  // products or `what` values.
  QString Dump(const QString& product, const QString& what);
  QStringList Dumps(const QString& product);

 private:
  void RefuseInvalid(const std::string& message);

  sim::SimulatedSetup& setup_;
  QDBusConnection connection_;
  bool registered_ = false;
};

}  // namespace korvalen
