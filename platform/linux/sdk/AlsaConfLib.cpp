// The headset configuration library this project ships (built as SDK/<arch>/vista/osConfLib.so).
// It finds the headset's sound card by its USB identity and maps the microphone and side-tone
// properties onto the card's ALSA mixer controls; the properties whose chip protocol is not
// public (equaliser, voice changer, surround) are kept in the library's own state, so the
// program reads back what it wrote but the sound does not change.
//
// Environment: KORVALEN_HEADSET_USBID (default "0c76:1630") names the USB identity to look for;
// KORVALEN_HEADSET_CARD names a card by its id or name instead (any sound card, e.g. a test's
// dummy card).

#include <alsa/asoundlib.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/ConfLibApi.h"

namespace {

using korvalen::kConfBufferSize;
using korvalen::kConfFlowCapture;
using korvalen::kConfFlowPlayback;

// The bit put in the first of the seven comma-separated fields of the capture side's
// "GetSupportFeature" answer.
constexpr int32_t kVoiceChangerFeature = 0x20000;

// One matching sound card: its ALSA index, which is also the id given out in ConfDeviceInfo, and
// the names of the mixer elements chosen for it. An empty name means no control was found: an
// empty capture leaves the card without a capture device, and an empty monitor makes the side-tone
// properties fail.
struct Card {
  int index = -1;
  std::string capture;  // simple element with the microphone's capture volume
  std::string monitor;  // simple element with the side-tone's playback volume
};

// Guards g_ready, g_cards and g_state; every exported function holds it for its whole call, so the
// helpers below always run under it.
std::mutex g_lock;
// CreateDeviceList and PropertyControl answer -1 while this is false, but GetDeviceCount and
// GetDeviceById only read g_cards, which ConfLibUnInit empties.
bool g_ready = false;
// Rebuilt from scratch by each CreateDeviceList in ALSA's card order; the device indices of
// GetDeviceById count positions in it.
std::vector<Card> g_cards;
// Own state of the properties without a mixer control: (card, flow, name) → value text.
std::map<std::tuple<int, int, std::string>, std::string> g_state;

std::string Lower(std::string s) {
  // The cast keeps bytes above 127 from reaching tolower as negative values.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string Narrow(const wchar_t* name) {
  std::string out;
  // Characters at or above 128 become '?', so property names compare as plain ASCII text; a null
  // pointer gives an empty string.
  for (; name && *name; ++name) out.push_back(*name < 128 ? static_cast<char>(*name) : '?');
  return out;
}

// Gives an empty string when the file is missing or unreadable, because getline on a failed stream
// leaves the line empty.
std::string ReadFirstLine(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

// With KORVALEN_HEADSET_CARD set and non-empty, only a case-insensitive match on the card's
// control id or name counts. Otherwise only the usbid file in /proc/asound counts, compared
// case-insensitively with the wanted identity. A card that is not a USB device has no such file,
// and its empty line never matches.
bool CardMatches(int index) {
  char* id = nullptr;
  char* name = nullptr;
  std::string cardId, cardName;
  char hw[16];
  std::snprintf(hw, sizeof hw, "hw:%d", index);
  snd_ctl_t* ctl = nullptr;
  // If the control device cannot be opened, cardId stays empty and only the card name can match.
  if (snd_ctl_open(&ctl, hw, 0) == 0) {
    snd_ctl_card_info_t* info;
    snd_ctl_card_info_alloca(&info);
    if (snd_ctl_card_info(ctl, info) == 0) cardId = snd_ctl_card_info_get_id(info);
    snd_ctl_close(ctl);
  }
  if (snd_card_get_name(index, &name) == 0 && name) {
    cardName = name;
    // snd_card_get_name hands back a malloc'd copy, so it is released with free.
    std::free(name);
  }
  (void)id;
  if (const char* wanted = std::getenv("KORVALEN_HEADSET_CARD"); wanted && *wanted)
    return Lower(wanted) == Lower(cardId) || Lower(wanted) == Lower(cardName);
  const char* usb = std::getenv("KORVALEN_HEADSET_USBID");
  const std::string wantedUsb = Lower(usb && *usb ? usb : "0c76:1630");
  const std::string usbid =
      Lower(ReadFirstLine("/proc/asound/card" + std::to_string(index) + "/usbid"));
  return !usbid.empty() && usbid == wantedUsb;
}

// An open mixer of one card, closed when it goes.
class Mixer {
 public:
  // Any failure while opening, attaching or loading leaves mixer_ null; Find and Pick then return
  // nothing, so such a card simply has no controls.
  explicit Mixer(int card) {
    char hw[16];
    std::snprintf(hw, sizeof hw, "hw:%d", card);
    if (snd_mixer_open(&mixer_, 0) < 0) {
      mixer_ = nullptr;
      return;
    }
    if (snd_mixer_attach(mixer_, hw) < 0 ||
        snd_mixer_selem_register(mixer_, nullptr, nullptr) < 0 || snd_mixer_load(mixer_) < 0) {
      snd_mixer_close(mixer_);
      mixer_ = nullptr;
    }
  }
  ~Mixer() {
    if (mixer_) snd_mixer_close(mixer_);
  }
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  // Matches the exact, case-sensitive name as Pick returned it, with element index 0. The empty
  // name stored for a missing control finds nothing.
  snd_mixer_elem_t* Find(const std::string& name) const {
    if (!mixer_ || name.empty()) return nullptr;
    for (snd_mixer_elem_t* e = snd_mixer_first_elem(mixer_); e; e = snd_mixer_elem_next(e)) {
      if (snd_mixer_selem_get_index(e) == 0 && name == snd_mixer_selem_get_name(e)) return e;
    }
    return nullptr;
  }

  // The first element whose name (lower case) satisfies `wanted` in the order of `patterns`.
  template <typename Has>
  std::string Pick(const std::vector<std::pair<std::string, bool>>& patterns, Has has) const {
    // Patterns are tried in turn, each over every element, so an earlier pattern beats an element
    // that comes earlier on the card. Example: with "Headset Mic" and "Mic" both having capture
    // volume, the exact "mic" pattern picks "Mic". The name is returned in its original case so
    // that Find can match it.
    if (!mixer_) return {};
    for (const auto& [pattern, exact] : patterns) {
      for (snd_mixer_elem_t* e = snd_mixer_first_elem(mixer_); e; e = snd_mixer_elem_next(e)) {
        const std::string name = Lower(snd_mixer_selem_get_name(e));
        // Exact patterns compare the whole lower-cased name; the others match as a substring, so
        // "mic" also fits "Front Mic".
        const bool fits = exact ? name == pattern : name.find(pattern) != std::string::npos;
        if (fits && has(e)) return snd_mixer_selem_get_name(e);
      }
    }
    return {};
  }

 private:
  snd_mixer_t* mixer_ = nullptr;
};

// snd_card_next starts from -1 and gives -1 after the last card, which ends the loop, as an error
// does. A matching card whose mixer cannot be opened is still listed, with both names empty.
void FindCards() {
  g_cards.clear();
  int index = -1;
  while (snd_card_next(&index) == 0 && index >= 0) {
    if (!CardMatches(index)) continue;
    Card card;
    card.index = index;
    Mixer mixer(index);
    card.capture =
        mixer.Pick({{"mic", true},
                    {"headset", true},
                    {"headset mic", true},
                    {"capture", true},
                    {"mic", false}},
                   [](snd_mixer_elem_t* e) { return snd_mixer_selem_has_capture_volume(e); });
    // An exact "Mic" element with playback volume is used only when no side-tone name fits.
    card.monitor =
        mixer.Pick({{"sidetone", true},
                    {"sidetone", false},
                    {"side tone", false},
                    {"mic", true},
                    {"monitor", false}},
                   [](snd_mixer_elem_t* e) { return snd_mixer_selem_has_playback_volume(e); });
    g_cards.push_back(std::move(card));
  }
}

// Looks the card up by info.id, which GetDeviceById set to the ALSA index. A card dropped by the
// last CreateDeviceList gives null, and the caller answers -1.
const Card* CardOf(const ConfDeviceInfo& info) {
  for (const Card& card : g_cards)
    if (card.index == info.id) return &card;
  return nullptr;
}

// Writes at most kConfBufferSize bytes into the caller's buffer, cutting the text one byte short
// to keep the terminator. A null buffer fails.
bool PutText(void** value, const std::string& text) {
  if (!value || !*value) return false;
  char* out = static_cast<char*>(*value);
  const size_t n = std::min(text.size(), static_cast<size_t>(kConfBufferSize - 1));
  std::memcpy(out, text.data(), n);
  out[n] = 0;
  return true;
}

// Four decimals, e.g. 0.5 becomes "0.5000".
std::string FloatText(double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%.4f", v);
  return text;
}

// memcpy reads the value from a buffer of any alignment; PutText's callers have already checked
// that *buffer is not null.
int32_t IntIn(void** buffer) {
  int32_t v = 0;
  std::memcpy(&v, *buffer, sizeof v);
  return v;
}

float FloatIn(void** buffer) {
  float v = 0;
  std::memcpy(&v, *buffer, sizeof v);
  return v;
}

// The volume of one mixer element: normalised scalar (0..1) or dB, capture or playback side.
int Volume(snd_mixer_elem_t* e, bool capture, bool scalar, void** value, bool write) {
  // Returns ALSA's result, or -1. Scalar writes map 0..1 linearly onto the raw range: with range
  // 0..31, 0.5 gives 0 + lround(15.5) = 16. Reading 16 back gives 16/31, written as "0.5161". dB
  // values travel in hundredths in ALSA: a write of -6.5 sets -650, and a read of -650 gives
  // "-6.5000". Reads take the front-left channel, while writes set every channel.
  long min = 0, max = 0;
  if (capture)
    snd_mixer_selem_get_capture_volume_range(e, &min, &max);
  else
    snd_mixer_selem_get_playback_volume_range(e, &min, &max);
  // An element with no range is refused here, before any division by max - min.
  if (max <= min) return -1;
  if (scalar) {
    if (write) {
      const double v = std::clamp(static_cast<double>(FloatIn(value)), 0.0, 1.0);
      const long raw = min + std::lround(v * static_cast<double>(max - min));
      return capture ? snd_mixer_selem_set_capture_volume_all(e, raw)
                     : snd_mixer_selem_set_playback_volume_all(e, raw);
    }
    long raw = 0;
    const int rc = capture
                       ? snd_mixer_selem_get_capture_volume(e, SND_MIXER_SCHN_FRONT_LEFT, &raw)
                       : snd_mixer_selem_get_playback_volume(e, SND_MIXER_SCHN_FRONT_LEFT, &raw);
    if (rc < 0) return rc;
    return PutText(value,
                   FloatText(static_cast<double>(raw - min) / static_cast<double>(max - min)))
               ? 0
               : -1;
  }
  if (write) {
    const long centi = std::lround(FloatIn(value) * 100.0);
    return capture ? snd_mixer_selem_set_capture_dB_all(e, centi, 0)
                   : snd_mixer_selem_set_playback_dB_all(e, centi, 0);
  }
  long centi = 0;
  const int rc = capture ? snd_mixer_selem_get_capture_dB(e, SND_MIXER_SCHN_FRONT_LEFT, &centi)
                         : snd_mixer_selem_get_playback_dB(e, SND_MIXER_SCHN_FRONT_LEFT, &centi);
  if (rc < 0) return rc;
  return PutText(value, FloatText(static_cast<double>(centi) / 100.0)) ? 0 : -1;
}

// Mute is the inverse of the element's switch.
int Mute(snd_mixer_elem_t* e, bool capture, void** value, bool write) {
  // Elements without a switch answer -1. A written non-zero value means muted, so it turns the
  // switch off, and a read answers "1" when the front-left switch is off.
  if (capture ? !snd_mixer_selem_has_capture_switch(e) : !snd_mixer_selem_has_playback_switch(e))
    return -1;
  if (write) {
    const int on = IntIn(value) != 0 ? 0 : 1;
    return capture ? snd_mixer_selem_set_capture_switch_all(e, on)
                   : snd_mixer_selem_set_playback_switch_all(e, on);
  }
  int on = 0;
  const int rc = capture ? snd_mixer_selem_get_capture_switch(e, SND_MIXER_SCHN_FRONT_LEFT, &on)
                         : snd_mixer_selem_get_playback_switch(e, SND_MIXER_SCHN_FRONT_LEFT, &on);
  if (rc < 0) return rc;
  return PutText(value, on ? "0" : "1") ? 0 : -1;
}

// "GetAAMaxVol", "GetAAMinVol", "GetAAVolStep": the side-tone range in dB (raw steps without dB).
int MonitorRange(snd_mixer_elem_t* e, const std::string& name, void** value) {
  // Uses the dB range when the element reports one, else raw steps. Example: raw 0..31 with dB
  // -3100..0 gives a maximum of "0.0000", a minimum of "-31.0000" and a step of 31/31, "1.0000".
  // Any other name answers the maximum.
  long min = 0, max = 0, dbMin = 0, dbMax = 0;
  snd_mixer_selem_get_playback_volume_range(e, &min, &max);
  if (max <= min) return -1;
  const bool db = snd_mixer_selem_get_playback_dB_range(e, &dbMin, &dbMax) == 0;
  const double low = db ? dbMin / 100.0 : static_cast<double>(min);
  const double high = db ? dbMax / 100.0 : static_cast<double>(max);
  double v = high;
  if (name == "GetAAMinVol") v = low;
  if (name == "GetAAVolStep") v = (high - low) / static_cast<double>(max - min);
  return PutText(value, FloatText(v)) ? 0 : -1;
}

// Opens a fresh mixer for each call, so it reads the hardware's current values. It returns 1 for
// names it does not own so that PropertyControl falls back to g_state, and -1 when the card lacks
// the element. The range names are read-only.
int MixerProperty(const Card& card, const std::string& name, void** value, bool write) {
  Mixer mixer(card.index);
  snd_mixer_elem_t* mic = mixer.Find(card.capture);
  snd_mixer_elem_t* monitor = mixer.Find(card.monitor);
  if (name == "VolumeScalarControl" || name == "VolumeControl")
    return mic ? Volume(mic, true, name == "VolumeScalarControl", value, write) : -1;
  if (name == "MuteControl") return mic ? Mute(mic, true, value, write) : -1;
  if (name == "AAVolumeScalarControl" || name == "AAVolumeControl")
    return monitor ? Volume(monitor, false, name == "AAVolumeScalarControl", value, write) : -1;
  if (name == "AAMuteControl") return monitor ? Mute(monitor, false, value, write) : -1;
  if (name == "GetAAMaxVol" || name == "GetAAMinVol" || name == "GetAAVolStep")
    return monitor && !write ? MonitorRange(monitor, name, value) : -1;
  return 1;  // not a mixer property
}

}  // namespace

extern "C" {

// Only marks the library ready; cards appear with the next CreateDeviceList.
__attribute__((visibility("default"))) int ConfLibInit() {
  std::lock_guard guard(g_lock);
  g_ready = true;
  return 0;
}

// Drops the cards but keeps g_state, so stored values come back after a new ConfLibInit as long as
// the card index is unchanged.
__attribute__((visibility("default"))) int ConfLibUnInit() {
  std::lock_guard guard(g_lock);
  g_ready = false;
  g_cards.clear();
  return 0;
}

// Rescans the cards on each call; devices are visible only after it has run since ConfLibInit.
__attribute__((visibility("default"))) int CreateDeviceList() {
  std::lock_guard guard(g_lock);
  if (!g_ready) return -1;
  FindCards();
  return 0;
}

// Every matching card is one playback device; a card with a microphone control also one capture
// device.
__attribute__((visibility("default"))) int GetDeviceCount(int flow, int* count) {
  // Example: two matching cards, one without a microphone control, give a playback count of 2 and
  // a capture count of 1.
  std::lock_guard guard(g_lock);
  if (!count || (flow != kConfFlowPlayback && flow != kConfFlowCapture)) return -1;
  int n = 0;
  for (const Card& card : g_cards)
    if (flow == kConfFlowPlayback || !card.capture.empty()) ++n;
  *count = n;
  return 0;
}

__attribute__((visibility("default"))) int GetDeviceById(int flow, int index,
                                                         ConfDeviceInfo* info) {
  // The index counts over the same cards GetDeviceCount counts for that flow, so indices 0 to
  // count-1 are valid. The type is 1 for playback and 2 for capture, and PropertyControl reads
  // type 2 as the capture side.
  std::lock_guard guard(g_lock);
  if (!info || index < 0) return -1;
  int n = 0;
  for (const Card& card : g_cards) {
    if (flow == kConfFlowCapture && card.capture.empty()) continue;
    if (flow != kConfFlowPlayback && flow != kConfFlowCapture) return -1;
    if (n++ != index) continue;
    info->id = card.index;
    info->type = flow == kConfFlowPlayback ? 1 : 2;
    info->reserved = flow;
    info->state = 1;
    return 0;
  }
  return -1;
}

__attribute__((visibility("default"))) int PropertyControl(ConfDeviceInfo info,
                                                           const wchar_t* wideName, void** value,
                                                           void** param, int write) {
  // Answers in this order: the two fixed queries, then the mixer properties (capture side only),
  // then the stored state. Everything asked of a playback device therefore goes to g_state.
  std::lock_guard guard(g_lock);
  if (!g_ready || !value || !*value || !wideName) return -1;
  const Card* card = CardOf(info);
  if (!card) return -1;
  const std::string name = Narrow(wideName);
  const bool capture = info.type == 2;
  if (name == "GetSupportFeature") {
    if (write) return -1;
    // Field 0 of the capture side: the voice changer is offered (kept in this library's state).
    return PutText(value, capture ? std::to_string(kVoiceChangerFeature) + ",0,0,0,0,0,0"
                                  : "0,0,0,0,0,0,0")
               ? 0
               : -1;
  }
  if (name == "GetHardwarePath") {
    if (write) return -1;
    int mask = 0;
    if (!card->capture.empty()) mask |= korvalen::kConfPathMicrophone;
    if (!card->monitor.empty()) mask |= korvalen::kConfPathMonitor;
    return PutText(value, std::to_string(mask)) ? 0 : -1;
  }
  // The microphone and side-tone controls both belong to the capture device. An rc of 1 means the
  // name is not a mixer property, and every negative ALSA error collapses to -1.
  if (capture) {
    const int rc = MixerProperty(*card, name, value, write != 0);
    if (rc != 1) return rc < 0 ? -1 : 0;
  }
  // The side is part of the key, so the same name is stored apart for playback and capture.
  const auto key = std::make_tuple(card->index, capture ? 1 : 0, name);
  if (write) {
    // Stores the 32-bit integer read from the buffer as decimal text, which a later read returns
    // unchanged.
    g_state[key] = std::to_string(IntIn(value));
    return 0;
  }
  const auto it = g_state.find(key);
  // Reading a property never written answers -1.
  if (it == g_state.end()) return -1;
  return PutText(value, it->second) ? 0 : -1;
}

}  // extern "C"
