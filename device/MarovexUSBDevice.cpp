/*
 * Base device page for one USB peripheral: a horizontal layout that binds its key and LED buttons,
 * holds the profile binding, and runs three kinds of background work. The I/O worker (m_io) runs
 * posted jobs and streams light frames; the lighting thread computes effect steps into the LED
 * frame; and one event reader per event record sends codes to HandleEventCode. A shared connection
 * generation (m_connection) is read by posted tasks, which RunIo and RunOnUi drop once it has
 * moved on or become 0. Many product operations here are neutral defaults that a product class
 * such as the mouse overrides. m_lightingLock guards the override and effect lists that the
 * lighting thread reads.
 */
#include "device/MarovexUSBDevice.h"

#include <algorithm>
#include <charconv>
#include <thread>
#include <utility>

#include "common/DebugLog.h"
#include "device/LightRecord.h"
#include "device/StopWorkerThread.h"
#include "device/panel/DeviceKeyLight.h"
#include "device/panel/DeviceListEntry.h"
#include "device/panel/DevicePowerPanel.h"
#include "hid/HidDevice.h"
#include "lighting/BaseEffects.h"
#include "lighting/LevelLookup.h"
#include "lighting/StepPhase.h"
#include "profile/BasicProfiledata.h"
#include "uilib/controls/UITabLayout.h"
#include "uilib/core/UIHost.h"
#include "uilib/core/UIString.h"

namespace korvalen {

namespace {

// Milliseconds of the steady clock, cut to 32 bits, so the value wraps after about 49.7 days.
// Differences such as now - m_lastSentMs stay correct across the wrap because the arithmetic is
// unsigned.
uint32_t SteadyTicks() {
  return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
}

// "key_12" → {"key_", 12}. The prefix keeps the underscore; the rest must start with a decimal
// number. False when there is no underscore or no number.
bool SplitIndexedName(std::string_view text, std::string_view* prefix, unsigned* number) {
  // The last underscore splits the name, so "a_b_3" gives the prefix "a_b_" and the number 3.
  const size_t at = text.rfind('_');
  if (at == std::string_view::npos) return false;
  *prefix = text.substr(0, at + 1);
  const std::string_view rest = text.substr(at + 1);
  // from_chars stops at the first character that is not a digit, so "key_12x" still gives 12.
  // "key_" fails because nothing was read, and a number too large for unsigned fails with an
  // error.
  const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), *number);
  return error == std::errc() && end != rest.data();
}

}  // namespace

// The tick source defaults to the steady clock. Sleeps go through the I/O worker's pause.
CMarovexUSBDevice::CMarovexUSBDevice()
    // A pause on the I/O worker ends at once when the worker stops.
    : m_tickSource(SteadyTicks), m_sleep([this](int ms) { m_io.Pause(ms); }) {
  // Both readers report their codes to HandleEventCode, on their own reader threads.
  for (CDeviceEventReader* reader : {&m_wiredEvents, &m_wirelessEvents})
    reader->SetCodeHandler([this](uint16_t code) { HandleEventCode(code); });
  // Each change to the LED frame reaches OnLedFrameChanged, which may mark the frame for sending.
  m_ledFrame.SetChangeObserver([this] { OnLedFrameChanged(); });
}

// The threads stop first, so that no new task is posted once the shared links are cleared.
CMarovexUSBDevice::~CMarovexUSBDevice() {
  StopWorkerThreads();
  m_listEntry->store(nullptr);  // timer requests still queued find nothing to arm
  m_connection->store(0);       // nor do UI tasks still queued for this device
}

std::string CMarovexUSBDevice::GetClass() const {
  return "MarovexUSBDevice";
}

// Names are compared without regard to case. Names not handled here go to the layout base class.
void* CMarovexUSBDevice::GetInterface(std::string_view name) {
  if (DuiLib::EqualsNoCase(name, "MarovexUSBDevice")) return static_cast<CMarovexUSBDevice*>(this);
  if (DuiLib::EqualsNoCase(name, kDevicePageInterface)) return static_cast<IDevicePage*>(this);
  return CHorizontalLayoutUI::GetInterface(name);
}

// A message is passed on only when its named sender has this control among its ancestors and
// FindSubControl can find it by name, so messages from other device pages are ignored.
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

// A negative count becomes 0. Resizing keeps the bound pointers below the new count and adds null
// entries above it.
void CMarovexUSBDevice::SetKeyCount(int count) {
  count = std::max(count, 0);
  if (count == m_keyCount) return;
  m_keyCount = count;
  m_keyButtons.resize(static_cast<size_t>(count), nullptr);
}

// The frame is resized and every work record zeroed even when the count is unchanged, so this call
// also resets LED work state.
void CMarovexUSBDevice::SetLedCount(int count) {
  count = std::max(count, 0);
  if (count != GetLedCount()) {
    m_ledButtons.resize(static_cast<size_t>(count), nullptr);
    m_ledWorkRecords.resize(static_cast<size_t>(count));
  }
  m_ledFrame.Resize(count);
  for (auto& record : m_ledWorkRecords) record.fill(0);
}

