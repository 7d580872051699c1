#pragma once
// The common base of the four device objects. A device object is also the UI panel of its
// product family: it is built from the kind's device layout, its children are the panel's
// controls, and one object serves both variants (cable, receiver) of a family for the life of the
// main window. The base holds the two command channels and the family identity, ties the panel's
// key and LED buttons to key and LED indexes, runs the host-side lighting engine of lighting/ (LED
// frame, light setting, effect state, key states) with its effect steps and frame output, and runs
// the two worker threads every subclass uses: the lighting thread and the device synchronisation
// thread. Each event interface and its synchronisation thread is a reader
// (DeviceEventReader.h); the profile document, folders and current profile are the profile
// binding (DeviceProfileBinding.h). Their operations here delegate to them.
//
// Threads: the UI thread (notifications, the list entry's timers, the LED preview), the I/O worker
// (every command-channel transfer: lighting frames, link checks, power polls, ready and sync
// sequences; see DeviceIoWorker.h), the lighting thread (effect steps write the LED frame) and
// one synchronisation thread per attached event interface (arms a list-entry timer, nothing
// else). The LED frame, the effect state, the light setting and the key states are shared without
// a lock: each is made of atomic fields and entries, so a frame may mix two consecutive steps but
// never reads a half-written entry. The per-LED light list and the user light player are replaced
// by the UI thread and run by the lighting thread under the lighting lock.

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/StopEvents.h"
#include "device/DeviceAccessProblem.h"
#include "device/DeviceEventReader.h"
#include "device/DeviceIoWorker.h"
#include "device/DeviceProfileBinding.h"
#include "device/DeviceTable.h"
#include "device/panel/DeviceLightingPanel.h"
#include "device/panel/DeviceProfilePanel.h"
#include "hid/HidCommandChannel.h"
#include "lighting/EffectListPlayer.h"
#include "lighting/KeyStates.h"
#include "lighting/LedEntry.h"
#include "lighting/LedFrame.h"
#include "lighting/LedStates.h"
#include "lighting/LightEffectState.h"
#include "lighting/LightList.h"
#include "lighting/LightParams.h"
#include "lighting/LightTables.h"
#include "lighting/LightTickCounter.h"
#include "lighting/LightingModes.h"
#include "lighting/PeripheralEffects.h"
#include "lighting/PeripheralModes.h"
#include "profile/KeyAssignmentRecord.h"
#include "uilib/controls/UIHorizontalLayout.h"
#include "uilib/core/UIManager.h"

namespace DuiLib {
class CContainerUI;
class CTabLayoutUI;
}  // namespace DuiLib

