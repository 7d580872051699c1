#pragma once
// The keyboard family's device object (wired type 1, receiver type 9): the keyboard's tables read
// when it becomes ready, its onboard parameter block, key map, macro memory and colour groups,
// live frames in the host-driven modes, its status record and notifications, and the settings
// page (polling rate, key flags, repeat).
//
// Threads: the public operations run on the UI thread unless said otherwise; they work on the
// profile and the state below and hand every transfer to the I/O worker (RunIo), so the window
// never waits on the keyboard. OnSyncRequest, PollPowerState and SendLightFrame run on the I/O
// worker and give what they read back to the UI thread. Notifications arrive on the event
// threads, which only record, arm timers and feed the reactive effects. The key tables are
// replaced whole on the UI thread and read through a shared snapshot by the other threads.

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "device/KeyboardChannelReads.h"
#include "device/KeyboardKeyTables.h"
#include "device/KeyboardParamBlock.h"
#include "device/MarovexUSBDevice.h"
#include "lighting/KeyboardMusicSteps.h"
#include "lighting/KeyboardRenderer.h"
#include "lighting/LedFrame.h"
#include "lighting/MusicBandInput.h"
#include "profile/KeyboardProfiledata.h"

namespace DuiLib {
class CControlUI;
class COptionUI;
class CSliderUI;
}  // namespace DuiLib

namespace korvalen {

class CMarovexKeyboardDevice : public CMarovexUSBDevice {
 public:
  // Notifications of the event interface.
  static constexpr uint16_t kEventFullReload = 0x0402;
  // Message to the main window with status byte 4 (wParam).
  static constexpr DuiLib::UINT kMsgStatusByte = 0x0D01;
  static constexpr uint32_t kProgressTimerId = 4101;
  static constexpr uint32_t kProgressDelayMs = 1000;

  enum class KeyFlag { WinLock, W, SixKey };

  CMarovexKeyboardDevice();
  ~CMarovexKeyboardDevice() override;

  // "MarovexKeyboardDevice".
  std::string GetClass() const override;
  void* GetInterface(std::string_view name) override;
  void DoEvent(DuiLib::TEventUI& event) override;

  // Open, on the receiver, and the receiver reaches the product; false on the cable, where
  // the list entry never asks.
  bool IsWirelessLinkUp() override;

  // Binds through BindDeviceControls.
  void BindKeyButtons() override;

  // The on-screen keyboard (the key and LED buttons of the select panel inside
  // "keyboard_device_key_light"), the profile panel, and the settings controls.
  virtual void BindDeviceControls();

  CKeyboardProfiledata& Profile() { return m_profile; }

  // ---- Ready, sync, status ----
  // Reads the tables and the onboard state on the I/O worker, then loads the profile, takes
  // the onboard state into it, shows it and starts the lighting thread.
  void OnDeviceReady() override;
  // I/O worker: reads the onboard state; on the UI thread reloads the profile when the keyboard
  // asked for it (0x0402), takes the state and shows it.
  void OnSyncRequest() override;
  // I/O worker: the status record to the power panel, byte 4 to the main window.
  void PollPowerState() override;
  bool LoadProfile() override;
  void ShowProfile() override;
  // Keys assigned to macros that no longer exist get their default assignment back.
  void DropMissingMacros() override;
  // Restores the factory settings of the current profile from the default profile.
  void ReloadProfile() override;
  int ShowKeyAssignments() override;
  void LoadLightingLists() override;

  // ---- Writes (UI thread; the transfers run on the I/O worker) ----
  std::vector<int> CollectUsedMacros() override;
  // 1 when the key map was handed to the I/O worker; 0 while the keyboard's tables are unknown
  // or the channel is closed. The worker re-reads K first and writes nothing if it changed.
  int WriteKeyMap(int page, const std::vector<KeyAssignmentRecord>& keyList) override;
  int WriteCurrentKeyMap(int page) override;
  // 0 when written (or nothing to write), -1 when the image cannot be made, else the number of
  // events to remove plus one (nothing written; keys using these macros then get their default
  // assignment in the key map).
  int WriteMacroData(const std::vector<int>& macroList) override;
  int WriteDeviceParams(int profile, int activeProfile, int flag, int width, int height) override;
  // Macros, then the key map; the profile is saved. Answers WriteMacroData's result for the
  // caller's message ("message_text_7" for -1, "message_text_16" for a positive count).
  int SaveToKeyboard();
  // Gives logical key `key` a new assignment in the profile (saved); the keyboard gets it with
  // the next SaveToKeyboard. False for a key outside the key list or before the profile loaded.
  bool SetKeyAssignment(int key, const KeyAssignmentHalf& assignment) override;
  std::vector<KeyAssignmentRecord> KeyAssignments() override { return m_keyList; }
  // Every bound key button's tooltip and mark from its assignment in the key list.
  void RefreshKeyCaptions();

