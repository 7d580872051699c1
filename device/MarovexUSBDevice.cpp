#include "device/MarovexUSBDevice.h"

#include <algorithm>
#include <charconv>
#include <thread>
#include <utility>

#include "common/DataFolders.h"
#include "common/DebugLog.h"
#include "device/LightRecord.h"
#include "device/panel/DeviceKeyLight.h"
#include "device/panel/DeviceListEntry.h"
#include "device/panel/DevicePowerPanel.h"
#include "hid/HidDevice.h"
#include "profile/BasicProfiledata.h"
#include "uilib/controls/UITabLayout.h"
#include "uilib/core/UIHost.h"
#include "uilib/core/UIString.h"

namespace korvalen {

namespace {

constexpr std::array<uint8_t, 128> MakeBreathingCurve() {
  constexpr std::array<uint8_t, 64> rising = {
      0,   1,   2,   3,   4,   5,   6,   7,   8,   9,   10,  12,  14,  16,  18,  20,
      22,  24,  27,  30,  33,  36,  39,  42,  45,  49,  53,  57,  61,  65,  69,  73,
      77,  81,  85,  89,  94,  99,  104, 109, 114, 119, 124, 129, 134, 140, 146, 152,
      158, 164, 170, 176, 182, 188, 194, 200, 206, 213, 220, 227, 234, 241, 248, 255};
  std::array<uint8_t, 128> curve{};
  for (size_t i = 0; i < 64; ++i) {
    curve[i] = rising[i];
    curve[127 - i] = rising[i];
  }
  return curve;
}

constexpr std::array<LightTables::Rgb, 256> MakeColourWheel() {
  constexpr std::array<uint8_t, 32> up = {1,   3,   5,   7,   10,  14,  18,  22,  26,  32,  38,
                                          44,  50,  57,  65,  73,  81,  89,  99,  109, 119, 129,
                                          140, 152, 164, 176, 188, 200, 213, 227, 241, 255};
  constexpr std::array<uint8_t, 32> down = {248, 234, 220, 206, 194, 182, 170, 158, 146, 134, 124,
                                            114, 104, 94,  85,  77,  69,  61,  53,  47,  41,  35,
                                            29,  24,  20,  16,  12,  8,   6,   4,   2,   0};
  std::array<LightTables::Rgb, 256> wheel{};
  for (size_t k = 0; k < 32; ++k) {
    wheel[k] = {255, up[k], 0};
    wheel[32 + k] = {down[k], 255, 0};
    wheel[64 + k] = {0, 255, up[k]};
    wheel[96 + k] = {0, down[k], 255};
    wheel[128 + k] = {up[k], 0, 255};
    wheel[160 + k] = {255, 0, down[k]};
  }
  for (size_t i = 192; i < 256; ++i) wheel[i] = wheel[i - 192];
  return wheel;
}

uint32_t SteadyTicks() {
  return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
}

// "key_12" → {"key_", 12}. The prefix keeps the underscore; the rest must start with a decimal
// number. False when there is no underscore or no number.
bool SplitIndexedName(std::string_view text, std::string_view* prefix, unsigned* number) {
  const size_t at = text.rfind('_');
  if (at == std::string_view::npos) return false;
  *prefix = text.substr(0, at + 1);
  const std::string_view rest = text.substr(at + 1);
  const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), *number);
  return error == std::errc() && end != rest.data();
}

uint32_t EntryOf(const LightTables::Rgb& colour, uint8_t alpha) {
  return PackLedColour(colour[0], colour[1], colour[2], alpha);
}

}  // namespace

const std::array<uint8_t, 128> LightTables::kBreathingCurve = MakeBreathingCurve();
const std::array<LightTables::Rgb, 256> LightTables::kColourWheel = MakeColourWheel();

// What a synchronisation thread decodes with: its own copy of the interface's report layout, so
// closing the path on the UI thread never pulls the tables from under a decode.
struct CMarovexUSBDevice::EventDecoder {
  HidPreparsedData preparsed;
  std::vector<HidReportData> table;
  std::vector<uint8_t> buffer;
};

CMarovexUSBDevice::CMarovexUSBDevice()
    // A pause on the I/O worker ends at once when the worker stops.
    : m_tickSource(SteadyTicks), m_sleep([this](int ms) { m_io.Pause(ms); }) {}

CMarovexUSBDevice::~CMarovexUSBDevice() {
  StopWorkerThreads();
  m_listEntry->store(nullptr);  // timer requests still queued find nothing to arm
  m_connection->store(0);       // nor do UI tasks still queued for this device
}

std::string CMarovexUSBDevice::GetClass() const {
  return "MarovexUSBDevice";
}

void* CMarovexUSBDevice::GetInterface(std::string_view name) {
  if (DuiLib::EqualsNoCase(name, "MarovexUSBDevice")) return static_cast<CMarovexUSBDevice*>(this);
  if (DuiLib::EqualsNoCase(name, kDevicePageInterface)) return static_cast<IDevicePage*>(this);
  return CHorizontalLayoutUI::GetInterface(name);
}

void CMarovexUSBDevice::Notify(DuiLib::TNotifyUI& msg) {
  if (!msg.pSender || msg.pSender->GetName().empty()) return;
  bool own = false;
  for (DuiLib::CControlUI* c = msg.pSender->GetParent(); c && !own; c = c->GetParent())
    own = c == this;
  if (!own || FindSubControl(msg.pSender->GetName()) == nullptr) return;
  DebugLog("测试成功   、n");
  NotifyPump(msg);
}