void CMarovexUSBDevice::SetPowerPolling(int polling) {
  m_powerPolling = polling;
  // The power layout shows only when polling is 1; SetPowerPanel applies the same rule, so the two
  // calls may come in either order.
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
  // The pause flag changes only when power polling is 1; otherwise the call is ignored.
  if (m_powerPolling == 1) m_pollingPaused = paused;
}

void CMarovexUSBDevice::SetLightingOutputEnabled(bool enabled) {
  // The flag is atomic because the I/O worker and the lighting thread read it. Marking the frame
  // as changed makes the next frame go out without waiting for a refresh.
  m_lightingOutputEnabled.store(enabled ? 1 : 0);
  m_io.MarkFrameChanged();
  // Only a wired keyboard claims lighting control, and the claim runs on the I/O worker.
  if (enabled && m_deviceType == DeviceType::KeyboardWired)
    RunIo([this] { m_commandChannel.ClaimLightingControl(); });
}

uint8_t CMarovexUSBDevice::StepPhase(uint8_t direction, uint8_t limit, uint8_t phase,
                                     uint8_t step) {
  return korvalen::StepPhase(direction, limit, phase, step);
}

IDeviceKeyLight* CMarovexUSBDevice::GetKeyButton(int key) const {
  if (key < 0 || key >= static_cast<int>(m_keyButtons.size())) return nullptr;
  return m_keyButtons[static_cast<size_t>(key)];
}

IDeviceKeyLight* CMarovexUSBDevice::GetLedButton(int led) const {
  if (led < 0 || led >= static_cast<int>(m_ledButtons.size())) return nullptr;
  return m_ledButtons[static_cast<size_t>(led)];
}

LightRecordWords CMarovexUSBDevice::GetLightParams() const {
  return PackLightRecord(m_light.Load());
}

// Bytes are taken little-endian from the packed words. For example, index 5 is word 1 shifted
// right by 8, which gives bits 8 to 15. An index at or past kLightRecordLength gives 0.
uint8_t CMarovexUSBDevice::LightRecordByte(size_t index) const {
  if (index >= kLightRecordLength) return 0;
  return static_cast<uint8_t>(GetLightParams()[index / 4] >> (8 * (index % 4)));
}

// ---- Binding ----

DuiLib::CContainerUI* CMarovexUSBDevice::FindSelectPanelBelow(DuiLib::CControlUI* root) {
  if (!root) return nullptr;
  // UIFIND_ME_FIRST tests the root itself before its descendants, so a root that is itself a
  // SelectPanel is returned.
  DuiLib::CControlUI* found = root->FindControl(
      [](DuiLib::CControlUI* c, void*) -> DuiLib::CControlUI* {
        return c->GetClass() == "SelectPanel" ? c : nullptr;
      },
      nullptr, DuiLib::UIFIND_ALL | DuiLib::UIFIND_ME_FIRST);
  return found ? dynamic_cast<DuiLib::CContainerUI*>(found) : nullptr;
}

// Clearing every pointer first leaves any index with no matching child null. Only direct children
// of the panel are scanned.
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
    // A child with no underscore in its name is skipped before its user data is looked at, so its
    // light binding is lost as well.
    if (name.rfind('_') == std::string::npos) continue;
    // "key_3" binds key 3 when 3 is below the key count. The prefix is compared without regard to
    // case, while "light_" in the user data must match exactly. One child can be bound as both a
    // key and an LED.
    if (SplitIndexedName(name, &prefix, &number) && DuiLib::EqualsNoCase(prefix, "key_") &&
        number < static_cast<unsigned>(m_keyCount))
      m_keyButtons[number] = button;
    const std::string data = child->GetUserData();
    if (SplitIndexedName(data, &prefix, &number) && prefix == "light_" &&
        number < static_cast<unsigned>(GetLedCount())) {
      m_ledButtons[number] = button;
      // A newly bound LED button starts white at full alpha.
      button->SetKeyLight(0x00FFFFFF, 255, true);
    }
  }
}

void CMarovexUSBDevice::BindKeyButtons() {
  // Without a layout file the page has no buttons: both counts and both pointer lists are emptied.
  if (m_layoutFile.empty()) {
    SetKeyCount(0);
    SetLedCount(0);
    m_keyButtons.clear();
    m_ledButtons.clear();
    return;
  }
  m_selectPanel = nullptr;
  // The first direct child of class SelectPanel is taken, and the search stops there.
  for (int i = 0; i < GetCount() && !m_selectPanel; ++i) {
    DuiLib::CControlUI* child = GetItemAt(i);
    if (child->GetClass() == "SelectPanel")
      m_selectPanel = dynamic_cast<DuiLib::CContainerUI*>(child);
  }
  BindButtonsIn(m_selectPanel);
}

// ---- Effect steps ----

uint8_t CMarovexUSBDevice::Brightness() const {
  return LightTables::BrightnessOf(m_light.Load().brightness);
}

// Returns 0 when no profile document is bound, and 1 once the document's light setting and lists
// are applied.
int CMarovexUSBDevice::ShowKeyAssignments() {
  CBasicProfiledata* document = m_profileBinding.Document();
  if (!document) return 0;
  TakeLightSetting(document->GetLightInfo());
  TakeLightingLists();
  return 1;
}

// ---- Override layer and user light player ----

