/*
 * Parses the command line into AppOptions and runs the process around the main window. Start loads
 * the private fonts, claims the single instance on the bus when there is one, points the UI
 * library at the skin folder, registers the program's control classes and messages, and builds the
 * main window with the chosen input capture. Run hands over to the message loop and follows only a
 * Start that returned nullopt. Shutdown, also run by the destructor, releases the window, the
 * capture, the resource map and the fonts, in that order.
 */
#include "app/Application.h"

#include <cstdlib>

#include "app/DeviceControlClasses.h"
#include "app/DeviceOptionUI.h"
#include "app/MainWnd.h"
#include "common/DataFolders.h"
#include "common/DebugLog.h"
#include "device/HeadsetAudioLibrary.h"
#include "platform/RegisteredMessages.h"
#include "platform/linux/DlConfLibrary.h"
#include "platform/linux/InputCaptureChooser.h"
#include "ui/DeviceProfileUI.h"
#include "ui/LightControlUI.h"
#include "ui/MacroControlUI.h"
#include "ui/MpDevicePowerUI.h"
#include "uilib/controls/StandardControls.h"
#include "uilib/core/UIHost.h"
#include "uilib/core/UIManager.h"
#include "uilib/core/UIResourceManager.h"

namespace korvalen {

using namespace DuiLib;

std::string UsageText() {
  return "Usage: korvalen [--simulate] [--hidden | --headless] [--debug] [--screenshot=FILE.png]\n"
         "  --simulate          run with the built-in simulated devices\n"
         "  --hidden            start in the tray with the window hidden\n"
         "  --headless          run without a display (devices, profiles, lighting and the\n"
         "                      session-bus API only; no window is ever shown)\n"
         "  --debug             write the debug log to standard error\n"
         "  --screenshot=FILE   save the first painted main window as PNG and exit\n"
         "  --screenshot-delay=MS  run that long before the screenshot (default 300)\n"
         "  --screenshot-page=KIND[:PAGE]  show that device's page (and function page) in it\n"
         "  --version           print the version and exit\n";
}

std::string VersionText() {
  return std::string("korvalen ") + KORVALEN_VERSION;
}

// Walks the arguments once, left to right. A later copy of an option overrides an earlier one.
// --help and --version do not stop the walk, so a bad argument after them still fails. Each prefix
// is tested with rfind(prefix, 0) == 0.
std::optional<AppOptions> ParseArguments(const std::vector<std::string>& args, std::string* error) {
  AppOptions options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--simulate") {
      options.simulate = true;
    } else if (a == "--hidden") {
      options.hidden = true;
    } else if (a == "--debug") {
      options.debug = true;
    } else if (a == "--headless") {
      options.headless = true;
    } else if (a == "--help" || a == "-h") {
      options.help = true;
    } else if (a == "--version") {
      options.version = true;
    } else if (a.rfind("--screenshot-delay=", 0) == 0) {
      // 19 is the length of "--screenshot-delay=". strtol must consume the whole value: "250"
      // gives 250 ms, while "", "25x" (end stops at 'x') and "-1" are refused, as is anything over
      // 600000.
      const std::string value = a.substr(19);
      char* end = nullptr;
      const long ms = std::strtol(value.c_str(), &end, 10);
      if (value.empty() || *end != '\0' || ms < 0 || ms > 600000) {
        if (error) *error = "bad delay: " + a;
        return std::nullopt;
      }
      options.screenshotDelayMs = static_cast<int>(ms);
    } else if (a.rfind("--screenshot-page=", 0) == 0) {
      // KIND or KIND:PAGE, e.g. mouse:3
      const std::string value = a.substr(18);
      // Without a colon, substr(0, npos) keeps the whole value as the kind and the page stays 0.
      // "mouse:3" gives kind "mouse" and page 3. "mouse:" and "mouse:12" fail the page check, and
      // ":3" fails for its empty kind.
      const size_t colon = value.find(':');
      options.screenshotKind = value.substr(0, colon);
      if (colon != std::string::npos) {
        const std::string page = value.substr(colon + 1);
        char* end = nullptr;
        const long n = std::strtol(page.c_str(), &end, 10);
        if (page.empty() || *end != '\0' || n < 0 || n > 9) {
          if (error) *error = "bad page: " + a;
          return std::nullopt;
        }
        options.screenshotPage = static_cast<int>(n);
      }
      if (options.screenshotKind.empty()) {
        if (error) *error = "bad page: " + a;
        return std::nullopt;
      }
    } else if (a.rfind("--screenshot=", 0) == 0) {
      options.screenshot = a.substr(13);
    } else if (a == "--screenshot" && i + 1 < args.size()) {
      options.screenshot = args[++i];
    } else {
      if (error) *error = "unknown argument: " + a;
      return std::nullopt;
    }
  }
  if (options.headless && !options.screenshot.empty()) {
    if (error) *error = "--screenshot needs a display and cannot be used with --headless";
    return std::nullopt;
  }
  // Nothing can show the window; it is built hidden, as in the tray.
  if (options.headless) options.hidden = true;
  // Cleared so a caller that reuses the string sees no stale message after success.
  if (error) error->clear();
  return options;
}

