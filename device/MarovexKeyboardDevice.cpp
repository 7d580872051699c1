/*
 * Handles the keyboard device: the renderer's hooks, onboard state, profile display, notifications
 * and the progress line for long writes. The constructor routes the renderer's music, override and
 * effect-list hooks through the base class's lighting code. On ready and on each sync request, the
 * key tables and onboard parameter block are read off the UI thread and applied on it. Then come
 * the profile, the onboard values over it, and the display. m_tables and m_modeCodes are shared
 * across threads under m_tablesMutex. A counter of pending writes, together with a delayed
 * one-shot timer, shows the progress line only for writes that take longer than the delay.
 */
#include "device/MarovexKeyboardDevice.h"

#include <algorithm>
#include <span>
#include <utility>

#include "common/DebugLog.h"
#include "common/JsonDocumentFile.h"
#include "device/panel/DeviceKeyLight.h"
#include "device/panel/DeviceListEntry.h"
#include "device/panel/DeviceProfilePanel.h"
#include "keys/AssignmentText.h"
#include "keys/KeyTooltip.h"
#include "macro/MacroList.h"
#include "uilib/controls/UILabel.h"
#include "uilib/core/UIContainer.h"
#include "uilib/core/UIResourceManager.h"
#include "uilib/core/UIString.h"
#include "uilib/core/UIWindow.h"

