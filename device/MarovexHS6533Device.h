#pragma once
// The headset's device object (type 7): 13 LEDs, no keys, no event interface. Its LED colours go
// to its interface in twelve 17-byte output reports; its audio settings (microphone, side-tone,
// equaliser, voice changer) go through the chip's configuration library (HeadsetAudioLibrary.h)
// and live in the profile's "SystemSetStages", "EQHzValueInfo", "CustomEQNameInfo" and
// "CustomEQHzValueInfo". The two audio panels of the page only show what this object decides.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "device/HeadsetAudioLibrary.h"
#include "device/MarovexUSBDevice.h"
#include "device/panel/HeadsetAudioPanels.h"
#include "profile/Hs6533Profiledata.h"

namespace korvalen {

class CMarovexHS6533Device : public CMarovexUSBDevice {
 public:
  static constexpr int kLedCount = 13;
  static constexpr size_t kLedReportSize = 17;
  static constexpr int kLedReportCount = 12;
  static constexpr uint8_t kLedChannelLimit = 247;
  static constexpr int kPresetCount = 12;
  static constexpr int kCustomEqType = CHs6533Profiledata::kCustomEqType;
  static constexpr size_t kMaxCustomCurves = 20;
  static constexpr int kBandCount = CHs6533Profiledata::kEqBandCount;
  using Bands = std::array<int32_t, kBandCount>;
  using LedReport = std::array<uint8_t, kLedReportSize>;

  CMarovexHS6533Device();
  ~CMarovexHS6533Device() override;

  // "MarovexHS6533Device".
  std::string GetClass() const override;
  void* GetInterface(std::string_view name) override;

  // Binds through BindDeviceControls.
  void BindKeyButtons() override;

  // Shows the LED colours on the page, then sends the twelve LED reports (BuildLedReports) to the
  // interface while it is open. An unchanged frame goes again only every kFrameRefreshMs.
  void SendLightFrame() override;
  // The status record for the power panel, read as the mouse pad reads it.
  void PollPowerState() override;
  // Starts the audio library, loads the profile, takes the library's microphone, side-tone and
  // voice changer values over the profile's, shows them and starts the lighting thread.
  void OnDeviceReady() override;
  bool LoadProfile() override;
  void ShowProfile() override;
  void ReloadProfile() override;

  static constexpr uint8_t kBuiltinLightModes = 9;

  virtual void BindDeviceControls();

  CHs6533Profiledata& Profile() { return m_profile; }

  // The twelve reports of one frame: every channel min(247, channel × alpha / 256).
  static std::array<LedReport, kLedReportCount> BuildLedReports(const LedFrame& frame);

  // ---- Audio ----
  // The gains of preset n (1..12); ten zeros for any other n.
  static Bands PresetGains(int n);
  // Loads and starts the library and reads the devices (at every connection).
  void InitAudioLibrary();
  // The library's microphone, side-tone and voice changer values into the settings.
  void ReadLibraryState();
  CHeadsetAudioLibrary& AudioLibrary() { return m_audio; }
  // Where the library's plain failure messages go (the program's message box); the debug log
  // until then.
  void SetAudioMessageSink(CHeadsetAudioLibrary::MessageSink sink) {
    m_audio.SetMessageSink(std::move(sink));
  }
  HeadsetAudioPaths AudioPaths();

  // Each returns whether the library took the change; the profile then keeps it and is saved.
  // Levels are 0..100 (clamped).
  bool SetMicVolume(int level);
  bool SetMicMuted(bool muted);
  bool ToggleMicMute() { return SetMicMuted(!m_micMuted); }
  bool SetMonitorVolume(int level);
  bool SetMonitorMuted(bool muted);
  bool ToggleMonitorMute() { return SetMonitorMuted(!m_monitorMuted); }
  bool SetMagicVoiceEnabled(bool on);
  // n = 1..4; anything else does nothing (false).
  bool SelectMagicVoice(int n);

  // The equaliser; these keep the profile whatever the library answers.
  // n = 1..12 a preset, 13 the selected custom curve; anything else nothing.
  void SelectEqPreset(int n);
  // Band i (0..9) moved to `value`: switches to the custom curve without one selected; saves
  // nothing.
  void SetEqBand(int i, int value);
  // Custom curve k becomes the current one (-1 or a curve that does not exist: nothing).
  void SelectCustomEq(int k);
  // Marks curve k as selected, as the combo does, without applying it.
  void MarkCustomEq(int k);
  // 1 saved, 0 the name exists (without regard to case), -1 refused (20 curves, or an empty
  // name with no curve selected). An empty name overwrites the selected curve.
  int SaveCustomEq(const std::string& name);
  // Deletes the selected custom curve.
  void DeleteCustomEq();

  const HeadsetSystemSettings& Settings() const { return m_settings; }
  const Bands& BandValues() const { return m_bands; }
  const std::vector<std::string>& CustomEqNames() const { return m_customNames; }
  int SelectedCustomEq() const { return m_selectedCustom; }
  bool MicMuted() const { return m_micMuted; }
  bool MonitorMuted() const { return m_monitorMuted; }

  // The two audio panels of the page, or null.
  IHeadsetVoicePanel* VoicePanel();
  IHeadsetMagicPanel* MagicPanel();

 protected:
  // A user light (mode 9 and above) plays its effect list.
  void LightingDefaultStep() override;

 private:
  void StoreSettings();
  void WriteBandsToLibrary(const Bands& bands);
  void ShowBands();
  Bands BandsFrom(const std::vector<int32_t>& values) const;
  void ShowPaths();

  CHs6533Profiledata m_profile;
  CHeadsetAudioLibrary m_audio;
  HeadsetSystemSettings m_settings;
  Bands m_bands{};
  std::vector<std::string> m_customNames;
  int m_selectedCustom = -1;
  bool m_micMuted = false;
  bool m_monitorMuted = false;
  // I/O worker: the last reports sent, when and on which connection.
  std::array<LedReport, kLedReportCount> m_lastReports{};
  uint32_t m_lastReportMs = 0;
  uint64_t m_reportGeneration = 0;
};

}  // namespace korvalen