void CMarovexUSBDevice::SetLightList(std::vector<LightListRecord> records) {
  std::lock_guard lock(m_lightingLock);
  m_lightList.Set(std::move(records));
  // The atomic flag lets RunOverrideLayer and IdleTicksBeforeNextStep skip the lock when no record
  // is valid.
  m_hasLightOverrides.store(m_lightList.HasValidRecords());
  WakeLightingThread();
}

std::vector<LightListRecord> CMarovexUSBDevice::GetLightList() const {
  std::lock_guard lock(m_lightingLock);
  return m_lightList.Records();
}

void CMarovexUSBDevice::SetEffectList(std::vector<EffectListEntry> entries) {
  std::lock_guard lock(m_lightingLock);
  m_effectPlayer.SetList(std::move(entries));
  WakeLightingThread();
}

std::vector<EffectListEntry> CMarovexUSBDevice::GetEffectList() const {
  std::lock_guard lock(m_lightingLock);
  return m_effectPlayer.Entries();
}

EffectListPlayerState CMarovexUSBDevice::GetEffectListState() const {
  std::lock_guard lock(m_lightingLock);
  return m_effectPlayer.State();
}

void CMarovexUSBDevice::RunOverrideLayer(uint32_t nowMs, LedFrame& frame) {
  // The flag is read without the lock; the list runs under it.
  if (!m_hasLightOverrides.load()) return;
  std::lock_guard lock(m_lightingLock);
  m_lightList.Run(nowMs, frame);
}

void CMarovexUSBDevice::RunEffectListStep(uint32_t nowMs, LedFrame& frame) {
  std::lock_guard lock(m_lightingLock);
  m_effectPlayer.Step(nowMs, frame);
}

void CMarovexUSBDevice::TakeLightingLists() {
  CBasicProfiledata* document = m_profileBinding.Document();
  if (!document) return;
  std::vector<LightListRecord> records;
  // The light list comes from the document as it stands, before LoadLightConfig below changes its
  // effect list.
  for (const LightSetting& setting : document->GetLightList())
    records.push_back(LightListRecordOf(setting));
  SetLightList(std::move(records));
  // The file is read outside the lock; only the exchange of the lists holds it.
  const std::string lightingFile = LightingFilePath();
  // With an empty path, the effect list already in the document is used.
  if (!lightingFile.empty()) document->LoadLightConfig(lightingFile);
  std::vector<EffectListEntry> entries;
  for (const LedEffectStep& step : document->GetLedEffectList())
    entries.push_back(EffectListEntryOf(step));
  SetEffectList(std::move(entries));
}

void CMarovexUSBDevice::TriggerGlow() {
  // A separate lock guards the random generator. TriggerGlow can be reached from an event reader
  // thread through OnEventCode.
  std::lock_guard lock(m_glowRandomLock);
  korvalen::TriggerGlow(m_keyStates, m_ledStates, GetLedCount(), m_glowRandom);
}

void CMarovexUSBDevice::RunBaseStep(BaseEffectStep step) {
  const LightEffectState before = m_effect.Load();
  LightEffectState state = before;
  // The step works on a copy of the effect state and fills every LED with one colour. Update then
  // receives both the state read before the step and the new state.
  FillAll(step(state, m_light.Load(), m_tickSource(), kDeviceEffectRules));
  m_effect.Update(before, state);
}

void CMarovexUSBDevice::LightStepBreathing() {
  RunBaseStep(StepBreathing);
}

void CMarovexUSBDevice::LightStepBreathingCycle() {
  RunBaseStep(StepBreathingCycle);
}

void CMarovexUSBDevice::LightStepStatic() {
  RunBaseStep(StepStatic);
}

void CMarovexUSBDevice::LightStepSpectrum() {
  RunBaseStep(StepSpectrum);
}

void CMarovexUSBDevice::LightStepFlash() {
  RunBaseStep(StepFlash);
}

void CMarovexUSBDevice::LightStepFlashCycle() {
  RunBaseStep(StepFlashCycle);
}

void CMarovexUSBDevice::LightStepOff() {
  RunBaseStep(StepOff);
}

// ---- Frame output ----