// ---- Set-up ----

void CMarovexUSBDevice::AttachPaintManager(DuiLib::CPaintManagerUI* manager) {
  m_attachedManager = manager;
}

void CMarovexUSBDevice::SetKeyCount(int count) {
  count = std::max(count, 0);
  if (count == m_keyCount) return;
  m_keyCount = count;
  m_keyButtons.resize(static_cast<size_t>(count), nullptr);
}

void CMarovexUSBDevice::SetLedCount(int count) {
  count = std::max(count, 0);
  if (count != GetLedCount()) {
    m_ledButtons.resize(static_cast<size_t>(count), nullptr);
    m_ledColours = std::make_unique<std::atomic<uint32_t>[]>(static_cast<size_t>(count));
    m_ledWorkRecords.resize(static_cast<size_t>(count));
    m_ledCount.store(count);
  }
  for (int i = 0; i < count; ++i) m_ledColours[static_cast<size_t>(i)].store(0);
  for (auto& record : m_ledWorkRecords) record.fill(0);
}

void CMarovexUSBDevice::SetPowerPolling(int polling) {
  m_powerPolling = polling;
  if (m_powerPanel) m_powerPanel->ShowPowerLayout(polling == 1);
}

void CMarovexUSBDevice::SetPowerPanel(IDevicePowerPanel* panel) {
  m_powerPanel = panel;
  if (m_powerPanel) m_powerPanel->ShowPowerLayout(m_powerPolling == 1);
}

void CMarovexUSBDevice::SetIdentity(const DeviceIdentity& identity) {
  m_identity = identity;
  m_deviceType = identity.deviceType;
  m_role = identity.role;
}

void CMarovexUSBDevice::SetPollingPaused(int paused) {
  if (m_powerPolling == 1) m_pollingPaused = paused;
}

void CMarovexUSBDevice::SetLightingOutputEnabled(bool enabled) {
  m_lightingOutputEnabled.store(enabled ? 1 : 0);
  if (enabled && m_deviceType == DeviceType::KeyboardWired) m_commandChannel.ClaimLightingControl();
}

std::string CMarovexUSBDevice::DefaultDataFolder() const {
  return korvalen::DefaultDataFolder();
}

std::string CMarovexUSBDevice::DefaultProfilePath() const {
  return DefaultDataFolder() + m_kindName + ".Json";
}

std::string CMarovexUSBDevice::UserDataFolder() const {
  return KindDataFolder(m_kindName);
}

uint8_t CMarovexUSBDevice::StepPhase(uint8_t direction, uint8_t limit, uint8_t phase,
                                     uint8_t step) {
  if (direction != 0) {
    const int next = phase + step;
    return next >= limit ? 0 : static_cast<uint8_t>(next);
  }
  const uint8_t next = static_cast<uint8_t>(phase - step);
  return next >= limit ? static_cast<uint8_t>(limit - step) : next;
}

IDeviceKeyLight* CMarovexUSBDevice::GetKeyButton(int key) const {
  if (key < 0 || key >= static_cast<int>(m_keyButtons.size())) return nullptr;
  return m_keyButtons[static_cast<size_t>(key)];
}

IDeviceKeyLight* CMarovexUSBDevice::GetLedButton(int led) const {
  if (led < 0 || led >= static_cast<int>(m_ledButtons.size())) return nullptr;
  return m_ledButtons[static_cast<size_t>(led)];
}

std::array<uint32_t, 4> CMarovexUSBDevice::GetLightParams() const {
  std::array<uint32_t, 4> words{};
  for (size_t i = 0; i < words.size(); ++i) words[i] = m_lightRecord[i].load();
  return words;
}

uint8_t CMarovexUSBDevice::LightRecordByte(size_t index) const {
  if (index >= kLightRecordLength) return 0;
  return static_cast<uint8_t>(m_lightRecord[index / 4].load(std::memory_order_relaxed) >>
                              (8 * (index % 4)));
}

uint8_t CMarovexUSBDevice::GetKeyIntensity(int key) const {
  if (key < 0 || key >= static_cast<int>(kKeyStateCount)) return 0;
  return m_keyIntensity[static_cast<size_t>(key)].load(std::memory_order_relaxed);
}

void CMarovexUSBDevice::SetKeyIntensity(int key, uint8_t value) {
  if (key < 0 || key >= static_cast<int>(kKeyStateCount)) return;
  m_keyIntensity[static_cast<size_t>(key)].store(value, std::memory_order_relaxed);
}

uint8_t CMarovexUSBDevice::GetKeyRing(int position) const {
  if (position < 0 || position >= static_cast<int>(kKeyRingLength)) return 0;
  return m_keyRing[static_cast<size_t>(position)].load(std::memory_order_relaxed);
}

void CMarovexUSBDevice::SetKeyRing(int position, uint8_t value) {
  if (position < 0 || position >= static_cast<int>(kKeyRingLength)) return;
  m_keyRing[static_cast<size_t>(position)].store(value, std::memory_order_relaxed);
}

// ---- Binding ----

DuiLib::CContainerUI* CMarovexUSBDevice::FindSelectPanelBelow(DuiLib::CControlUI* root) {
  if (!root) return nullptr;
  DuiLib::CControlUI* found = root->FindControl(
      [](DuiLib::CControlUI* c, void*) -> DuiLib::CControlUI* {
        return c->GetClass() == "SelectPanel" ? c : nullptr;
      },
      nullptr, DuiLib::UIFIND_ALL | DuiLib::UIFIND_ME_FIRST);
  return found ? dynamic_cast<DuiLib::CContainerUI*>(found) : nullptr;
}

