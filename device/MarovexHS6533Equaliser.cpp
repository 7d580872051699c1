// The headset's equaliser: twelve preset curves and up to 20 named custom curves. The profile
// keeps the curve whatever the library answers; the library gets every curve that is applied.

#include <algorithm>

#include "common/TextCompare.h"
#include "device/MarovexHS6533Device.h"

namespace korvalen {

namespace {

// Preset n is at index n - 1, and each row holds the gains of the ten bands.
constexpr std::array<CMarovexHS6533Device::Bands, CMarovexHS6533Device::kPresetCount> kPresets = {{
    {7, 11, 2, -3, -1, 4, 9, 12, 9, 5},
    {7, 11, 6, -3, -11, -1, 6, 13, 6, 13},
    {10, 4, 0, -3, -4, -3, -2, -1, 0, 0},
    {2, 1, -2, -3, -5, -7, 0, 4, 9, 8},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {7, 14, -13, -6, -1, 8, 13, 7, 2, 6},
    {14, 10, 4, 0, -4, -3, -1, 1, 2, 3},
    {2, 1, -2, -3, -5, -1, 7, 11, 15, 13},
    {8, 2, -4, -8, 1, 3, 8, 11, 14, 16},
    {-3, 4, 10, 0, -11, 3, 9, 13, 6, 0},
    {18, 14, 8, 2, -3, -6, -1, 2, 5, 6},
    {2, 1, -2, -4, -8, 4, 12, 16, 18, 15},
}};

// Band 0 gives "EQ_Slider1" and band 9 gives "EQ_Slider10".
std::wstring SliderName(int band) {
  return L"EQ_Slider" + std::to_wstring(band + 1);
}

}  // namespace

CMarovexHS6533Device::Bands CMarovexHS6533Device::PresetGains(int n) {
  // n is 1-based: for example, 0 or 13 returns ten zeros.
  if (n < 1 || n > kPresetCount) return Bands{};
  return kPresets[static_cast<size_t>(n - 1)];
}

CMarovexHS6533Device::Bands CMarovexHS6533Device::BandsFrom(
    const std::vector<int32_t>& values) const {
  Bands bands{};
  // A shorter list leaves the remaining bands at 0, so seven values leave bands 7..9 at zero;
  // values past ten are ignored.
  for (size_t i = 0; i < bands.size() && i < values.size(); ++i) bands[i] = values[i];
  return bands;
}

void CMarovexHS6533Device::ShowBands() {
  IHeadsetVoicePanel* voice = VoicePanel();
  if (!voice) return;
  for (int i = 0; i < kBandCount; ++i) voice->SetBandSlider(i, m_bands[static_cast<size_t>(i)]);
}

void CMarovexHS6533Device::WriteBandsToLibrary(const Bands& bands) {
  // The equaliser is enabled before each band is written. No result is checked, which is why the
  // profile keeps the curve whatever the library answers.
  m_audio.WriteInt(m_audio.Playback(), L"Enable_EQ_GFX", 1);
  for (int i = 0; i < kBandCount; ++i)
    m_audio.WriteInt(m_audio.Playback(), SliderName(i).c_str(), bands[static_cast<size_t>(i)]);
}

void CMarovexHS6533Device::SelectEqPreset(int n) {
  IHeadsetVoicePanel* voice = VoicePanel();
  if (n == kCustomEqType) {
    m_settings.eqType = kCustomEqType;
    if (voice) {
      voice->SelectEqOption(kCustomEqType);
      voice->EnableCustomLayout(true);
    }
    // With no curve selected (-1) SelectCustomEq returns at once, so only the type changes.
    SelectCustomEq(m_selectedCustom);
    // Also without a curve selected, so that the custom choice itself is kept.
    StoreSettings();
    SaveProfile();
    return;
  }
  // Any type other than 1..12 and the custom one changes nothing.
  if (n < 1 || n > kPresetCount) return;
  m_bands = PresetGains(n);
  ShowBands();
  WriteBandsToLibrary(m_bands);
  m_settings.eqType = n;
  if (voice) {
    voice->SelectEqOption(n);
    voice->EnableCustomLayout(false);
  }
  StoreSettings();
  // The preset's gains are stored in the profile under its own number n.
  m_profile.SetEqValues(std::vector<int32_t>(m_bands.begin(), m_bands.end()), n);
  SaveProfile();
}

// The value is not clamped. Nothing is saved, so the switch to the custom type reaches the profile
// only at the next StoreSettings.
void CMarovexHS6533Device::SetEqBand(int i, int value) {
  if (i < 0 || i >= kBandCount) return;
  if (m_settings.eqType != kCustomEqType) {
    m_settings.eqType = kCustomEqType;
    // The moved curve belongs to no saved name until SaveCustomEq names it.
    MarkCustomEq(-1);
    if (IHeadsetVoicePanel* voice = VoicePanel()) {
      voice->SelectEqOption(kCustomEqType);
      voice->EnableCustomLayout(true);
    }
  }
  m_bands[static_cast<size_t>(i)] = value;
  // The slider is set only when it differs, so a change that came from the slider itself is not
  // written back to it.
  if (IHeadsetVoicePanel* voice = VoicePanel(); voice && voice->BandSlider(i) != value)
    voice->SetBandSlider(i, value);
  m_audio.WriteInt(m_audio.Playback(), SliderName(i).c_str(), value);
}

void CMarovexHS6533Device::MarkCustomEq(int k) {
  // An index outside the name list marks -1. The combo is compared with k, not with the clamped
  // value.
  m_selectedCustom = k >= 0 && k < static_cast<int>(m_customNames.size()) ? k : -1;
  if (IHeadsetVoicePanel* voice = VoicePanel(); voice && voice->SelectedCustomName() != k)
    voice->SelectCustomName(m_selectedCustom);
}

// Leaves eqType as it is; SelectEqPreset(kCustomEqType) is what switches the type.
void CMarovexHS6533Device::SelectCustomEq(int k) {
  if (k < 0 || k >= static_cast<int>(m_customNames.size())) return;
  MarkCustomEq(k);
  m_bands = BandsFrom(m_profile.GetCustomEqValues(k));
  ShowBands();
  WriteBandsToLibrary(m_bands);
  m_settings.customEqSelectIndex = k;
  StoreSettings();
  SaveProfile();
}

int CMarovexHS6533Device::SaveCustomEq(const std::string& name) {
  const std::vector<int32_t> values(m_bands.begin(), m_bands.end());
  // An empty name stores the current bands over the selected curve and leaves the names unchanged.
  if (name.empty()) {
    if (m_selectedCustom < 0) return -1;
    m_settings.customEqSelectIndex = m_selectedCustom;
    StoreSettings();
    m_profile.SetCustomEqValues(values, m_selectedCustom);
    SaveProfile();
    return 1;
  }
  // The limit is checked before duplicates, so a 21st name is refused even when it matches an
  // existing one.
  if (m_customNames.size() >= kMaxCustomCurves) return -1;
  for (const std::string& existing : m_customNames)
    if (EqualsNoCase(existing, name)) return 0;
  m_customNames.push_back(name);
  // The new curve goes at the end: with three names it gets index 3.
  const int index = static_cast<int>(m_customNames.size()) - 1;
  if (IHeadsetVoicePanel* voice = VoicePanel()) voice->SetCustomNames(m_customNames);
  m_settings.customEqSelectIndex = index;
  MarkCustomEq(index);
  StoreSettings();
  m_profile.SetCustomEqValues(values, index);
  m_profile.SetCustomEqNames(m_customNames);
  SaveProfile();
  return 1;
}

// Deleting curve 1 of 4 moves curve 2 to 1 and curve 3 to 2. Slot 3 keeps its old values, but no
// name points to it any longer.
void CMarovexHS6533Device::DeleteCustomEq() {
  const int k = m_selectedCustom;
  if (k < 0 || k >= static_cast<int>(m_customNames.size())) return;
  const int before = static_cast<int>(m_customNames.size());
  m_customNames.erase(m_customNames.begin() + k);
  IHeadsetVoicePanel* voice = VoicePanel();
  if (voice) voice->SetCustomNames(m_customNames);
  // Each later curve moves down one place with its name.
  for (int j = k; j + 1 < before; ++j)
    m_profile.SetCustomEqValues(m_profile.GetCustomEqValues(j + 1), j);
  // Written in both cases: a list left as it was would bring a deleted last curve back.
  m_profile.SetCustomEqNames(m_customNames);
  const bool customShown = m_settings.eqType == kCustomEqType;
  // With no curve left, a shown custom curve falls back to preset 1 on the panel and in the bands.
  if (m_customNames.empty()) {
    MarkCustomEq(-1);
    m_settings.customEqSelectIndex = 0;
    if (customShown) {
      m_settings.eqType = 1;
      if (voice) {
        voice->SelectEqOption(1);
        voice->EnableCustomLayout(false);
      }
      m_bands = BandsFrom(m_profile.GetEqValues(1));
      ShowBands();
    }
  } else {
    // Otherwise curve 0 becomes the selected one and is shown if the custom type is active.
    m_settings.customEqSelectIndex = 0;
    MarkCustomEq(0);
    if (customShown) {
      m_bands = BandsFrom(m_profile.GetCustomEqValues(0));
      ShowBands();
    }
  }
  StoreSettings();
  SaveProfile();
}

}  // namespace korvalen