void CMarovexUSBDevice::UpdateLedButtons() {
  // The buttons are controls of the UI thread; frames sent from the I/O worker leave them to
  // the list entry's preview timer.
  DuiLib::IUiHost* host = DuiLib::GetUiHost();
  if (host && !host->IsUiThread()) return;
  // Only buttons that are shown are repainted, each with its frame colour and alpha.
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
  // LEDs past kFrameLedLimit are never sent.
  for (int i = 0; i < std::min(count, kFrameLedLimit); ++i) {
    const uint32_t entry = m_ledFrame.Get(i);
    const uint8_t alpha = LedAlpha(entry);
    const size_t at = 3 * static_cast<size_t>(i);
    // Each channel is scaled by alpha. For example, channel 200 at alpha 128 gives 200 × 128 >> 8
    // = 100.
    frame[at] = static_cast<uint8_t>(LedC0(entry) * alpha >> 8);
    frame[at + 1] = static_cast<uint8_t>(LedC1(entry) * alpha >> 8);
    frame[at + 2] = static_cast<uint8_t>(LedC2(entry) * alpha >> 8);
  }
  // The preview buttons above are updated even here. Only the wired bus with at least one LED
  // receives frames.
  if (m_commandChannel.IsWireless() || count == 0) return;
  // A still effect needs no stream of equal frames: the same frame again only now and then,
  // so the product keeps it even if it missed one.
  const uint32_t now = m_tickSource();
  // After a reconnect the generation differs, so the first frame always goes out, even if it
  // equals the last one sent.
  const bool generationChanged = m_sentGeneration != m_connection->load();
  if (!generationChanged && frame == m_lastSentFrame && now - m_lastSentMs < kFrameRefreshMs)
    return;
  m_sentGeneration = m_connection->load();
  m_lastSentFrame = frame;
  m_lastSentMs = now;
  // Three bytes per LED: 10 LEDs give 30 bytes.
  const size_t length = 3 * static_cast<size_t>(std::min(count, kFrameLedLimit));
  // Zero is never a live generation, so the next call sends again, after a pause through m_sleep.
  if (m_commandChannel.WriteLightFrame(frame.data(), length) != kChannelOk) {
    m_sentGeneration = 0;  // a failed frame goes again
    m_sleep(kFailedFramePauseMs);
  }
}

void CMarovexUSBDevice::SetLedColor(int index, uint32_t value) {
  m_ledFrame.Set(index, value);
}

uint32_t CMarovexUSBDevice::GetLedColor(int index) const {
  return m_ledFrame.Get(index);
}

// ---- The I/O worker ----

void CMarovexUSBDevice::StartIoWorker() {
  m_io.SetName("kv-io-" + m_threadTag);
  m_io.Start();
}

void CMarovexUSBDevice::RunOnUi(std::function<void()> task) {
  if (!task) return;
  DuiLib::IUiHost* host = DuiLib::GetUiHost();
  // With no host, or on the UI thread, the task runs at once, inside this call.
  if (!host || host->IsUiThread()) {
    task();
    return;
  }
  // The shared link, not this, is checked when the posted task runs, so a task for a destroyed
  // device, whose link is 0, does nothing.
  host->PostToUi([link = m_connection, task = std::move(task)] {
    if (link->load() != 0) task();
  });
}

void CMarovexUSBDevice::RunIo(std::function<void()> io, std::function<void()> done) {
  // The generation is captured when the job is posted. For example, a job posted at 4 is dropped
  // if OnConnectionChanged has moved the generation to 5 before it runs. done is also skipped if
  // the generation changes during io, or before the UI runs it.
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
  // Each connection change gives posted work a new generation. On wrap it skips 0, which marks a
  // destroyed device.
  uint64_t next = m_connection->load() + 1;
  if (next == 0) next = 1;  // 0 means the device is gone
  m_connection->store(next);
  // Frame output armed for the old generation is stopped as well.
  StopFrameOutput();
}

void CMarovexUSBDevice::StartFrameOutput() {
  if (!m_framesOnWire) return;
  const uint64_t generation = m_connection->load();
  // Frames are armed at an interval of 50 on the receiver and 5 on the cable. The job returns
  // false once the generation has moved on or the channel has closed.
  m_io.ArmFrames(
      m_commandChannel.IsWireless() ? 50 : 5,
      [this, generation] {
        if (m_connection->load() != generation) return false;
        SendLightFrame();
        return m_commandChannel.IsOpen();
      },
      kFrameRefreshMs);
}

void CMarovexUSBDevice::StopFrameOutput() {
  m_io.DisarmFrames();
}

void CMarovexUSBDevice::ShowPowerStateOnUi(const std::array<uint8_t, 6>& record) {
  // The record is captured by value, shown, stored and reported to the observer on the UI thread.
  RunOnUi([this, record] {
    if (m_powerPanel) m_powerPanel->ShowPowerState(record.data(), record.size());
    m_lastPowerState = record;
    if (m_stateObserver) m_stateObserver();
  });
}

bool CMarovexUSBDevice::ReceiverLinkUp() {
  return m_commandChannel.IsOpen() && m_commandChannel.IsWireless() &&
         m_commandChannel.QueryWirelessLink();
}

// ---- Neutral base behaviour of the product operations ----

void CMarovexUSBDevice::OnDeviceReady() {
  // Without a bound document nothing happens, not even the start of the lighting thread.
  if (!m_profileBinding.Document()) return;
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
  // When the binding cannot load, nothing is prepared and false is returned.
  if (!m_profileBinding.CanLoad()) return false;
  PrepareProfileFiles();  // through the virtual operation, so a product's own version runs
  m_profileBinding.LoadPrepared();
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
  m_profileBinding.Prepare();
}
std::string CMarovexUSBDevice::GetProfileName() {
  return m_profileBinding.ProfileName();
}
void CMarovexUSBDevice::SaveProfile() {
  m_profileBinding.Save();
}

void CMarovexUSBDevice::TakeLightSetting(const LightSetting& setting) {
  RunLightParams(LightParamsOf(setting));
}