void CMarovexUSBDevice::BindButtonsIn(DuiLib::CContainerUI* selectPanel) {
  std::fill(m_keyButtons.begin(), m_keyButtons.end(), nullptr);
  std::fill(m_ledButtons.begin(), m_ledButtons.end(), nullptr);
  if (!selectPanel) return;
  for (int i = 0; i < selectPanel->GetCount(); ++i) {
    DuiLib::CControlUI* child = selectPanel->GetItemAt(i);
    if (child->GetClass() != "DeviceKeyButton") continue;
    auto* button = static_cast<IDeviceKeyLight*>(child->GetInterface(kDeviceKeyLightInterface));
    if (!button) continue;
    const std::string name = child->GetName();
    std::string_view prefix;
    unsigned number = 0;
    if (name.rfind('_') == std::string::npos) continue;
    if (SplitIndexedName(name, &prefix, &number) && DuiLib::EqualsNoCase(prefix, "key_") &&
        number < static_cast<unsigned>(m_keyCount))
      m_keyButtons[number] = button;
    const std::string data = child->GetUserData();
    if (SplitIndexedName(data, &prefix, &number) && prefix == "light_" &&
        number < static_cast<unsigned>(GetLedCount())) {
      m_ledButtons[number] = button;
      button->SetKeyLight(0x00FFFFFF, 255, true);
    }
  }
}

void CMarovexUSBDevice::BindKeyButtons() {
  if (m_layoutFile.empty()) {
    SetKeyCount(0);
    SetLedCount(0);
    m_keyButtons.clear();
    m_ledButtons.clear();
    return;
  }
  m_selectPanel = nullptr;
  for (int i = 0; i < GetCount() && !m_selectPanel; ++i) {
    DuiLib::CControlUI* child = GetItemAt(i);
    if (child->GetClass() == "SelectPanel")
      m_selectPanel = dynamic_cast<DuiLib::CContainerUI*>(child);
  }
  BindButtonsIn(m_selectPanel);
}

// ---- Effect steps ----

uint8_t CMarovexUSBDevice::Brightness() const {
  return LightTables::kBrightness[std::min<uint8_t>(LightRecordByte(1), 4)];
}

void CMarovexUSBDevice::FillAll(uint32_t entry) {
  const int count = GetLedCount();
  for (int i = 0; i < count; ++i)
    m_ledColours[static_cast<size_t>(i)].store(entry, std::memory_order_relaxed);
}

int CMarovexUSBDevice::ShowKeyAssignments() {
  if (!m_profileDocument) return 0;
  TakeLightSetting(m_profileDocument->GetLightInfo());
  return 1;
}

void CMarovexUSBDevice::LightStepBreathing() {
  const uint8_t phase = StepPhase(LightRecordByte(3), 128, GetPhase(), 1);
  m_phase.store(phase, std::memory_order_relaxed);
  uint8_t index = GetColourIndex();
  if (phase == 0) {
    index = static_cast<uint8_t>(index + 16);
    if (index > 192) index = 0;
    m_colourIndex.store(index, std::memory_order_relaxed);
  }
  const LightTables::Rgb fixed{LightRecordByte(5), LightRecordByte(6), LightRecordByte(7)};
  const LightTables::Rgb& colour = LightRecordByte(4) ? LightTables::kColourWheel[index] : fixed;
  FillAll(EntryOf(colour,
                  static_cast<uint8_t>(LightTables::kBreathingCurve[phase] * Brightness() >> 8)));
}

void CMarovexUSBDevice::LightStepBreathingCycle() {
  const uint8_t phase = StepPhase(LightRecordByte(3), 128, GetPhase(), 1);
  m_phase.store(phase, std::memory_order_relaxed);
  uint8_t index = GetColourIndex();
  // The index may still hold a wheel position of another effect.
  if (index >= LightTables::kFourColours.size()) index = 0;
  if (phase == 0 && ++index >= LightTables::kFourColours.size()) index = 0;
  m_colourIndex.store(index, std::memory_order_relaxed);
  FillAll(EntryOf(LightTables::kFourColours[index],
                  static_cast<uint8_t>(LightTables::kBreathingCurve[phase] * Brightness() >> 8)));
}

void CMarovexUSBDevice::LightStepStatic() {
  FillAll(PackLedColour(LightRecordByte(5), LightRecordByte(6), LightRecordByte(7), Brightness()));
}

void CMarovexUSBDevice::LightStepSpectrum() {
  const uint8_t phase = StepPhase(LightRecordByte(3), 192, GetPhase(), 1);
  m_phase.store(phase, std::memory_order_relaxed);
  FillAll(EntryOf(LightTables::kColourWheel[phase], Brightness()));
}

void CMarovexUSBDevice::LightStepFlash() {
  const uint32_t now = m_tickSource();
  const uint32_t period = LightTables::kFlashPeriods[std::min<uint8_t>(LightRecordByte(2), 4)] *
                          uint32_t(LightTables::kFlashPeriodUnitMs);
  uint8_t phase = GetPhase();
  uint8_t blink = GetBlinkState();
  if (now - GetLastToggleTime() >= period) {
    blink = blink ? 0 : 1;
    m_lastToggleTime.store(now, std::memory_order_relaxed);
    phase = static_cast<uint8_t>(phase + 16);
    if (phase >= 192) phase = 0;
    m_blinkState.store(blink, std::memory_order_relaxed);
    m_phase.store(phase, std::memory_order_relaxed);
  }
  if (!blink) {
    FillAll(0);
    return;
  }
  const LightTables::Rgb fixed{LightRecordByte(5), LightRecordByte(6), LightRecordByte(7)};
  FillAll(EntryOf(LightRecordByte(4) ? LightTables::kColourWheel[phase] : fixed, Brightness()));
}

