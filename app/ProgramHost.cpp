/*
 * Builds the Qt application and the UI host as a pair: a windowed QApplication with the Qt host,
 * or, when headless, a QCoreApplication with the headless host. The application is always created
 * first.
 */
#include "app/ProgramHost.h"

#include <QApplication>

#include "uilib/host/qt/QtHeadlessHost.h"
#include "uilib/host/qt/QtUiHost.h"

namespace korvalen {

ProgramHost MakeProgramHost(int& argc, char** argv, bool headless) {
  ProgramHost program;
  if (headless) {
    program.app = std::make_unique<QCoreApplication>(argc, argv);
  } else {
    program.app = std::make_unique<QApplication>(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);  // the tray keeps the program alive
  }
  QCoreApplication::setApplicationName("KORVALEN");
  if (headless) {
    program.host = std::make_unique<DuiLib::QtHeadlessHost>();
  } else {
    program.host = std::make_unique<DuiLib::QtUiHost>();
  }
  return program;
}

}  // namespace korvalen
