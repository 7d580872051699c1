/*
 * Drives the mouse pad's single light setting through a host copy of its parameter block.
 * ShowKeyAssignments and SetLightParams edit that copy and pass it to TakePadState, which also
 * hands mode and speed to the lighting thread and restarts the effect when the mode changes.
 * WriteDeviceParams encodes the copy and sends it on the I/O worker, while ReadOnboardState reads
 * the pad's block and decodes it back on the UI thread. The mode code table comes from the
 * lighting lists, capped at nine entries.
 */
#include "device/MarovexMousePadDevice.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "common/DebugLog.h"
#include "device/StatusRecord.h"
#include "profile/LightingLists.h"
#include "uilib/core/UIString.h"
#include "uilib/core/UIWindow.h"

namespace korvalen {

namespace {

constexpr size_t kModeByte = 1;
constexpr size_t kBrightnessByte = 2;
constexpr size_t kSpeedByte = 3;
constexpr size_t kMultiColourByte = 5;
constexpr size_t kRedByte = 6;

// Codes 0 to 8, each mode sent as its own number. This table is used until the lighting lists
// supply codes, and whenever they supply none.
std::vector<int32_t> IdentityPadCodes() {
  std::vector<int32_t> codes;
  for (int mode = 0; mode < CMarovexMousePadDevice::kBuiltinLightModes; ++mode)
    codes.push_back(mode);
  return codes;
}

}  // namespace

CMarovexMousePadDevice::CMarovexMousePadDevice() {
  SetProfileDocument(&m_profile);
  m_lightingExitLog = "MS灯光线程设定退出";
  m_syncExitLog = "MS设备同步线程设定退出";
  SetTicksPerPass(true);
  m_syncTimerDelayMs = 500;
  m_lightingModes = PadLightingModes();
  m_peripheralModes = PadPeripheralModes();
  m_peripheralLayout = PadPeripheralLayout();
  m_modeCodes = IdentityPadCodes();
  // Modes 0..8 are built in; user light k is mode 9 + k.
  m_profile.SetBuiltinModeCount(kBuiltinLightModes);
}

void CMarovexMousePadDevice::LightingDefaultStep() {
  RunEffectListStep(LastPassTime(), GetLedFrame());
}

CMarovexMousePadDevice::~CMarovexMousePadDevice() {
  // The threads stop while m_profile, whose address the base was given, still exists.
  StopWorkerThreads();
}

std::string CMarovexMousePadDevice::GetClass() const {
  return "MarovexMousePadDevice";
}

void* CMarovexMousePadDevice::GetInterface(std::string_view name) {
  if (DuiLib::EqualsNoCase(name, "MarovexMousePadDevice"))
    return static_cast<CMarovexMousePadDevice*>(this);
  return CMarovexUSBDevice::GetInterface(name);
}

void CMarovexMousePadDevice::BindKeyButtons() {
  BindDeviceControls();
}

// The key and LED buttons of the select panel "mousepad_device_key_light".
void CMarovexMousePadDevice::BindDeviceControls() {
  BindPageControls("mousepad_device_key_light");
}

// ---- Pad state ----

CMarovexMousePadDevice::PadState CMarovexMousePadDevice::EncodePadState(
    const PadState& state, const std::vector<int32_t>& codes) {
  PadState block = state;
  // Only the built-in modes have a code; a user light (or anything else without one) is sent
  // as mode 0's code instead of reading past the table.
  size_t mode = state[kModeByte];
  // With codes {0, 3, 5}, mode 5 and user light 9 both go out as code 0; an empty table sends 0.
  if (mode >= kBuiltinLightModes || mode >= codes.size()) mode = 0;
  block[kModeByte] = codes.empty() ? 0 : static_cast<uint8_t>(codes[mode]);
  // Speed 1 is sent as 4 − 1 = 3.
  block[kSpeedByte] = static_cast<uint8_t>(kTopSpeed - state[kSpeedByte]);
  return block;
}

CMarovexMousePadDevice::PadState CMarovexMousePadDevice::DecodePadBlock(
    const uint8_t* block, uint8_t active, const std::vector<int32_t>& codes) {
  PadState state{};
  // The block must hold at least 21 bytes; ReadOnboardState passes the 30 it read.
  std::copy_n(block, kPadStateLength, state.begin());
  state[0] = active;
  const auto found = std::find(codes.begin(), codes.end(), static_cast<int32_t>(block[kModeByte]));
  // With codes {0, 3, 5}, code 5 becomes mode index 2; the first match wins.
  if (found != codes.end()) state[kModeByte] = static_cast<uint8_t>(found - codes.begin());
  // Byte 3 = 3 decodes back to speed 1, undoing EncodePadState for speeds 0 to 4.
  state[kSpeedByte] = static_cast<uint8_t>(kTopSpeed - block[kSpeedByte]);
  return state;
}

void CMarovexMousePadDevice::TakePadState(const PadState& state) {
  m_padState = state;
  // exchange returns the previous mode, so the change check and the store are one atomic step
  // against the lighting thread.
  const uint8_t before = m_threadMode.exchange(state[kModeByte]);
  m_threadSpeed.store(state[kSpeedByte]);
  // A speed or colour change with the same mode keeps the running phase.
  if (before != state[kModeByte]) {
    // A new mode starts its effect afresh.
    ClearKeyStates();
    GetLedStates().Clear();
    SetPhase(0);
    SetColourIndex(0);
  }
  // The thread is woken even without a mode change, so it picks up a new speed.
  WakeLightingThread();
}

void CMarovexMousePadDevice::ReadOnboardState() {
  // Lighting is resumed before anything else, even when the channel is closed or a read fails.
  m_commandChannel.SetLightingSuspended(false);
  if (!m_commandChannel.IsOpen()) return;
  uint8_t active = 0;
  // The byte at address 0 holds the active onboard profile.
  if (m_commandChannel.ReadParams(&active, 1, 0) != kChannelOk) return;
  std::array<uint8_t, kPadReadLength> block{};
  // Active profile 2 reads 30 bytes starting at 58.
  const auto base = static_cast<uint16_t>(kPadReadStride * active);
  if (m_commandChannel.ReadParams(block.data(), block.size(), base) != kChannelOk) return;
  // Decoding and taking the state run on the UI thread, where m_padState belongs; block and active
  // travel by value.
  RunOnUi(
      [this, block, active] { TakePadState(DecodePadBlock(block.data(), active, m_modeCodes)); });
}

void CMarovexMousePadDevice::OnSyncRequest() {
  ReadOnboardState();
}

int CMarovexMousePadDevice::WriteDeviceParams(int profile, int, int, int, int) {
  const PadState block = EncodePadState(m_padState, m_modeCodes);
  // A negative profile writes at address 0; profile 1 writes at 64.
  const auto base = static_cast<uint16_t>(kPadWriteStride * std::max(profile, 0));
  RunIo([this, block, base] {
    // A closed channel refuses the write; the answer stays 1 either way.
    if (m_commandChannel.IsOpen()) m_commandChannel.BeginConfig();
    const int result = m_commandChannel.WriteParams(block.data(), block.size(), base);
    m_commandChannel.EndConfig();
    if (result != kChannelOk) DebugLog("mouse pad: state not written (%d)", result);
  });
  return 1;
}

// ---- Ready, profile, lighting ----

void CMarovexMousePadDevice::OnDeviceReady() {
  // The shared optional carries the record from the I/O callback to the UI callback. It stays
  // empty when the channel is closed or the read fails, and m_deviceInfo then keeps its value.
  auto info = std::make_shared<std::optional<DeviceInfoRecord>>();
  RunIo(
      [this, info] {
        if (!m_commandChannel.IsOpen()) return;
        DeviceInfoRecord record{};
        m_commandChannel.BeginConfig();
        if (m_commandChannel.ReadDeviceInfo(record) == kChannelOk) *info = record;
        m_commandChannel.EndConfig();
      },
      [this, info] {
        if (*info) m_deviceInfo = **info;
        LoadProfile();
        ShowProfile();
        StartLightingThread();
      });
}

void CMarovexMousePadDevice::PollPowerState() {
  if (IsPollingPaused()) return;
  const std::optional<StatusRecord> record = ReadStatusRecord(m_commandChannel);
  if (!record) return;
  ShowPowerStateOnUi(*record);
  // Byte 4 of the status record is posted to the main window, and only if one exists when the UI
  // callback runs.
  RunOnUi([this, byte4 = (*record)[4]] {
    if (GetMainWindow()) DuiLib::PostMessage(GetMainWindow(), kMsgStatusRecordByte, byte4, 0);
  });
}

int CMarovexMousePadDevice::ShowKeyAssignments() {
  const LightSetting light = m_profile.GetLightInfo();
  TakeLightSetting(light);
  // Starting from the current state keeps bytes 0, 4 and 9 to 20 as they were.
  PadState state = m_padState;
  // The direction stays what the pad last reported.
  state[kModeByte] = light.mode;
  state[kBrightnessByte] = light.brightness;
  state[kSpeedByte] = light.speed;
  state[kMultiColourByte] = light.multiColor;
  state[kRedByte] = light.red;
  state[kRedByte + 1] = light.green;
  state[kRedByte + 2] = light.blue;
  TakePadState(state);
  TakeLightingLists();
  return 1;
}

void CMarovexMousePadDevice::SetLightParams(uint32_t w0, uint32_t w1, uint32_t w2, uint32_t w3) {
  // The base runs first, so CurrentLightParams already returns the new mode and speed.
  CMarovexUSBDevice::SetLightParams(w0, w1, w2, w3);
  const LightParams params = CurrentLightParams();
  PadState state = m_padState;
  state[kModeByte] = params.mode;
  state[kSpeedByte] = params.speed;
  TakePadState(state);
}

void CMarovexMousePadDevice::ShowProfile() {
  LoadLightingLists();
  if (IDeviceLightingPanel* panel = GetLightingPanel()) panel->FollowLightSetting(GetLightParams());
}

void CMarovexMousePadDevice::ReloadProfile() {
  if (!IsProfileLoaded()) return;
  // The default profile replaces the loaded document; it is then shown, saved and shown on the
  // page.
  m_profile.LoadDocument(DefaultProfilePath());
  ShowKeyAssignments();
  SaveProfile();
  ShowProfile();
}

void CMarovexMousePadDevice::LoadLightingLists() {
  const LightingLists lists =
      ReadLightingLists(DefaultDataFolder() + "default_light.json",
                        UserDataFolder() + GetLightingFileStem() + ".config", GetKindIndex());
  std::vector<int32_t> codes = lists.ModeCodes();
  // Codes past the nine built-in modes are dropped, and an empty list falls back to the identity
  // table.
  if (codes.size() > kBuiltinLightModes) codes.resize(kBuiltinLightModes);
  m_modeCodes = codes.empty() ? IdentityPadCodes() : std::move(codes);
}

}  // namespace korvalen