void CMarovexUSBDevice::LightStepFlashCycle() {
  const uint32_t now = m_tickSource();
  const uint32_t period = LightTables::kFlashPeriods[std::min<uint8_t>(LightRecordByte(2), 4)] *
                          uint32_t(LightTables::kFlashPeriodUnitMs);
  uint8_t phase = GetPhase();
  // The phase may still hold a wheel position of another effect.
  if (phase >= LightTables::kFourColours.size()) phase = 0;
  uint8_t blink = GetBlinkState();
  if (now - GetLastToggleTime() >= period) {
    blink = blink ? 0 : 1;
    m_lastToggleTime.store(now, std::memory_order_relaxed);
    // The colour moves on when the light comes on; moving it on every toggle as well would
    // show only two of the four colours.
    if (blink && ++phase >= LightTables::kFourColours.size()) phase = 0;
    m_blinkState.store(blink, std::memory_order_relaxed);
  }
  m_phase.store(phase, std::memory_order_relaxed);
  FillAll(blink ? EntryOf(LightTables::kFourColours[phase], Brightness()) : 0);
}

void CMarovexUSBDevice::LightStepOff() {
  FillAll(0);
}

// ---- Frame output ----

void CMarovexUSBDevice::UpdateLedButtons() {
  // The buttons are controls of the UI thread; frames sent from the I/O worker leave them to
  // the list entry's preview timer.
  DuiLib::IUiHost* host = DuiLib::GetUiHost();
  if (host && !host->IsUiThread()) return;
  for (int i = 0; i < GetLedCount(); ++i) {
    const uint32_t entry = GetLedColor(i);
    if (IDeviceKeyLight* button = GetLedButton(i); button && button->IsKeyShown())
      button->SetKeyLight(LedButtonColour(entry), LedAlpha(entry), true);
  }
}

void CMarovexUSBDevice::SendLightFrame() {
  if (!IsLightingOutputEnabled()) return;
  UpdateLedButtons();
  std::array<uint8_t, kLightFrameLength> frame{};
  const int count = GetLedCount();
  for (int i = 0; i < std::min(count, kFrameLedLimit); ++i) {
    const uint32_t entry = m_ledColours[static_cast<size_t>(i)].load(std::memory_order_relaxed);
    const uint8_t alpha = LedAlpha(entry);
    const size_t at = 3 * static_cast<size_t>(i);
    frame[at] = static_cast<uint8_t>(LedC0(entry) * alpha >> 8);
    frame[at + 1] = static_cast<uint8_t>(LedC1(entry) * alpha >> 8);
    frame[at + 2] = static_cast<uint8_t>(LedC2(entry) * alpha >> 8);
  }
  if (m_commandChannel.IsWireless() || count == 0) return;
  const size_t length = 3 * static_cast<size_t>(std::min(count, kFrameLedLimit));
  if (m_commandChannel.WriteLightFrame(frame.data(), length) != kChannelOk)
    m_sleep(kFailedFramePauseMs);
}

void CMarovexUSBDevice::SetLedColor(int index, uint32_t value) {
  if (index < 0 || index >= GetLedCount()) return;
  m_ledColours[static_cast<size_t>(index)].store(value, std::memory_order_relaxed);
}

uint32_t CMarovexUSBDevice::GetLedColor(int index) const {
  if (index < 0 || index >= GetLedCount()) return 0;
  return m_ledColours[static_cast<size_t>(index)].load(std::memory_order_relaxed);
}

// ---- The I/O worker ----

void CMarovexUSBDevice::StartIoWorker() {
  m_io.SetName("kv-io-" + m_threadTag);
  m_io.Start();
}

void CMarovexUSBDevice::RunOnUi(std::function<void()> task) {
  if (!task) return;
  DuiLib::IUiHost* host = DuiLib::GetUiHost();
  if (!host || host->IsUiThread()) {
    task();
    return;
  }
  host->PostToUi([link = m_connection, task = std::move(task)] {
    if (link->load() != 0) task();
  });
}

void CMarovexUSBDevice::RunIo(std::function<void()> io, std::function<void()> done) {
  const uint64_t generation = m_connection->load();
  auto link = m_connection;
  m_io.Post([this, link, generation, io = std::move(io), done = std::move(done)]() mutable {
    if (link->load() != generation) return;
    if (io) io();
    if (!done || link->load() != generation) return;
    RunOnUi([link, generation, done = std::move(done)] {
      if (link->load() == generation) done();
    });
  });
}

void CMarovexUSBDevice::OnConnectionChanged() {
  uint64_t next = m_connection->load() + 1;
  if (next == 0) next = 1;  // 0 means the device is gone
  m_connection->store(next);
  StopFrameOutput();
}

void CMarovexUSBDevice::StartFrameOutput() {
  if (!m_framesOnWire) return;
  const uint64_t generation = m_connection->load();
  m_io.ArmFrames(m_commandChannel.IsWireless() ? 50 : 5, [this, generation] {
    if (m_connection->load() != generation) return false;
    SendLightFrame();
    return m_commandChannel.IsOpen();
  });
}

void CMarovexUSBDevice::StopFrameOutput() {
  m_io.DisarmFrames();
}

