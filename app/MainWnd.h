#pragma once
// The main window: caption, device list, device panels, tray icon, the messages other programs
// send, and the worker threads that live as long as the window.

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/DeviceDiscovery.h"
#include "app/ProfileRouting.h"
#include "app/SettingsStore.h"
#include "audio/AudioMessageReceiver.h"
#include "audio/AudioStyleFile.h"
#include "audio/BandReducer.h"
#include "common/StopEvents.h"
#include "lighting/LightEffectState.h"
#include "lighting/LightParams.h"
#include "lighting/LightTickCounter.h"
#include "net/HttpClient.h"
#include "platform/IInputCapture.h"
#include "platform/IProgramBus.h"
#include "platform/IRecorderLock.h"
#include "platform/RegisteredMessages.h"
#include "uilib/core/UIResourceManager.h"
#include "uilib/core/UIWindow.h"

namespace DuiLib {
class CMenuWnd;
}

namespace korvalen {

class CMarovexUSBDevice;
class CMarovexKeyboardDevice;
class CMarovexMouseDevice;
class CDeviceOptionUI;
class CDeviceProfileUI;
class CMpDevicePowerUI;
class CLightControlUI;
class CKeySetControlUI;
class IInputCapture;
class KeyCaptureSession;
class CMacroControlUI;
class IProgramLauncher;
class CAudioRecorImpl;
enum class RecordTiming;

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
  static constexpr UINT kMsgSlotFound = 3090;
  static constexpr UINT kMsgSlotLost = 3091;
  static constexpr UINT kMsgWirelessLink = 3331;
  static constexpr int kKindRows = 4;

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

  // Device list.
  CMarovexUSBDevice* ActiveDevice() const;
  void ShowEntry(int index, bool visible, bool select);
  void HideEntry(int index);
  void SelectPreviousEntry();
  void SelectNextEntry();
  // Shows the page of the listed device of kind `kind` ("mouse", ...) and, when `page` is above
  // 0, that function page, as clicks on its entry and tab would. False when none is listed.
  bool ShowDevicePage(const std::string& kind, int page);
  // Number of visible entries; the first one's index goes to *firstIndex (-1 when none).
  int CountVisibleEntries(int* firstIndex = nullptr) const;
  const std::vector<CDeviceOptionUI*>& Entries() const { return m_entries; }
  const std::vector<CMarovexUSBDevice*>& DevicesOfKind(int kindRow) const {
    return m_kindDevices[static_cast<size_t>(kindRow)];
  }
  CDeviceDiscovery& Discovery() { return *m_discovery; }
  // Runs one discovery pass on the calling thread (tests; the discovery thread does the same).
  bool RunDiscoveryPass();
  void OnSlotFound(int slot);
  void OnSlotLost(int slot);
  void OnWirelessLink(int kindRow, bool up);
  // How long shutdown waits for each worker before logging it as timed out (it then still
  // waits for its end, quietly); tests shorten it.
  void SetWorkerStopWait(std::chrono::milliseconds wait) { m_workerStopWait = wait; }
  // Power polling of every mouse and keyboard, paused while the window is in the tray.
  void SetPollingPaused(int paused);
  // Pauses of the connect sequence; tests replace them.
  void SetSleepFunction(std::function<void(int ms)> sleep) { m_sleep = std::move(sleep); }

  // Lighting synchronisation over every connected device.
  void SetSyncAvailable(bool available);
  bool IsSyncAvailable() const { return m_syncAvailable; }
  bool StartLightingSync();
  // The same from any product's effect (the bus API names the product); false when its mode has
  // no counterpart on the others or it is not plugged in.
  bool StartLightingSyncFrom(CMarovexUSBDevice* source);
  void SetAllLeds(uint8_t c0, uint8_t c1, uint8_t c2, uint8_t alpha);
  // One tick of the lighting synchronisation thread; false when no device is suspended.
  bool LightingSyncTick(uint32_t nowMs);
  int SyncMode() const { return m_syncMode; }

