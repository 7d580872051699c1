#pragma once
// The mouse family's device object (wired type 2, receiver type 6): the mouse's tables read when
// it becomes ready (information record, button map, button positions), its onboard parameter
// block (lighting, report rate, resolution stages, screen size, correction preset), button map,
// macro memory, status record and notifications, and the mouse page's resolution stage and
// report rate controls.
//
// Threads: the public operations run on the UI thread unless said otherwise; they work on the
// profile and the state below and hand every transfer to the I/O worker (RunIo), so the window
// never waits on the mouse. OnSyncRequest and PollPowerState run on the I/O worker and give what
// they read back to the UI thread. Notifications arrive on the event threads, which only record,
// arm timers and post to the UI thread.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "device/MarovexUSBDevice.h"
#include "device/MouseButtonTable.h"
#include "device/MouseDpiScale.h"
#include "device/MouseParamBlock.h"
#include "device/panel/DeviceRecoilPanel.h"
#include "profile/MouseProfiledata.h"

namespace DuiLib {
class COptionUI;
class CSliderUI;
}  // namespace DuiLib

namespace korvalen {

// What the ready sequence read from the mouse: its information record and button map.
struct MouseTablesReading {
  DeviceInfoRecord info{};
  std::vector<uint8_t> keyMap;  // K × 3 bytes
};

struct MouseOnboardReading {
  uint8_t activeProfile = 0;
  MouseParamBlock block{};
};

class CMarovexMouseDevice : public CMarovexUSBDevice {
 public:
  CMarovexMouseDevice();
  ~CMarovexMouseDevice() override;

  // "MarovexMouseDevice".
  std::string GetClass() const override;
  void* GetInterface(std::string_view name) override;

  // Open, on the receiver, and the receiver reaches the product; false on the cable, where
  // the list entry never asks.
  bool IsWirelessLinkUp() override;

  // Binds through BindDeviceControls.
  void BindKeyButtons() override;

  // The key and LED buttons of the select panel inside "mouse_device_seting_layout", and the
  // recoil panel.
  virtual void BindDeviceControls();

  static constexpr uint8_t kBuiltinLightModes = kMouseBuiltinModes;
  static constexpr uint8_t kGlowMode = 6;
  static constexpr uint16_t kEventCodeGlow = 0x0403;  // the mouse asks for a glow

  // ---- Recoil data (MarovexMouseRecoil.cpp) ----
  // The four gun files of the user folder as one image to the mouse, on the I/O worker. 1 when
  // the write was handed over; a RecoilWriteResult below 0 when nothing was (device/RecoilImage.h).
  int WriteRecoilData();
  // The recoil panel of the page ("ShootControlItem"), or null.
  IDeviceRecoilPanel* RecoilPanel();

  // The LED whose colour the logo button shows (set while the panel is built); -1 = none.
  void SetMouseLedIndex(int led) { m_logoLed = led; }
  int GetMouseLedIndex() const { return m_logoLed; }

  // The primary screen's size as the main window measured it; it goes into every parameter
  // block whose caller passes no size.
  void SetScreenSize(int width, int height);

  CMouseProfiledata& Profile() { return m_profile; }

  // ---- Ready, sync, status ----
  // Reads the tables on the I/O worker, then loads and shows the profile and starts the
  // lighting thread. Writes nothing to the mouse.
  void OnDeviceReady() override;
  // I/O worker: reads the onboard state; on the UI thread takes it and shows the profile.
  void OnSyncRequest() override;
  // I/O worker: the status record to the power panel.
  void PollPowerState() override;
  bool LoadProfile() override;
  void ShowProfile() override;
  void DropMissingMacros() override;
  void ReloadProfile() override;
  int ShowKeyAssignments() override;
  void LoadLightingLists() override;
  void SetFunctionPage(int page) override;

  // ---- Writes (UI thread; the transfers run on the I/O worker) ----
  std::vector<int> CollectUsedMacros() override;
  // 1 when the map was handed to the I/O worker; 0 while the tables are unknown, the channel is
  // closed or the receiver cannot reach the mouse. The worker reads K again and writes nothing
  // when it changed or does not fit a block.
  int WriteKeyMap(int page, const std::vector<KeyAssignmentRecord>& keyList) override;
  int WriteCurrentKeyMap(int page) override;
  // 0 when written (or nothing to write), -1 when the image cannot be made, else the number of
  // events to remove plus one (nothing written).
  int WriteMacroData(const std::vector<int>& macroList) override;
  // Zero width and height take the size SetScreenSize gave; a zero flag is sent as 1.
  int WriteDeviceParams(int profile, int activeProfile, int flag, int width, int height) override;
  // Macros, then the button map; the profile is saved. WriteMacroData's result.
  int SaveToMouse();
  // "default_btn" after the user confirmed: factory settings, written to the mouse.
  bool RestoreDefaults();