void CMarovexUSBDevice::ShowPowerStateOnUi(const std::array<uint8_t, 6>& record) {
  RunOnUi([this, record] {
    if (m_powerPanel) m_powerPanel->ShowPowerState(record.data(), record.size());
  });
}

bool CMarovexUSBDevice::ReceiverLinkUp() {
  return m_commandChannel.IsOpen() && m_commandChannel.IsWireless() &&
         m_commandChannel.QueryWirelessLink();
}

// ---- Neutral base behaviour of the product operations ----

void CMarovexUSBDevice::OnDeviceReady() {
  if (!m_profileDocument) return;
  LoadProfile();
  ShowProfile();
  StartLightingThread();
}
void CMarovexUSBDevice::OnSyncRequest() {}
void CMarovexUSBDevice::OnTimer1003() {}
void CMarovexUSBDevice::OnTimer1004() {}
void CMarovexUSBDevice::PollPowerState() {}
bool CMarovexUSBDevice::IsWirelessLinkUp() {
  return true;
}
bool CMarovexUSBDevice::LoadProfile() {
  if (!m_profileDocument) return false;
  if (m_currentProfileId.empty()) {
    // No profile panel has named a profile yet; loading now would create a nameless file.
    DebugLog("没有当前配置，不加载");
    return false;
  }
  PrepareProfileFiles();
  m_profileDocument->LoadDocument(m_profileDocument->GetProfilePath());
  ShowKeyAssignments();
  return true;
}
void CMarovexUSBDevice::ShowProfile() {}
void CMarovexUSBDevice::DropMissingMacros() {}
void CMarovexUSBDevice::ReloadProfile() {}
std::vector<int> CMarovexUSBDevice::CollectUsedMacros() {
  return {};
}
int CMarovexUSBDevice::WriteKeyMap(int, const std::vector<KeyAssignmentRecord>&) {
  return 0;
}
int CMarovexUSBDevice::WriteCurrentKeyMap(int) {
  return 0;
}
int CMarovexUSBDevice::WriteMacroData(const std::vector<int>&) {
  return 0;
}
int CMarovexUSBDevice::WriteDeviceParams(int, int, int, int, int) {
  return 0;
}
void CMarovexUSBDevice::LoadLightingLists() {}
void CMarovexUSBDevice::PrepareProfileFiles() {
  if (!m_profileDocument) return;
  m_profileDocument->SetDefaultProfilePath(DefaultProfilePath());
  m_profileDocument->SetProfilePath(CurrentProfilePath());
  m_profileDocument->SetLightConfigPath(LightingFilePath());
}
std::string CMarovexUSBDevice::GetProfileName() {
  return m_profileDocument ? m_profileDocument->GetProfilePath() : std::string();
}
void CMarovexUSBDevice::SaveProfile() {
  if (m_profileDocument && !m_profileDocument->Save())
    DebugLog("保存配置失败 %s", m_profileDocument->GetProfilePath().c_str());
}

std::string CMarovexUSBDevice::CurrentProfilePath() const {
  return UserDataFolder() + m_currentProfileId + ".Json";
}

std::string CMarovexUSBDevice::LightingFilePath() const {
  return UserDataFolder() + m_lightingFileStem + ".config";
}

void CMarovexUSBDevice::TakeLightSetting(const LightSetting& setting) {
  const LightRecordWords words = LightRecordOf(setting);
  if (LightRecordByte(0) != setting.mode) {
    ClearKeyStates();
    SetPhase(0);
    SetColourIndex(0);
  }
  CMarovexUSBDevice::SetLightParams(words[0], words[1], words[2], words[3]);
}

void CMarovexUSBDevice::BindPageControls(std::string_view selectPanel) {
  if (m_layoutFile.empty()) {
    CMarovexUSBDevice::BindKeyButtons();
    return;
  }
  SetSelectPanel(FindSelectPanelBelow(FindSubControl(selectPanel)));
  BindButtonsIn(GetSelectPanel());
  DuiLib::CControlUI* item = FindSubControl("DeviceProfileItem");
  auto* panel =
      item ? static_cast<IDeviceProfilePanel*>(item->GetInterface(kDeviceProfilePanelInterface))
           : nullptr;
  if (!panel) return;
  panel->SetDeviceType(m_deviceType);
  panel->SetFolders(UserDataFolder(), "");
  panel->InitProfiles();
  SetProfilePanel(panel);
  SetCurrentProfileId(panel->GetCurrentProfileId());
}

void CMarovexUSBDevice::OnAudioBands(const int32_t*, int) {}
void CMarovexUSBDevice::OnAudioColour(const int32_t*, int) {}

void CMarovexUSBDevice::SetKeyNameMap(const std::map<int, std::string>& names) {
  m_keyNameMap = names;
}

void CMarovexUSBDevice::SetSelectedKey(int index) {
  m_selectedKey = index;
}

void CMarovexUSBDevice::SetKindIndex(int index) {
  m_kindIndex = index;
  // A profile file holds one device section.
  if (m_profileDocument) m_profileDocument->SetDeviceIndex(0);
}

int CMarovexUSBDevice::GetKindIndex() const {
  return m_kindIndex;
}

void CMarovexUSBDevice::SetLightParams(uint32_t w0, uint32_t w1, uint32_t w2, uint32_t w3) {
  m_lightRecord[0].store(w0);
  m_lightRecord[1].store(w1);
  m_lightRecord[2].store(w2);
  m_lightRecord[3].store(w3);
  if (m_profileDocument) m_profileDocument->SetLightInfo(LightSettingOf({w0, w1, w2, w3}));
}

