#pragma once
// Process start and end around the main window: fonts, single instance, UI resources, the named
// messages, the main window and its message loop, and the release of all of it.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/PrivateFonts.h"
#include "platform/IInputCapture.h"
#include "platform/IProgramBus.h"
#include "uilib/core/UIHost.h"

namespace korvalen {

class CMainWnd;

struct AppOptions {
  bool simulate = false;        // run with the built-in simulated devices
  bool debug = false;           // debug log to stderr
  bool hidden = false;          // start in the tray with the window hidden
  std::string screenshot;       // write the first painted main window to this PNG and exit
  int screenshotDelayMs = 300;  // how long the window runs before the screenshot
  std::string screenshotKind;   // the device page shown in the screenshot ("" the first found)
  int screenshotPage = 0;       // and its function page (0 keeps the page shown)
  bool headless = false;        // no display: windows, tray and dialogs exist only in memory
  bool help = false;
  bool version = false;
};

// Parses the command line; on a bad argument returns nullopt and sets `error`.
std::optional<AppOptions> ParseArguments(const std::vector<std::string>& args, std::string* error);
std::string UsageText();
// "korvalen <version>", without a line end.
std::string VersionText();

class Application {
 public:
  // `bus` may be null when no session bus exists; the single-instance rule is then skipped.
  Application(DuiLib::IUiHost& host, IProgramBus* bus, AppOptions options);
  ~Application();

  // Runs start-up up to the main window. Returns an exit code when the process should end now
  // (a second instance, or a main window that could not be built); nullopt when the loop should
  // run.
  std::optional<int> Start();
  // Runs the message loop until the main window quits it.
  int Run();
  // Releases the window, the UI resources and the fonts (last loaded first).
  void Shutdown();

  CMainWnd* MainWindow() const { return m_main.get(); }
  const PrivateFonts& Fonts() const { return m_fonts; }
  const AppOptions& Options() const { return m_options; }

 private:
  DuiLib::IUiHost& m_host;
  IProgramBus* m_bus;
  AppOptions m_options;
  PrivateFonts m_fonts;
  std::unique_ptr<CMainWnd> m_main;
  // Keyboard and mouse input for recording macros and capturing keys; outlives the window.
  std::unique_ptr<IInputCapture> m_inputCapture;
};

}  // namespace korvalen
