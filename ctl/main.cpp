// korvalenctl: the running KORVALEN's device API from the command line (see RunCtl).

#include <QtCore/QCoreApplication>
#include <QtDBus/QDBusConnection>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "ctl/CtlCommands.h"
#include "ctl/DBusCtlBus.h"

namespace {

// Qt's own warnings (a missing session bus, say) would come before our message; they are kept
// for KORVALEN_DEBUG.
void QuietQtMessages(QtMsgType, const QMessageLogContext&, const QString& message) {
  if (std::getenv("KORVALEN_DEBUG")) std::cerr << message.toStdString() << "\n";
}

}  // namespace

int main(int argc, char** argv) {
  qInstallMessageHandler(QuietQtMessages);
  const std::vector<std::string> args(argv + 1, argv + argc);
  // Qt takes no options from our command line.
  int qtArgc = 1;
  QCoreApplication app(qtArgc, argv);
  std::unique_ptr<korvalen::ctl::DBusCtlBus> bus;
  auto connect = [&bus]() -> korvalen::ctl::ICtlBus* {
    bus = std::make_unique<korvalen::ctl::DBusCtlBus>(QDBusConnection::sessionBus());
    return bus.get();
  };
  return korvalen::ctl::RunCtl(args, connect, std::cout, std::cerr);
}