void CMarovexUSBDevice::RunLightParams(const LightParams& params) {
  // A new mode starts from zero: key states, LED states, phase and colour index are reset before
  // the parameters are stored.
  if (m_light.Mode() != params.mode) {
    ClearKeyStates();
    m_ledStates.Clear();
    SetPhase(0);
    SetColourIndex(0);
  }
  m_light.Store(params);
  // A mode that streams from the host may start with the colours already shown.
  m_io.MarkFrameChanged();
  // The wake also counts a change, so IsLightDrawn stays false until a pass has drawn the new
  // setting.
  WakeLightingThread();
}

void CMarovexUSBDevice::StoreLightParams(const LightParams& params) {
  RunLightParams(params);
  // The setting is written into the document but not saved.
  if (CBasicProfiledata* document = m_profileBinding.Document())
    document->SetLightInfo(LightSettingOf(params));
}

void CMarovexUSBDevice::BindPageControls(std::string_view selectPanel) {
  if (m_layoutFile.empty()) {
    // The qualified call runs this class's version even when a product class overrides
    // BindKeyButtons.
    CMarovexUSBDevice::BindKeyButtons();
    return;
  }
  SetSelectPanel(FindSelectPanelBelow(FindSubControl(selectPanel)));
  BindButtonsIn(GetSelectPanel());
  DuiLib::CControlUI* item = FindSubControl("DeviceProfileItem");
  auto* panel =
      item ? static_cast<IDeviceProfilePanel*>(item->GetInterface(kDeviceProfilePanelInterface))
           : nullptr;
  m_profileBinding.BindPanel(panel, m_deviceType);
}

void CMarovexUSBDevice::OnAudioBands(const int32_t*, int) {}
void CMarovexUSBDevice::OnAudioColour(const int32_t*, int) {}

void CMarovexUSBDevice::SetKeyNameMap(const std::map<int, std::string>& names) {
  m_keyNameMap = names;
}

void CMarovexUSBDevice::SetSelectedKey(int index) {
  m_selectedKey = index;
}

std::vector<KeyAssignmentRecord> CMarovexUSBDevice::KeyAssignments() {
  CBasicProfiledata* document = m_profileBinding.Document();
  // Returns an empty list when no document is bound or no profile is loaded.
  return document && IsProfileLoaded() ? document->GetKeyList()
                                       : std::vector<KeyAssignmentRecord>{};
}

bool CMarovexUSBDevice::SetKeyAssignment(int key, const KeyAssignmentHalf& assignment) {
  CBasicProfiledata* document = m_profileBinding.Document();
  if (!document || !IsProfileLoaded()) return false;
  std::vector<KeyAssignmentRecord> keys = document->GetKeyList();
  if (key < 0 || key >= static_cast<int>(keys.size())) return false;
  KeyAssignmentHalf& target = keys[static_cast<size_t>(key)].assignment;
  target = assignment;
  // The stored key index always follows the position in the list, whatever the caller passed.
  target.keyIndex = static_cast<uint16_t>(key);
  document->SetKeyList(keys);
  SaveProfile();
  return true;
}

void CMarovexUSBDevice::SetKindIndex(int index) {
  m_kindIndex = index;
  // A profile file holds one device section.
  if (CBasicProfiledata* document = m_profileBinding.Document()) document->SetDeviceIndex(0);
}

int CMarovexUSBDevice::GetKindIndex() const {
  return m_kindIndex;
}

void CMarovexUSBDevice::SetLightParams(uint32_t w0, uint32_t w1, uint32_t w2, uint32_t w3) {
  // The four words are unpacked into parameters, which are then run and stored in the document.
  StoreLightParams(UnpackLightRecord({w0, w1, w2, w3}));
}

void CMarovexUSBDevice::SetLightColor(uint32_t a, uint32_t b, uint32_t c) {
  m_musicColour = {a, b, c};
  if (m_lightingPanel) m_lightingPanel->ShowMusicColour(m_musicColour);
}

MusicColourWords CMarovexUSBDevice::GetLightColor(bool takeSwatch) {
  // Without a lighting panel, the colour last set or read is returned.
  if (m_lightingPanel) m_musicColour = m_lightingPanel->ReadMusicColour(takeSwatch);
  return m_musicColour;
}

// ---- Reactive key operations ----

void CMarovexUSBDevice::KeyFadeStep(int key, int curve) {
  m_keyStates.Fade(key, curve);
}

void CMarovexUSBDevice::MarkPressedKeys() {
  m_keyStates.MarkPressed();
}

void CMarovexUSBDevice::RotateKeyRing(bool right) {
  m_keyStates.Rotate(right);
}

void CMarovexUSBDevice::ClearKeyStates() {
  m_keyStates.Clear();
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
  // For example, page 3 gives {1, -1}: function tab 1, with the key function switch left as it is.
  static constexpr std::array<PageTabs, 8> kPageTabs = {
      {{0, 0}, {0, 1}, {1, -1}, {3, -1}, {2, -1}, {0, 1}, {0, 2}, {1, -1}}};
  m_functionPage = page;
  // Each switch is looked up only until it has been found, and then cached.
  if (!m_functionSwitch) m_functionSwitch = FindTab("device_function_switch");
  if (!m_keyFunctionSwitch) m_keyFunctionSwitch = FindTab("device_key_function_switch");
  // When either switch is missing only the page number is kept.
  if (!m_functionSwitch || !m_keyFunctionSwitch) return;
  PageTabs tabs{0, 0};
  // A page outside 1 to 8 gives tabs {0, 0}.
  if (page >= 1 && page <= static_cast<int>(kPageTabs.size()))
    tabs = kPageTabs[static_cast<size_t>(page - 1)];
  const bool mouseOrKeyboard =
      m_deviceType == DeviceType::KeyboardWired || m_deviceType == DeviceType::MouseWired;
  // Only the wired keyboard and wired mouse types count here, so the wireless types also get {0,
  // 2} on page 4.
  if (page == 4 && !mouseOrKeyboard) tabs = {0, 2};
  m_functionSwitch->SelectItem(tabs.f);
  if (tabs.k >= 0) m_keyFunctionSwitch->SelectItem(tabs.k);
}