  // ---- Lighting ----
  // I/O worker (or UI thread): the live frame in the host-driven modes.
  void OnLedFrameChanged() override;
  void SendLightFrame() override;
  // Lighting thread: the base-effect modes step apart from the renderer's own passes, so their
  // overrides are drawn here; the renderer draws them after its passes.
  void DrawLightOverrides(uint32_t nowMs) override;
  // The renderer's modes sleep until the renderer's next step is due.
  uint32_t IdleTicksBeforeNextStep() const override;
  // The keyboard runs its own effects: the steps of a shown preview are taken a few at a time,
  // about as often as the preview is drawn, instead of waking the thread for each.
  uint32_t IdleTicksForThread() const override;
  static constexpr uint32_t kPreviewBatchTicks = 20;
  static constexpr uint32_t kPreviewBatchSteps = 64;
  void CountIdleTicks(uint32_t ticks, uint32_t nowMs) override;
  // Event thread: a key at `position` was pressed (1) or released (2).
  void OnDeviceKeyEvent(int position, int action);
  // Lighting panel: the group becomes the current one, in the profile too (saved).
  void SetCustomGroup(int group);
  // The current group's colours from the profile into the colour list, then to the keyboard.
  void ApplyCustomColours();
  // Mode 19 only: the colour list to the current group's page on the keyboard.
  void UploadCustomColours();
  // Mode 19: key `key` takes the current single colour and the group goes to the keyboard.
  // 1 when queued, 0 otherwise.
  int PaintCustomKey(int key);
  // A custom colour of a logical key, for the preview and for mode 19 (the colour group being
  // shown; UploadCustomColours sends them).
  void SetCustomColour(int key, uint32_t entry);
  uint32_t CustomColourOf(int key) const { return m_customColours.Get(key); }

  // Event thread.
  void OnDeviceNotification(uint16_t value);

  // ---- Host renderer (lighting/KeyboardRenderer.h) ----
  // The lighting thread runs the keyboard's renderer for every mode: the base effects (4, 23,
  // 26, 27, 28) through the base class's steps below, every other mode on each pass of the
  // thread. After each of them the renderer's frame (keyboard LED numbers) is copied into the
  // colour list by each logical key's LED, which the preview and the live frame show.
  //
  // Hook points, called on the lighting thread with the renderer's frame (LED numbers) and the
  // tick count: the effect-list player (mode 22 and modes outside 1..30, every pass) and the
  // per-key override layer (after every step or pass). An empty function removes the hook.
  // The hooks run under the renderer's lock: set them without holding a lock the hooks take.
  void SetEffectListPlayer(KeyboardRenderer::FrameHook player);
  void SetLightOverrideLayer(KeyboardRenderer::FrameHook layer);
  // Mode 29's step (every second counted tick); without one mode 29 draws nothing.
  void SetMusicStep(KeyboardRenderer::FrameHook music);
  // A copy of the renderer's frame, by LED number.
  KeyboardRenderer::Frame RendererFrame() const;
  // A copy of the renderer's effect state.
  KeyboardEffectState RendererState() const;
  // Mode 30's colour: the first three values (red, green, blue, each limited to 0..255); up to
  // six are kept.
  void OnAudioColour(const int32_t* values, int count) override;
  // ---- Music (mode 29; MarovexKeyboardMusic.cpp) ----
  // Main thread: the band levels of one delivery (the first 25 values); in sub-mode 2 they feed
  // the beat trigger at once.
  void OnAudioBands(const int32_t* levels, int count) override;
  // The music colours; the lighting thread reads them for the music steps.
  void SetLightColor(uint32_t a, uint32_t b, uint32_t c) override;
  MusicLightSetting MusicSetting() const;
  KeyboardMusicState MusicState() const;
  void LightStepSpectrum() override;
  void LightStepFlash() override;
  void LightStepBreathingCycle() override;
  void LightStepFlashCycle() override;
  void LightStepOff() override;

  // ---- Settings page (UI thread) ----
  void SetPollingRateOption(int n);
  void SetWinLockOption(bool on);
  bool IsWinLockSelected() const;
  void SetWFlagOption(bool on);
  bool IsWFlagSelected() const;
  void Set6KeyOption(bool on);
  bool Is6KeySelected() const;
  void SetRepeatRate(int value);
  int GetRepeatRate() const;
  void SetRepeatDelayOption(int n);
  void ClearRepeatTest();
  void SetRepeatTestTip();

  // What the user's changes on the settings page do (also the session bus's entry points).
  // False before the profile is loaded. Polling rate and key flags are written to the keyboard;
  // repeat settings are kept in the profile only.
  bool ChangePollingRate(int n);
  bool ChangeKeyFlag(KeyFlag flag, bool on);
  bool ChangeRepeatRate(int value);
  bool ChangeRepeatDelay(int n);
  // "default_btn" after the user confirmed: factory settings, written to the keyboard.
  bool RestoreDefaults();

