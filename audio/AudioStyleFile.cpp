/*
 * Loads and saves the four music styles under the per-user file's Device.AudioLightInfo, seeding
 * that file from the default copy when it lacks a Device object. Every member is type-checked
 * before use, so malformed values read as 0 or clamped instead of throwing.
 */
#include "audio/AudioStyleFile.h"

#include <json/json.h>

#include <algorithm>

#include "common/DebugLog.h"
#include "common/FileUtils.h"

namespace korvalen {

namespace {

constexpr const char* kChannels = "RGB";

std::string NameKey(int i) {
  return "nStyleName" + std::to_string(i + 1);
}
// Colour keys count styles from 0, unlike names: channel 2 of style 3 is "nStyleB3".
std::string ChannelKey(int channel, int i) {
  return std::string("nStyle") + kChannels[channel] + std::to_string(i);
}

// A value held only as uint64 is above every int64 and so above max; bools and non-integers read
// as 0. With max 9, -5 reads 0 and 12 reads 9.
uint8_t Limited(const Json::Value& v, int max) {
  if (v.isUInt64() && !v.isInt64()) return static_cast<uint8_t>(max);  // above any int64
  if (!v.isInt64() || v.isBool()) return 0;
  const Json::Int64 n = v.asInt64();
  return static_cast<uint8_t>(std::clamp<Json::Int64>(n, 0, max));
}

// `key` of an object; null for anything else, where indexing would throw.
Json::Value Member(const Json::Value& v, const char* key) {
  return v.isObject() ? v[key] : Json::Value();
}

}  // namespace

const char* DefaultStyleName(int index) {
  static const char* const kNames[] = {"第一组", "第二组", "第三组", "第四组"};
  // An index outside 0..3 never reads past the table.
  return index >= 0 && index < CAudioStyleInfo::kStyles ? kNames[index] : "";
}

CAudioStyleInfo LoadAudioStyles(const std::string& userPath, const std::string& defaultPath) {
  Json::Value device = Member(LoadJsonFile(userPath), "Device");
  // The default's Device is used even when writing the seed into the user file fails.
  if (device.isNull()) {
    const Json::Value seed = LoadJsonFile(defaultPath);
    if (seed.isObject()) SaveJsonFile(userPath, seed);
    device = Member(seed, "Device");
  }
  CAudioStyleInfo styles;
  const Json::Value info = Member(device, "AudioLightInfo");
  if (!info.isObject()) {
    // Logged only for an AudioLightInfo of the wrong type or a missing Device; a Device without
    // AudioLightInfo quietly gives the empty record.
    if (!info.isNull() || !device.isObject())
      DebugLog("%s: no music styles in it, the styles are empty\n", userPath.c_str());
    return styles;
  }
  const Json::Value& selected = info["nAudioStyle"];
  // A selected style outside the four reads as the first.
  styles.selected = selected.isInt64() && !selected.isBool() && selected.asInt64() >= 0 &&
                            selected.asInt64() < CAudioStyleInfo::kStyles
                        ? static_cast<uint8_t>(selected.asInt())
                        : 0;
  for (int i = 0; i < CAudioStyleInfo::kStyles; ++i) {
    const Json::Value& name = info[NameKey(i)];
    if (name.isString()) styles.names[static_cast<size_t>(i)] = name.asString();
    for (int c = 0; c < 3; ++c)
      styles.colours[static_cast<size_t>(i)][static_cast<size_t>(c)] =
          Limited(info[ChannelKey(c, i)], CAudioStyleInfo::kMaxChannel);
  }
  return styles;
}

bool SaveAudioStyles(const std::string& userPath, const CAudioStyleInfo& styles) {
  Json::Value root = LoadJsonFile(userPath);
  // A missing or non-object file starts afresh, dropping whatever it held.
  if (!root.isObject()) root = Json::Value(Json::objectValue);
  // Members of the wrong type are replaced rather than indexed (which would throw).
  if (!root["Device"].isObject()) root["Device"] = Json::Value(Json::objectValue);
  Json::Value& info = root["Device"]["AudioLightInfo"];
  if (!info.isObject()) info = Json::Value(Json::objectValue);
  info["nAudioStyle"] = styles.selected;
  for (int i = 0; i < CAudioStyleInfo::kStyles; ++i) {
    info[NameKey(i)] = styles.names[static_cast<size_t>(i)];
    for (int c = 0; c < 3; ++c)
      info[ChannelKey(c, i)] = styles.colours[static_cast<size_t>(i)][static_cast<size_t>(c)];
  }
  return SaveJsonFile(userPath, root) == 0;
}

}  // namespace korvalen