int CMarovexUSBDevice::GetFunctionPage() const {
  return m_functionPage;
}

// ---- Worker threads ----

void CMarovexUSBDevice::SetTickSource(std::function<uint32_t()> source) {
  // A null source restores the steady clock.
  m_tickSource = source ? std::move(source) : std::function<uint32_t()>(SteadyTicks);
}

void CMarovexUSBDevice::SetSleepFunction(std::function<void(int)> sleep) {
  // A null function is ignored, so a sleep function is always set.
  if (sleep) m_sleep = std::move(sleep);
}

void CMarovexUSBDevice::SetTicksPerPass(bool perPass) {
  // Per-pass counting also adds a 1 ms pause after each step in the lighting thread's loop.
  m_tickPerPass = perPass;
  m_ticks.SetCounting(perPass ? LightTickCounter::Counting::PerPass
                              : LightTickCounter::Counting::ByClock);
}

uint8_t CMarovexUSBDevice::LightingThreadMode() const {
  return m_light.Mode();
}

uint8_t CMarovexUSBDevice::LightingThreadSpeed() const {
  return m_light.Speed();
}

void CMarovexUSBDevice::LightingDefaultStep() {}

void CMarovexUSBDevice::OnEventCode(uint16_t) {}

void CMarovexUSBDevice::RunBaseEffect(BaseEffect effect) {
  switch (effect) {
    case BaseEffect::Breathing:
      return LightStepBreathing();
    case BaseEffect::BreathingCycle:
      return LightStepBreathingCycle();
    case BaseEffect::Static:
      return LightStepStatic();
    case BaseEffect::Spectrum:
      return LightStepSpectrum();
    case BaseEffect::Flash:
      return LightStepFlash();
    case BaseEffect::FlashCycle:
      return LightStepFlashCycle();
    case BaseEffect::Off:
      return LightStepOff();
  }
}

void CMarovexUSBDevice::RunPeripheralEffect(PeripheralEffect effect, uint8_t mode) {
  // A change of peripheral mode resets the streamer state.
  if (m_peripheralMode != mode) {
    m_peripheralMode = mode;
    m_streamer = {};
  }
  const LightParams params = m_light.Load();
  // The phase is stepped on a copy and written back only if the step changed it.
  uint8_t phase = m_effect.Phase();
  switch (effect) {
    case PeripheralEffect::Wave:
      StepWave(phase, params, m_peripheralLayout.waveZones, m_peripheralLayout.waveSpacing,
               m_ledFrame);
      break;
    case PeripheralEffect::LedStreamer:
    case PeripheralEffect::ZoneStreamer: {
      // A streamer starts from its seed cells (a mode change has cleared the ring).
      bool dark = true;
      for (int i = 0; i < KeyStates::kRingLength && dark; ++i) dark = m_keyStates.Ring(i) == 0;
      if (dark) SeedStreamerRing(m_keyStates);
      const ZoneTable zones =
          effect == PeripheralEffect::ZoneStreamer ? m_peripheralLayout.streamerZones : ZoneTable{};
      StepStreamer(phase, m_streamer, params, zones, mode, m_keyStates, m_ledFrame);
      break;
    }
    case PeripheralEffect::Glow:
      StepGlow(params, m_keyStates, m_ledStates, m_ledFrame);
      break;
    case PeripheralEffect::Dark:
      break;
  }
  if (phase != m_effect.Phase()) m_effect.SetPhase(phase);
}

CMarovexUSBDevice::LightingPass CMarovexUSBDevice::LightingThreadStep(uint32_t nowMs) {
  // A change made while this pass runs is drawn by a later one.
  const uint32_t changes = m_lightChanges.load();
  const LightingPass pass = RunLightingPass(nowMs);
  // The change count read before the pass is recorded only when the pass drew. For example, if 7
  // is read, a wake during the pass makes it 8, and 7 is stored, then IsLightDrawn stays false
  // until a later pass.
  if (pass == LightingPass::Stepped || pass == LightingPass::Default) m_lightDrawnAt.store(changes);
  return pass;
}

