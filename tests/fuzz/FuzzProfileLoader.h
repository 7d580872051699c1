#pragma once
// One fuzz round over the profile loader. Shared by the libFuzzer target and the unit test that
// replays a corpus with the regular compiler.
//
// The input plays one part for one profile-data class: the profile file, the second profile
// file, the light configuration list and a light effect file, or the default profile. As a
// profile, every reader runs over it; then known values are written through every setter, saved,
// and must read back unchanged from a fresh object. An unusable profile file must survive as
// "<name>.corrupt".

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/FileUtils.h"
#include "common/MemoryFileBackend.h"
#include "profile/BasicProfiledata.h"
#include "profile/Hs6533Profiledata.h"
#include "profile/KeyboardProfiledata.h"
#include "profile/MouseProfiledata.h"
#include "profile/ProfileFiles.h"
#include "profile/ProfileJson.h"

namespace korvalen::fuzz {

inline const char* const kFuzzDefaultProfile = R"({
  "profilename": "default", "profileUUID": "default",
  "Device": [{
    "LightInfo": {"SelectItem": 1, "Light": 4, "Speed": 2, "Fx": 0, "MultiColor": 1,
                  "Red": 255, "Green": 0, "Blue": 0},
    "LightList": [null, {"LEDREGMode": 1}],
    "AudioLightInfo": {"AudioMode": 1, "ColorTypeFlags": 0},
    "KeyList": [{"Assignment": 2097193, "DefaultAssignment": 2097193}],
    "SystemStages": {"Repeat": 4, "MouseSpeed": 10},
    "ReportStages": {"StageActive": 3},
    "CustomLightMode": {"CustomLightModeGroupIndex": 0,
                        "LightColorInfo": [[{"Red": 1, "Green": 2, "Blue": 3, "Alpha": 4}]]},
    "DPIStages": {"StageActive": 1, "StageDPIs": [{"StageDPIX": 7, "StageDPIY": 7}]},
    "CorrectInfo": [{"CorrectName": "Off", "CorrectSelect": 1}],
    "SystemSetStages": {"EqType": 5},
    "EQHzValueInfo": [],
    "CustomEQNameInfo": [{"Name": "a"}],
    "CustomEQHzValueInfo": [[{"value": 1}]]
  }]
})";

// The files of a round live under `folder` of the current file backend: the fuzz target puts
// them in memory (MemoryFileBackend), where a round costs no disk access; the unit test that
// replays the corpus runs it on memory and on the real file system.
inline void FuzzClearFolder(const std::string& folder) {
  IFileBackend& files = FileBackend();
  for (const std::string& name : files.List(folder)) files.Remove(folder + name);
}

inline void FuzzWrite(const std::string& path, const std::string& bytes) {
  if (FileBackend().WriteAtomically(path, bytes) != 0) __builtin_trap();
}

inline std::string FuzzRead(const std::string& path) {
  return FileBackend().Read(path, ~size_t{0}).bytes;
}

inline bool FuzzExists(const std::string& path) {
  return FileBackend().KindOf(path) != FileKind::Missing;
}

// The value as the file format keeps it (the writer keeps text as it is but numbers and
// structure take their written form), so compare what a write and a read give.
inline Json::Value FuzzNormal(const Json::Value& value) {
  Json::Value normal;
  Json::Reader reader;
  try {
    if (!reader.parse(StyledJsonText(value), normal)) return Json::Value("unparsable output");
  } catch (...) {
    return Json::Value("unparsable output");
  }
  return normal;
}