void CMarovexUSBDevice::SetLightColor(uint32_t a, uint32_t b, uint32_t c) {
  m_musicColour = {a, b, c};
  if (m_lightingPanel) m_lightingPanel->ShowMusicColour(m_musicColour);
}

MusicColourWords CMarovexUSBDevice::GetLightColor(bool takeSwatch) {
  if (m_lightingPanel) m_musicColour = m_lightingPanel->ReadMusicColour(takeSwatch);
  return m_musicColour;
}

// ---- Reactive key operations ----

void CMarovexUSBDevice::KeyFadeStep(int key, int curve) {
  if (key < 0 || key >= static_cast<int>(kKeyStateCount)) return;
  const int v = m_keyIntensity[static_cast<size_t>(key)].load(std::memory_order_relaxed);
  int step = 0;
  if (curve == 0) {
    step = v >= 128 ? 40 : (v & 0x40) ? 30 : (v & 0x20) ? 15 : v > 16 ? 8 : v > 0 ? 1 : 0;
  } else if (curve == 29) {
    step = (v & 0x90) ? 45 : (v & 0x70) ? 35 : v > 0 ? 1 : 0;
  } else {
    step = v >= 128 ? 40 : (v & 0x40) ? 30 : (v & 0x20) ? 10 : v > 16 ? 8 : v > 0 ? 1 : 0;
  }
  // Curve 29 can overshoot 0 (bit 4 set below 45); a fading key stays dark instead of wrapping.
  m_keyIntensity[static_cast<size_t>(key)].store(static_cast<uint8_t>(std::max(v - step, 0)),
                                                 std::memory_order_relaxed);
}

void CMarovexUSBDevice::MarkPressedKeys() {
  for (size_t i = 0; i < 9; ++i)
    if (m_keyRing[i].load(std::memory_order_relaxed) != 0)
      m_keyIntensity[i].store(255, std::memory_order_relaxed);
}

void CMarovexUSBDevice::RotateKeyRing(bool right) {
  std::array<uint8_t, kKeyRingLength> ring{};
  for (size_t i = 0; i < kKeyRingLength; ++i)
    ring[i] = m_keyRing[i].load(std::memory_order_relaxed);
  if (right)
    std::rotate(ring.rbegin(), ring.rbegin() + 1, ring.rend());
  else
    std::rotate(ring.begin(), ring.begin() + 1, ring.end());
  for (size_t i = 0; i < kKeyRingLength; ++i)
    m_keyRing[i].store(ring[i], std::memory_order_relaxed);
}

void CMarovexUSBDevice::ClearKeyStates() {
  for (auto& v : m_keyIntensity) v.store(0, std::memory_order_relaxed);
  for (auto& v : m_keyRing) v.store(0, std::memory_order_relaxed);
}

// ---- Function pages ----

DuiLib::CTabLayoutUI* CMarovexUSBDevice::FindTab(std::string_view name) {
  DuiLib::CControlUI* control = FindSubControl(name);
  return control ? static_cast<DuiLib::CTabLayoutUI*>(control->GetInterface("TabLayout")) : nullptr;
}

void CMarovexUSBDevice::SetFunctionPage(int page) {
  // Tabs of the function switch and the key function switch for pages 1 to 8; -1 leaves the key
  // function switch as it is. Page 4 is the settings page of the mouse and the keyboard only.
  struct PageTabs {
    int f;
    int k;
  };
  static constexpr std::array<PageTabs, 8> kPageTabs = {
      {{0, 0}, {0, 1}, {1, -1}, {3, -1}, {2, -1}, {0, 1}, {0, 2}, {1, -1}}};
  m_functionPage = page;
  if (!m_functionSwitch) m_functionSwitch = FindTab("device_function_switch");
  if (!m_keyFunctionSwitch) m_keyFunctionSwitch = FindTab("device_key_function_switch");
  if (!m_functionSwitch || !m_keyFunctionSwitch) return;
  PageTabs tabs{0, 0};
  if (page >= 1 && page <= static_cast<int>(kPageTabs.size()))
    tabs = kPageTabs[static_cast<size_t>(page - 1)];
  const bool mouseOrKeyboard =
      m_deviceType == DeviceType::KeyboardWired || m_deviceType == DeviceType::MouseWired;
  if (page == 4 && !mouseOrKeyboard) tabs = {0, 2};
  m_functionSwitch->SelectItem(tabs.f);
  if (tabs.k >= 0) m_keyFunctionSwitch->SelectItem(tabs.k);
}

int CMarovexUSBDevice::GetFunctionPage() const {
  return m_functionPage;
}

// ---- Worker threads ----

void CMarovexUSBDevice::SetTickSource(std::function<uint32_t()> source) {
  m_tickSource = source ? std::move(source) : std::function<uint32_t()>(SteadyTicks);
}

void CMarovexUSBDevice::SetSleepFunction(std::function<void(int)> sleep) {
  if (sleep) m_sleep = std::move(sleep);
}

uint8_t CMarovexUSBDevice::LightingThreadMode() const {
  return LightRecordByte(0);
}

uint8_t CMarovexUSBDevice::LightingThreadSpeed() const {
  return LightRecordByte(2);
}

void CMarovexUSBDevice::LightingDefaultStep() {}

void CMarovexUSBDevice::OnEventCode(uint16_t) {}