CMarovexUSBDevice::LightingPass CMarovexUSBDevice::RunLightingPass(uint32_t nowMs) {
  // A closed or suspended channel counts no pass and draws nothing, not even the overrides.
  if (!m_commandChannel.IsOpen()) return LightingPass::ChannelClosed;
  if (m_commandChannel.IsLightingSuspended()) return LightingPass::Suspended;
  m_lastPassMs = nowMs;
  m_ticks.CountPass(nowMs);
  const uint8_t mode = LightingThreadMode();
  // The speed is clamped to the top level so that it always indexes ticksBySpeed within range.
  const uint8_t speed = std::min<uint8_t>(LightingThreadSpeed(), LightTables::kTopLevel);
  LightingPass pass = LightingPass::Counted;
  // Base modes are looked up first, then the peripheral table. A mode found in neither runs the
  // default step on every pass.
  if (const LightingModeRow* row = FindLightingMode(m_lightingModes, mode)) {
    if (m_ticks.TakeStep(row->ticksBySpeed[speed])) {
      RunBaseEffect(row->effect);
      pass = LightingPass::Stepped;
    }
  } else if (const PeripheralModeRow* own = FindPeripheralMode(m_peripheralModes, mode)) {
    // A Dark mode never steps, but the pass still counts and the overrides are still drawn.
    if (own->effect != PeripheralEffect::Dark && m_ticks.TakeStep(IntervalTicks(speed))) {
      RunPeripheralEffect(own->effect, mode);
      pass = LightingPass::Stepped;
    }
  } else {
    LightingDefaultStep();
    pass = LightingPass::Default;
  }
  // The per-LED overrides are drawn over whatever the pass left, on every pass.
  DrawLightOverrides(nowMs);
  return pass;
}

// Returns how many ticks the lighting thread may sleep through before the next step can come due;
// 0 means it runs the next pass at once.
uint32_t CMarovexUSBDevice::IdleTicksBeforeNextStep() const {
  // The overrides move on every pass.
  if (m_hasLightOverrides.load()) return 0;
  const uint8_t mode = LightingThreadMode();
  const uint8_t speed = std::min<uint8_t>(LightingThreadSpeed(), LightTables::kTopLevel);
  // Where the host's frames do not reach the product, the steps only feed the preview: with
  // nobody looking at it, a few steps a second keep the frame the bus reports alive.
  const uint32_t unseen = IsPreviewShown() || FramesReachProduct() ? 0 : kUnseenPreviewTicks;
  if (const LightingModeRow* row = FindLightingMode(m_lightingModes, mode)) {
    const uint32_t ticks = m_ticks.IdleTicksBefore(row->ticksBySpeed[speed]);
    const bool still = row->effect == BaseEffect::Static || row->effect == BaseEffect::Off;
    // For example, a Static mode with 3 ticks to go and its setting drawn waits at least
    // kStillModeTicks. The result is then raised to the unseen-preview floor.
    return std::max(still && IsLightDrawn() ? std::max(ticks, kStillModeTicks) : ticks, unseen);
  }
  const PeripheralModeRow* own = FindPeripheralMode(m_peripheralModes, mode);
  if (own && own->effect != PeripheralEffect::Dark)
    return std::max(m_ticks.IdleTicksBefore(IntervalTicks(speed)), unseen);
  return 0;  // the default step runs on every pass
}

void CMarovexUSBDevice::OnLedFrameChanged() {
  // Frame changes wake the I/O worker only when frames reach the product.
  if (FramesReachProduct()) m_io.MarkFrameChanged();
}

void CMarovexUSBDevice::CountIdleTicks(uint32_t ticks, uint32_t nowMs) {
  m_ticks.CountIdle(ticks, nowMs);
}

void CMarovexUSBDevice::StartLightingThread() {
  // Any running thread is stopped first, and each start gets a fresh stop event, tick base and
  // owed pause.
  StopLightingThread();
  m_ticks.Start(m_tickSource());
  m_lightingPauseOwedMs = 0;
  m_lightingStop = std::make_shared<ManualResetEvent>();
  m_lightingThread = std::make_unique<WorkerThread>(0, WorkerLogTexts::Device());
  m_lightingThread->SetName("kv-light-" + m_threadTag);
  m_lightingThread->Start(m_lightingStop, [this](const ManualResetEvent& stop) {
    // Each pass is a 1 ms wait and, when ticks count per pass, a 1 ms pause after the step;
    // ticks that would only be counted are slept through at once (2 ms each). The pause is
    // slept with the next pass's wait: one sleep a pass. A longer sleep ends early when a
    // setting changes; then only the ticks slept so far are counted.
    const bool counting = m_commandChannel.IsOpen() && !m_commandChannel.IsLightingSuspended();
    // With the channel closed or suspended, no idle ticks are slept through.
    const uint32_t idle = counting ? IdleTicksForThread() : 0;
    const uint32_t pause = std::exchange(m_lightingPauseOwedMs, 0);
    // For example, a pause of 1 and idle 3 with clock counting give 1 + 1 + 6 + 1 = 9 ms; per-pass
    // counting with no idle ticks gives 1 + 1 = 2 ms.
    const uint32_t waitMs = pause + 1 + 2 * idle + (idle > 0 && !m_tickPerPass ? 1 : 0);
    const uint32_t slept = m_tickSource();
    bool woken = false;
    // Short waits watch only the stop event. Longer ones watch the wake event, so that a setting
    // change ends them, and check stop afterwards.
    if (waitMs <= 3) {
      if (stop.WaitFor(std::chrono::milliseconds(waitMs))) {
        DebugLogText(m_lightingExitLog);
        return false;
      }
    } else {
      woken = m_lightingWake->WaitFor(std::chrono::milliseconds(waitMs));
      if (woken) m_lightingWake->Reset();
      if (stop.IsSet()) {
        DebugLogText(m_lightingExitLog);
        return false;
      }
    }
    const uint32_t now = m_tickSource();
    const uint32_t elapsed = now - slept;
    // For example, with idle 3 and pause 1, a wake after 6 ms counts (6 − 1) / 2 = 2 ticks.
    CountIdleTicks(woken ? std::min(idle, (elapsed > pause ? elapsed - pause : 0) / 2) : idle, now);
    const LightingPass pass = LightingThreadStep(m_tickSource());
    // A closed channel adds a 100 ms wait that the stop event can end early.
    if (pass == LightingPass::ChannelClosed)
      stop.WaitFor(std::chrono::milliseconds(100));
    else if (m_tickPerPass)
      m_lightingPauseOwedMs = 1;
    return true;
  });
}