namespace korvalen {

namespace {

// Upper bound, 1 MiB, on the bytes read from default_light.json.
constexpr size_t kMaxLightListBytes = 1 << 20;
// The keyboard's modes are the first list in DefaultLightName.
constexpr size_t kKindIndexKeyboard = 0;

}  // namespace

CMarovexKeyboardDevice::CMarovexKeyboardDevice() {
  SetProfileDocument(&m_profile);
  // The live frame in modes 29 and 30 carries the custom colours too.
  m_customColours.SetChangeObserver([this] { IoWorker().MarkFrameChanged(); });
  m_lightingExitLog = "KB灯光线程设定退出";
  m_syncExitLog = "MS 设备同步线程设定退出";
  m_syncTimerDelayMs = 50;
  m_dualEventRecords = true;
  m_syncStopWaitMs = 500;
  m_lightingModes = KeyboardLightingModes();
  // Each mode is its own code until LoadLightingLists reads the default list.
  m_modeCodes = IdentityModeCodes();
  m_customColours.Resize(kFrameLedLimit);
  // The overrides and the user light draw at the keyboard's own LED numbers: on the renderer's
  // frame, through a frame of the base's kind that only the lighting thread touches.
  m_hookFrame.Resize(kFrameLedLimit);
  // Copies up to the smaller of the two sizes into a fixed-size step, runs the music step on it
  // and copies the same count back; LEDs past that count are left untouched.
  m_renderer.SetMusicStep([this](std::span<uint32_t> frame, uint32_t) {
    KeyboardRenderer::Frame step{};
    std::copy_n(frame.begin(), std::min(frame.size(), step.size()), step.begin());
    StepMusicLocked(step);
    std::copy_n(step.begin(), std::min(frame.size(), step.size()), frame.begin());
  });
  // Adapts a base-class lighting routine that takes an LedFrame to the renderer's span form. It
  // copies min(span size, hook frame count) entries in, runs the routine, and copies them back.
  auto through = [this](void (CMarovexUSBDevice::*run)(uint32_t, LedFrame&)) {
    return [this, run](std::span<uint32_t> frame, uint32_t nowMs) {
      const int n = std::min<int>(static_cast<int>(frame.size()), m_hookFrame.Count());
      for (int i = 0; i < n; ++i) m_hookFrame.Set(i, frame[static_cast<size_t>(i)]);
      (this->*run)(nowMs, m_hookFrame);
      for (int i = 0; i < n; ++i) frame[static_cast<size_t>(i)] = m_hookFrame.Get(i);
    };
  };
  m_renderer.SetOverrideLayer([this, draw = through(&CMarovexUSBDevice::RunOverrideLayer)](
                                  std::span<uint32_t> frame, uint32_t nowMs) {
    // The frame passes through unchanged when there are no light overrides.
    if (HasLightOverrides()) draw(frame, nowMs);
  });
  m_renderer.SetEffectListPlayer(through(&CMarovexUSBDevice::RunEffectListStep));
}

CMarovexKeyboardDevice::~CMarovexKeyboardDevice() {
  StopWorkerThreads();
  // The progress timer is killed only when a label was bound and the manager still exists.
  if (m_progressLabel && GetManager()) GetManager()->KillTimer(this, kProgressTimerId);
}

std::string CMarovexKeyboardDevice::GetClass() const {
  return "MarovexKeyboardDevice";
}

void* CMarovexKeyboardDevice::GetInterface(std::string_view name) {
  if (DuiLib::EqualsNoCase(name, "MarovexKeyboardDevice"))
    return static_cast<CMarovexKeyboardDevice*>(this);
  return CMarovexUSBDevice::GetInterface(name);
}

bool CMarovexKeyboardDevice::IsWirelessLinkUp() {
  // Reports the receiver's link state.
  return ReceiverLinkUp();
}

void CMarovexKeyboardDevice::BindKeyButtons() {
  BindDeviceControls();
}

void CMarovexKeyboardDevice::BindDeviceControls() {
  BindPageControls("keyboard_device_key_light");
  // The line that tells the user a long write to the keyboard is still going on.
  m_progressLabel = FindSubControl("keyboard_write_progress");
  auto* page = dynamic_cast<DuiLib::CContainerUI*>(FindSubControl("keyboard_device_page"));
  // A label is created only when the page lacks one and the page container exists. If Add refuses
  // it, it is deleted here and m_progressLabel stays null, so progress is never shown.
  if (!m_progressLabel && page) {
    auto* label = new DuiLib::CLabelUI;
    label->SetName("keyboard_write_progress");
    label->SetResourceText(true);
    label->SetText("keyboard_write_progress_text");
    label->SetFixedHeight(20);
    label->SetVisible(false);
    if (page->Add(label))
      m_progressLabel = label;
    else
      delete label;
  }
}

std::shared_ptr<const KeyboardKeyTables> CMarovexKeyboardDevice::KeyTables() const {
  // Callers get their own shared pointer, so tables they hold stay alive even if TakeTables
  // replaces m_tables.
  std::lock_guard lock(m_tablesMutex);
  return m_tables;
}

// ---- Ready and sync ----

void CMarovexKeyboardDevice::OnDeviceReady() {
  struct Reading {
    std::optional<KeyboardTablesReading> tables;
    OnboardSnapshot onboard;
  };
  // The I/O task fills this and the UI task reads it, so both lambdas share it.
  auto reading = std::make_shared<Reading>();
  // Read on the calling thread before the I/O task runs, and used when the block's mode byte gives
  // no mode.
  const uint8_t mode = CurrentLightParams().mode;
  RunIo(
      [this, reading, mode] {
        reading->tables = ReadKeyboardTables(m_commandChannel);
        // With no tables read, the key count is 0.
        const int k = reading->tables ? reading->tables->tables.keyCount : 0;
        reading->onboard = ReadOnboardSnapshot(mode, k);
      },
      [this, reading] {
        // The onboard state is applied after LoadProfile so it replaces the profile's lighting and
        // system values; the lighting thread starts last.
        TakeTables(reading->tables);
        LoadProfile();
        TakeOnboardState(reading->onboard.onboard, reading->onboard.groupPage);
        ShowProfile();
        {
          // The renderer's tick count starts with the thread.
          std::lock_guard lock(m_rendererMutex);
          m_renderer.StartTicks(NowTicks());
        }
        StartLightingThread();
      });
}

CMarovexKeyboardDevice::OnboardSnapshot CMarovexKeyboardDevice::ReadOnboardSnapshot(
    uint8_t currentMode, int keyCount) {
  OnboardSnapshot snapshot;
  // Lighting on the channel is resumed before the read.
  m_commandChannel.SetLightingSuspended(false);
  snapshot.onboard = ReadKeyboardOnboard(m_commandChannel);
  if (!snapshot.onboard) return snapshot;
  const KeyboardParamBlock& block = snapshot.onboard->block;
  std::vector<int32_t> codes;
  {
    std::lock_guard lock(m_tablesMutex);
    // Copied under the lock because LoadLightingLists replaces the list on the UI thread.
    codes = m_modeCodes;
  }
  const uint8_t mode = KeyboardModeOfCode(block[1], codes).value_or(currentMode);
  // The colour group page is read only in the custom-colours mode, for the group named in byte 26.
  if (mode == kKeyboardModeCustomColours)
    snapshot.groupPage = ReadKeyboardColourGroup(m_commandChannel, block[26], keyCount);
  return snapshot;
}

void CMarovexKeyboardDevice::TakeTables(const std::optional<KeyboardTablesReading>& reading) {
  std::shared_ptr<const KeyboardKeyTables> tables;
  if (reading) {
    // Tables that were read replace both the device info and the shared tables; a failed read
    // clears both.
    m_deviceInfo = reading->info;
    tables = std::make_shared<const KeyboardKeyTables>(reading->tables);
  } else {
    // Maps of another connection could address the wrong keys.
    m_deviceInfo = {};
    DebugLog("keyboard: tables not read; no key map or colour group will be written");
  }
  std::lock_guard lock(m_tablesMutex);
  m_tables = std::move(tables);
}

void CMarovexKeyboardDevice::TakeOnboardState(
    const std::optional<KeyboardOnboardReading>& reading,
    const std::optional<std::vector<uint8_t>>& groupPage) {
  if (!reading) {
    DebugLog("keyboard: onboard state not read; the profile stays as it is");
    return;
  }
  m_activeProfile = reading->activeProfile;
  m_paramBlock = reading->block;
  (*m_paramBlock)[16] = 0;
  const uint8_t before = m_lightInfo.mode;
  ApplyKeyboardParams(*m_paramBlock, m_modeCodes, m_lightInfo, m_system);
  // A mode change, or any block in the custom-colours mode, clears key states, phase and colour
  // index and makes the renderer restart.
  if (m_lightInfo.mode != before || m_lightInfo.mode == kKeyboardModeCustomColours) {
    ClearKeyStates();
    SetPhase(0);
    SetColourIndex(0);
    m_rendererRestart.store(true);
  }
  TakeLightSetting(m_lightInfo);
  if (m_lightInfo.mode == kKeyboardModeCustomColours && groupPage)
    TakeCustomColours(m_lightInfo.customGroup, *groupPage);
  // The onboard values are shown, but they are written to the profile only when one is loaded.
  if (!IsProfileLoaded()) return;
  m_profile.SetSystemSettings(m_system);
  m_profile.SetLightInfo(m_lightInfo);
  SaveProfile();
}

void CMarovexKeyboardDevice::OnSyncRequest() {
  // exchange clears the flag, so each request performs at most one full reload.
  const bool fullReload = m_fullReload.exchange(false);
  auto tables = KeyTables();
  auto snapshot = std::make_shared<OnboardSnapshot>(
      ReadOnboardSnapshot(CurrentLightParams().mode, tables ? tables->keyCount : 0));
  RunOnUi([this, fullReload, snapshot] {
    if (fullReload) {
      if (IDeviceProfilePanel* panel = GetProfilePanel()) {
        // The panel's current profile id is taken only when it is not empty.
        panel->InitProfiles();
        if (!panel->GetCurrentProfileId().empty())
          SetCurrentProfileId(panel->GetCurrentProfileId());
      }
      LoadProfile();
    }
    TakeOnboardState(snapshot->onboard, snapshot->groupPage);
    ShowProfile();
  });
}

void CMarovexKeyboardDevice::PollPowerState() {
  if (IsPollingPaused() || !m_commandChannel.IsOpen()) return;
  // Nothing is read while the wireless link query fails.
  if (!m_commandChannel.QueryWirelessLink()) return;
  std::array<uint8_t, 6> record{};
  const int result = m_commandChannel.ReadShort(record.data(), record.size(), 0);
  if (result != kChannelOk) {
    DebugLog("keyboard: status record not read (%d)", result);
    return;
  }
  // Byte 3 is overwritten with 1 for wireless or 0 for wired before the record is shown.
  record[3] = m_commandChannel.IsWireless() ? 1 : 0;
  ShowPowerStateOnUi(record);
  RunOnUi([this, byte4 = record[4]] {
    if (GetMainWindow()) DuiLib::PostMessage(GetMainWindow(), kMsgStatusByte, byte4, 0);
  });
}

// ---- Profile ----

bool CMarovexKeyboardDevice::LoadProfile() {
  if (!CMarovexUSBDevice::LoadProfile()) return false;
  // Only the key list and system settings come from the profile here; the light setting is taken
  // in ShowKeyAssignments.
  m_keyList = m_profile.GetKeyList();
  m_system = m_profile.GetSystemSettings();
  return true;
}

int CMarovexKeyboardDevice::ShowKeyAssignments() {
  // The profile's light setting replaces the one held, along with its custom colours and lighting
  // lists. The return value is always 1.
  m_lightInfo = m_profile.GetLightInfo();
  // Settings applied in the per-key mode start it afresh even when the mode stays.
  if (m_lightInfo.mode == kKeyboardModeCustomColours) m_rendererRestart.store(true);
  TakeLightSetting(m_lightInfo);
  ApplyCustomColours();
  TakeLightingLists();
  return 1;
}

void CMarovexKeyboardDevice::ReloadProfile() {
  if (!IsProfileLoaded()) return;
  // The document is reloaded from the default path and saved back after the key assignments are
  // applied.
  m_profile.LoadDocument(DefaultProfilePath());
  m_keyList = m_profile.GetKeyList();
  m_system = m_profile.GetSystemSettings();
  ShowKeyAssignments();
  SaveProfile();
  ShowProfile();
}

void CMarovexKeyboardDevice::RefreshKeyCaptions() {
  std::vector<std::string> names;
  // Macro names are read from the macro folder on each refresh, so renamed macros show up in the
  // captions.
  for (const MacroListEntry& entry : LoadMacroList(MacroFolder())) names.push_back(entry.name);
  AssignmentTextContext context;
  context.translate = [](std::string_view id) {
    return DuiLib::CResourceManager::GetInstance()->GetText(std::string(id));
  };
  context.macroNames = names;
  for (size_t key = 0; key < m_keyList.size(); ++key) {
    // Keys with no button on the page are skipped.
    IDeviceKeyLight* button = GetKeyButton(static_cast<int>(key));
    if (!button) continue;
    const KeyAssignmentHalf& half = m_keyList[key].assignment;
    // A code that names nothing leaves the caption as it was.
    const std::optional<std::string> text =
        DescribeAssignment({half.type, half.param1, half.param2}, context);
    if (!text) continue;
    const KeyTooltip tip = MakeKeyTooltip(static_cast<int>(key), *text, context.translate);
    button->SetKeyCaption(tip.text, tip.isDefault);
  }
}

void CMarovexKeyboardDevice::LoadLightingLists() {
  // The device code of each mode comes from the default lighting list when it is there.
  std::vector<int32_t> codes;
  const JsonDocument file =
      ReadJsonDocument(DefaultDataFolder() + "default_light.json", kMaxLightListBytes);
  if (file.state == JsonFileState::Valid) {
    const Json::Value& kinds = file.document["DefaultLightName"];
    const Json::Value& modes = kinds.isArray() && kinds.size() > kKindIndexKeyboard
                                   ? kinds[Json::ArrayIndex(0)]
                                   : Json::Value::nullSingleton();
    if (modes.isArray()) {
      for (const Json::Value& mode : modes) {
        const Json::Value& value = mode.isObject() ? mode["value"] : Json::Value::nullSingleton();
        codes.push_back(value.isInt() ? value.asInt() : static_cast<int32_t>(codes.size()));
      }
    }
  }
  // A missing, invalid or empty list falls back to identity codes.
  if (codes.empty()) codes = IdentityModeCodes();
  std::lock_guard lock(m_tablesMutex);
  m_modeCodes = std::move(codes);
}

void CMarovexKeyboardDevice::ShowProfile() {
  // The mode codes are re-read on every show, so a changed default list takes effect without
  // reconnecting.
  LoadLightingLists();
  SetWinLockOption(m_system.winFlag != 0);
  SetWFlagOption(m_system.wFlag != 0);
  Set6KeyOption(m_system.key6Flag != 0);
  SetRepeatRate(m_system.repeat);
  SetRepeatDelayOption(m_system.repeatDelay);
  ClearRepeatTest();
  SetRepeatTestTip();
  SetPollingRateOption(m_system.pollingRate);
  RefreshKeyCaptions();
}

// ---- Notifications ----

void CMarovexKeyboardDevice::OnEventCode(uint16_t code) {
  // A full reload is deferred to the sync timer; the code still goes on to OnDeviceNotification.
  if (code == kEventFullReload) {
    m_fullReload.store(true);
    ArmListEntryTimer(kTimerSyncRequest, m_syncTimerDelayMs);
  }
  OnDeviceNotification(code);
}

void CMarovexKeyboardDevice::OnDeviceNotification(uint16_t value) {
  // The high byte selects the event and the low byte is its argument.
  const uint8_t high = static_cast<uint8_t>(value >> 8);
  const uint8_t low = static_cast<uint8_t>(value & 0xFF);
  switch (high) {
    case 0x05:
      // Key event 0x05 passes 1 and 0x06 passes 2.
      OnDeviceKeyEvent(low, 1);
      break;
    case 0x06:
      OnDeviceKeyEvent(low, 2);
      break;
    case 0x10:
    case 0x11:
      if (!m_commandChannel.IsOpen()) break;
      RunOnUi([this, high, low] {
        // 0x1123 gives active profile 3 and, for 0x11 with a block held, byte 17 = 2.
        m_activeProfile = low & 0x0F;
        if (high == 0x11 && m_paramBlock) (*m_paramBlock)[17] = (low >> 4) & 0x0F;
        ShowProfile();
      });
      break;
    default:
      break;
  }
}

// ---- Progress of long writes ----

void CMarovexKeyboardDevice::RunWrite(const char* what, std::function<bool()> io) {
  // Start and finish always go to the UI thread in pairs around the write. A failed write is only
  // logged.
  RunIo([this, what, io = std::move(io)] {
    RunOnUi([this] { WriteStarted(); });
    if (!io()) DebugLog("keyboard: %s did not reach the keyboard", what);
    RunOnUi([this] { WriteFinished(); });
  });
}

void CMarovexKeyboardDevice::WriteStarted() {
  // Only the first pending write arms the timer, so the label appears after kProgressDelayMs only
  // if writes are still running then.
  if (++m_pendingWrites == 1 && GetManager())
    GetManager()->SetTimer(this, kProgressTimerId, kProgressDelayMs);
}

void CMarovexKeyboardDevice::WriteFinished() {
  // The counter never goes below zero; the last write to finish kills the timer and hides the
  // label.
  if (m_pendingWrites > 0) --m_pendingWrites;
  if (m_pendingWrites > 0) return;
  if (GetManager()) GetManager()->KillTimer(this, kProgressTimerId);
  ShowProgress(false);
}

void CMarovexKeyboardDevice::ShowProgress(bool shown) {
  if (m_progressLabel && m_progressLabel->IsVisible() != shown) m_progressLabel->SetVisible(shown);
}

bool CMarovexKeyboardDevice::IsProgressShown() const {
  return m_progressLabel && m_progressLabel->IsVisible();
}

void CMarovexKeyboardDevice::DoEvent(DuiLib::TEventUI& event) {
  if (event.Type == DuiLib::UIEVENT_TIMER && event.wParam == kProgressTimerId) {
    // Killing the timer makes it fire once; the label shows only if writes are still pending at
    // that moment.
    if (GetManager()) GetManager()->KillTimer(this, kProgressTimerId);
    ShowProgress(m_pendingWrites > 0);
    return;
  }
  CMarovexUSBDevice::DoEvent(event);
}

}  // namespace korvalen