  // Interface language: the stored choice, applying one (texts and fonts) and storing it.
  int GetLanguageIndex() const;
  void ApplyLanguage(int index);
  void SetFontFace(const std::string& face);
  void StoreLanguageId(uint32_t id);
  int CurrentLanguageIndex() const { return m_languageIndex; }
  SettingsStore& Settings() { return m_settings; }
  const ProgramMessages& Messages() const { return m_messages; }
  bool WorkersRunning() const { return m_workersStarted; }
  // Tests that drive discovery passes themselves turn the worker threads off before Create.
  void SetWorkersEnabled(bool enabled) { m_workersEnabled = enabled; }
  // Starts in the tray: the window stays hidden, also while devices are found, until the user
  // shows it (tray icon, tray menu, a second start).
  void SetStartHidden(bool hidden) { m_startHidden = hidden; }
  DuiLib::ITrayIcon* TrayIcon() const { return m_tray.get(); }

  // ---- Profiles of the active device (MainWndProfiles.cpp) ----
  static constexpr UINT kProfileSwitchTimer = 1055;
  static constexpr UINT kProfileSwitchDelayMs = 400;
  // The active device's profile panel, or null.
  CDeviceProfileUI* ActiveProfilePanel() const;
  // A click on a profile button; false when `name` is none of them.
  bool OnProfileClick(const std::string& name);
  // "itemselect" of the profile combo (arms the switch timer) and "selectchanged" of a function
  // tab (the page goes to the active device and its panel).
  void OnProfileNotify(DuiLib::TNotifyUI& msg);
  // Applies the panel's selected profile to the active device.
  void SwitchProfile();
  // Screen size and message box of the profile operations.
  ProfileActionContext ProfileContext();

  // ---- Keyboard settings tab and save to keyboard (MainWndKeyboard.cpp) ----
  // The active device when it is the keyboard, or null.
  CMarovexKeyboardDevice* ActiveKeyboard() const;
  // "default_btn" (any device, after confirmation), "reset_repeat_btn" and "key_butt_prosave";
  // false when `name` is none of them.
  bool OnKeyboardClick(const std::string& name);
  // Option changes and slider moves of the keyboard settings tab; false for other controls.
  bool OnKeyboardNotify(DuiLib::TNotifyUI& msg);

  // ---- Mouse page (MainWndMouse.cpp) ----
  // The active device when it is the mouse, or null.
  CMarovexMouseDevice* ActiveMouse() const;
  // "default_btn" (after confirmation), "key_butt_prosave" and the stage colour swatches while
  // the mouse is the active device; false otherwise.
  bool OnMouseClick(const std::string& name);
  // The stage sliders, edits and checks and the report rate options; false for other controls.
  bool OnMouseNotify(DuiLib::TNotifyUI& msg);

  // ---- Lighting panel of the active device (MainWndLighting.cpp) ----
  // The lighting panel ("LightControlItem") of a device's page, or null.
  static CLightControlUI* LightPanelOf(CMarovexUSBDevice* device);
  CLightControlUI* ActiveLightPanel() const;
  // A new device page: its panel gets the kind's modes and shows the device's setting.
  void BindLightingPanel(CMarovexUSBDevice* device);
  // The panel shows the device's current light setting (and a keyboard's stored music colours)
  // when they changed since it last showed them.
  void FollowLightSetting(CMarovexUSBDevice* device);
  // Notifications and clicks of the lighting panel and the key clicks of the lighting page;
  // false for other controls.
  bool OnLightingNotify(DuiLib::TNotifyUI& msg);
  bool OnLightingClick(DuiLib::TNotifyUI& msg);
  // The colour swatch buttons would open the palette dialog, which is not there yet: this only
  // logs.
  void PickColour(bool music);