CMarovexUSBDevice::LightingPass CMarovexUSBDevice::LightingThreadStep(uint32_t nowMs) {
  if (!m_commandChannel.IsOpen()) return LightingPass::ChannelClosed;
  if (m_commandChannel.IsLightingSuspended()) return LightingPass::Suspended;
  if (m_tickPerPass) {
    ++m_tickCount;
  } else if (nowMs - m_lastCountedTick > 1) {
    m_lastCountedTick = nowMs;
    ++m_tickCount;
  }
  const uint8_t mode = LightingThreadMode();
  const uint8_t speed = std::min<uint8_t>(LightingThreadSpeed(), 4);
  for (const LightingMode& entry : m_lightingModes) {
    if (entry.mode != mode) continue;
    if (m_tickCount < entry.ticksBySpeed[speed]) return LightingPass::Counted;
    (this->*entry.step)();
    m_tickCount = 0;
    return LightingPass::Stepped;
  }
  LightingDefaultStep();
  return LightingPass::Default;
}

uint32_t CMarovexUSBDevice::IdleTicksBeforeNextStep() const {
  const uint8_t mode = LightingThreadMode();
  const uint8_t speed = std::min<uint8_t>(LightingThreadSpeed(), 4);
  for (const LightingMode& entry : m_lightingModes) {
    if (entry.mode != mode) continue;
    const uint32_t threshold = entry.ticksBySpeed[speed];
    return m_tickCount + 1 >= threshold ? 0 : threshold - m_tickCount - 1;
  }
  return 0;  // the default step runs on every pass
}

void CMarovexUSBDevice::CountIdleTicks(uint32_t ticks, uint32_t nowMs) {
  if (ticks == 0) return;
  m_tickCount += ticks;
  // The last of them was counted 2 ms ago, so the coming pass counts again.
  if (!m_tickPerPass) m_lastCountedTick = nowMs - 2;
}

void CMarovexUSBDevice::StopThread(std::unique_ptr<WorkerThread>& thread,
                                   std::shared_ptr<ManualResetEvent>& stop, int waitMs,
                                   const std::function<void()>& wake) {
  if (!stop || !thread) return;
  stop->Set();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  if (wake) {
    // A blocked read only returns when woken; a wake that lands just before the thread enters
    // its read is lost, so keep waking until the thread is gone.
    while (std::chrono::steady_clock::now() < deadline) {
      wake();
      if (thread->WaitForEnd(std::chrono::milliseconds(2))) break;
    }
  }
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - std::chrono::steady_clock::now());
  if (thread->Wait(std::max(left, std::chrono::milliseconds(0))) == WaitResult::TimedOut) {
    // Logged as timed out; the step still uses this object, so it is not let loose.
    while (!thread->WaitForEnd(std::chrono::milliseconds(100)))
      if (wake) wake();
  }
  thread.reset();
  stop.reset();
}

void CMarovexUSBDevice::StartLightingThread() {
  StopLightingThread();
  m_tickCount = 0;
  m_lastCountedTick = m_tickSource();
  m_lightingStop = std::make_shared<ManualResetEvent>();
  m_lightingThread = std::make_unique<WorkerThread>(0, WorkerLogTexts::Device());
  m_lightingThread->SetName("kv-light-" + m_threadTag);
  m_lightingThread->Start(m_lightingStop, [this](const ManualResetEvent& stop) {
    // Each pass is a 1 ms wait and, when ticks count per pass, a 1 ms pause after the step;
    // ticks that would only be counted are slept through at once (2 ms each).
    const bool counting = m_commandChannel.IsOpen() && !m_commandChannel.IsLightingSuspended();
    const uint32_t idle = counting ? IdleTicksBeforeNextStep() : 0;
    const uint32_t waitMs = 1 + 2 * idle + (idle > 0 && !m_tickPerPass ? 1 : 0);
    if (stop.WaitFor(std::chrono::milliseconds(waitMs))) {
      DebugLogText(m_lightingExitLog);
      return false;
    }
    CountIdleTicks(idle, m_tickSource());
    const LightingPass pass = LightingThreadStep(m_tickSource());
    if (pass == LightingPass::ChannelClosed)
      stop.WaitFor(std::chrono::milliseconds(100));
    else if (m_tickPerPass)
      stop.WaitFor(std::chrono::milliseconds(1));
    return true;
  });
}

void CMarovexUSBDevice::StopLightingThread() {
  StopThread(m_lightingThread, m_lightingStop, m_lightingStopWaitMs, nullptr);
}

bool CMarovexUSBDevice::IsLightingThreadRunning() const {
  return m_lightingThread && m_lightingThread->Running();
}

CHidDevice& CMarovexUSBDevice::EventPath(EventRecord record) {
  return record == kEventWireless ? m_eventChannel.WirelessPath() : m_eventChannel.WiredPath();
}

std::recursive_mutex& CMarovexUSBDevice::EventLockOf(EventRecord record) {
  return record == kEventWireless ? m_eventChannel.EventLock() : m_eventChannel.TransferLock();
}

bool CMarovexUSBDevice::IsEventInterfaceOpen(EventRecord record) const {
  return record == kEventWireless ? m_wirelessEventOpen.load() : m_eventChannel.IsOpen();
}

void CMarovexUSBDevice::SetEventOpen(EventRecord record, bool open) {
  if (record == kEventWireless)
    m_wirelessEventOpen.store(open);
  else
    m_eventChannel.SetOpen(open);
}

CMarovexUSBDevice::EventRecord CMarovexUSBDevice::EventRecordFor(uint16_t deviceType) const {
  const bool wireless =
      deviceType == DeviceType::KeyboardWireless || deviceType == DeviceType::MouseWireless;
  return m_dualEventRecords && wireless ? kEventWireless : kEventWired;
}

