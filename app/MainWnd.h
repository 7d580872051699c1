#pragma once
// The main window: caption, device list, device panels, tray icon, the messages other programs
// send, and the worker threads that live as long as the window.

#include <array>
#include <memory>
#include <string>

#include "app/RegisteredMessages.h"
#include "app/SettingsStore.h"
#include "app/StopEvents.h"
#include "platform/IProgramBus.h"
#include "uilib/core/UIResourceManager.h"
#include "uilib/core/UIWindow.h"

namespace DuiLib {
class CMenuWnd;
}

namespace korvalen {

// Worker threads of the main window with the stop event (parameter block) each one uses.
enum MainWorker : size_t {
  kDiscoveryWorker = 0,
  kMusicCaptureWorker = 1,
  kLightingSyncWorker = 8,
};

using DuiLib::LPARAM;
using DuiLib::LRESULT;
using DuiLib::UINT;
using DuiLib::WPARAM;

class CMainWnd : public DuiLib::WindowImplBase, public DuiLib::IQueryControlText {
 public:
  static constexpr int kWidth = 800;
  static constexpr int kHeight = 572;
  static constexpr UINT kIconResource = 107;
  static constexpr UINT kMusicStartTimer = 1011;
  static constexpr UINT kTrayMenuTimer = 1032;
  static constexpr UINT kLanguageChangedMessage = 0x0C11;

  // `bus` may be null (no session bus): then nothing is broadcast.
  explicit CMainWnd(IProgramBus* bus);
  ~CMainWnd() override;

  std::string GetWindowClassName() const override { return "MainWnd"; }
  std::string GetSkinFile() const override { return "XML_MAIN"; }
  void InitWindow() override;
  void Notify(DuiLib::TNotifyUI& msg) override;
  DuiLib::CControlUI* CreateControl(const std::string& className) override;
  // The window answers the resource manager's text queries with no text.
  std::string QueryControlText(const std::string& id, const std::string& type) override;

  // Brings the window back from the tray or from behind other windows.
  void BringToFront();
  // Whether any device entry is visible in the device list.
  bool AnyDeviceConnected() const;
  int LightingControl() const { return m_lightingControl; }
  void SetLightingControl(int on, bool broadcast);

  // Interface language: the stored choice, applying one (texts and fonts) and storing it.
  int GetLanguageIndex() const;
  void ApplyLanguage(int index);
  void SetFontFace(const std::string& face);
  void StoreLanguageId(uint32_t id);
  int CurrentLanguageIndex() const { return m_languageIndex; }
  SettingsStore& Settings() { return m_settings; }
  const ProgramMessages& Messages() const { return m_messages; }
  bool WorkersRunning() const { return m_workersStarted; }
  DuiLib::ITrayIcon* TrayIcon() const { return m_tray.get(); }

 protected:
  LRESULT HandleCustomMessage(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) override;

 private:
  void OnWindowInit();
  void StartWorkers();
  void StopWorkers();
  void OnShutdown();
  void OnCaptionClick(DuiLib::TNotifyUI& msg);
  void OnTrayIcon(LPARAM event);
  void OpenTrayMenu();
  void OnMenuCommand(WPARAM commandId);
  void HideToTray();
  void ShowLightingControlStatus();

  IProgramBus* m_bus;
  ProgramMessages m_messages;
  std::array<uint32_t, 4> m_gameMessages{};
  std::unique_ptr<DuiLib::ITrayIcon> m_tray;
  // The open tray menu; a menu deletes itself when it closes, so only its handle is kept.
  DuiLib::HWND m_trayMenu = nullptr;
  StopEvents m_stopEvents;
  WorkerThread m_discoveryThread{0};
  WorkerThread m_musicThread{1};
  WorkerThread m_lightingSyncThread{2};
  bool m_workersStarted = false;
  bool m_shutDown = false;
  int m_lightingControl = 1;
  int m_languageIndex = -1;
  SettingsStore m_settings;
  int m_screenWidth = 0;
  int m_screenHeight = 0;
  // Caption buttons looked up when the window is created.
  std::array<DuiLib::CControlUI*, 9> m_captionButtons{};
};

}  // namespace korvalen
