#pragma once
// The Qt application object and the UI host the program runs on: windows on a display
// (QApplication and the Qt host), or with --headless none at all (QCoreApplication and the
// headless host on its event loop, so Qt Gui never starts and the session bus is still served).

#include <QCoreApplication>
#include <memory>

#include "uilib/core/UIHost.h"

namespace korvalen {

struct ProgramHost {
  std::unique_ptr<QCoreApplication> app;  // declared first: it outlives the host
  std::unique_ptr<DuiLib::IUiHost> host;
};

// `argc` must outlive the result, as QCoreApplication requires.
ProgramHost MakeProgramHost(int& argc, char** argv, bool headless);

}  // namespace korvalen