// Every reader of the object, with the indices the document itself names; `pick` (from the
// input) chooses the sizes and the equaliser type that vary from run to run, so that a run stays
// short while the runs together meet them all.
inline void FuzzReadEverything(CBasicProfiledata& p, uint8_t pick) {
  p.GetLightInfo();
  p.GetAudioLightInfo();
  p.GetLightList();
  p.GetKeyList();
  p.GetLedEffectList();
  if (auto* kb = dynamic_cast<CKeyboardProfiledata*>(&p)) {
    kb->GetSystemSettings();
    const int32_t leds = 1 + pick % 32;
    kb->GetCustomColors(kb->GetCustomGroupIndex(), leds);
    kb->GetCustomColors(p.GetLightInfo().customGroup, leds);
  }
  if (auto* mouse = dynamic_cast<CMouseProfiledata*>(&p)) {
    mouse->GetDpiStages();
    mouse->GetStageActive();
    mouse->GetSystemSettings();
    mouse->GetCorrectionPresets();
  }
  if (auto* hs = dynamic_cast<CHs6533Profiledata*>(&p)) {
    const HeadsetSystemSettings s = hs->GetSystemSettings();
    hs->GetEqValues(s.eqType);
    hs->GetEqValues(pick % 16);
    hs->GetCustomEqNames();
    hs->GetCustomEqValues(s.customEqSelectIndex);
  }
}

// Known values derived from the input, so that every round writes something different.
struct FuzzValues {
  explicit FuzzValues(const std::string& text) : bytes(text.empty() ? std::string(1, 0) : text) {}
  uint8_t Byte(size_t i) const { return static_cast<uint8_t>(bytes[i % bytes.size()]); }
  std::string bytes;
};

inline std::unique_ptr<CBasicProfiledata> FuzzMakeProfile(int kind) {
  switch (kind) {
    case 0:
      return std::make_unique<CKeyboardProfiledata>();
    case 1:
      return std::make_unique<CMouseProfiledata>();
    case 2:
      return std::make_unique<CHs6533Profiledata>();
    default:
      return std::make_unique<CBasicProfiledata>();
  }
}

// Writes known values through every setter of `p`; `check` (a fresh object that loaded the
// saved file) must read them back. Returns the first difference.
inline std::string FuzzWriteAndCheck(CBasicProfiledata& p, CBasicProfiledata& check,
                                     const FuzzValues& v, const std::string& path) {
  LightSetting light{v.Byte(0), v.Byte(1), v.Byte(2), v.Byte(3), 1,          v.Byte(5),
                     v.Byte(6), v.Byte(7), 0,         v.Byte(9), v.Byte(10), v.Byte(11)};
  AudioLightSetting audio{v.Byte(12), 1, 2, 3, 4, 5, v.Byte(13), 1, 1};
  std::vector<KeyAssignmentRecord> keys(3);
  for (uint16_t i = 0; i < keys.size(); ++i) keys[i].assignment = {i, v.Byte(i), v.Byte(i + 1), 7};
  p.SetLightInfo(light);
  p.SetAudioLightInfo(audio);
  p.SetKeyList(keys);

  std::vector<RgbaColor> colours(4, {v.Byte(14), v.Byte(15), 0, 255});
  const int32_t group = v.Byte(16) % 8;
  std::vector<DpiStage> stages(2, {1, 0, static_cast<uint16_t>(v.Byte(17) * 257), 9, 1, 2, 3});
  MouseSystemSettings mouseSystem{1, 2, 3, 4, 5, v.Byte(18)};
  HeadsetSystemSettings headset{1, 2, v.Byte(19), 4, 5, -6, 7, 8};
  std::vector<int32_t> curve = {v.Byte(20), -1, 2, -3, 4, -5, 6, -7, 8, -9};
  const int32_t eqType = v.Byte(21) % 16;
  const int32_t customIndex = v.Byte(22) % 20;
  std::vector<std::string> names = {std::string(1, static_cast<char>(v.Byte(23) & 0x7F)), "x"};

  if (auto* kb = dynamic_cast<CKeyboardProfiledata*>(&p)) {
    kb->SetCustomColors(colours, group);
    kb->SetCustomGroupIndex(group);
  }
  if (auto* mouse = dynamic_cast<CMouseProfiledata*>(&p)) {
    mouse->SetDpiStages(stages);
    mouse->SetStageActive(1);
    mouse->SetSystemSettings(mouseSystem);
  }
  if (auto* hs = dynamic_cast<CHs6533Profiledata*>(&p)) {
    hs->SetSystemSettings(headset);
    hs->SetEqValues(curve, eqType);
    hs->SetCustomEqNames(names);
    hs->SetCustomEqValues(curve, customIndex);
  }
  if (!p.Save()) return "save failed";

  check.SetProfilePath(path);
  check.LoadDocument(path);
  if (!(check.GetLightInfo() == light)) return "light info differs";
  // A music mode outside 0..6 reads back as 0.
  AudioLightSetting audioRead = audio;
  if (audioRead.audioMode > AudioLightSetting::kMaxAudioMode) audioRead.audioMode = 0;
  if (!(check.GetAudioLightInfo() == audioRead)) return "audio light info differs";
  const std::vector<KeyAssignmentRecord> read = check.GetKeyList();
  if (read.size() < keys.size()) return "key list shorter";
  for (size_t i = 0; i < keys.size(); ++i) {
    if (!(read[i].assignment == keys[i].assignment)) return "key assignment differs";
  }
  if (auto* kb = dynamic_cast<CKeyboardProfiledata*>(&check)) {
    if (kb->GetCustomColors(group, 4) != colours) return "custom colours differ";
    if (kb->GetCustomGroupIndex() != group) return "custom group differs";
  }
  if (auto* mouse = dynamic_cast<CMouseProfiledata*>(&check)) {
    if (mouse->GetDpiStages() != stages) return "DPI stages differ";
    if (mouse->GetStageActive() != 1) return "active stage differs";
    if (!(mouse->GetSystemSettings() == mouseSystem)) return "mouse settings differ";
  }
  if (auto* hs = dynamic_cast<CHs6533Profiledata*>(&check)) {
    if (!(hs->GetSystemSettings() == headset)) return "headset settings differ";
    const std::vector<int32_t> expected =
        eqType == CHs6533Profiledata::kCustomEqType ? std::vector<int32_t>() : curve;
    if (hs->GetEqValues(eqType) != expected) return "equaliser curve differs";
    if (hs->GetCustomEqNames() != names) return "custom equaliser names differ";
    if (hs->GetCustomEqValues(customIndex) != curve) return "custom curve differs";
  }
  return {};
}

