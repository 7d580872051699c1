/*
 * Runs the program's main window. It routes UI notifications to the per-feature handlers and owns
 * the tray icon and menu, the language and fonts, the lighting-control switch and three worker
 * threads. Discovery, the music watchdog and the lighting sync hand their work to the UI thread
 * through window messages, which HandleCustomMessage dispatches along with timers, tray events and
 * bus requests. OnWindowInit creates the panels and starts the workers. WM_DESTROY leads to
 * OnShutdown, which stops the workers before asking the message loop to quit.
 */
#include "app/MainWnd.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "app/AudioRecorImpl.h"
#include "app/ControlClasses.h"
#include "app/DeviceOptionUI.h"
#include "app/DeviceSummary.h"
#include "app/HeadsetRouting.h"
#include "app/KeyAssignmentRouting.h"
#include "app/KeyCaptureSession.h"
#include "app/LanguageChoice.h"
#include "app/MouseSystemRouting.h"
#include "app/RecoilRouting.h"
#include "common/DataFolders.h"
#include "common/DebugLog.h"
#include "device/DeviceFamilies.h"
#include "device/MarovexUSBDevice.h"
#include "ui/KeySetControlUI.h"
#include "uilib/controls/UIMenu.h"
#include "uilib/controls/UIOption.h"
#include "uilib/core/UIContainer.h"