void CMarovexUSBDevice::StartSyncThread(EventRecord record) {
  StopSyncThread(record);
  EventRecordState& state = m_eventRecords[record];
  state.stop = std::make_shared<ManualResetEvent>();
  state.thread = std::make_unique<WorkerThread>(1 + record, WorkerLogTexts::Device());
  state.thread->SetName("kv-evt-" + m_threadTag + (record == kEventWireless ? "-rx" : ""));
  state.thread->Start(state.stop, [this, record](const ManualResetEvent& stop) {
    if (stop.WaitFor(std::chrono::milliseconds(1))) {
      DebugLogText(m_syncExitLog);
      return false;
    }
    SyncThreadStep(record);
    return true;
  });
}

void CMarovexUSBDevice::StopSyncThread(EventRecord record) {
  EventRecordState& state = m_eventRecords[record];
  StopThread(state.thread, state.stop, m_syncStopWaitMs, [this, record] {
    if (auto connection = EventPath(record).Connection()) connection->Abort();
  });
}

bool CMarovexUSBDevice::IsSyncThreadRunning(EventRecord record) const {
  const EventRecordState& state = m_eventRecords[record];
  return state.thread && state.thread->Running();
}

void CMarovexUSBDevice::AttachEventInterface(const std::string& path, uint16_t deviceType) {
  const EventRecord record = EventRecordFor(deviceType);
  if (IsEventInterfaceOpen(record)) return;
  bool opened = false;
  {
    std::lock_guard lock(EventLockOf(record));
    CHidDevice& device = EventPath(record);
    opened = device.Open(path, true, false, true, false) && device.PreparsedData();
    if (opened) {
      auto decoder = std::make_shared<EventDecoder>();
      decoder->preparsed = *device.PreparsedData();
      decoder->table = CHidDevice::BuildReportData(decoder->preparsed, HidP_Input);
      decoder->buffer.assign(std::max<size_t>(device.Capabilities().inputReportByteLength, 64), 0);
      m_eventRecords[record].decoder = std::move(decoder);
      SetEventOpen(record, true);
    } else {
      device.Close();
    }
  }
  // A path that did not open gets no thread: it would only spin until the next attach.
  if (opened) StartSyncThread(record);
}

void CMarovexUSBDevice::DetachEventInterface(uint16_t deviceType) {
  const EventRecord record = EventRecordFor(deviceType);
  if (!IsEventInterfaceOpen(record)) return;
  StopSyncThread(record);
  {
    std::lock_guard lock(EventLockOf(record));
    SetEventOpen(record, false);
    EventPath(record).Close();
  }
  m_eventRecords[record].decoder.reset();
}

CMarovexUSBDevice::SyncPass CMarovexUSBDevice::SyncThreadStep(EventRecord record) {
  if (!IsEventInterfaceOpen(record)) return SyncPass::NotOpen;
  EventDecoder* decoder = m_eventRecords[record].decoder.get();
  uint32_t length = 0;
  if (!decoder || !EventPath(record).ReadReport(decoder->buffer.data(),
                                                static_cast<uint32_t>(decoder->buffer.size()),
                                                &length, kHidInfinite))
    return SyncPass::ReadFailed;
  CHidDevice::UnpackReport(decoder->buffer.data(), length, HidP_Input, decoder->table.data(),
                           static_cast<uint32_t>(decoder->table.size()), &decoder->preparsed);
  uint16_t code = 0;
  if (!decoder->table.empty() && decoder->table.front().isDataSet) {
    const HidReportData& entry = decoder->table.front();
    if (!entry.isButton)
      code = entry.valueData.usage;
    else if (!entry.buttonData.usages.empty())
      code = entry.buttonData.usages.front();
  }
  DebugLog("接收到自动添加设备的同步信息要求  TEST");
  if (code == kEventCodeSyncRequest) {
    DebugLog("接收到自动添加设备的同步信息要求");
    ArmListEntryTimer(kTimerSyncRequest, m_syncTimerDelayMs);
  }
  OnEventCode(code);
  return SyncPass::Handled;
}

void CMarovexUSBDevice::ArmListEntryTimer(uint32_t timerId, uint32_t elapseMs) {
  DuiLib::IUiHost* host = DuiLib::GetUiHost();
  if (host && !host->IsUiThread()) {
    host->PostToUi([link = m_listEntry, timerId, elapseMs] {
      if (IDeviceListEntry* entry = link->load()) entry->ArmTimer(timerId, elapseMs);
    });
  } else if (IDeviceListEntry* entry = m_listEntry->load()) {
    entry->ArmTimer(timerId, elapseMs);
  }
}

void CMarovexUSBDevice::StopWorkerThreads() {
  // Wake every transfer the I/O worker may be waiting in until its job is done.
  m_io.Stop([this] {
    for (CHidDevice* path : {&m_commandChannel.WiredPath(), &m_commandChannel.WirelessPath()})
      if (auto connection = path->Connection()) connection->Abort();
  });
  m_io.DisarmFrames();
  StopLightingThread();
  for (int r = 0; r < kEventRecordCount; ++r) {
    const auto record = static_cast<EventRecord>(r);
    StopSyncThread(record);
    std::lock_guard lock(EventLockOf(record));
    SetEventOpen(record, false);
    EventPath(record).Close();
    m_eventRecords[record].decoder.reset();
  }
}

}  // namespace korvalen