// The profile-data class a round uses: 0 keyboard, 1 mouse, 2 headset, 3 the base class.
inline constexpr int kFuzzKinds = 4;

// The part the input plays in a round.
enum FuzzRole : int {
  kFuzzAsProfile,  // the profile file: loaded, read whole, changed, saved and read back
  kFuzzAsOther,    // the second profile file, whose key list is rewritten
  kFuzzAsLight,    // the light configuration list, then a light effect file
  kFuzzAsDefault,  // the default profile that completes a profile without a section
  kFuzzRoles
};

inline std::string FuzzAsProfile(const std::string& text, const FuzzValues& values,
                                 const std::string& dir, int kind) {
  const std::string path = dir + "p.Json";
  const ProfileFileState state = ParseProfileText(text).state;
  FuzzWrite(path, text);
  std::unique_ptr<CBasicProfiledata> p = FuzzMakeProfile(kind);
  p->SetDefaultProfilePath(dir + "default.Json");
  p->SetProfilePath(path);
  const Json::Value root = p->LoadDocument(path);
  if (!root.isObject()) return "no section after completion";
  if (state == ProfileFileState::Unusable && FuzzRead(path + ".corrupt") != text) {
    return "unusable file not kept aside";
  }
  FuzzReadEverything(*p, values.Byte(text.size() / 2));
  std::unique_ptr<CBasicProfiledata> check = FuzzMakeProfile(kind);
  std::string broken = FuzzWriteAndCheck(*p, *check, values, path);
  if (!broken.empty()) return broken;
  // Whatever was written parses: a file of ours that did not would have been kept aside by the
  // save or the fresh load. Only an unusable input is.
  int corrupt = 0;
  for (const std::string& name : FileBackend().List(dir)) corrupt += name.ends_with(".corrupt");
  if (corrupt != (state == ProfileFileState::Unusable ? 1 : 0))
    return "a written file was unusable";
  return {};
}