// The font loader's add and remove callbacks hold the host by reference, as m_host does, so the
// host must outlive this object.
Application::Application(IUiHost& host, IProgramBus* bus, AppOptions options)
    : m_host(host),
      m_bus(bus),
      m_options(std::move(options)),
      m_fonts([&host](const std::vector<uint8_t>& data) { return host.AddFontFromData(data); },
              [&host](int handle) { host.RemoveFont(handle); }) {}

Application::~Application() {
  Shutdown();
}

std::optional<int> Application::Start() {
  const std::string programFolder = ProgramFolder();
  // Fonts load before the single-instance check, so the second-instance exit below has to release
  // them itself.
  m_fonts.Load(programFolder);

  uint32_t productMessage = RegisterProductMessage();
  DebugLog("软件标示：%d", static_cast<int>(productMessage));

  if (m_bus) {
    // Only a second instance ends here: it asks the running one to come forward and exits with 0.
    // With no reachable bus the check is skipped and start-up goes on.
    switch (m_bus->ClaimSingleInstance()) {
      case InstanceClaim::Owned:
        break;
      case InstanceClaim::AlreadyRunning:
        m_bus->RaiseRunningInstance();
        m_fonts.Release();
        return 0;
      case InstanceClaim::Unavailable:
        DebugLog("session bus unavailable: single-instance check skipped");
        break;
    }
  }

  // The resource path is set before res.xml is loaded, and every control class is registered
  // before Create builds the window's layout, so that layout can use them.
  CPaintManagerUI::SetInstancePath(programFolder);
  CPaintManagerUI::SetResourceType(1);
  CPaintManagerUI::SetResourcePath(programFolder + "skin/");
  CResourceManager::GetInstance()->LoadResource("res.xml");
  RegisterStandardControls();
  RegisterDeviceControlClasses();
  CHeadsetAudioLibrary::SetLoader(LoadConfLibrary);
  RegisterDeviceOptionClass();
  RegisterPowerPanelClass();
  RegisterProfilePanelClass();
  RegisterLightControlClass();
  RegisterMacroControlClass();

  RegisterProgramMessages();

  m_main = std::make_unique<CMainWnd>(m_bus);
  m_main->SetStartHidden(m_options.hidden);
  {
    const CaptureStatus capture = InputCaptureChooser().Choose();
    DebugLog("%s", InputCaptureChooser::Describe(capture).c_str());
    // Always queued: a sink may stop the capture from its callback.
    m_inputCapture = InputCaptureChooser::Create(capture, [](std::function<void()> task) {
      // If there is no UI host when a task is posted, the task is dropped.
      if (DuiLib::IUiHost* host = DuiLib::GetUiHost()) host->PostToUi(std::move(task));
    });
    // The window keeps only a raw pointer; m_inputCapture owns the capture.
    m_main->SetInputCapture(m_inputCapture.get());
  }
  // Without WS_VISIBLE the window is created hidden, as for --hidden and --headless.
  const DuiLib::DWORD visible = m_options.hidden ? 0 : WS_VISIBLE;
  DuiLib::HWND hwnd = m_main->Create(nullptr, "KORVALEN",
                                     WS_POPUP | visible | WS_CLIPSIBLINGS | WS_CLIPCHILDREN |
                                         WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                                     0, 0, 0, CMainWnd::kWidth, CMainWnd::kHeight);
  // On failure the half-built window is dropped, so Shutdown finds nothing to destroy. The fonts
  // stay loaded until Shutdown or the destructor runs.
  if (!hwnd) {
    DebugLog("main window could not be created; see the layout messages above");
    m_main.reset();
    return 1;
  }
  m_main->CenterWindow();
  // A hidden window is never painted, so its first layout (which builds the device list and
  // starts the workers) is run here.
  if (m_options.hidden) m_main->GetPaintManager().UpdateLayout();
  return std::nullopt;
}

int Application::Run() {
  return CPaintManagerUI::MessageLoop();
}

void Application::Shutdown() {
  if (m_main) {
    // A window still open (loop ended another way) is closed through the same path as WM_CLOSE.
    m_main->SetInputCapture(nullptr);
    // IsWindow skips a handle that a normal close has already destroyed, so DestroyWindow runs
    // only for a window that is still open.
    if (IsWindow(m_main->GetHWND())) m_main->DestroyWindow();
    m_main.reset();
  }
  m_inputCapture.reset();
  // The resource manager is a process-wide singleton, so its query interface and resource map are
  // cleared here rather than with the window.
  CResourceManager::GetInstance()->SetTextQueryInterface(nullptr);
  CResourceManager::GetInstance()->ResetResourceMap();
  m_fonts.Release();
}

}  // namespace korvalen
