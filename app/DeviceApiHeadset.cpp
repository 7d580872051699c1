// The device API's headset audio settings. Keys:
//   "mic-level", "sidetone"            0-100
//   "mic-mute", "sidetone-mute"        on|off
//   "eq"                               1-12 (a preset) or "custom" (the selected custom curve)
//   "eq-curve"                         a custom curve's name: it becomes the current curve
//   "eq-bands"                         ten gains, comma-separated: the bands as if moved by hand
//   "eq-save", "eq-delete"             a custom curve's name: saved from the bands, or deleted
//   "voice"                            off, or 1-4 (the voice changer on with that effect)
// Reading also gives "eq-curves" (the custom names, comma-separated), "library" (loaded, missing,
// or no-device when it found no headset sound card) and "hardware" (what reaches the headset:
// microphone, sidetone, equaliser, voice, surround, comma-separated; "unknown" when the library
// does not say).

#include <array>
#include <charconv>
#include <optional>
#include <string>
#include <vector>

#include "app/DeviceApi.h"
#include "app/MainWnd.h"
#include "common/ConfLibApi.h"
#include "common/TextCompare.h"
#include "device/MarovexHS6533Device.h"

namespace korvalen {

namespace {

// Wraps an error kind and its message into the status that every refusal in this file returns.
DeviceApiStatus Refuse(DeviceApiError error, std::string message) {
  return {error, std::move(message)};
}

// Gives the whole text as an integer in low..high, or nothing: "+50" with 0..100 gives 50, while
// "50x", "", "+" and "101" give nothing.
std::optional<int> Number(const std::string& text, int low, int high) {
  int value = 0;
  const char* first = text.data();
  const char* last = first + text.size();
  // std::from_chars takes a minus sign but not a plus, so one leading '+' is skipped by hand.
  if (!text.empty() && *first == '+') ++first;
  auto [end, error] = std::from_chars(first, last, value);
  // end != last rejects trailing characters, and first == last rejects text that is empty or was
  // only "+".
  if (error != std::errc() || end != last || first == last || value < low || value > high)
    return std::nullopt;
  return value;
}

// Case-insensitive, so "ON" and "Off" are taken; any other text gives nothing, and the caller
// refuses it.
std::optional<bool> OnOff(const std::string& text) {
  if (EqualsNoCase(text, "on")) return true;
  if (EqualsNoCase(text, "off")) return false;
  return std::nullopt;
}

// The position of the first custom curve whose name matches case-insensitively, or -1 when none
// does; "eq-curve", "eq-save" and "eq-delete" use it both to check names and to turn them into
// indices.
int CurveIndex(const CMarovexHS6533Device& headset, const std::string& name) {
  const auto& names = headset.CustomEqNames();
  for (size_t i = 0; i < names.size(); ++i)
    if (EqualsNoCase(names[i], name)) return static_cast<int>(i);
  return -1;
}

// Comma-joins the parts with no spaces, as the readings' list values are shown; an empty list
// gives "".
std::string Join(const std::vector<std::string>& parts) {
  std::string out;
  for (const std::string& p : parts) out += (out.empty() ? "" : ",") + p;
  return out;
}

// Bounds each gain in "eq-bands", so "-20" and "20" are taken but "21" is refused.
constexpr int kBandLimit = 20;  // the band sliders' range is -20..20

}  // namespace

// Only the headset family is served; the device's interface is then asked for by name, and its
// stored settings, curves and bands are turned into the text values that SetHeadsetSettings takes
// back.
DeviceApiResult<std::map<std::string, std::string>> CDeviceApi::GetHeadsetSettings(
    ApiFamily family) {
  DeviceApiResult<std::map<std::string, std::string>> out;
  if (family != ApiFamily::Headset) {
    out.status = Refuse(DeviceApiError::InvalidArgument, "only the headset has audio settings");
    return out;
  }
  Target target;
  if (out.status = FindTarget(family, &target); !out.ok()) return out;
  auto* headset =
      static_cast<CMarovexHS6533Device*>(target.device->GetInterface("MarovexHS6533Device"));
  if (!headset) {
    out.status = Refuse(DeviceApiError::Failed, "the headset panel is not a headset");
    return out;
  }
  const HeadsetSystemSettings& s = headset->Settings();
  auto& v = out.value;
  v["mic-level"] = std::to_string(s.micInValue);
  // The select flags read the other way round from "mute": micInSelect set is shown as "off".
  v["mic-mute"] = s.micInSelect ? "off" : "on";
  v["sidetone"] = std::to_string(s.micMonitorValue);
  v["sidetone-mute"] = s.micMonitorSelect ? "off" : "on";
  // The custom type constant is shown as "custom"; any other type is shown as its number, e.g. 3
  // becomes "3".
  v["eq"] = s.eqType == CMarovexHS6533Device::kCustomEqType ? "custom" : std::to_string(s.eqType);
  const int selected = headset->SelectedCustomEq();
  // A negative selection means no custom curve is current, and it is shown as "".
  v["eq-curve"] = selected >= 0 ? headset->CustomEqNames()[static_cast<size_t>(selected)] : "";
  std::vector<std::string> bands;
  for (int32_t b : headset->BandValues()) bands.push_back(std::to_string(b));
  v["eq-bands"] = Join(bands);
  v["eq-curves"] = Join(headset->CustomEqNames());
  v["voice"] = s.magicEnable ? std::to_string(s.magicType) : "off";
  const HeadsetAudioPaths paths = headset->AudioPaths();
  // Three states: the paths say the library loaded ("loaded"); the library is loaded but its paths
  // do not say so ("no-device"); or there is no library ("missing").
  v["library"] = paths.libraryLoaded                  ? "loaded"
                 : headset->AudioLibrary().IsLoaded() ? "no-device"
                                                      : "missing";
  // With no library there is nothing to report, so "hardware" is empty; a library that gives no
  // mask yields "unknown".
  if (!paths.libraryLoaded) {
    v["hardware"] = "";
  } else if (!paths.mask) {
    v["hardware"] = "unknown";
  } else {
    std::vector<std::string> reached;
    const std::pair<int32_t, const char*> names[] = {{kConfPathMicrophone, "microphone"},
                                                     {kConfPathMonitor, "sidetone"},
                                                     {kConfPathEqualiser, "equaliser"},
                                                     {kConfPathVoiceChanger, "voice"},
                                                     {kConfPathSurround, "surround"}};
    // Each mask bit adds its name in table order: a mask holding the microphone and equaliser bits
    // gives "microphone,equaliser".
    for (const auto& [bit, name] : names)
      if (*paths.mask & bit) reached.push_back(name);
    v["hardware"] = Join(reached);
  }
  return out;
}

// Works in two passes: every key and value is checked first, so a bad one refuses the call with
// nothing changed. Then the settings are applied in a fixed order that does not depend on the
// map's order.
DeviceApiStatus CDeviceApi::SetHeadsetSettings(ApiFamily family,
                                               const std::map<std::string, std::string>& changes) {
  if (family != ApiFamily::Headset)
    return Refuse(DeviceApiError::InvalidArgument, "only the headset has audio settings");
  Target target;
  if (DeviceApiStatus status = FindTarget(family, &target); !status.ok()) return status;
  auto* headset =
      static_cast<CMarovexHS6533Device*>(target.device->GetInterface("MarovexHS6533Device"));
  if (!headset) return Refuse(DeviceApiError::Failed, "the headset panel is not a headset");

  // Every value is checked before any is taken.
  static const std::array<const char*, 10> kKeys = {
      "mic-level", "mic-mute", "sidetone", "sidetone-mute", "eq",
      "eq-curve",  "eq-bands", "eq-save",  "eq-delete",     "voice"};
  // A key outside the ten names is refused before any value is looked at.
  for (const auto& [key, value] : changes) {
    bool known = false;
    for (const char* k : kKeys) known = known || key == k;
    if (!known) return Refuse(DeviceApiError::InvalidArgument, "unknown setting \"" + key + "\"");
  }
  auto has = [&changes](const char* key) { return changes.count(key) != 0; };
  auto at = [&changes](const char* key) { return changes.at(key); };
  for (const char* key : {"mic-level", "sidetone"})
    if (has(key) && !Number(at(key), 0, 100))
      return Refuse(DeviceApiError::InvalidArgument, std::string(key) + " takes 0-100");
  for (const char* key : {"mic-mute", "sidetone-mute"})
    if (has(key) && !OnOff(at(key)))
      return Refuse(DeviceApiError::InvalidArgument, std::string(key) + " takes on or off");
  // "custom" is matched case-insensitively; any other value must be a preset from 1 to 12.
  if (has("eq") && !EqualsNoCase(at("eq"), "custom") && !Number(at("eq"), 1, 12))
    return Refuse(DeviceApiError::InvalidArgument, "eq takes a preset 1-12 or custom");
  if (has("eq-curve") && CurveIndex(*headset, at("eq-curve")) < 0)
    return Refuse(DeviceApiError::InvalidArgument, "no custom curve \"" + at("eq-curve") + "\"");
  // Splits on commas and stops at the first part that is not a gain in range. The count must then
  // match the band count, so "3,x,..." or one value too many is refused.
  std::vector<int> bands;
  if (has("eq-bands")) {
    const std::string& text = at("eq-bands");
    size_t start = 0;
    for (;;) {
      const size_t comma = text.find(',', start);
      // With no comma left, substr takes the rest of the text; otherwise it takes what lies
      // between start and the comma.
      const std::string part =
          text.substr(start, comma == std::string::npos ? comma : comma - start);
      const std::optional<int> gain = Number(part, -kBandLimit, kBandLimit);
      if (!gain) break;
      bands.push_back(*gain);
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
    if (bands.size() != CMarovexHS6533Device::kBandCount)
      return Refuse(DeviceApiError::InvalidArgument,
                    "eq-bands takes ten gains of -20 to 20, comma-separated");
  }
  // A save needs a non-empty name that no curve has yet (compared case-insensitively) and room for
  // another curve.
  if (has("eq-save")) {
    if (at("eq-save").empty())
      return Refuse(DeviceApiError::InvalidArgument, "eq-save takes a name");
    if (CurveIndex(*headset, at("eq-save")) >= 0)
      return Refuse(DeviceApiError::NameTaken, "a custom curve \"" + at("eq-save") + "\" exists");
    if (headset->CustomEqNames().size() >= CMarovexHS6533Device::kMaxCustomCurves)
      return Refuse(DeviceApiError::LimitReached, "20 custom curves already");
  }
  // A delete must name an existing curve; the name is turned back into an index only when applied.
  if (has("eq-delete") && CurveIndex(*headset, at("eq-delete")) < 0)
    return Refuse(DeviceApiError::InvalidArgument, "no custom curve \"" + at("eq-delete") + "\"");
  if (has("voice") && !EqualsNoCase(at("voice"), "off") && !Number(at("voice"), 1, 4))
    return Refuse(DeviceApiError::InvalidArgument, "voice takes off or 1-4");

  // From here each value has passed its check, so dereferencing Number or OnOff always finds a
  // value. Setters that return false are gathered in refused instead of stopping the rest.
  bool refused = false;
  if (has("mic-level")) refused |= !headset->SetMicVolume(*Number(at("mic-level"), 0, 100));
  if (has("mic-mute")) refused |= !headset->SetMicMuted(*OnOff(at("mic-mute")));
  if (has("sidetone")) refused |= !headset->SetMonitorVolume(*Number(at("sidetone"), 0, 100));
  if (has("sidetone-mute")) refused |= !headset->SetMonitorMuted(*OnOff(at("sidetone-mute")));
  // eq is applied before eq-curve, so a call giving both "eq":"3" and a curve ends with the custom
  // type selected.
  if (has("eq")) {
    if (EqualsNoCase(at("eq"), "custom"))
      headset->SelectEqPreset(CMarovexHS6533Device::kCustomEqType);
    else
      headset->SelectEqPreset(*Number(at("eq"), 1, 12));
  }
  if (has("eq-curve")) {
    // The named curve is marked first, then the custom type is selected, making that curve the one
    // in use.
    headset->MarkCustomEq(CurveIndex(*headset, at("eq-curve")));
    headset->SelectEqPreset(CMarovexHS6533Device::kCustomEqType);
  }
  // Bands are set after the curve is chosen, so an eq-save in the same call stores these gains.
  for (size_t i = 0; i < bands.size(); ++i) headset->SetEqBand(static_cast<int>(i), bands[i]);
  if (has("eq-save")) headset->SaveCustomEq(at("eq-save"));
  if (has("eq-delete")) {
    // DeleteCustomEq takes no argument and removes the marked curve, so the index is marked first,
    // looked up again after any save.
    headset->MarkCustomEq(CurveIndex(*headset, at("eq-delete")));
    headset->DeleteCustomEq();
  }
  if (has("voice")) {
    if (EqualsNoCase(at("voice"), "off")) {
      refused |= !headset->SetMagicVoiceEnabled(false);
    } else {
      // Turning the voice changer on and picking its effect are two calls; a refusal from either
      // counts.
      refused |= !headset->SetMagicVoiceEnabled(true);
      refused |= !headset->SelectMagicVoice(*Number(at("voice"), 1, 4));
    }
  }
  // Listeners are told before the refusal check, since settings applied before a refused one may
  // have changed.
  Changed(family);
  // The message follows the same three library states as the "library" reading: loaded but
  // refusing, no sound card, or no library.
  if (refused) {
    if (headset->AudioPaths().libraryLoaded)
      return Refuse(DeviceApiError::WriteFailed,
                    "the headset's configuration library refused a setting; it was not kept");
    return Refuse(DeviceApiError::WriteFailed,
                  headset->AudioLibrary().IsLoaded()
                      ? "the configuration library finds no headset sound card: microphone, "
                        "side-tone and voice settings cannot be changed"
                      : "no headset configuration library: microphone, side-tone and voice "
                        "settings cannot be changed");
  }
  return {};
}

}  // namespace korvalen