  // ---- Key assignment panel of the active device (MainWndKeySet.cpp) ----
  CKeySetControlUI* ActiveKeySetPanel() const;
  // Key clicks of the key page and the panel's buttons; false for other controls.
  bool OnKeySetClick(DuiLib::TNotifyUI& msg);
  // The panel's combos, options and edits; false for other controls.
  bool OnKeySetNotify(DuiLib::TNotifyUI& msg);
  // The panel's choice becomes the selected key's assignment on the active device.
  void ApplyKeySet();
  // System input for the capture edit; null (the default) leaves the edit without capture. The
  // window does not own it.
  bool IsKeyCaptureActive() const;
  // Key capture for the key assignment panel; refused (false) while a recording is running.
  bool StartKeyCapture();
  void StopKeyCapture();

  // ---- What scripts see (the device API) ----
  // Called on the UI thread with the kind row of a device whose state others may show changed:
  // shown or hidden in the list, profile, power state, light setting.
  using DeviceObserver = std::function<void(int kindRow)>;
  void SetDeviceObserver(DeviceObserver observer) { m_deviceObserver = std::move(observer); }
  void NotifyDeviceChanged(const CMarovexUSBDevice* device);
  // Whether the device's entry is shown in the list (the product is connected).
  bool IsDeviceShown(const CMarovexUSBDevice* device) const;
  int ScreenWidth() const { return m_screenWidth; }
  int ScreenHeight() const { return m_screenHeight; }

  // ---- Input capture (null: none; recording then locks the panel and nothing arrives) ----
  void SetInputCapture(IInputCapture* capture);
  // The line the macro panel shows when recording cannot see the whole system; empty otherwise.
  std::string CaptureLimitation() const;

  // ---- Macro page of the keyboard and the mouse (MainWndMacro.cpp) ----
  // The macro panel ("MacroControlItem") of a device's page, or null.
  static CMacroControlUI* MacroPanelOf(CMarovexUSBDevice* device);
  CMacroControlUI* ActiveMacroPanel() const;
  // A new device page: its panel gets the device's folder and its macros.
  void BindMacroPanel(CMarovexUSBDevice* device);
  // The macros changed outside the panel (scripts): the list is read again, the selected macro
  // kept when it is still there. Not during a recording, which keeps its macro.
  void ReloadMacroPanel(CMarovexUSBDevice* device);
  // Clicks, notifications and action menu commands of the macro page; false for others.
  bool OnMacroClick(const std::string& name);
  bool OnMacroNotify(DuiLib::TNotifyUI& msg);
  bool OnMacroMenuCommand(const std::string& name);
  // Recording into the macro selected on the current page.
  bool StartRecording(RecordTiming timing, HookMode mode);
  void StopRecording();
  void SetRecordingHooks(HookMode mode, bool on);
  bool IsRecording() const { return m_recordingPanel != nullptr; }
  HookMode RecordingMode() const { return m_recordingMode; }
  // Captured input goes to the handler of the active mode.
  void OnCapturedKey(const KeyInputEvent& event);
  void OnCapturedMouse(const MouseInputEvent& event);
  void OnCaptureLost(const std::string& reason);
  // Saves the macro being edited on the device's page (before anything is written to the
  // device, so the device gets what is stored).
  void SaveMacroOf(CMarovexUSBDevice* device);

  // ---- Settings window and the firmware updater prompt (MainWndUpdate.cpp) ----
  static constexpr UINT kOpenSettingsMessage = 0x0C15;
  static constexpr UINT kClearSetButtonMessage = 0x0C16;
  static constexpr UINT kFirmwarePromptMessage = 0x0D04;
  // Opens the settings window unless it is open (then it comes to the front).
  void OpenSettingsWindow();
  // The open settings window, or null.
  DuiLib::HWND SettingsWindow() const;
  // "setbtn"; false for other controls.
  bool OnUpdateClick(const std::string& name);
  // The settings and firmware messages; false for others.
  bool OnUpdateMessage(UINT msg, WPARAM wParam, LPARAM lParam);
  // The prompt for firmware that is too old (lParam: its version).
  void OnFirmwarePrompt(LPARAM version);
  bool FirmwareRecentEnough() const { return m_firmwareRecentEnough; }
  // Tests point the update check at their own service and client.
  void SetUpdateService(std::shared_ptr<IHttpClient> client, std::string baseUrl);
  // What starts the firmware updater; null: the system's. The window does not own it.
  void SetProgramLauncher(IProgramLauncher* launcher) { m_launcher = launcher; }
  // Where the firmware updater is looked for instead of the program folder (tests).
  void SetFirmwareUpdaterFolder(std::string folder) { m_updaterFolder = std::move(folder); }
  // ---- Game events (MainWndGameEvents.cpp) ----
  static constexpr UINT kGameRestoreTimer = 1066;
  static constexpr UINT kGameRestoreDelayMs = 5000;
  // A game message: wParam 0..2 puts the active device into light mode lParam (a mode outside
  // the device's own range is ignored, message and all); the mode before comes back 5 s after
  // the last one.
  void OnGameMessage(WPARAM variant, LPARAM mode);
  void RestoreAfterGame();