  // ---- Buttons ----
  bool SetKeyAssignment(int button, const KeyAssignmentHalf& assignment) override;
  std::vector<KeyAssignmentRecord> KeyAssignments() override { return m_keyList; }
  // The assignment text of a code as the mouse page shows it; none where the page keeps the
  // previous text.
  std::optional<std::string> AssignmentText(const KeyAssignmentHalf& code) const;
  // Key buttons' tooltips and the button list "device_setkeyinfo_list".
  void ShowButtonList();

  // ---- Resolution stages and report rate (UI thread) ----
  void SetStageEnabled(int n, bool on);
  bool IsStageEnableSelected(int n) const;
  void ShowStageDpi(int n, int position);
  int GetStageSliderPosition(int n) const;
  // The position typed in "DPI_edit_" + n; none while the mouse's scale is unknown.
  std::optional<int> DpiTextToPosition(int n) const;
  uint32_t GetStageColour(int n) const;
  void SetStageColour(int n, uint32_t colour);
  void SetPollingRateOption(int n);

  // What the user's changes on the page do (also the session bus's entry points). Each stores
  // the change in the profile, saves it and writes the parameter block. False before the
  // profile is loaded or for a stage outside 0..4.
  bool ChangeStagePosition(int n, int position);
  // Counts per inch by the mouse's scale; false while the scale is unknown.
  bool ChangeStageCpi(int n, int cpi);
  bool ChangeStageEnabled(int n, bool on);
  // 0xRRGGBB (higher bits ignored).
  bool ChangeStageColour(int n, uint32_t rgb);
  bool SelectStage(int n);
  bool ChangeReportRate(int n);

  // Event thread.
  void OnDeviceNotification(uint16_t value);

  // ---- State (UI thread) ----
  const DeviceInfoRecord& DeviceInfo() const { return m_deviceInfo; }
  const std::optional<MouseDpiScale>& DpiScale() const { return m_dpiScale; }
  const std::optional<MouseButtonPositions>& ButtonPositions() const { return m_buttonPositions; }
  uint8_t ActiveOnboardProfile() const { return m_activeProfile; }
  const MouseParamBlock& ParamBlock() const { return m_paramBlock; }
  const LightSetting& WorkingLight() const { return m_lightInfo; }
  const MouseSystemSettings& WorkingSystem() const { return m_system; }
  const std::vector<KeyAssignmentRecord>& WorkingKeys() const { return m_keyList; }
  const std::vector<DpiStage>& WorkingStages() const { return m_dpiStages; }
  int ActiveStage() { return IsProfileLoaded() ? m_profile.GetStageActive() : 0; }
  const std::vector<int32_t>& ModeCodes() const { return m_modeCodes; }
  // Positions to counts per inch by the mouse's scale; none while it is unknown.
  std::optional<int> StageCpi(int position) const;

 protected:
  // A user light (mode 10 and above) plays its effect list.
  void LightingDefaultStep() override;
  // 0x0403 on the cable starts a glow on every LED while the glow mode runs; 0x10nn and 0x11nn
  // record the onboard profile and stage.
  void OnEventCode(uint16_t code) override;

 private:
  // Binds the recoil panel to the folders and shows gun 0, bullet 0.
  void BindRecoilPanel();
  // The UI half of the ready and sync sequences.
  void TakeTables(const std::optional<MouseTablesReading>& reading);
  void TakeOnboardState(const std::optional<MouseOnboardReading>& reading);
  // The button tables of the key map writer; none before the tables were read.
  std::optional<KeyboardKeyTables> KeyTablesNow() const;
  int MacroCount() const;
  std::string MacroFolder() const;
  // Hands a write to the I/O worker; logs when it did not reach the mouse.
  void RunWrite(const char* what, std::function<bool()> io);
  void StoreStages();
  void ApplyScaleToControls();
  DuiLib::COptionUI* Option(const std::string& name) const;
  DuiLib::CSliderUI* Slider(int n) const;

  int m_logoLed = -1;
  int m_screenWidth = 0;
  int m_screenHeight = 0;

  CMouseProfiledata m_profile;

  DeviceInfoRecord m_deviceInfo{};
  std::optional<MouseDpiScale> m_dpiScale;
  std::vector<uint8_t> m_readKeyMap;
  std::optional<MouseButtonPositions> m_buttonPositions;
  uint8_t m_activeProfile = 0;
  MouseParamBlock m_paramBlock{};
  LightSetting m_lightInfo;
  std::vector<KeyAssignmentRecord> m_keyList;
  std::vector<DpiStage> m_dpiStages;
  MouseSystemSettings m_system;
  std::vector<int32_t> m_modeCodes;
  std::vector<std::string> m_macroNames;
};

}  // namespace korvalen
