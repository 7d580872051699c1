// The main window's side of the settings window and of the firmware updater prompt.

#include <chrono>

#include "app/MainWnd.h"
#include "app/UpdateService.h"
#include "common/DataFolders.h"
#include "common/DebugLog.h"
#include "net/UpdateLastCheck.h"
#include "platform/IProgramLauncher.h"
#include "platform/linux/SpawnProgramLauncher.h"
#include "ui/MsgWnd.h"
#include "ui/SetWnd.h"

namespace korvalen {

using namespace DuiLib;

namespace {

// The prompt's version limit: anything above it is recent enough.
constexpr LPARAM kNewestPromptedFirmware = 260;

}  // namespace

// A stored handle whose window is gone counts as closed.
HWND CMainWnd::SettingsWindow() const {
  return m_setWnd && IsWindow(m_setWnd) ? m_setWnd : nullptr;
}

void CMainWnd::SetUpdateService(std::shared_ptr<IHttpClient> client, std::string baseUrl) {
  m_updateClient = std::move(client);
  m_updateBaseUrl = std::move(baseUrl);
}

// An open settings window is shown again rather than a second one created.
void CMainWnd::OpenSettingsWindow() {
  if (HWND open = SettingsWindow()) {
    open->ShowWindow(true, true);
    return;
  }
  CSetWnd::Options options;
  options.mainWindow = GetHWND();
  options.components = CollectUpdateComponents(*this);
  // A client or base URL set through SetUpdateService wins over the program defaults.
  options.client = m_updateClient ? m_updateClient : UpdateHttpClient();
  options.serviceBaseUrl = m_updateBaseUrl ? *m_updateBaseUrl : UpdateServiceBaseUrl();
  const std::string folder = UserDataFolder();
  // Without a user data folder the last-check file stays empty.
  options.lastCheckFile = folder.empty() ? std::string() : folder + kUpdateTimeFile;
  // The date is read when the window asks for it, not when it is opened.
  options.today = [] { return UpdateCheckDate(std::chrono::system_clock::now()); };
  m_setWnd = OpenSetWnd(std::move(options), m_pm.GetDPIObj()->GetDPI());
}

bool CMainWnd::OnUpdateClick(const std::string& name) {
  if (!EqualsNoCase(name, "setbtn")) return false;
  OpenSettingsWindow();
  return true;
}

bool CMainWnd::OnUpdateMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == kOpenSettingsMessage) {
    OpenSettingsWindow();
  } else if (msg == kClearSetButtonMessage) {
    // Clearing the button's foreground image is the whole effect of this message.
    if (CControlUI* button = m_pm.FindControl("setbtn")) button->SetForeImage("");
  } else if (msg == kFirmwarePromptMessage) {
    OnFirmwarePrompt(lParam);
  } else if (msg == m_messages.settingsForward && msg != 0) {
    // With no settings window open, the message is dropped but still reported as handled.
    if (HWND settings = SettingsWindow()) DuiLib::SendMessage(settings, msg, wParam, lParam);
  } else {
    return false;
  }
  return true;
}

void CMainWnd::OnFirmwarePrompt(LPARAM version) {
  // This is the only place the recent-enough flag is set, and it is never cleared here.
  if (version > kNewestPromptedFirmware) {
    m_firmwareRecentEnough = true;
    return;
  }
  // The hint is shown before either box, whether or not an updater is found.
  if (CControlUI* hint = m_pm.FindControl("No_device_Link")) hint->SetVisible(true);
  const int dpi = m_pm.GetDPIObj()->GetDPI();
  const std::string updater =
      FirmwareUpdaterPath(m_updaterFolder.empty() ? ProgramFolder() : m_updaterFolder);
  if (updater.empty()) {
    // Nothing to start here: say where firmware updates come from instead.
    ShowMessageBox(GetHWND(), "tips_text", "message_text_firmware_elsewhere", dpi, true, 0);
    return;
  }
  // Declining only closes the box; the program goes on with the firmware it has.
  if (ShowMessageBox(GetHWND(), "tips_text", "message_text_firmware_update", dpi, true, 1) != 1)
    return;
  // The system launcher is built on first need and kept for later prompts; an injected launcher
  // replaces it.
  static SpawnProgramLauncher systemLauncher;
  IProgramLauncher* launcher = m_launcher ? m_launcher : &systemLauncher;
  // A failed start is only logged; the user sees no message.
  if (!launcher->Start({updater, kFirmwareUpdaterArgument}))
    DebugLog("firmware updater not started: %s\n", updater.c_str());
}

}  // namespace korvalen