namespace korvalen {

using namespace DuiLib;
using namespace std::chrono_literals;

namespace {

// m_captionButtons is filled in this order in InitWindow, so a name's position here is its index
// there.
constexpr std::array<const char*, 9> kCaptionButtonNames = {
    "closebtn",    "maxbtn",   "restorebtn",   "minbtn", "skinbtn",
    "gamemodebtn", "cloudbtn", "smarteyesbtn", "setbtn"};

// Window timer that drops the topmost state again after bringing the window to the front.
constexpr UINT kTopmostTimer = 0x7F01;

}  // namespace

CMainWnd::CMainWnd(IProgramBus* bus)
    : m_bus(bus), m_keyCapture(std::make_unique<KeyCaptureSession>()) {
  m_messages = RegisterProgramMessages();
  m_gameMessages = RegisterGameMessages();
  WireMusic();
  // Empty: pauses of the connect sequence wait on the device's I/O worker, where they run.
  m_sleep = nullptr;
  // The discovery thread hands every slot change to the UI thread and waits for it, unless the
  // program is stopping.
  auto stop = m_stopEvents[kDiscoveryWorker];
  auto announce = [this, stop](UINT msg, int slot) {
    // SendMessageWhile gives up once the stop event is set. A pass blocked on the UI thread
    // therefore does not hold up StopWorkers, which waits on the UI thread for this thread to end.
    DuiLib::SendMessageWhile(GetHWND(), msg, static_cast<WPARAM>(slot), 0,
                             [stop] { return !stop->IsSet(); });
  };
  // The third callback posts the product message with lParam 0. HandleCustomMessage takes that as
  // the discovery's first pass and answers with RaiseForDevices.
  m_discovery = std::make_unique<CDeviceDiscovery>(CDeviceDiscovery::Callbacks{
      [announce](int slot) { announce(kMsgSlotFound, slot); },
      [announce](int slot) { announce(kMsgSlotLost, slot); },
      [this] { DuiLib::PostMessage(GetHWND(), m_messages.product, 0, 0); }});
}

CMainWnd::~CMainWnd() {
  // A window torn down without WM_DESTROY (tests, failed start) still stops its threads.
  StopWorkers();
  StopMusicCapture();
  // Clears the bus handler, which captured this window's handle, so no bus request is sent to it
  // after destruction.
  if (m_bus) m_bus->SetMessageHandler(nullptr);
}

// Registered as the resource manager's text query interface in InitWindow; every query gets empty
// text.
std::string CMainWnd::QueryControlText(const std::string&, const std::string&) {
  return {};
}

CControlUI* CMainWnd::CreateControl(const std::string& className) {
  return CreateProgramControl(className, &m_pm);
}

void CMainWnd::InitWindow() {
  DebugLog("InitWindow");
  CResourceManager::GetInstance()->SetTextQueryInterface(this);
  // This text is replaced in OnWindowInit by ApplyLanguage, unless the stored index equals the one
  // already set.
  CResourceManager::GetInstance()->LoadLanguage("lan_cn.xml");
  for (size_t i = 0; i < kCaptionButtonNames.size(); ++i)
    m_captionButtons[i] = m_pm.FindControl(kCaptionButtonNames[i]);
  SetIcon(kIconResource);
  if (IUiHost* host = GetUiHost()) {
    m_tray = host->CreateTrayIcon(GetHWND());
    if (m_tray) {
      m_tray->SetIconFile(CPaintManagerUI::GetResourcePath() + "icon" +
                          std::to_string(kIconResource) + ".png");
      m_tray->SetToolTip("KORVALEN");
      m_tray->Show(true);
    }
  }
  if (m_bus) {
    HWND self = GetHWND();
    m_bus->SetDeviceSummary(BuildDeviceSummary());
    // Bus requests are sent synchronously to this window. They run on the UI thread through the
    // same message handling as local messages, and the bus gets the handler's result.
    m_bus->SetMessageHandler([self](uint32_t msg, uintptr_t wParam, intptr_t lParam) {
      return DuiLib::SendMessage(self, msg, wParam, lParam);
    });
  }
}

void CMainWnd::Notify(TNotifyUI& msg) {
  if (msg.sType != DUI_MSGTYPE_TIMER) {
    DebugLogText(msg.sType);
    DebugLogText(msg.pSender ? std::string(msg.pSender->GetName()) : std::string());
  }
  bool mouseChanged = false;
  if (msg.sType == DUI_MSGTYPE_WINDOWINIT) {
    OnWindowInit();
  } else if (RouteMouseSystemNotify(ActiveDevice(), msg, &mouseChanged)) {
    if (mouseChanged) NotifyDeviceChanged(ActiveDevice());
    return;
  } else if (msg.sType == DUI_MSGTYPE_CLICK) {
    // Clicks return here, so FollowRecordingPage and NotifyPump below run only for window init and
    // for non-click notifications the mouse routing did not claim. OnCaptionClick pumps unclaimed
    // clicks itself.
    OnCaptionClick(msg);
    return;
  } else if (!OnRecoilNotify(*this, msg) && !OnMacroNotify(msg) && !OnLightingNotify(msg) &&
             !OnMouseNotify(msg) && !OnKeyboardNotify(msg) && !OnKeySetNotify(msg) &&
             !OnHeadsetNotify(*this, msg)) {
    // Handlers are tried in this order, and the first to return true ends the chain; the profile
    // handler gets whatever none claimed.
    OnProfileNotify(msg);
  }
  FollowRecordingPage();
  NotifyPump(msg);
}

void CMainWnd::OnCaptionClick(TNotifyUI& msg) {
  if (!msg.pSender) return;
  std::string name = msg.pSender->GetName();
  if (EqualsNoCase(name, "closebtn")) {
    // The caption's close button keeps the program running in the tray.
    HideToTray();
  } else if (EqualsNoCase(name, "minbtn")) {
    DuiLib::SendMessage(GetHWND(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
  } else if (!OnUpdateClick(name) && !OnRecoilClick(*this, name) && !OnMacroClick(name) &&
             !OnProfileClick(name) && !OnKeySetClick(msg) && !OnMouseClick(name) &&
             !OnKeyboardClick(name) && !OnLightingClick(msg) && !OnHeadsetClick(*this, name) &&
             !OnMusicWndClick(name)) {
    NotifyPump(msg);
  }
}

void CMainWnd::HideToTray() {
  // Recording and key capture end before the window hides, and polling is paused with 1;
  // BringToFront resumes it with 0.
  StopRecording();
  StopKeyCapture();
  ShowWindow(false, false);
  SetPollingPaused(1);
}

void CMainWnd::SetPollingPaused(int paused) {
  for (const auto& devices : m_kindDevices)
    for (CMarovexUSBDevice* device : devices) {
      const int type = device->GetDeviceType();
      // Mouse pads and headsets are skipped, so they keep their polling state whatever is passed.
      if (type != DeviceType::MousePad && type != DeviceType::Headset)
        device->SetPollingPaused(paused);
    }
}

void CMainWnd::OnWindowInit() {
  // The message filter that lets lower-integrity processes reach us has no Linux counterpart:
  // the session bus already accepts the user's own processes.
  if (m_bus) m_bus->BroadcastLightingControl(1, 1);
  // The language is applied before the panels are created, so they are built with the chosen text
  // and fonts.
  ApplyLanguage(GetLanguageIndex());
  if (IUiHost* host = GetUiHost()) {
    SIZE screen = host->GetScreenSize();
    m_screenWidth = screen.cx;
    m_screenHeight = screen.cy;
  }
  LoadMusicStyles();
  CreateInitialPanels();
  if (!m_startHidden) ShowWindow(true, true);
  // Workers start only after the panels exist and the window has been shown or left hidden. The
  // music start timer then fires once after 100 ms, because HandleCustomMessage kills each timer
  // on its first tick.
  StartWorkers();
  SetTimer(kMusicStartTimer, 100);
}

void CMainWnd::StartWorkers() {
  // Guarded so a second call does nothing and a window with workers disabled never starts threads;
  // StopWorkers clears the flag.
  if (m_workersStarted || !m_workersEnabled) return;
  m_workersStarted = true;
  m_discoveryThread.SetName("kv-discover");
  m_musicThread.SetName("kv-music");
  m_lightingSyncThread.SetName("kv-light-sync");
  // Each loop waits on its stop event, so stopping ends a pause at once.
  // 1 ms before each pass and 100 ms after it, slept as one wait.
  m_discoveryThread.Start(m_stopEvents[kDiscoveryWorker],
                          [this, first = true](const ManualResetEvent& stop) mutable {
                            // A step returning false ends its thread, and returning true runs it
                            // again. A set stop event or a failed discovery pass ends this one.
                            if (stop.WaitFor(first ? 1ms : 101ms) || !m_discovery->RunPass()) {
                              DebugLog("抓取设备线程设定退出");
                              return false;
                            }
                            first = false;
                            return true;
                          });
  // The music watchdog: once a second the UI thread is asked to start capture again, where the
  // capture's window and lock live.
  m_musicThread.Start(m_stopEvents[kMusicCaptureWorker], [this](const ManualResetEvent& stop) {
    // Either wait returning true means stop was set; otherwise a watchdog message goes out about
    // every 1001 ms.
    if (stop.WaitFor(1ms) || stop.WaitFor(1000ms)) {
      DebugLog("AudioDaemonThreadPrc stop");
      return false;
    }
    DuiLib::PostMessage(GetHWND(), kMsgMusicWatchdog, 0, 0);
    return true;
  });
  m_lightingSyncThread.Start(
      m_stopEvents[kLightingSyncWorker], [this](const ManualResetEvent& stop) {
        if (stop.WaitFor(1ms)) {
          DebugLog("同步灯光线程设定退出");
          return false;
        }
        auto now = std::chrono::steady_clock::now().time_since_epoch();
        // The millisecond count is truncated to 32 bits, so it wraps after 4,294,967,296 ms, about
        // 49.7 days.
        uint32_t nowMs = static_cast<uint32_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
        // With no device suspended for synchronisation, look again in a second.
        if (!LightingSyncTick(nowMs) && stop.WaitFor(1000ms)) {
          DebugLog("同步灯光线程设定退出");
          return false;
        }
        return true;
      });
}

void CMainWnd::StopWorkers() {
  if (!m_workersStarted) return;
  // Cleared first so a second call, such as the destructor's after OnShutdown, returns at once.
  m_workersStarted = false;
  const std::vector<WorkerThread*> workers = {&m_discoveryThread, &m_musicThread,
                                              &m_lightingSyncThread};
  korvalen::StopWorkers(m_stopEvents, workers, m_workerStopWait);
  // A worker that outlived the wait (a slow discovery pass) was let go, but its step still
  // points at this window: it must end before the window's members do.
  for (WorkerThread* worker : workers) worker->WaitForEnd();
}

void CMainWnd::OnShutdown() {
  if (m_shutDown) return;
  m_shutDown = true;
  StopRecording();
  StopKeyCapture();
  if (m_tray) {
    m_tray->Show(false);
    m_tray.reset();
  }
  DebugLog("退出测试");
  if (HWND settings = SettingsWindow()) settings->DestroyWindow();
  m_setWnd = nullptr;
  // Ends the editor's modal loop; its edits are dropped.
  if (HWND music = MusicWindow()) music->DestroyWindow();
  ShowWindow(false, false);
  // StopWorkers waits for every worker to end, so no worker step is still running when the quit
  // message is posted.
  StopWorkers();
  StopMusicCapture();
  CPaintManagerUI::PostQuitMessage(0);
}

bool CMainWnd::AnyDeviceConnected() const {
  return CountVisibleEntries() > 0;
}

void CMainWnd::BringToFront() {
  // Clearing m_startHidden makes later product messages from discovery bring the window up too,
  // through RaiseForDevices.
  m_startHidden = false;
  SetPollingPaused(0);
  if (CControlUI* hint = m_pm.FindControl("No_device_Link"))
    hint->SetVisible(!AnyDeviceConnected());
  DuiLib::SendMessage(GetHWND(), WM_SYSCOMMAND, SC_RESTORE, 0);
  if (IHostWindow* host = GetHostWindow()) {
    host->BringToFront();
    // The window is made topmost to come to the front, and kTopmostTimer clears topmost 10 ms
    // later, so it does not stay above other windows.
    host->SetTopmost(true);
  }
  SetTimer(kTopmostTimer, 10);
}

void CMainWnd::RaiseForDevices() {
  if (!m_startHidden) {
    BringToFront();
    return;
  }
  // While the window started hidden, discovery only updates the no-device hint and leaves the
  // window where it is.
  if (CControlUI* hint = m_pm.FindControl("No_device_Link"))
    hint->SetVisible(!AnyDeviceConnected());
}

void CMainWnd::SetLightingControl(int on, bool broadcast) {
  m_lightingControl = on ? 1 : 0;
  ShowLightingControlStatus();
  // broadcast is false when the change came from the bus's lighting-control message, so a received
  // change is not sent back out.
  if (broadcast && m_bus) m_bus->BroadcastLightingControl(1, m_lightingControl);
  // The headset's lights are its own; the others follow the switch.
  std::vector<CMarovexUSBDevice*> changed;
  {
    // Devices are collected under m_devicesMutex and reported changed after it is released, so
    // listeners run without the lock held.
    std::lock_guard lock(m_devicesMutex);
    for (KindRow row : {KindRow::Mouse, KindRow::MousePad, KindRow::Keyboard})
      for (CMarovexUSBDevice* device : m_kindDevices[static_cast<size_t>(ToInt(row))]) {
        device->SetLightingOutputEnabled(m_lightingControl != 0);
        changed.push_back(device);
      }
  }
  for (CMarovexUSBDevice* device : changed) NotifyDeviceChanged(device);
}

int CMainWnd::GetLanguageIndex() const {
  return korvalen::GetLanguageIndex(DefaultDataFolder(), m_settings);
}

void CMainWnd::SetFontFace(const std::string& face) {
  struct FontRow {
    int id;
    int size;
    bool bold;
    bool underline;
  };
  // Font 0 at size 15 and the default font at 14 are added first, then these ids. Font 50 is the
  // only bold one and font 1 the only underlined one, and every font uses the given face.
  constexpr FontRow kFonts[] = {
      {1, 14, false, true},  {2, 18, false, false},  {3, 30, false, false},  {4, 16, false, false},
      {5, 20, false, false}, {6, 22, false, false},  {7, 14, false, false},  {8, 12, false, false},
      {9, 11, false, false}, {10, 10, false, false}, {11, 28, false, false}, {50, 18, true, false}};
  // Both font sets are emptied first, so only fonts of the new face remain.
  m_pm.RemoveAllFonts(true);
  m_pm.RemoveAllFonts(false);
  m_pm.AddFont(0, face, 15, false, false, false, true);
  m_pm.SetDefaultFont(face, 14, false, false, false, true);
  for (const FontRow& f : kFonts)
    m_pm.AddFont(f.id, face, f.size, f.bold, f.underline, false, true);
}

void CMainWnd::StoreLanguageId(uint32_t id) {
  // Only a successful write is logged; a failed one passes silently.
  if (m_settings.WriteDword("LANGUAGE", id)) DebugLog("写成功！");
}

void CMainWnd::ApplyLanguage(int index) {
  if (index == m_languageIndex) return;
  // FontFaceFor compares against the previous index, so m_languageIndex is updated only after this
  // call. An empty face keeps the current fonts.
  std::string face = FontFaceFor(index, m_languageIndex);
  if (!face.empty()) SetFontFace(face);
  m_languageIndex = index;
  LanguageEntry entry = LanguageAt(DefaultDataFolder(), index);
  CResourceManager* resources = CResourceManager::GetInstance();
  resources->SetLanguage(entry.name);
  resources->LoadLanguage(entry.file);
  resources->ReloadText();
  // Each device's key-set panel, where it has one, retranslates its key names.
  for (const auto& devices : m_kindDevices)
    for (CMarovexUSBDevice* device : devices)
      if (CKeySetControlUI* panel = KeySetPanelOf(device)) panel->RetranslateKeyName();
  StoreLanguageId(entry.id);
  m_pm.Invalidate();
  // The music window, when open, is told with the same message this window handles as a language
  // change.
  if (HWND music = MusicWindow()) DuiLib::SendMessage(music, kLanguageChangedMessage, 0, 0);
  m_pm.NeedUpdate();
  if (CControlUI* root = m_pm.GetRoot()) root->NeedUpdate();
}

void CMainWnd::ShowLightingControlStatus() {
  auto* status = m_pm.FindControl("control_light_status");
  if (auto* option = status ? static_cast<COptionUI*>(status->GetInterface("Option")) : nullptr)
    option->Selected(m_lightingControl != 0, false);
}

void CMainWnd::OnTrayIcon(LPARAM event) {
  if (event == TRAY_LBUTTONUP || event == TRAY_LBUTTONDBLCLK) {
    BringToFront();
  } else if (event == TRAY_RBUTTONUP) {
    // Right-click opens the menu from a 10 ms timer rather than inside the tray event.
    SetTimer(kTrayMenuTimer, 10);
  }
}

void CMainWnd::OpenTrayMenu() {
  // At most one tray menu: a new one replaces the old.
  if (IsWindow(m_trayMenu)) m_trayMenu->Close(0);
  POINT at;
  if (IUiHost* host = GetUiHost()) at = host->GetCursorPos();
  CMenuWnd* menu = CMenuWnd::CreateMenu(GetHWND(), "XML/Menus/menu_tray.xml", at);
  m_trayMenu = menu ? menu->GetHWND() : nullptr;
}

void CMainWnd::OnMenuCommand(WPARAM commandId) {
  TMenuCommand command;
  // Commands that TakeMenuCommand does not return are ignored. Any taken command means the menu is
  // gone, so its handle is cleared.
  if (!CMenuWnd::TakeMenuCommand(commandId, &command)) return;
  m_trayMenu = nullptr;
  if (EqualsNoCase(command.name, "show")) {
    BringToFront();
  } else if (EqualsNoCase(command.name, "exit")) {
    // Exit is posted as WM_CLOSE rather than shut down here, so the close runs after the menu
    // command returns.
    DuiLib::PostMessage(GetHWND(), WM_CLOSE, 0, 0);
  } else if (EqualsNoCase(command.name, "setwnd_menu")) {
    OpenSettingsWindow();
  } else {
    OnMacroMenuCommand(command.name);
  }
}

LRESULT CMainWnd::HandleCustomMessage(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) {
  // Update messages are offered first and are marked handled when taken.
  if (OnUpdateMessage(msg, wParam, lParam)) {
    handled = true;
    return 0;
  }
  // The msg != 0 checks keep a registered id of 0 from matching anything.
  if (msg == m_messages.product && msg != 0) {
    DebugLog("软件标示 %d，%xd%xd", static_cast<int>(msg), static_cast<unsigned>(wParam),
             static_cast<unsigned>(lParam));
    // lParam 1: a second start, which the user asked for; 0: the discovery's first pass.
    if (lParam != 0)
      BringToFront();
    else
      RaiseForDevices();
  } else if (msg != 0 &&
             std::find(m_gameMessages.begin(), m_gameMessages.end(), msg) != m_gameMessages.end()) {
    OnGameMessage(wParam, lParam);
  } else if (msg == kCopyDataMessage) {
    OnCopyData(reinterpret_cast<const ProgramCopyData*>(lParam));
  } else if (msg == kMsgMusicWatchdog) {
    StartMusicCapture();
  } else if (msg == m_messages.lightingControlSet && msg != 0) {
    // Only wParam 1 is acted on: a non-zero lParam switches lighting control on, and zero switches
    // it off.
    if (wParam == 1) SetLightingControl(lParam != 0 ? 1 : 0, false);
  } else if (msg == WM_DESTROY) {
    OnShutdown();
    handled = true;
    return 0;
  } else if (msg == WM_TIMER) {
    UINT id = static_cast<UINT>(wParam);
    // Every timer is killed on its first tick, so each one fires once; unknown ids are killed and
    // ignored.
    KillTimer(id);
    if (id == kTopmostTimer) {
      if (IHostWindow* host = GetHostWindow()) host->SetTopmost(false);
    } else if (id == kTrayMenuTimer) {
      OpenTrayMenu();
    } else if (id == kMusicStartTimer) {
      m_pm.Invalidate();
      StartMusicCapture();
    } else if (id == kProfileSwitchTimer) {
      SwitchProfile();
    } else if (id == kGameRestoreTimer) {
      RestoreAfterGame();
    }
  } else if (msg == kMsgSlotFound) {
    OnSlotFound(static_cast<int>(wParam));
  } else if (msg == kMsgSlotLost) {
    OnSlotLost(static_cast<int>(wParam));
  } else if (msg == kMsgWirelessLink) {
    OnWirelessLink(static_cast<int>(wParam), lParam != 0);
  } else if (msg == kLanguageChangedMessage) {
    ApplyLanguage(static_cast<int>(wParam));
  } else if (msg == UIMSG_TRAYICON) {
    OnTrayIcon(lParam);
  } else if (msg == WM_MENUCLICK) {
    OnMenuCommand(wParam);
    handled = true;
    return 0;
  }
  // Only update messages, WM_DESTROY and menu clicks are marked handled; every other message
  // returns 0 with handled left as it was.
  return 0;
}

}  // namespace korvalen