  // ---- Music lighting (MainWndMusic.cpp) ----
  static constexpr UINT kMsgMusicWatchdog = 0x0D11;
  // The recorder and its lock (either may be null: no music capture). Set before the window
  // initialises; the window stops the capture when it closes.
  void SetMusicCapture(std::unique_ptr<CAudioRecorImpl> recorder,
                       std::unique_ptr<IRecorderLock> lock);
  CAudioRecorImpl* MusicRecorder() const { return m_musicRecorder.get(); }
  // Starts capture unless it runs or another recorder holds the lock (timer 1011, watchdog).
  void StartMusicCapture();
  void StopMusicCapture();
  // A copy-data message (the capture's spectrum, another program's spectrum or colour).
  bool OnCopyData(const ProgramCopyData* data);
  BandReducer& MusicBands() { return m_musicBands; }
  // The devices that are offered the band levels and the external colour: every listed one, in
  // list order (only the keyboard takes them).
  std::vector<CMarovexUSBDevice*> ListedDevices() const;

  // ---- Music style editor (MainWndMusicWnd.cpp) ----
  // Runs the editor modally unless it is open (then it comes to the front).
  void OpenMusicWindow();
  // The open editor, or null.
  DuiLib::HWND MusicWindow() const;
  // "music_setting_btn"; false for other controls.
  bool OnMusicWndClick(const std::string& name);
  // Reads the per-user "AudioFile.json", seeding it from the defaults when it has no record.
  void LoadMusicStyles();
  // Writes the record to the per-user file, as the editor's "okbtn" does; false when it cannot.
  bool StoreMusicStyles(const CAudioStyleInfo& styles);
  const CAudioStyleInfo& MusicStyles() const { return m_musicStyles; }

 protected:
  void WireMusic();
  LRESULT HandleCustomMessage(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) override;

 private:
  void OnWindowInit();
  CMarovexUSBDevice* CreateDevicePanel(int slot);
  void CreateInitialPanels();
  CMarovexUSBDevice* FindDevice(const DeviceIdentity& identity) const;
  int EntryIndexOf(const CMarovexUSBDevice* device) const;
  bool IsPartnerConnected(int slot) const;
  void ConnectPaired(int slot);
  void ConnectSingle(int slot);
  void LosePaired(int slot);
  void LoseSingle(int slot);
  // Closes a family's command channel and hides its entry.
  void DisconnectDevice(CMarovexUSBDevice* device);
  int SelectedEntryIndex() const;
  void SwitchVariant(int slot);
  void AttachEventInterface(int slot, bool attach);
  void RunSyncStep(uint32_t nowMs);
  void StartWorkers();
  void StopWorkers();
  void OnShutdown();
  void OnCaptionClick(DuiLib::TNotifyUI& msg);
  void OnTrayIcon(LPARAM event);
  void OpenTrayMenu();
  void OnMenuCommand(WPARAM commandId);
  void HideToTray();
  // Raises for devices found and the first discovery pass; a window started in the tray stays
  // there and only its hint is updated.
  void RaiseForDevices();
  void ShowLightingControlStatus();
  // Macro page helpers (MainWndMacro.cpp).
  void DeleteMacro(CMarovexUSBDevice* device, CMacroControlUI* panel);
  void RenameMacro(CMarovexUSBDevice* device, CMacroControlUI* panel);
  void AddMacro(CMarovexUSBDevice* device, CMacroControlUI* panel);
  void ImportMacro(CMarovexUSBDevice* device, CMacroControlUI* panel);
  void ExportMacro(CMacroControlUI* panel);
  void SaveMacro(CMacroControlUI* panel);
  void WriteKeysAndMacros(CMarovexUSBDevice* device);
  void ReloadMacroLists(CMarovexUSBDevice* device, bool captions);
  std::optional<std::string> AskMacroFile(bool save);
  void OpenMacroActionMenu();
  // Ends a recording whose page is no longer showing.
  void FollowRecordingPage();
  // Profile handlers: confirmation (true when confirmed), messages, and the file dialog.
  bool ConfirmProfileAction(const std::string& textId);
  void ShowProfileMessage(const std::string& text, bool textIsId);
  std::optional<std::string> AskProfileFile(bool save);

