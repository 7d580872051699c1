// The headset's microphone, side-tone and voice changer: each change goes to the configuration
// library first and reaches the profile only when the library took it.

#include <algorithm>
#include <cmath>

#include "common/DataFolders.h"
#include "device/MarovexHS6533Device.h"

namespace korvalen {

namespace {
// Microphone volume is written and read on channel -1; the side-tone level uses channel 0.
constexpr int32_t kChannelAll = -1;
constexpr int32_t kChannelMonitor = 0;
// The library numbers the voice effects 0..3 and the settings number them 1..4.
constexpr int kMagicEffects = 4;

int ClampLevel(int level) {
  return std::clamp(level, 0, 100);
}

int32_t LevelOf(float scalar) {
  // Rounded: 0.57 is stored as 0.5699999 and must come back as the 57 that was set. A library
  // value outside 0..1 still gives a slider value.
  if (!std::isfinite(scalar)) return 0;
  return static_cast<int32_t>(std::lround(std::clamp(scalar, 0.0f, 1.0f) * 100.0f));
}
}  // namespace

// Path availability depends on whether the library loaded, so both panels are refreshed right
// after it starts.
void CMarovexHS6533Device::InitAudioLibrary() {
  m_audio.Start(ProgramFolder());
  ShowPaths();
}

// Each value replaces the settings' value only when the library answers, so anything it does not
// report keeps the profile's value. A mute value of 1 gives micInSelect 0, because select 1 means
// the microphone is on.
void CMarovexHS6533Device::ReadLibraryState() {
  if (!m_audio.IsLoaded()) return;
  const ConfRecord& capture = m_audio.Capture();
  if (std::optional<int32_t> mute = m_audio.ReadInt(capture, L"MuteControl")) {
    m_micMuted = *mute != 0;
    m_settings.micInSelect = m_micMuted ? 0 : 1;
  }
  if (std::optional<float> level = m_audio.ReadFloat(capture, L"VolumeScalarControl", kChannelAll))
    m_settings.micInValue = LevelOf(*level);
  // Side-tone values are read only when the library answers GetAAMaxVol at all; the number it
  // returns is not used.
  if (m_audio.ReadInt(capture, L"GetAAMaxVol")) {
    if (std::optional<int32_t> mute = m_audio.ReadInt(capture, L"AAMuteControl")) {
      m_monitorMuted = *mute != 0;
      m_settings.micMonitorSelect = m_monitorMuted ? 0 : 1;
    }
    if (std::optional<float> level =
            m_audio.ReadFloat(capture, L"AAVolumeScalarControl", kChannelMonitor))
      m_settings.micMonitorValue = LevelOf(*level);
  }
  if (m_audio.VoiceChangerAvailable()) {
    if (std::optional<int32_t> on = m_audio.ReadInt(capture, L"Enable_MAGICVOICE"))
      m_settings.magicEnable = *on != 0 ? 1 : 0;
  }
  // Library selection 2 becomes magicType 3; a value outside 0..3 leaves magicType as it was.
  if (std::optional<int32_t> type = m_audio.ReadInt(capture, L"MagicVoice_Selection")) {
    if (*type >= 0 && *type < kMagicEffects) m_settings.magicType = *type + 1;
  }
}

// Copies the whole settings struct into the profile document; callers then call SaveProfile.
void CMarovexHS6533Device::StoreSettings() {
  m_profile.SetSystemSettings(m_settings);
}

// Level 150 clamps to 100 and goes to the library as 1.0. If the write is refused, the settings,
// panel and profile stay unchanged.
bool CMarovexHS6533Device::SetMicVolume(int level) {
  level = ClampLevel(level);
  if (!m_audio.WriteFloat(m_audio.Capture(), L"VolumeScalarControl",
                          static_cast<float>(level) / 100.0f, kChannelAll))
    return false;
  m_settings.micInValue = level;
  if (IHeadsetVoicePanel* voice = VoicePanel()) voice->ShowMicrophone(!m_micMuted, level);
  StoreSettings();
  SaveProfile();
  return true;
}

// The flag and the panel change before the library is asked; micInSelect and the profile change
// only when the write is taken.
bool CMarovexHS6533Device::SetMicMuted(bool muted) {
  m_micMuted = muted;
  if (IHeadsetVoicePanel* voice = VoicePanel())
    voice->ShowMicrophone(!muted, m_settings.micInValue);
  if (!m_audio.WriteInt(m_audio.Capture(), L"MuteControl", muted ? 1 : 0)) return false;
  m_settings.micInSelect = muted ? 0 : 1;
  StoreSettings();
  SaveProfile();
  return true;
}

// Same order as SetMicVolume, but on the side-tone control and channel 0.
bool CMarovexHS6533Device::SetMonitorVolume(int level) {
  level = ClampLevel(level);
  if (!m_audio.WriteFloat(m_audio.Capture(), L"AAVolumeScalarControl",
                          static_cast<float>(level) / 100.0f, kChannelMonitor))
    return false;
  m_settings.micMonitorValue = level;
  if (IHeadsetVoicePanel* voice = VoicePanel()) voice->ShowMonitor(!m_monitorMuted, level);
  StoreSettings();
  SaveProfile();
  return true;
}

// As with SetMicMuted, the flag and panel change first, and monitor select and the profile change
// only when the write is taken.
bool CMarovexHS6533Device::SetMonitorMuted(bool muted) {
  m_monitorMuted = muted;
  if (IHeadsetVoicePanel* voice = VoicePanel())
    voice->ShowMonitor(!muted, m_settings.micMonitorValue);
  if (!m_audio.WriteInt(m_audio.Capture(), L"AAMuteControl", muted ? 1 : 0)) return false;
  m_settings.micMonitorSelect = muted ? 0 : 1;
  StoreSettings();
  SaveProfile();
  return true;
}

// Turning the changer on also writes Enable_MICECHO as 0, whatever the enable write returned; only
// the enable result decides the return value.
bool CMarovexHS6533Device::SetMagicVoiceEnabled(bool on) {
  if (IHeadsetMagicPanel* magic = MagicPanel()) magic->ShowMagicEnabled(on);
  const bool taken = m_audio.WriteInt(m_audio.Capture(), L"Enable_MAGICVOICE", on ? 1 : 0);
  if (on) m_audio.WriteInt(m_audio.Capture(), L"Enable_MICECHO", 0);
  if (!taken) return false;
  m_settings.magicEnable = on ? 1 : 0;
  StoreSettings();
  SaveProfile();
  return true;
}

// n goes to the library as n - 1 and is kept in the settings as n; the panel is updated only after
// the library takes the write.
bool CMarovexHS6533Device::SelectMagicVoice(int n) {
  if (n < 1 || n > kMagicEffects) return false;
  if (!m_audio.WriteInt(m_audio.Capture(), L"MagicVoice_Selection", n - 1)) return false;
  m_settings.magicType = n;
  if (IHeadsetMagicPanel* magic = MagicPanel()) magic->SelectMagicOption(n);
  StoreSettings();
  SaveProfile();
  return true;
}

}  // namespace korvalen