namespace korvalen {

class CBasicProfiledata;
class IDeviceKeyLight;
class IDeviceListEntry;
class IDevicePowerPanel;
struct KeyAssignmentRecord;
struct LightSetting;

// The colour an LED button shows for an entry, as 0x00BBGGRR. The colour bytes are red, green and
// blue, so the button gets them in that order and the preview matches the device.
constexpr uint32_t LedButtonColour(uint32_t entry) {
  return entry & 0x00FFFFFF;
}

class CMarovexUSBDevice : public DuiLib::CHorizontalLayoutUI,
                          public DuiLib::CNotifyPump,
                          public DuiLib::INotifyUI,
                          public IDevicePage {
 public:
  static constexpr size_t kLightRecordLength = 16;
  static constexpr size_t kLightFrameLength = 512;
  static constexpr int kFrameLedLimit = 170;  // LEDs from here on have no place in a frame
  static constexpr size_t kKeyStateCount = KeyStates::kKeyCount;
  static constexpr size_t kKeyRingLength = KeyStates::kRingLength;
  static constexpr size_t kLedWorkRecordLength = 14;
  static constexpr int kFailedFramePauseMs = 200;
  // An unchanged frame is sent again after this long (ms); changed frames go at once.
  static constexpr uint32_t kFrameRefreshMs = 500;
  static constexpr uint16_t kEventCodeSyncRequest = 0x0401;

  // Event interfaces: the wired record (event channel's wired path) is used by every kind; the
  // keyboard and the mouse add the wireless record (event channel's wireless path).
  enum EventRecord { kEventWired = 0, kEventWireless = 1, kEventRecordCount = 2 };

  // What one pass of the lighting thread did.
  enum class LightingPass {
    ChannelClosed,  // command channel not open: the thread pauses 100 ms
    Suspended,      // lighting suspended on the channel: no step
    Counted,        // ticks counted, no step (threshold not reached, or a mode without effect)
    Stepped,        // the mode's effect step ran
    Default,        // the mode has no entry: the subclass's default handling ran
  };

  // What one pass of a synchronisation thread did.
  using SyncPass = EventReadPass;

  CMarovexUSBDevice();
  ~CMarovexUSBDevice() override;

  // UI library identity: "MarovexUSBDevice".
  std::string GetClass() const override;
  void* GetInterface(std::string_view name) override;

  // Only reached when a subclass registers the device with the paint manager: accepts
  // notifications of its own sub-controls and hands them to the notification pump.
  void Notify(DuiLib::TNotifyUI& msg) override;

  // ---- Set-up, in the order the main window runs it while building the panel ----
  void AttachPaintManager(DuiLib::CPaintManagerUI* manager);
  DuiLib::CPaintManagerUI* GetAttachedPaintManager() const { return m_attachedManager; }
  void SetLayoutFile(const std::string& file) { m_layoutFile = file; }
  const std::string& GetLayoutFile() const { return m_layoutFile; }
  void SetMainWindow(DuiLib::HWND window) { m_mainWindow = window; }
  DuiLib::HWND GetMainWindow() const { return m_mainWindow; }
  // Resizes the key button list when the count changes.
  void SetKeyCount(int count);
  int GetKeyCount() const { return m_keyCount; }
  // Resizes the LED lists when the count changes; zeroes every colour entry and work record in
  // every case. Not while the lighting thread runs (the list is reallocated).
  void SetLedCount(int count);
  int GetLedCount() const { return m_ledFrame.Count(); }
  void SetKindRow(int row) { m_kindRow = row; }
  int GetKindRow() const { return m_kindRow; }
  // Also shows or hides the power panel's battery area.
  void SetPowerPolling(int polling);
  int GetPowerPolling() const { return m_powerPolling; }
  void SetKindName(const std::string& name) { m_profileBinding.SetKindName(name); }
  const std::string& GetKindName() const { return m_profileBinding.KindName(); }
  void SetPowerPanel(IDevicePowerPanel* panel);
  IDevicePowerPanel* GetPowerPanel() const { return m_powerPanel; }
  // Family identity; the device type and role follow it.
  void SetIdentity(const DeviceIdentity& identity);
  const DeviceIdentity& GetIdentity() const { return m_identity; }
  // (SetKindIndex is virtual, below.)
  void SetLightingFileStem(const std::string& stem) { m_profileBinding.SetLightingFileStem(stem); }
  const std::string& GetLightingFileStem() const { return m_profileBinding.LightingFileStem(); }
  // (BindKeyButtons is virtual, below.)

  // ---- Further non-virtual operations ----
  int GetDeviceType() const { return m_deviceType; }
  int PageDeviceType() const override { return m_deviceType; }
  int GetRole() const { return m_role; }
  // The entry whose timers drive this device. An entry that goes away first sets nullptr, so a
  // timer request still on its way from a worker thread finds no entry.
  void SetListEntry(IDeviceListEntry* entry) { m_listEntry->store(entry); }
  IDeviceListEntry* GetListEntry() const { return m_listEntry->load(); }
  void SetPreviewEnabled(bool enabled) { m_previewEnabled.store(enabled ? 1 : 0); }
  bool IsPreviewEnabled() const { return m_previewEnabled.load() != 0; }
  // Whether anyone sees the preview now (the page shown in a visible window); the list entry
  // tells on every preview tick. A product that renders its own effect needs no preview steps
  // while nobody looks.
  void SetPreviewShown(bool shown) {
    if (!m_previewShown.exchange(shown) && shown) WakeLightingThread();
  }
  bool IsPreviewShown() const { return m_previewShown.load(); }
  // Stored only while power polling is 1.
  void SetPollingPaused(int paused);
  int IsPollingPaused() const { return m_pollingPaused.load(); }
  // Follows the main window's lighting control switch; switching it on claims the keyboard's
  // lighting for the host.
  void SetLightingOutputEnabled(bool enabled);
  bool IsLightingOutputEnabled() const { return m_lightingOutputEnabled.load() != 0; }
  void SetLightingPanel(IDeviceLightingPanel* panel) { m_lightingPanel = panel; }
  IDeviceLightingPanel* GetLightingPanel() const { return m_lightingPanel; }
  void SetProfilePanel(IDeviceProfilePanel* panel) { m_profileBinding.SetPanel(panel); }
  IDeviceProfilePanel* GetProfilePanel() const { return m_profileBinding.Panel(); }
  // Identifier of the profile the device works on ("profileUUID"); the profile panel hands it
  // over when the device page is built and on every profile switch. PrepareProfileFiles turns
  // it into the profile path.
  void SetCurrentProfileId(const std::string& id) { m_profileBinding.SetCurrentProfileId(id); }
  const std::string& GetCurrentProfileId() const { return m_profileBinding.CurrentProfileId(); }
  // The current profile is loaded (the device became ready), so its settings can be changed.
  bool IsProfileLoaded() const { return m_profileBinding.IsLoaded(); }

  // Data folders of the kind (each ends with "/"); the user folder is created when missing.
  std::string DefaultDataFolder() const { return m_profileBinding.DefaultDataFolder(); }
  std::string DefaultProfilePath() const { return m_profileBinding.DefaultProfilePath(); }
  std::string UserDataFolder() const { return m_profileBinding.UserDataFolder(); }

  // Byte arithmetic of every phase (lighting/StepPhase.h).
  static uint8_t StepPhase(uint8_t direction, uint8_t limit, uint8_t phase, uint8_t step);

  CHidCommandChannel& CommandChannel() { return m_commandChannel; }
  CHidCommandChannel& EventChannel() { return m_eventChannel; }

  DuiLib::CContainerUI* GetSelectPanel() const { return m_selectPanel; }
  IDeviceKeyLight* GetKeyButton(int key) const;
  IDeviceKeyLight* GetLedButton(int led) const;
  int GetSelectedKey() const { return m_selectedKey; }
  const std::map<int, std::string>& GetKeyNameMap() const { return m_keyNameMap; }

  // The light setting the lighting thread runs. StoreLightParams makes it the running setting (a
  // new mode starts its effect afresh) and copies it into the profile document; SetLightParams
  // does the same from the four words of the lighting record.
  LightParams CurrentLightParams() const { return m_light.Load(); }
  void StoreLightParams(const LightParams& params);
  // The lighting record's four words (lighting/LightParams.h), or one byte of them; every subclass
  // uses this one implementation.
  LightRecordWords GetLightParams() const;
  uint8_t LightRecordByte(size_t index) const;
  const MusicColourWords& GetMusicColour() const { return m_musicColour; }

  // Effect state of the base steps.
  LightEffectState GetEffectState() const { return m_effect.Load(); }
  uint8_t GetPhase() const { return m_effect.Phase(); }
  uint8_t GetColourIndex() const { return m_effect.ColourIndex(); }
  uint8_t GetBlinkState() const { return m_effect.Blink(); }
  uint32_t GetLastToggleTime() const { return m_effect.LastToggleMs(); }
  void SetPhase(uint8_t phase) { m_effect.SetPhase(phase); }
  void SetColourIndex(uint8_t index) { m_effect.SetColourIndex(index); }

  // Per-key intensities (0..169) and the key ring (0..22); out-of-range reads give 0.
  uint8_t GetKeyIntensity(int key) const { return m_keyStates.Intensity(key); }
  void SetKeyIntensity(int key, uint8_t value) { m_keyStates.SetIntensity(key, value); }
  uint8_t GetKeyRing(int position) const { return m_keyStates.Ring(position); }
  void SetKeyRing(int position, uint8_t value) { m_keyStates.SetRing(position, value); }

  // Per-LED hue and glow state of the reactive effects (the level is the key intensity).
  LedStates& GetLedStates() { return m_ledStates; }
  // Every LED starts a glow (rising, fully lit, a random hue). Any thread.
  void TriggerGlow();

  // The LED frame the lighting thread draws (GetLedColor / SetLedColor read and write entries).
  LedFrame& GetLedFrame() { return m_ledFrame; }

  // ---- Per-LED override layer and user light player, both under the lighting lock ----
  // The light list draws LED i with record i over the running effect on every pass of the
  // lighting thread; records past the LED count are ignored. Setting it starts every record
  // afresh.
  void SetLightList(std::vector<LightListRecord> records);
  void ClearLightList() { SetLightList({}); }
  std::vector<LightListRecord> GetLightList() const;
  bool HasLightOverrides() const { return m_hasLightOverrides.load(); }
  // The user light's effect list; setting it restarts the player at its first entry.
  void SetEffectList(std::vector<EffectListEntry> entries);
  void ClearEffectList() { SetEffectList({}); }
  std::vector<EffectListEntry> GetEffectList() const;
  EffectListPlayerState GetEffectListState() const;
  // One pass of each on a frame (the device's own frame in the lighting thread).
  void RunOverrideLayer(uint32_t nowMs, LedFrame& frame);
  void RunOverrideLayer(LedFrame& frame) { RunOverrideLayer(NowTicks(), frame); }
  void RunEffectListStep(uint32_t nowMs, LedFrame& frame);
  // Takes the light list ("LightList") and the selected user light's effect list (through the
  // kind's lighting file in the user folder) from the profile document; the player restarts.
  // Without a document nothing changes.
  void TakeLightingLists();
  // The lighting thread's per-pass drawing of the overrides on the device's frame; a device
  // whose frame is drawn elsewhere draws them there.
  virtual void DrawLightOverrides(uint32_t nowMs) { RunOverrideLayer(nowMs, m_ledFrame); }

  // Per-LED state of the subclasses' effects, one 14-byte record per LED. Owned by the lighting
  // thread once it runs.
  std::vector<std::array<uint8_t, kLedWorkRecordLength>>& LedWorkRecords() {
    return m_ledWorkRecords;
  }

  // ---- The virtual interface, in its fixed order ----
  virtual void BindKeyButtons();
  // Base: nothing, 0. The subclasses reload their lighting and answer 1.
  virtual int ShowKeyAssignments();
  virtual void LightStepBreathing();
  virtual void LightStepBreathingCycle();
  virtual void LightStepStatic();
  virtual void LightStepSpectrum();
  virtual void LightStepFlash();
  virtual void LightStepFlashCycle();
  virtual void LightStepOff();
  // Builds the frame from the LED colours and sends it (wired); on the UI thread it also shows
  // the colours on the LED buttons. The I/O worker calls it for the periodic frames.
  virtual void SendLightFrame();
  virtual void SetLedColor(int index, uint32_t value);
  virtual uint32_t GetLedColor(int index) const;
  // With a profile document: LoadProfile, ShowProfile, then the lighting thread.
  virtual void OnDeviceReady();
  // These four and IsWirelessLinkUp do transfers: the list entry runs them on the I/O worker, so
  // whatever they show goes to the UI through RunOnUi (or ShowPowerStateOnUi).
  virtual void OnSyncRequest();
  virtual void OnTimer1003();
  virtual void OnTimer1004();
  virtual void PollPowerState();
  virtual bool IsWirelessLinkUp();
  virtual bool LoadProfile();
  virtual void ShowProfile();
  virtual void DropMissingMacros();
  virtual void ReloadProfile();
  virtual std::vector<int> CollectUsedMacros();
  virtual int WriteKeyMap(int page, const std::vector<KeyAssignmentRecord>& keyList);
  virtual int WriteCurrentKeyMap(int page);
  virtual int WriteMacroData(const std::vector<int>& macroList);
  // The mouse uses all five arguments; the others use the first two or only the first.
  virtual int WriteDeviceParams(int profile, int activeProfile, int flag, int width, int height);
  virtual void LoadLightingLists();
  virtual void SetKeyNameMap(const std::map<int, std::string>& names);
  // Lowers one key's intensity by one step of a fade curve (0, 29, or any other value).
  virtual void KeyFadeStep(int key, int curve);
  // Keys 0..8 whose ring byte is set become fully lit.
  virtual void MarkPressedKeys();
  virtual void RotateKeyRing(bool right);
  virtual void ClearKeyStates();
  virtual void SetFunctionPage(int page);
  virtual int GetFunctionPage() const;
  virtual void PrepareProfileFiles();
  virtual std::string GetProfileName();
  virtual void SaveProfile();
  virtual void SetKindIndex(int index);
  virtual int GetKindIndex() const;
  virtual void SetLightParams(uint32_t w0, uint32_t w1, uint32_t w2, uint32_t w3);
  virtual void SetLightColor(uint32_t a, uint32_t b, uint32_t c);
  virtual MusicColourWords GetLightColor(bool takeSwatch);
  virtual void SetSelectedKey(int index);
  // The key page's records of the current profile; empty before a profile is loaded.
  virtual std::vector<KeyAssignmentRecord> KeyAssignments();
  // Gives key `key` a new assignment in the profile (saved); false outside the key list or
  // before a profile is loaded.
  virtual bool SetKeyAssignment(int key, const KeyAssignmentHalf& assignment);
  virtual void OnAudioBands(const int32_t* levels, int count);
  virtual void OnAudioColour(const int32_t* values, int count);

  // ---- The I/O worker ----
  // Transfers run there once it is started (the program starts it when it builds the panel);
  // before that they run on the caller, which is how the headless tests drive a device.
  CDeviceIoWorker& IoWorker() { return m_io; }
  void StartIoWorker();
  // Short tag of the family in thread names ("kbd", "mouse", "pad", "hs").
  void SetThreadTag(const std::string& tag) { m_threadTag = tag; }
  const std::string& GetThreadTag() const { return m_threadTag; }
  // Runs `io` on the I/O worker and then `done` on the UI thread. Both are dropped when the
  // product was disconnected (or connected anew) in between, and `done` also when the device
  // is gone: a gone product's pending work must not act.
  void RunIo(std::function<void()> io, std::function<void()> done = nullptr);
  // Runs `task` on the UI thread (at once when already there) while the device lives.
  void RunOnUi(std::function<void()> task);
  // Counts connections: the main window calls it whenever the product is connected or lost, which
  // cancels work posted for the previous connection and stops frame output.
  void OnConnectionChanged();
  uint64_t ConnectionGeneration() const { return m_connection->load(); }
  // Lighting frames every 5 ms (wired) or 50 ms (wireless) on the I/O worker while the command
  // channel is open; the list entry starts them with its frame timer.
  void StartFrameOutput();
  void StopFrameOutput();
  // Shows the current LED colours on the visible LED buttons (UI thread only).
  void ShowLedPreview() { UpdateLedButtons(); }
  // Shows a status record on the power panel from any thread.
  void ShowPowerStateOnUi(const std::array<uint8_t, 6>& record);
  // The status record last shown (UI thread); none before the first.
  const std::optional<std::array<uint8_t, 6>>& LastPowerState() const { return m_lastPowerState; }
  // Called on the UI thread when what the device shows of itself changed (power state).
  void SetStateObserver(std::function<void()> observer) { m_stateObserver = std::move(observer); }

  // ---- Worker threads ----
  // Start stops a previous instance first. Stop sets the exit event, waits (1000 ms; the
  // keyboard's event threads 500 ms) and logs the outcome.
  void StartLightingThread();
  void StopLightingThread();
  bool IsLightingThreadRunning() const;
  void StartSyncThread(EventRecord record = kEventWired);
  // Also wakes a read the thread is blocked in; the event interface stays open.
  void StopSyncThread(EventRecord record = kEventWired);
  bool IsSyncThreadRunning(EventRecord record = kEventWired) const;

  // The main window hands over a role-255 slot's path and device type (the wireless types 6 and
  // 9 select the wireless record on the keyboard and the mouse). Attaching opens the record's
  // path and starts its synchronisation thread; detaching stops the thread, waking its read at
  // once, and closes the path.
  void AttachEventInterface(const std::string& path, uint16_t deviceType);
  void DetachEventInterface(uint16_t deviceType);
  bool IsEventInterfaceOpen(EventRecord record) const;
  EventRecord EventRecordFor(uint16_t deviceType) const;

  // One pass of the lighting thread at tick count nowMs; the thread runs this after each 1 ms
  // wait on its exit event.
  LightingPass LightingThreadStep(uint32_t nowMs);
  // How many ticks will only be counted before the one that brings the next effect step (0 when
  // the next pass may step, or the mode has no table entry), and counting such ticks at once at
  // tick count nowMs. A tick is one pass (1 ms wait, step, 1 ms pause) where ticks count per
  // pass, and 2 ms of clock elsewhere; the thread sleeps through idle ticks in one wait instead
  // of waking every millisecond.
  virtual uint32_t IdleTicksBeforeNextStep() const;
  // The idle ticks the thread sleeps through: those before the next step, or more where a pass
  // may run several due steps at once.
  virtual uint32_t IdleTicksForThread() const { return IdleTicksBeforeNextStep(); }
  // Idle ticks (2 ms each) a lighting thread sleeps in a mode whose picture does not move, once
  // it is drawn; every change wakes it at once, so this only bounds the sleep.
  static constexpr uint32_t kStillModeTicks = 500;
  // Idle ticks (2 ms each) between preview steps while nobody sees the preview of a product that
  // takes no frames from the host: twice a second keeps the frame the bus reports current
  // enough, and showing the preview wakes the thread at once.
  static constexpr uint32_t kUnseenPreviewTicks = 250;
  // The host's frames reach the product (on its cable, and the product takes them at all).
  bool FramesReachProduct() const { return m_framesOnWire && !m_commandChannel.IsWireless(); }
  // Something the lighting thread draws changed: the next pass runs at once.
  void WakeLightingThread();
  // A pass has drawn the setting since it last changed.
  bool IsLightDrawn() const;
  // The LED frame changed: the I/O worker sends it soon. A product whose frame is not sent in its
  // current mode does without the wake-up.
  virtual void OnLedFrameChanged();
  virtual void CountIdleTicks(uint32_t ticks, uint32_t nowMs);
  // One pass of a synchronisation thread: one blocking read of the record's path, decoded and
  // handled.
  SyncPass SyncThreadStep(EventRecord record = kEventWired);

  // Injection points: the millisecond tick count the lighting runs on, and the pause after a
  // failed lighting frame.
  void SetTickSource(std::function<uint32_t()> source);
  uint32_t NowTicks() const { return m_tickSource(); }
  void SetSleepFunction(std::function<void(int ms)> sleep);

  // The mode table of this device's lighting thread.
  LightingModeTable LightingModes() const { return m_lightingModes; }

 protected:
  // Base binding rules applied to one select panel's DeviceKeyButton children.
  void BindButtonsIn(DuiLib::CContainerUI* selectPanel);
  // Shows the current LED colours on the panel's visible LED buttons.
  void UpdateLedButtons();
  // The first control of class "SelectPanel" below `root` (root included).
  static DuiLib::CContainerUI* FindSelectPanelBelow(DuiLib::CControlUI* root);
  void SetSelectPanel(DuiLib::CContainerUI* panel) { m_selectPanel = panel; }

  // The subclass's profile document. With one, the profile operations of the base work on it
  // (PrepareProfileFiles, LoadProfile, ShowKeyAssignments, SaveProfile, GetProfileName and the
  // ready sequence of OnDeviceReady; SetLightParams and SetKindIndex also update it); without
  // one they keep their neutral behaviour.
  void SetProfileDocument(CBasicProfiledata* document) { m_profileBinding.SetDocument(document); }
  CBasicProfiledata* ProfileDocument() const { return m_profileBinding.Document(); }
  // UserDataFolder() + current profile id + ".Json", and the lighting file beside it.
  std::string CurrentProfilePath() const { return m_profileBinding.CurrentProfilePath(); }
  std::string LightingFilePath() const { return m_profileBinding.LightingFilePath(); }
  // Makes the profile's light setting the running one (a new mode starts its effect afresh); the
  // document it came from is left as it is.
  void TakeLightSetting(const LightSetting& setting);
  // What every product's BindDeviceControls binds: the key and LED buttons of the select panel
  // named `selectPanel` (or the first one below it), by the base rules, and the page's profile
  // panel ("DeviceProfileItem"), when it has one: its folders, its list, and the profile the
  // device works on. A device without a layout binds nothing.
  void BindPageControls(std::string_view selectPanel);

  // Stops every worker thread and closes the event paths; each subclass destructor calls it so
  // no thread runs while the subclass part is going away.
  void StopWorkerThreads();

  // The mode and speed level the lighting thread dispatches on (base: record bytes 0 and 2).
  virtual uint8_t LightingThreadMode() const;
  virtual uint8_t LightingThreadSpeed() const;
  // A mode without a table entry, on every pass. Base: nothing.
  virtual void LightingDefaultStep();
  // The clock value of the lighting pass running now.
  uint32_t LastPassTime() const { return m_lastPassMs; }
  // Whether the tick count has reached `threshold`; the count then starts over. Lighting thread.
  bool TakeTickStep(uint32_t threshold) { return m_ticks.TakeStep(threshold); }
  // Every decoded event code, after the base handling of the sync request. Runs on the
  // synchronisation thread. Base: nothing.
  virtual void OnEventCode(uint16_t code);

  // The keyboard's and mouse's link test: the command channel is open, on the receiver, and the
  // receiver reaches its product.
  bool ReceiverLinkUp();

  // Arms a timer of the list entry from any thread.
  void ArmListEntryTimer(uint32_t timerId, uint32_t elapseMs);

  // The pause after a failed transfer (the injected sleep: tests skip it).
  void PauseAfterFailure(int ms) { m_sleep(ms); }

  uint8_t Brightness() const;  // brightness table entry of the setting's level
  void FillAll(uint32_t entry) { m_ledFrame.Fill(entry); }
  // Counts one tick per pass (and pauses 1 ms after each) instead of by the clock.
  void SetTicksPerPass(bool perPass);

  // Configuration the subclasses set in their constructors.
  LightingModeTable m_lightingModes;
  // The modes with the kind's own effects, and where they run (mouse, mouse pad, headset).
  PeripheralModeTable m_peripheralModes;
  PeripheralLayout m_peripheralLayout{};
  std::string m_lightingExitLog = "MS灯光线程设定退出";
  std::string m_syncExitLog = "MS设备同步线程设定退出";
  uint32_t m_syncTimerDelayMs = 500;  // delay of timer 1002 after a sync request
  bool m_dualEventRecords = false;    // keyboard and mouse: wired and wireless event records
  int m_lightingStopWaitMs = 1000;
  // False for a product whose frame only shows on screen (the headset): the I/O worker then
  // sends nothing, and the list entry's preview timer shows the colours.
  bool m_framesOnWire = true;
  int m_syncStopWaitMs = 1000;

  CHidCommandChannel m_commandChannel;
  CHidCommandChannel m_eventChannel;

 private:
  CDeviceEventReader& EventReader(EventRecord record) {
    return record == kEventWireless ? m_wirelessEvents : m_wiredEvents;
  }
  const CDeviceEventReader& EventReader(EventRecord record) const {
    return record == kEventWireless ? m_wirelessEvents : m_wiredEvents;
  }
  // Every code a synchronisation thread decodes: the sync request arms timer 1002, then the
  // product's OnEventCode.
  void HandleEventCode(uint16_t code);
  // Runs a base effect step on the shared effect state and fills every LED with its entry.
  void RunBaseStep(BaseEffectStep step);
  // Makes `params` the running setting; a new mode starts the effect and the key states afresh.
  void RunLightParams(const LightParams& params);
  // Runs a base effect through its virtual step operation, so a product's own version runs.
  void RunBaseEffect(BaseEffect effect);
  // Runs one of the kind's own effects for `mode` (lighting thread).
  void RunPeripheralEffect(PeripheralEffect effect, uint8_t mode);
  DuiLib::CTabLayoutUI* FindTab(std::string_view name);

  // Links.
  IDeviceLightingPanel* m_lightingPanel = nullptr;
  CDeviceProfileBinding m_profileBinding;
  DuiLib::CContainerUI* m_selectPanel = nullptr;
  // Shared with timer requests posted to the UI thread, which look the entry up when they run.
  std::shared_ptr<std::atomic<IDeviceListEntry*>> m_listEntry =
      std::make_shared<std::atomic<IDeviceListEntry*>>(nullptr);
  IDevicePowerPanel* m_powerPanel = nullptr;
  std::optional<std::array<uint8_t, 6>> m_lastPowerState;
  std::function<void()> m_stateObserver;
  DuiLib::CTabLayoutUI* m_functionSwitch = nullptr;
  DuiLib::CTabLayoutUI* m_keyFunctionSwitch = nullptr;
  DuiLib::HWND m_mainWindow = nullptr;
  DuiLib::CPaintManagerUI* m_attachedManager = nullptr;

  // Strings.
  std::string m_layoutFile;

  // Identity.
  DeviceIdentity m_identity;
  int m_deviceType = 0;
  int m_role = 0;
  int m_kindIndex = 0;
  int m_powerPolling = 0;
  // Written on the UI thread, read by polls on the I/O worker.
  std::atomic<int> m_pollingPaused{0};

  // Keys and LEDs.
  int m_keyCount = 0;
  std::vector<IDeviceKeyLight*> m_keyButtons;
  std::vector<IDeviceKeyLight*> m_ledButtons;
  LedFrame m_ledFrame;
  std::vector<std::array<uint8_t, kLedWorkRecordLength>> m_ledWorkRecords;
  std::map<int, std::string> m_keyNameMap;
  int m_selectedKey = -1;
  int m_kindRow = -1;
  int m_functionPage = 1;

  // Lighting.
  SharedLightParams m_light;
  MusicColourWords m_musicColour{};
  SharedEffectState m_effect;
  KeyStates m_keyStates;
  LedStates m_ledStates;
  HueRandom m_glowRandom;
  std::mutex m_glowRandomLock;
  // The lighting lock: the light list and the user light player.
  mutable std::mutex m_lightingLock;
  // I/O worker: the last frame on the wire, when and on which connection.
  std::array<uint8_t, kLightFrameLength> m_lastSentFrame{};
  uint32_t m_lastSentMs = 0;
  uint64_t m_sentGeneration = 0;
  LightList m_lightList;
  EffectListPlayer m_effectPlayer;
  std::atomic<bool> m_hasLightOverrides{false};
  // Lighting thread only: the streamer's turn and the mode the own effect state belongs to.
  StreamerState m_streamer;
  int m_peripheralMode = -1;
  uint32_t m_lastPassMs = 0;

  // Flags.
  std::atomic<int> m_lightingOutputEnabled{1};
  std::atomic<int> m_previewEnabled{1};
  std::atomic<bool> m_previewShown{true};

  // Lighting thread: its tick counting belongs to the thread.
  std::unique_ptr<WorkerThread> m_lightingThread;
  std::shared_ptr<ManualResetEvent> m_lightingStop;
  // Ends the lighting thread's long sleep in a still mode when something changes.
  std::shared_ptr<ManualResetEvent> m_lightingWake = std::make_shared<ManualResetEvent>();
  LightingPass RunLightingPass(uint32_t nowMs);
  // Changes the lighting thread was woken for, and how many of them a pass has drawn.
  std::atomic<uint32_t> m_lightChanges{1};
  std::atomic<uint32_t> m_lightDrawnAt{0};
  bool m_tickPerPass = false;
  LightTickCounter m_ticks;

  // Event records. The wired one's open flag is the event channel's; the wireless one keeps
  // its own.
  CDeviceEventReader m_wiredEvents{m_eventChannel.WiredPath(), m_eventChannel.TransferLock(),
                                   &m_eventChannel};
  CDeviceEventReader m_wirelessEvents{m_eventChannel.WirelessPath(), m_eventChannel.EventLock()};

  std::function<uint32_t()> m_tickSource;
  // The pause after a counted pass, slept with the next pass's wait (lighting thread only).
  uint32_t m_lightingPauseOwedMs = 0;
  std::function<void(int)> m_sleep;

  // Shared with posted work: bumped on every connection change, reset when the device goes.
  std::shared_ptr<std::atomic<uint64_t>> m_connection = std::make_shared<std::atomic<uint64_t>>(1);
  std::string m_threadTag = "dev";

  // ---- Access to the product ----
  // Set by the main window when the family's command interface is present but its node may not
  // be opened (no udev rule yet); cleared when the product goes or opens. Set and read on the UI
  // thread only.
 public:
  const std::optional<DeviceAccessProblem>& AccessProblem() const { return m_accessProblem; }
  void SetAccessProblem(std::optional<DeviceAccessProblem> problem) {
    m_accessProblem = std::move(problem);
    if (m_stateObserver) m_stateObserver();
  }

 private:
  std::optional<DeviceAccessProblem> m_accessProblem;

  // Last member: stopped (by StopWorkerThreads) before anything it may use goes away.
  CDeviceIoWorker m_io;
};

}  // namespace korvalen