  IProgramBus* m_bus;
  BandReducer m_musicBands;
  AudioMessageReceiver m_musicMessages{m_musicBands};
  std::unique_ptr<IRecorderLock> m_recorderLock;
  std::unique_ptr<CAudioRecorImpl> m_musicRecorder;
  std::unique_ptr<KeyCaptureSession> m_keyCapture;
  DeviceObserver m_deviceObserver;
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
  std::chrono::milliseconds m_workerStopWait{1000};
  bool m_workersEnabled = true;
  bool m_startHidden = false;
  bool m_shutDown = false;
  int m_lightingControl = 1;
  std::unique_ptr<CDeviceDiscovery> m_discovery;
  // Guards the device lists and the sync state, which the lighting synchronisation thread reads.
  mutable std::recursive_mutex m_devicesMutex;
  std::array<std::vector<CMarovexUSBDevice*>, kKindRows> m_kindDevices;
  std::vector<CDeviceOptionUI*> m_entries;
  std::vector<CMpDevicePowerUI*> m_powerPanels;
  std::function<void(int ms)> m_sleep;
  bool m_syncAvailable = false;
  // Lighting synchronisation: the setting copied from the starting device, the effect state and
  // the tick counting. The flash keeps its colour position, blink state and toggle time apart from
  // the phase and colour index of the other effects.
  int m_syncMode = -1;
  LightParams m_syncParams;
  LightEffectState m_syncState;
  LightEffectState m_syncFlashState;
  LightTickCounter m_syncTicks{LightTickCounter::Counting::ByClock};
  int m_languageIndex = -1;
  SettingsStore m_settings;
  int m_screenWidth = 0;
  int m_screenHeight = 0;
  // The palette dialog of a stage colour is open.
  bool m_stageColourOpen = false;
  // Input capture and the recording in progress.
  IInputCapture* m_inputCapture = nullptr;
  std::unique_ptr<IInputSink> m_captureSink;
  HookMode m_recordingMode = HookMode::None;
  CMacroControlUI* m_recordingPanel = nullptr;
  CMarovexUSBDevice* m_recordingDevice = nullptr;  // the device of m_recordingPanel
  // The profile panel the recording disabled, enabled again whichever page shows by then.
  CDeviceProfileUI* m_recordingProfiles = nullptr;
  DuiLib::HWND m_macroMenu = nullptr;
  // Settings window and update check.
  DuiLib::HWND m_setWnd = nullptr;
  // The music style editor while its modal loop runs, and the style record.
  DuiLib::HWND m_musicWnd = nullptr;
  CAudioStyleInfo m_musicStyles;
  std::shared_ptr<IHttpClient> m_updateClient;
  std::optional<std::string> m_updateBaseUrl;
  IProgramLauncher* m_launcher = nullptr;
  std::string m_updaterFolder;
  bool m_firmwareRecentEnough = false;
  // Caption buttons looked up when the window is created.
  std::array<DuiLib::CControlUI*, 9> m_captionButtons{};
};

}  // namespace korvalen
