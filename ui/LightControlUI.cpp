/*
 * Finds each skin control by name on first use, keeps the pointer in a member slot, and reaches
 * the typed control through GetInterface. ShowLightSetting pushes a whole LightParams into the
 * controls and remembers it, and UpdateControls asks LightControlsFor which groups the device type
 * and mode offer. The music colours travel to and from the device as three packed 32-bit words,
 * translated by WordsOf and AudioSettingOf. SetAudioLightInfo and GetAudioLightInfo raise when a
 * control is missing, and ShowMusicColour and ReadMusicColour catch that and fall back to the
 * stored setting m_audio.
 */
#include "ui/LightControlUI.h"

#include <algorithm>
#include <stdexcept>
#include <tuple>

#include "common/DebugLog.h"
#include "ui/ColourText.h"
#include "ui/LightModeControls.h"
#include "uilib/controls/UIColorPalette.h"
#include "uilib/controls/UICombo.h"
#include "uilib/controls/UIListLabelElement.h"
#include "uilib/controls/UIOption.h"
#include "uilib/controls/UISlider.h"
#include "uilib/controls/UITabLayout.h"
#include "uilib/core/UIControlFactory.h"
#include "uilib/core/UIString.h"

namespace korvalen {

using namespace DuiLib;

namespace {

// Messages carried by the std::runtime_error that Required raises; ShowMusicColour and
// ReadMusicColour catch it and write the message to the debug log.
constexpr const char* kSetAudioError = " SetAudioLightInfo control is NULL";
constexpr const char* kGetAudioError = "GetAudioLightInfo control is NULL";
constexpr const char* kAudioColourError = "GetLightAudioColor control is NULL";

}  // namespace

// The lambda makes a fresh panel each time the factory is asked for "CLightControlUI".
void RegisterLightControlClass() {
  CControlFactory::GetInstance()->RegistControl("CLightControlUI",
                                                [] { return new CLightControlUI; });
}

CLightControlUI::CLightControlUI() = default;

std::string CLightControlUI::GetClass() const {
  return "LightControlUI";
}

// The name is matched without regard to case; any other name goes to the base layout so its
// interfaces still resolve.
void* CLightControlUI::GetInterface(std::string_view name) {
  if (EqualsNoCase(name, "LightControl")) return static_cast<CLightControlUI*>(this);
  return CHorizontalLayoutUI::GetInterface(name);
}

// ---- Controls ----------------------------------------------------------------------------------

CControlUI* CLightControlUI::Cached(CControlUI*& slot, std::string_view name) {
  // A failed lookup leaves the slot null, so the next call searches again; a found pointer is
  // reused from then on without another search.
  if (!slot) slot = FindSubControl(name);
  return slot;
}

// Null when the control is missing; otherwise whatever the control's GetInterface gives for
// "Combo".
CComboUI* CLightControlUI::Combo(CControlUI*& slot, std::string_view name) {
  CControlUI* c = Cached(slot, name);
  return c ? static_cast<CComboUI*>(c->GetInterface("Combo")) : nullptr;
}

CSliderUI* CLightControlUI::Slider(CControlUI*& slot, std::string_view name) {
  CControlUI* c = Cached(slot, name);
  return c ? static_cast<CSliderUI*>(c->GetInterface("Slider")) : nullptr;
}

COptionUI* CLightControlUI::Option(CControlUI*& slot, std::string_view name) {
  CControlUI* c = Cached(slot, name);
  return c ? static_cast<COptionUI*>(c->GetInterface("Option")) : nullptr;
}

CColorPaletteUI* CLightControlUI::Palette(CControlUI*& slot, std::string_view name) {
  CControlUI* c = Cached(slot, name);
  return c ? static_cast<CColorPaletteUI*>(c->GetInterface("ColorPalette")) : nullptr;
}

// The music colour methods use this so that one missing control aborts the whole call with
// `error`.
CControlUI* CLightControlUI::Required(CControlUI*& slot, std::string_view name, const char* error) {
  CControlUI* c = Cached(slot, name);
  if (!c) throw std::runtime_error(error);
  return c;
}

// Looked up on every call and never cached; a name the layout lacks is ignored.
void CLightControlUI::EnableGroup(std::string_view name, bool enabled) {
  if (CControlUI* c = FindSubControl(name)) c->SetEnabled(enabled);
}

void CLightControlUI::ShowGroup(std::string_view name, bool shown) {
  if (CControlUI* c = FindSubControl(name)) c->SetVisible(shown);
}

void CLightControlUI::SetEditValue(CControlUI*& slot, std::string_view name, int value) {
  if (CControlUI* c = Cached(slot, name)) c->SetText(std::to_string(value));
}

// Reads the edit's text back through ColourByteOfText, so the stored params play no part; a
// missing edit gives 0.
int CLightControlUI::EditValue(CControlUI*& slot, std::string_view name) {
  CControlUI* c = Cached(slot, name);
  return c ? ColourByteOfText(c->GetText()) : 0;
}

// ---- Building ----------------------------------------------------------------------------------

void CLightControlUI::FillModes(const std::vector<std::string>& names,
                                const std::vector<bool>& visible, int brightnessMaximum,
                                int speedMaximum) {
  // Item i always stands for names[i], so a mode number is also a combo index.
  if (CComboUI* combo = Combo(m_modeCombo, "light_combo_modeSelect")) {
    combo->RemoveAll();
    for (size_t i = 0; i < names.size(); ++i) {
      auto* item = new CListLabelElementUI;
      item->SetText(names[i]);
      item->SetToolTip(names[i]);
      item->SetFixedHeight(kItemHeight);
      // Names beyond the end of `visible` stay visible: with 5 names and visible {true, false},
      // only item 1 is hidden.
      item->SetVisible(i >= visible.size() || visible[i]);
      combo->Add(item);
    }
  }
  // The slider maxima are set even when the mode combo is missing.
  if (CSliderUI* s = Slider(m_brightnessSlider, "deng_light_slider"))
    s->SetMaxValue(brightnessMaximum);
  if (CSliderUI* s = Slider(m_speedSlider, "deng_speed_slider")) s->SetMaxValue(speedMaximum);
}

// ---- The light setting -------------------------------------------------------------------------

void CLightControlUI::SetModeIndex(int mode) {
  if (CComboUI* combo = Combo(m_modeCombo, "light_combo_modeSelect")) {
    // An index outside the list leaves nothing selected rather than the previous mode.
    if (!combo->SelectItem(mode, false, false)) combo->SelectItem(-1, false, false);
  }
  // Uses m_deviceType, so SetDeviceType must come first; it runs with the requested mode even when
  // the combo is missing or the index failed.
  UpdateControls(m_deviceType, mode);
}

// -1 when the combo is missing or nothing is selected.
int CLightControlUI::GetModeIndex() {
  CComboUI* combo = Combo(m_modeCombo, "light_combo_modeSelect");
  return combo ? combo->GetCurSel() : -1;
}

void CLightControlUI::SetBrightness(int level) {
  if (CSliderUI* s = Slider(m_brightnessSlider, "deng_light_slider")) s->SetValue(level);
}

int CLightControlUI::GetBrightness() {
  CSliderUI* s = Slider(m_brightnessSlider, "deng_light_slider");
  return s ? s->GetValue() : 0;
}

void CLightControlUI::SetSpeed(int level) {
  if (CSliderUI* s = Slider(m_speedSlider, "deng_speed_slider")) s->SetValue(level);
}

int CLightControlUI::GetSpeed() {
  CSliderUI* s = Slider(m_speedSlider, "deng_speed_slider");
  return s ? s->GetValue() : 0;
}

void CLightControlUI::SetRed(int value) {
  SetEditValue(m_editR, "deng_edit_R", value);
}
void CLightControlUI::SetGreen(int value) {
  SetEditValue(m_editG, "deng_edit_G", value);
}
void CLightControlUI::SetBlue(int value) {
  SetEditValue(m_editB, "deng_edit_B", value);
}
int CLightControlUI::GetRed() {
  return EditValue(m_editR, "deng_edit_R");
}
int CLightControlUI::GetGreen() {
  return EditValue(m_editG, "deng_edit_G");
}
int CLightControlUI::GetBlue() {
  return EditValue(m_editB, "deng_edit_B");
}

// Unlike SetModeIndex, a failed selection is not replaced by an empty one, and the shown groups
// are not updated.
void CLightControlUI::SetZzccMode(int mode) {
  if (CComboUI* combo = Combo(m_zzccCombo, "light_combo_ZZCCmodeSelect"))
    combo->SelectItem(mode, false, false);
}

int CLightControlUI::GetZzccMode() {
  CComboUI* combo = Combo(m_zzccCombo, "light_combo_ZZCCmodeSelect");
  return combo ? combo->GetCurSel() : -1;
}

void CLightControlUI::SetPaletteColor(uint32_t argb) {
  if (CColorPaletteUI* p = Palette(m_palette, "deng_Color_Pallet")) p->SetSelectColor(argb);
}

// Opaque black stands in when the palette is missing.
uint32_t CLightControlUI::GetPaletteColor() {
  CColorPaletteUI* p = Palette(m_palette, "deng_Color_Pallet");
  return p ? p->GetSelectColor() : Opaque(0, 0, 0);
}

void CLightControlUI::SetRainbow(bool on) {
  if (COptionUI* o = Option(m_rainbowCheck, "deng_7color_check")) o->Selected(on, false);
}

bool CLightControlUI::GetRainbow() {
  COptionUI* o = Option(m_rainbowCheck, "deng_7color_check");
  return o && o->IsSelected();
}

// Any nonzero value checks left and unchecks right; 0 does the reverse. Direction 2 therefore
// checks "deng_FXL_check".
void CLightControlUI::SetDirection(int direction) {
  if (COptionUI* o = Option(m_leftCheck, "deng_FXL_check")) o->Selected(direction != 0, false);
  if (COptionUI* o = Option(m_rightCheck, "deng_FXR_check")) o->Selected(direction == 0, false);
}

// Looked up on each call; the last control found is remembered in m_preset. A missing option gives
// 0, which differs from the opaque black the other colour getters fall back to.
uint32_t CLightControlUI::GetPresetColor(int n) {
  CControlUI* c = FindSubControl("color_option_" + std::to_string(n));
  if (c) m_preset = c;
  return c ? c->GetBkColor() : 0;
}

void CLightControlUI::SetSwatchColor(uint32_t argb) {
  if (CControlUI* c = Cached(m_swatch, "deng_colordp_btn")) c->SetBkColor(argb);
}

uint32_t CLightControlUI::GetSwatchColor() {
  CControlUI* c = Cached(m_swatch, "deng_colordp_btn");
  return c ? c->GetBkColor() : Opaque(0, 0, 0);
}

// The element stays hidden whenever the device does not support same mode, whatever `shown` says.
void CLightControlUI::ShowSameMode(bool shown) {
  if (CControlUI* c = Cached(m_sameMode, "deng_same_mode"))
    c->SetVisible(shown && m_sameModeSupported != 0);
}

// Every group named below is set on each call, so switching modes clears what the previous mode
// enabled.
void CLightControlUI::UpdateControls(int deviceType, int mode) {
  const LightControlStates s = LightControlsFor(deviceType, mode);
  ShowGroup("lightcustom_layout", s.customLayout);
  ShowGroup("light_combo_ZZCCmodeSelectLayout", s.zzccLayout);
  ShowGroup("light_combo_AudiomodeSelectLayout", s.audioLayout);
  ShowGroup("deng_speed_layout", s.speedShown);
  if (CControlUI* c = FindSubControl("light_color_tablayout"))
    if (auto* tab = static_cast<CTabLayoutUI*>(c->GetInterface("TabLayout")))
      tab->SelectItem(s.colourTab, false);
  // The outer effect group is re-enabled every time, whatever the mode.
  EnableGroup("lighteffect_layout", true);
  EnableGroup("deng_7color_check", s.rainbow);
  EnableGroup("deng_color_layout", s.colour);
  EnableGroup("colorpallet_layout", s.palette);
  EnableGroup("deng_light_layout", s.brightness);
  EnableGroup("deng_speed_layout", s.speed);
  EnableGroup("deng_fx_layout", s.direction);
  // Only the keyboard table fills colourArea; for other devices this group keeps whatever state it
  // had.
  if (s.colourArea) EnableGroup("light_color_layout", *s.colourArea);
  // Direction labels are rewritten only when the table gives them, which only keyboard modes do;
  // the texts are marked as resource texts before they are set.
  if (s.leftLabel) {
    // The slot is passed by address so Cached fills the member itself.
    for (auto [slot, name, text] : {std::tuple{&m_leftCheck, "deng_FXL_check", s.leftLabel},
                                    std::tuple{&m_rightCheck, "deng_FXR_check", s.rightLabel}}) {
      if (CControlUI* c = Cached(*slot, name)) {
        c->SetResourceText(true);
        c->SetText(text);
      }
    }
  }
  // Comes last so the mode's sameMode flag is combined with device support.
  ShowSameMode(s.sameMode);
}

// Touches neither the mode nor m_shown, so ShownLightSetting still reports the last full setting.
void CLightControlUI::ShowColour(uint8_t red, uint8_t green, uint8_t blue) {
  SetRed(red);
  SetGreen(green);
  SetBlue(blue);
  SetPaletteColor(Opaque(red, green, blue));
  SetSwatchColor(Opaque(red, green, blue));
  SetRainbow(false);
}

// The params are recorded before any control changes, and m_anyShown lets FollowLightSetting
// compare against them.
void CLightControlUI::ShowLightSetting(const LightParams& params) {
  m_shown = params;
  m_anyShown = true;
  SetModeIndex(params.mode);
  SetBrightness(params.brightness);
  SetSpeed(params.speed);
  SetRed(params.red);
  SetGreen(params.green);
  SetBlue(params.blue);
  SetPaletteColor(Opaque(params.red, params.green, params.blue));
  SetSwatchColor(Opaque(params.red, params.green, params.blue));
  SetRainbow(params.multiColor != 0);
  SetZzccMode(params.zzccMode);
  SetDirection(params.direction);
  // Types 1 and 9 are the ones LightControlsFor treats as keyboards, the only ones with a per-key
  // colour group.
  if (m_deviceType == 1 || m_deviceType == 9) SetCustomGroup(params.customGroup);
  // SetModeIndex already updated the groups; this call repeats it once every value is in place.
  UpdateControls(m_deviceType, params.mode);
}

// Params equal to the last shown ones leave the controls untouched, so values the user has changed
// there stay. Before the first show the setting is always applied, even when it equals the default
// m_shown.
void CLightControlUI::FollowLightSetting(const LightRecordShown& record) {
  const LightParams params = UnpackLightRecord(record);
  if (m_anyShown && params == m_shown) return;
  ShowLightSetting(params);
}

// ---- Per-key colour groups ---------------------------------------------------------------------

void CLightControlUI::SetCustomGroup(int group) {
  if (CComboUI* combo = Combo(m_customCombo, "light_combo_custommodeSelect"))
    combo->SelectItem(group, false, false);
}

int CLightControlUI::GetCustomGroup() {
  CComboUI* combo = Combo(m_customCombo, "light_combo_custommodeSelect");
  return combo ? combo->GetCurSel() : -1;
}

// ---- Music colours -----------------------------------------------------------------------------

void CLightControlUI::SetAudioLightInfo(const AudioLightSetting& setting) {
  // Every control is looked up before anything changes, so a missing one raises with neither
  // m_audio nor any control altered.
  auto* modes = static_cast<CComboUI*>(
      Required(m_audioModeCombo, "light_combo_audiomodeSelect", kSetAudioError)
          ->GetInterface("Combo"));
  auto* fg = static_cast<COptionUI*>(
      Required(m_audioFgCheck, "audio_FgColor_check", kSetAudioError)->GetInterface("Option"));
  auto* bk = static_cast<COptionUI*>(
      Required(m_audioBkCheck, "audio_BkColor_check", kSetAudioError)->GetInterface("Option"));
  auto* seven = static_cast<COptionUI*>(
      Required(m_audioRainbowCheck, "deng_7audiocolor_check", kSetAudioError)
          ->GetInterface("Option"));
  CControlUI* editR = Required(m_audioEditR, "deng_audioedit_R", kSetAudioError);
  CControlUI* editG = Required(m_audioEditG, "deng_audioedit_G", kSetAudioError);
  CControlUI* editB = Required(m_audioEditB, "deng_audioedit_B", kSetAudioError);
  CControlUI* swatch = Required(m_audioSwatch, "deng_audiocolordp_btn", kSetAudioError);
  auto* palette = static_cast<CColorPaletteUI*>(
      Required(m_audioPalette, "deng_audioColor_Pallet", kSetAudioError)
          ->GetInterface("ColorPalette"));
  // A control that does not answer to its interface also counts as missing.
  if (!modes || !fg || !bk || !seven || !palette) throw std::runtime_error(kSetAudioError);

  m_audio = setting;
  modes->SelectItem(setting.audioMode, false, false);
  uint8_t red, green, blue;
  // colorType 1 edits the foreground colour, and the rainbow check is only available there. Any
  // other value means background: the rainbow check is disabled but keeps its ticked state.
  if (setting.colorType == 1) {
    fg->Selected(true, false);
    bk->Selected(false, false);
    seven->SetEnabled(true);
    seven->Selected(setting.sevenColor != 0, false);
    red = setting.fgRed, green = setting.fgGreen, blue = setting.fgBlue;
  } else {
    bk->Selected(true, false);
    fg->Selected(false, false);
    seven->SetEnabled(false);
    red = setting.bkRed, green = setting.bkGreen, blue = setting.bkBlue;
  }
  // The edits, palette and swatch show the colour of the selected side. colorType 0 with
  // background (10, 20, 30) puts "10", "20" and "30" in the edits.
  editR->SetText(std::to_string(red));
  editG->SetText(std::to_string(green));
  editB->SetText(std::to_string(blue));
  palette->SetSelectColor(Opaque(red, green, blue));
  swatch->SetBkColor(Opaque(red, green, blue));
  // Audio mode 3 disables both colour groups; every other mode enables them.
  const bool colours = setting.audioMode != 3;
  EnableGroup("light_audiocolor_layout", colours);
  EnableGroup("audiocolorpallet_layout", colours);
}

AudioLightSetting CLightControlUI::GetAudioLightInfo(bool takeSwatchColour) {
  auto* modes = static_cast<CComboUI*>(
      Required(m_audioModeCombo, "light_combo_audiomodeSelect", kGetAudioError)
          ->GetInterface("Combo"));
  auto* fg = static_cast<COptionUI*>(
      Required(m_audioFgCheck, "audio_FgColor_check", kGetAudioError)->GetInterface("Option"));
  auto* bk = static_cast<COptionUI*>(
      Required(m_audioBkCheck, "audio_BkColor_check", kGetAudioError)->GetInterface("Option"));
  auto* seven = static_cast<COptionUI*>(
      Required(m_audioRainbowCheck, "deng_7audiocolor_check", kGetAudioError)
          ->GetInterface("Option"));
  CControlUI* swatch = Required(m_audioSwatch, "deng_audiocolordp_btn", kGetAudioError);
  if (!modes || !fg || !bk || !seven) throw std::runtime_error(kGetAudioError);

  // Starts from m_audio, so the colour of the side not being read keeps its last shown value;
  // m_audio itself is not updated here.
  AudioLightSetting s = m_audio;
  // With no mode selected, the stored mode is kept.
  if (modes->GetCurSel() >= 0) s.audioMode = static_cast<uint8_t>(modes->GetCurSel());
  s.sevenColor = seven->IsSelected() ? 1 : 0;
  const bool bkOn = bk->IsSelected();
  const bool fgOn = fg->IsSelected();
  if (bkOn && fgOn) {
    // The user ticked the other one: editing moves to it.
    s.colorType = s.colorType == 1 ? 0 : 1;
  } else {
    // Background alone gives 0; foreground alone or neither ticked gives 1.
    s.colorType = bkOn ? 0 : 1;
  }
  // The swatch colour goes to the side chosen above. With stored colorType 1 and both checks
  // ticked, it lands in the background bytes.
  if (takeSwatchColour) {
    const uint32_t c = swatch->GetBkColor();
    if (s.colorType == 1) {
      s.fgRed = RedOf(c), s.fgGreen = GreenOf(c), s.fgBlue = BlueOf(c);
    } else {
      s.bkRed = RedOf(c), s.bkGreen = GreenOf(c), s.bkBlue = BlueOf(c);
    }
  }
  return s;
}

// Logs on every call and remembers the last control found in m_audioPreset; 0 when the option is
// missing.
uint32_t CLightControlUI::GetAudioPresetColor(int n) {
  DebugLog("GetLightAudioColor");
  CControlUI* c = FindSubControl("audiocolor_option_" + std::to_string(n));
  if (c) m_audioPreset = c;
  return c ? c->GetBkColor() : 0;
}

uint32_t CLightControlUI::GetAudioPaletteColor() {
  CColorPaletteUI* p = Palette(m_audioPalette, "deng_audioColor_Pallet");
  return p ? p->GetSelectColor() : Opaque(0, 0, 0);
}

// Index 0, 1 and 2 are the red, green and blue edits; any other index gives an empty string. A
// missing edit raises, and nothing here catches it.
std::string CLightControlUI::GetAudioEditText(int index) {
  static constexpr const char* kNames[] = {"deng_audioedit_R", "deng_audioedit_G",
                                           "deng_audioedit_B"};
  CControlUI** slots[] = {&m_audioEditR, &m_audioEditG, &m_audioEditB};
  if (index < 0 || index > 2) return {};
  return Required(*slots[index], kNames[index], kAudioColourError)->GetText();
}

// ---- What the device object sees ---------------------------------------------------------------

MusicColourWords CLightControlUI::WordsOf(const AudioLightSetting& s) {
  const auto word = [](uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3) {
    return uint32_t{b0} | uint32_t{b1} << 8 | uint32_t{b2} << 16 | uint32_t{b3} << 24;
  };
  return {word(s.audioMode, s.bkRed, s.bkGreen, s.bkBlue),
          word(s.fgRed, s.fgGreen, s.fgBlue, s.sevenColor), uint32_t{s.colorType}};
}

// The inverse of WordsOf; only the low byte of the third word is read, so any higher bits are
// dropped.
AudioLightSetting CLightControlUI::AudioSettingOf(const MusicColourWords& w) {
  const auto byte = [&](size_t word, int index) {
    return static_cast<uint8_t>(w[word] >> (8 * index));
  };
  AudioLightSetting s;
  s.audioMode = byte(0, 0);
  s.bkRed = byte(0, 1);
  s.bkGreen = byte(0, 2);
  s.bkBlue = byte(0, 3);
  s.fgRed = byte(1, 0);
  s.fgGreen = byte(1, 1);
  s.fgBlue = byte(1, 2);
  s.sevenColor = byte(1, 3);
  s.colorType = byte(2, 0);
  return s;
}

// SetAudioLightInfo raises before it assigns m_audio, so the handler stores the setting itself;
// ReadMusicColour then gives it back unchanged.
void CLightControlUI::ShowMusicColour(const MusicColourWords& setting) {
  try {
    SetAudioLightInfo(AudioSettingOf(setting));
  } catch (const std::runtime_error& e) {
    // A layout without the music controls: the setting is kept, nothing is shown.
    m_audio = AudioSettingOf(setting);
    DebugLog("%s", e.what());
  }
}

// Without the music controls, the words come from the last setting given to ShowMusicColour or
// SetAudioLightInfo.
MusicColourWords CLightControlUI::ReadMusicColour(bool takeSwatch) {
  try {
    return WordsOf(GetAudioLightInfo(takeSwatch));
  } catch (const std::runtime_error& e) {
    DebugLog("%s", e.what());
    return WordsOf(m_audio);
  }
}

}  // namespace korvalen