void CMarovexUSBDevice::WakeLightingThread() {
  // The counter grows before the event is set, so the woken thread sees the change as not yet
  // drawn.
  m_lightChanges.fetch_add(1);
  m_lightingWake->Set();
}

bool CMarovexUSBDevice::IsLightDrawn() const {
  return m_lightDrawnAt.load() == m_lightChanges.load();
}

void CMarovexUSBDevice::StopLightingThread() {
  // The wake is set so that a thread in a long wait returns and sees its stop event.
  StopWorkerThread(m_lightingThread, m_lightingStop, m_lightingStopWaitMs,
                   [wake = m_lightingWake] { wake->Set(); });
}

bool CMarovexUSBDevice::IsLightingThreadRunning() const {
  return m_lightingThread && m_lightingThread->Running();
}

bool CMarovexUSBDevice::IsEventInterfaceOpen(EventRecord record) const {
  return EventReader(record).IsOpen();
}

CMarovexUSBDevice::EventRecord CMarovexUSBDevice::EventRecordFor(uint16_t deviceType) const {
  const bool wireless =
      deviceType == DeviceType::KeyboardWireless || deviceType == DeviceType::MouseWireless;
  // Wireless types get their own record only with dual event records; otherwise every type shares
  // the wired record.
  return m_dualEventRecords && wireless ? kEventWireless : kEventWired;
}

void CMarovexUSBDevice::StartSyncThread(EventRecord record) {
  StopSyncThread(record);
  // A wireless reader's thread name ends in "-rx". The second argument is 1 + record.
  EventReader(record).Start("kv-evt-" + m_threadTag + (record == kEventWireless ? "-rx" : ""),
                            1 + record, m_syncExitLog);
}

void CMarovexUSBDevice::StopSyncThread(EventRecord record) {
  EventReader(record).Stop(m_syncStopWaitMs);
}

bool CMarovexUSBDevice::IsSyncThreadRunning(EventRecord record) const {
  return EventReader(record).IsRunning();
}

void CMarovexUSBDevice::AttachEventInterface(const std::string& path, uint16_t deviceType) {
  const EventRecord record = EventRecordFor(deviceType);
  // An already open record is left as it is: the same path is not opened twice, and no second
  // thread is started.
  if (IsEventInterfaceOpen(record)) return;
  // A path that did not open gets no thread: it would only spin until the next attach.
  if (EventReader(record).Open(path)) StartSyncThread(record);
}

void CMarovexUSBDevice::DetachEventInterface(uint16_t deviceType) {
  const EventRecord record = EventRecordFor(deviceType);
  if (!IsEventInterfaceOpen(record)) return;
  StopSyncThread(record);
  EventReader(record).Close();
}

CMarovexUSBDevice::SyncPass CMarovexUSBDevice::SyncThreadStep(EventRecord record) {
  return EventReader(record).Step();
}

void CMarovexUSBDevice::HandleEventCode(uint16_t code) {
  DebugLog("接收到自动添加设备的同步信息要求  TEST");
  // A sync request arms the list entry's timer after m_syncTimerDelayMs. The code still goes to
  // OnEventCode, as every code does.
  if (code == kEventCodeSyncRequest) {
    DebugLog("接收到自动添加设备的同步信息要求");
    ArmListEntryTimer(kTimerSyncRequest, m_syncTimerDelayMs);
  }
  OnEventCode(code);
}

void CMarovexUSBDevice::ArmListEntryTimer(uint32_t timerId, uint32_t elapseMs) {
  DuiLib::IUiHost* host = DuiLib::GetUiHost();
  // Off the UI thread the timer is armed by a posted task. That task reads the link when it runs,
  // so an entry cleared by the destructor is skipped.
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
  m_io.Stop([this] { m_commandChannel.AbortTransfers(); });
  // The order matters: the I/O worker first, with transfers aborted so it can finish, then frame
  // output, the lighting thread, and each event reader, which is stopped before its interface is
  // closed.
  m_io.DisarmFrames();
  StopLightingThread();
  for (int r = 0; r < kEventRecordCount; ++r) {
    const auto record = static_cast<EventRecord>(r);
    StopSyncThread(record);
    EventReader(record).Close();
  }
}

}  // namespace korvalen
