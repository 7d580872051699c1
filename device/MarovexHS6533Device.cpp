/*
 * Handles the headset's lighting output, profile loading and display. The constructor sets up the
 * USB base class. BuildLedReports turns a frame into twelve reports, and SendLightFrame sends the
 * ones that changed while it holds the channel's transfer lock. OnDeviceReady runs these steps in
 * order: start the audio library, load the profile, let the library's values replace the
 * profile's, show them, then start the lighting thread. The panels are looked up by name at each
 * call and may be null, so every use checks them.
 */
#include "device/MarovexHS6533Device.h"

#include "common/DataFolders.h"
#include "common/DebugLog.h"
#include "device/StatusRecord.h"
#include "lighting/LedEntry.h"
#include "uilib/core/UIString.h"
#include "uilib/core/UIWindow.h"

namespace korvalen {

namespace {

// Byte 1 (LED bank) and byte 2 (channel and half) of the twelve reports, in sending order.
constexpr std::array<std::array<uint8_t, 2>, CMarovexHS6533Device::kLedReportCount> kReportHeads = {
    {{0x22, 0xAA},
     {0x22, 0xAD},
     {0x44, 0xAA},
     {0x44, 0xAD},
     {0x22, 0xAB},
     {0x22, 0xAE},
     {0x44, 0xAB},
     {0x44, 0xAE},
     {0x22, 0xAC},
     {0x22, 0xAF},
     {0x44, 0xAC},
     {0x44, 0xAF}}};
// First byte of every LED report.
constexpr uint8_t kLedReportId = 0xFF;
constexpr int kFirstHalfLeds = 7;  // LEDs 0..6; 7..12 are the second half
// LED values start at byte 4. Reports are zero-initialised, so byte 3 and the bytes after the 7 or
// 6 LED values stay 0.
constexpr size_t kLedDataOffset = 4;

}  // namespace

// Sends a frame every 500 ms of sync delay and registers the profile document before anything
// loads it.
CMarovexHS6533Device::CMarovexHS6533Device() {
  SetProfileDocument(&m_profile);
  m_lightingExitLog = "MS灯光线程设定退出";
  m_syncExitLog = "MS设备同步线程设定退出";
  SetTicksPerPass(true);
  m_syncTimerDelayMs = 500;
  m_lightingModes = PadLightingModes();
  m_peripheralModes = PadPeripheralModes();
  m_peripheralLayout = HeadsetPeripheralLayout();
  // Modes 0..8 are built in; user light k is mode 9 + k.
  m_profile.SetBuiltinModeCount(kBuiltinLightModes);
  // Library messages go to the debug log until SetAudioMessageSink replaces this sink.
  m_audio.SetMessageSink([](const std::string& text) { DebugLog("%s", text.c_str()); });
}

// Plays the user light's effect list on the shared LED frame, using the last pass time as the
// clock.
void CMarovexHS6533Device::LightingDefaultStep() {
  RunEffectListStep(LastPassTime(), GetLedFrame());
}

CMarovexHS6533Device::~CMarovexHS6533Device() {
  // Worker threads stop before this object's members, such as the library and the last reports,
  // are destroyed.
  StopWorkerThreads();
}

std::string CMarovexHS6533Device::GetClass() const {
  return "MarovexHS6533Device";
}

// A case-insensitive match on the class name returns this object; any other name goes to the base
// class.
void* CMarovexHS6533Device::GetInterface(std::string_view name) {
  if (DuiLib::EqualsNoCase(name, "MarovexHS6533Device"))
    return static_cast<CMarovexHS6533Device*>(this);
  return CMarovexUSBDevice::GetInterface(name);
}

void CMarovexHS6533Device::BindKeyButtons() {
  BindDeviceControls();
}

// The LED buttons of the select panel "hs6533_device_key_light", and the audio panels.
void CMarovexHS6533Device::BindDeviceControls() {
  BindPageControls("hs6533_device_key_light");
  ShowPaths();
}

// ---- LED reports ----

std::array<CMarovexHS6533Device::LedReport, CMarovexHS6533Device::kLedReportCount>
CMarovexHS6533Device::BuildLedReports(const LedFrame& frame) {
  // One row per colour channel, each holding that channel's value for all 13 LEDs.
  std::array<std::array<uint8_t, kLedCount>, 3> channels{};
  for (int led = 0; led < kLedCount; ++led) {
    const uint32_t entry = frame.Get(led);
    const uint32_t alpha = LedAlpha(entry);
    const uint8_t values[3] = {LedC0(entry), LedC1(entry), LedC2(entry)};
    for (size_t c = 0; c < 3; ++c) {
      // Alpha scales each channel and the result is capped at 247: value 255 with alpha 256 gives
      // 255, then 247; with alpha 128 it gives 127.
      const uint32_t scaled = values[c] * alpha / 256;
      channels[c][static_cast<size_t>(led)] =
          static_cast<uint8_t>(std::min<uint32_t>(kLedChannelLimit, scaled));
    }
  }
  std::array<LedReport, kLedReportCount> reports{};
  for (size_t r = 0; r < reports.size(); ++r) {
    LedReport& report = reports[r];
    report[0] = kLedReportId;
    report[1] = kReportHeads[r][0];
    report[2] = kReportHeads[r][1];
    // Byte 2 selects the channel: 0xAA and 0xAD give 0, 0xAB and 0xAE give 1, 0xAC and 0xAF give
    // 2. Byte 1 does not affect the data, so the 0x22 and 0x44 reports of the same byte 2 carry
    // the same values.
    const int channel = (kReportHeads[r][1] - 0xAA) % 3;
    // Byte 2 of 0xAD or more means LEDs 7..12 (six values); below that it means LEDs 0..6 (seven
    // values).
    const bool secondHalf = kReportHeads[r][1] >= 0xAD;
    const int first = secondHalf ? kFirstHalfLeds : 0;
    const int count = secondHalf ? kLedCount - kFirstHalfLeds : kFirstHalfLeds;
    for (int i = 0; i < count; ++i)
      report[kLedDataOffset + static_cast<size_t>(i)] =
          channels[static_cast<size_t>(channel)][static_cast<size_t>(first + i)];
  }
  return reports;
}

void CMarovexHS6533Device::SendLightFrame() {
  if (!IsLightingOutputEnabled()) return;
  // The page's LED buttons are updated even when the interface is closed and nothing is sent.
  UpdateLedButtons();
  CHidDevice& path = m_commandChannel.WiredPath();
  if (!m_commandChannel.IsOpen() || !path.IsOpen()) return;
  const auto reports = BuildLedReports(GetLedFrame());
  const uint32_t now = NowTicks();
  // After a failure m_reportGeneration is 0, so the next call sees a mismatch with any non-zero
  // generation and sends all twelve reports.
  const bool fresh = m_reportGeneration != ConnectionGeneration();
  // Each report sets one channel of half the LEDs, so between refreshes only the reports that
  // changed go: a single-colour effect moves four of the twelve.
  const bool all = fresh || now - m_lastReportMs >= kFrameRefreshMs;
  // An unchanged frame inside the refresh period sends nothing and does not touch the stored
  // state.
  if (!all && reports == m_lastReports) return;
  bool failed = false;
  {
    // Holding the lock across all writes keeps other transfers on the channel from coming between
    // the reports of one frame.
    std::lock_guard lock(m_commandChannel.TransferLock());
    // A failed report does not stop the others: each sets its own channel of its own LEDs.
    for (size_t r = 0; r < reports.size(); ++r) {
      if (!all && reports[r] == m_lastReports[r]) continue;
      if (!path.WriteReport(reports[r].data(), static_cast<uint32_t>(reports[r].size()), nullptr,
                            kWiredTimeoutMs))
        failed = true;
    }
  }
  // The reports are stored even after a failure; the zeroed generation forces a full resend
  // anyway.
  m_lastReports = reports;
  // Only full sends restart the refresh clock, so partial sends never delay the periodic full
  // resend.
  if (all) m_lastReportMs = now;
  m_reportGeneration = failed ? 0 : ConnectionGeneration();
  if (failed) PauseAfterFailure(kFailedFramePauseMs);
}

void CMarovexHS6533Device::PollPowerState() {
  if (IsPollingPaused()) return;
  const std::optional<StatusRecord> record = ReadStatusRecord(m_commandChannel);
  if (!record) return;
  ShowPowerStateOnUi(*record);
  // Byte kStatusHostByte is copied now; the main window is looked up again when the posted task
  // runs on the UI thread.
  RunOnUi([this, byte4 = (*record)[kStatusHostByte]] {
    if (GetMainWindow()) DuiLib::PostMessage(GetMainWindow(), kMsgStatusRecordByte, byte4, 0);
  });
}

// ---- Ready and profile ----

void CMarovexHS6533Device::OnDeviceReady() {
  // The library starts before the profile document check, so the panels show the audio paths even
  // when there is no profile.
  InitAudioLibrary();
  if (!ProfileDocument()) return;
  LoadProfile();
  // This follows LoadProfile, which copies the profile's settings, so the library's values replace
  // them.
  ReadLibraryState();
  ShowProfile();
  StartLightingThread();
}

// This does not re-read the library, so the profile's audio values are shown as stored.
void CMarovexHS6533Device::ReloadProfile() {
  LoadProfile();
  ShowProfile();
}

bool CMarovexHS6533Device::LoadProfile() {
  if (!CMarovexUSBDevice::LoadProfile()) return false;
  m_settings = m_profile.GetSystemSettings();
  // A select value of 0 means muted, for both the microphone and the side-tone.
  m_micMuted = m_settings.micInSelect == 0;
  m_monitorMuted = m_settings.micMonitorSelect == 0;
  if (m_settings.eqType == kCustomEqType) {
    // The custom type takes the curve at customEqSelectIndex; any other type takes the profile's
    // stored values for that preset.
    m_bands = BandsFrom(m_profile.GetCustomEqValues(m_settings.customEqSelectIndex));
  } else {
    m_bands = BandsFrom(m_profile.GetEqValues(m_settings.eqType));
  }
  m_customNames = m_profile.GetCustomEqNames();
  // A hand-edited list longer than the panel allows keeps its first curves.
  if (m_customNames.size() > kMaxCustomCurves) m_customNames.resize(kMaxCustomCurves);
  const int index = m_settings.customEqSelectIndex;
  // For example, index 3 with two names gives -1, so no curve is marked.
  m_selectedCustom = index >= 0 && index < static_cast<int>(m_customNames.size()) ? index : -1;
  return true;
}

void CMarovexHS6533Device::ShowProfile() {
  if (IHeadsetMagicPanel* magic = MagicPanel()) {
    magic->ShowMagicEnabled(m_settings.magicEnable != 0);
    magic->SelectMagicOption(m_settings.magicType);
  }
  if (IHeadsetVoicePanel* voice = VoicePanel()) {
    voice->ShowMicrophone(m_settings.micInSelect != 0, m_settings.micInValue);
    voice->ShowMonitor(m_settings.micMonitorSelect != 0, m_settings.micMonitorValue);
    voice->SelectEqOption(m_settings.eqType);
    voice->SetCustomNames(m_customNames);
    voice->SelectCustomName(m_selectedCustom);
    voice->EnableCustomLayout(m_settings.eqType == kCustomEqType);
  }
  ShowBands();
  ShowPaths();
}

// ---- Panels ----

IHeadsetVoicePanel* CMarovexHS6533Device::VoicePanel() {
  // Returns null when the page has no such control or the control does not expose the panel
  // interface.
  DuiLib::CControlUI* item = FindSubControl("Voice6533ControlItem");
  return item ? static_cast<IHeadsetVoicePanel*>(item->GetInterface(kHeadsetVoicePanelInterface))
              : nullptr;
}

IHeadsetMagicPanel* CMarovexHS6533Device::MagicPanel() {
  DuiLib::CControlUI* item = FindSubControl("MagicControlItem");
  return item ? static_cast<IHeadsetMagicPanel*>(item->GetInterface(kHeadsetMagicPanelInterface))
              : nullptr;
}

HeadsetAudioPaths CMarovexHS6533Device::AudioPaths() {
  // A library that found no headset sound card reaches nothing either.
  return {m_audio.IsLoaded() && m_audio.Playback().Valid(), m_audio.HardwarePaths()};
}

void CMarovexHS6533Device::ShowPaths() {
  const HeadsetAudioPaths paths = AudioPaths();
  if (IHeadsetVoicePanel* voice = VoicePanel()) voice->ShowAudioPaths(paths);
  if (IHeadsetMagicPanel* magic = MagicPanel()) magic->ShowAudioPaths(paths);
}

}  // namespace korvalen