inline std::string FuzzAsOther(const std::string& text, const FuzzValues& values,
                               const std::string& dir, int kind) {
  const std::string other = dir + "o.Json";
  FuzzWrite(other, text);
  std::unique_ptr<CBasicProfiledata> p = FuzzMakeProfile(kind);
  p->SetDefaultProfilePath(dir + "default.Json");
  p->LoadOtherDocument(other);
  std::vector<KeyAssignmentRecord> otherKeys = p->GetOtherKeyList();
  otherKeys.resize(2);
  otherKeys[1].assignment = {1, 0x70, values.Byte(3), 0};
  p->SetOtherKeyList(otherKeys);
  if (!p->SaveOther(other)) return "save of the other profile failed";
  p->LoadOtherDocument(other);
  if (!(p->GetOtherKeyList().at(1).assignment == otherKeys[1].assignment)) {
    return "other key list differs";
  }
  return {};
}

inline std::string FuzzAsLight(const std::string& text, const FuzzValues& values,
                               const std::string& dir, int kind) {
  std::unique_ptr<CBasicProfiledata> p = FuzzMakeProfile(kind);
  // The light list names user lights by the lighting mode.
  p->SetLightInfo(LightSetting{.mode = static_cast<uint8_t>(values.Byte(1) % 8)});
  FuzzWrite(dir + "light.config", text);
  p->LoadLightConfig(dir + "light.config");
  p->GetLedEffectList();
  // The input as the effect file of the selected user light.
  FuzzWrite(dir + "fx.light", text);
  FuzzWrite(dir + "fixed.config", R"({"LightInfo": [[{"Guid": "fx"}]]})");
  p->LoadLightConfig(dir + "fixed.config");
  p->SetLightInfo(LightSetting{});
  p->GetLedEffectList();
  return {};
}

inline std::string FuzzAsDefault(const std::string& text, const FuzzValues& values,
                                 const std::string& dir, int kind) {
  const std::string path = dir + "p.Json";
  const std::string defaults = dir + "default.Json";
  FuzzWrite(defaults, text);
  FuzzWrite(path, R"({"profilename": "p", "profileUUID": "p"})");
  std::unique_ptr<CBasicProfiledata> p = FuzzMakeProfile(kind);
  p->SetDefaultProfilePath(defaults);
  const Json::Value section = p->LoadDocument(path);
  if (FuzzRead(defaults) != text) return "default profile changed";
  if (section.isObject() &&
      JsonElement(JsonMember(ParseProfileText(FuzzRead(path)).document, "Device"), 0) !=
          FuzzNormal(section)) {
    return "completed section not written";
  }
  FuzzReadEverything(*p, values.Byte(text.size() / 3));
  return {};
}

// Returns an empty text, or the first broken rule. `dir` is an existing folder ending with "/".
inline std::string ProfileLoaderRound(const uint8_t* data, size_t size, const std::string& dir,
                                      int kind, int role) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const FuzzValues values(text);
  FuzzClearFolder(dir);
  FuzzWrite(dir + "default.Json", kFuzzDefaultProfile);
  switch (role) {
    case kFuzzAsProfile:
      return FuzzAsProfile(text, values, dir, kind);
    case kFuzzAsOther:
      return FuzzAsOther(text, values, dir, kind);
    case kFuzzAsLight:
      return FuzzAsLight(text, values, dir, kind);
    default:
      return FuzzAsDefault(text, values, dir, kind);
  }
}

// The fuzz target's round: on files in memory. Each input plays one part for one profile-data
// class, picked by its bytes, so that a run stays short while mutations reach every pairing.
inline int FuzzProfileLoaderOnce(const uint8_t* data, size_t size) {
  static MemoryFileBackend* memory = [] {
    auto* backend = new MemoryFileBackend;
    backend->MakeFolders("/fuzz");
    return backend;
  }();
  SetFileBackend(memory);
  unsigned sum = 0;
  for (size_t i = 0; i < size; ++i) sum += data[i];
  const int kind = static_cast<int>(sum % kFuzzKinds);
  const int role = static_cast<int>((sum / kFuzzKinds + size) % kFuzzRoles);
  if (!ProfileLoaderRound(data, size, "/fuzz/", kind, role).empty()) __builtin_trap();
  return 0;
}

}  // namespace korvalen::fuzz