  // ---- State (UI thread) ----
  std::shared_ptr<const KeyboardKeyTables> KeyTables() const;
  const DeviceInfoRecord& DeviceInfo() const { return m_deviceInfo; }
  uint8_t ActiveOnboardProfile() const { return m_activeProfile; }
  const std::optional<KeyboardParamBlock>& ParamBlock() const { return m_paramBlock; }
  const LightSetting& WorkingLight() const { return m_lightInfo; }
  const KeyboardSystemSettings& WorkingSystem() const { return m_system; }
  const std::vector<KeyAssignmentRecord>& WorkingKeys() const { return m_keyList; }
  const std::vector<int32_t>& ModeCodes() const { return m_modeCodes; }
  bool IsFullReloadRequested() const { return m_fullReload.load(); }
  // Writes handed to the I/O worker that have not finished, and whether the progress line shows.
  int PendingWrites() const { return m_pendingWrites; }
  bool IsProgressShown() const;

 protected:
  void OnEventCode(uint16_t code) override;
  // Every mode without a base step, on every pass of the lighting thread.
  void LightingDefaultStep() override;

 private:
  // The UI half of the ready and sync sequences.
  void TakeTables(const std::optional<KeyboardTablesReading>& reading);
  void TakeOnboardState(const std::optional<KeyboardOnboardReading>& reading,
                        const std::optional<std::vector<uint8_t>>& groupPage);
  // I/O worker: the parameter block and, when the keyboard is in per-key mode, its group.
  struct OnboardSnapshot {
    std::optional<KeyboardOnboardReading> onboard;
    std::optional<std::vector<uint8_t>> groupPage;
  };
  OnboardSnapshot ReadOnboardSnapshot(uint8_t currentMode, int keyCount);
  // The colour group page into the colour list and the profile.
  void TakeCustomColours(int group, const std::vector<uint8_t>& page);
  // The per-key colour buffer of a group or frame: each logical key's colour at its LED.
  std::vector<uint8_t> ColourBuffer(const KeyboardKeyTables& tables, bool scaleByAlpha) const;
  int MacroCount() const;
  std::string MacroFolder() const;
  // Hands a write to the I/O worker, with the progress line when it runs longer than a second.
  void RunWrite(const char* what, std::function<bool()> io);
  void WriteStarted();
  void WriteFinished();
  void ShowProgress(bool shown);
  bool CanChangeSettings() const;
  void StoreSystemSettings();
  DuiLib::COptionUI* Option(const std::string& name) const;

  CKeyboardProfiledata m_profile;

  DeviceInfoRecord m_deviceInfo{};
  mutable std::mutex m_tablesMutex;
  std::shared_ptr<const KeyboardKeyTables> m_tables;
  uint8_t m_activeProfile = 0;
  std::optional<KeyboardParamBlock> m_paramBlock;
  LightSetting m_lightInfo;
  KeyboardSystemSettings m_system;
  std::vector<KeyAssignmentRecord> m_keyList;
  std::vector<int32_t> m_modeCodes;
  // False after an image that did not fit (or could not be made): the keyboard's macro memory
  // does not hold the macros the key list numbers, so the key map gets default assignments.
  bool m_macrosOnKeyboard = true;
  std::atomic<bool> m_fullReload{false};

  // The renderer belongs to the lighting thread; key events (event threads) and the readers of
  // its frame take the lock too.
  LedFrame m_hookFrame;  // lighting thread: the renderer's frame for the overrides and player
  mutable std::mutex m_rendererMutex;
  KeyboardRenderer m_renderer;
  // Set where applied settings start the effect afresh even in the same mode (mode 19).
  std::atomic<bool> m_rendererRestart{false};
  // The custom colours of the current group, by logical key (mode 19 draws them).
  LedFrame m_customColours;
  std::array<std::atomic<int32_t>, 6> m_externalColour{};
  // Music: the bands from the main thread, the colours as two packed words, and the steps'
  // state (under the renderer's lock).
  MusicBandInput m_bandInput;
  std::array<std::atomic<uint32_t>, 2> m_musicWords{};
  KeyboardMusicState m_musicState;
  // Renderer lock held: one music step (the renderer's music hook).
  void StepMusicLocked(KeyboardRenderer::Frame& frame);
  // Lock held: the running setting, custom colours and external colour into the renderer.
  void SyncRendererLocked();
  // A shown preview is all that sees the renderer's own effect steps.
  bool PreviewStepsBatchedLocked() const;
  // Lock held: the renderer's frame into the colour list, by each logical key's LED.
  void PublishRendererFrameLocked();
  // One step of a whole-keyboard effect now, on the renderer (the base effect steps).
  void StepRendererNow(uint8_t mode);
  // The LED of a logical key (-1 for none); without the keyboard's tables, the key's own number.
  static int LedOfKey(const KeyboardKeyTables* tables, int key);
  int m_pendingWrites = 0;
  DuiLib::CControlUI* m_progressLabel = nullptr;
};

}  // namespace korvalen
