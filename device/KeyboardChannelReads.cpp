/*
 * Reads the keyboard's state over its command channel, each function returning a value only when
 * every read it made succeeded. ReadKeyboardTables brackets its reads with BeginConfig and
 * EndConfig, sets the block length from the key count in the device information, then reads the
 * key and LED maps and builds the key tables from them. The onboard read asks for the active
 * profile first because that profile picks where the parameter block starts.
 */
#include "device/KeyboardChannelReads.h"

#include "common/DebugLog.h"

namespace korvalen {

namespace {

constexpr size_t kKeyCountByte = 5;
constexpr uint16_t kColourPageSize = 512;

// Logs the failing step with its result code, so an empty answer can be traced to the read that
// caused it.
bool Ok(int result, const char* what) {
  if (result == kChannelOk) return true;
  DebugLog("keyboard: %s failed (%d)", what, result);
  return false;
}

}  // namespace

std::optional<DeviceInfoRecord> ReadKeyboardInfo(CHidCommandChannel& channel) {
  if (!channel.IsOpen()) return std::nullopt;
  DeviceInfoRecord info{};
  if (!Ok(channel.ReadDeviceInfo(info), "device information")) return std::nullopt;
  return info;
}

std::optional<KeyboardTablesReading> ReadKeyboardTables(CHidCommandChannel& channel) {
  if (!channel.IsOpen()) return std::nullopt;
  channel.BeginConfig();
  KeyboardTablesReading reading;
  bool ok = Ok(channel.ReadDeviceInfo(reading.info), "device information");
  // Byte 5 of the device information holds K, the number of key positions.
  const int k = reading.info[kKeyCountByte];
  // A K of 0, or a length the channel refuses, stops the reads; with K = 10 the block length is
  // 30.
  if (ok && (k == 0 || !channel.SetBlockLength(3 * static_cast<size_t>(k)))) {
    DebugLog("keyboard: %d key positions do not fit a block", k);
    ok = false;
  }
  std::vector<uint8_t> keyMap(kMaxBlockLength, 0);
  std::vector<uint8_t> ledMap(kMaxBlockLength / 3, 0);
  // Buffers are sized for the largest block; once a step fails, && skips the later reads.
  ok = ok && Ok(channel.ReadConfigBlock(keyMap), "key map");
  ok = ok && Ok(channel.ReadBlockThird(ledMap), "LED map");
  // EndConfig runs after BeginConfig on every path, failure included.
  channel.EndConfig();
  if (!ok) return std::nullopt;
  auto tables = BuildKeyboardKeyTables(k, keyMap, ledMap);
  if (!tables) return std::nullopt;
  reading.tables = std::move(*tables);
  return reading;
}

std::optional<KeyboardOnboardReading> ReadKeyboardOnboard(CHidCommandChannel& channel) {
  if (!channel.IsOpen()) return std::nullopt;
  KeyboardOnboardReading reading;
  if (!Ok(channel.ReadParams(&reading.activeProfile, 1, 0), "active profile")) return std::nullopt;
  // The profile's block starts at its index times kKeyboardParamStride.
  const auto base = static_cast<uint16_t>(kKeyboardParamStride * reading.activeProfile);
  if (!Ok(channel.ReadParams(reading.block.data(), reading.block.size(), base), "parameter block"))
    return std::nullopt;
  return reading;
}

std::optional<std::vector<uint8_t>> ReadKeyboardColourGroup(CHidCommandChannel& channel, int group,
                                                            int keyCount) {
  // A group outside the keyboard's groups or a key count that cannot fit a block gives none before
  // any read.
  if (!channel.IsOpen() || group < 0 || group >= kKeyboardColourGroups || keyCount <= 0 ||
      keyCount > kMaxKeyboardPositions)
    return std::nullopt;
  std::vector<uint8_t> page(3 * static_cast<size_t>(keyCount), 0);
  if (!Ok(channel.ReadPage(page.data(), page.size(), static_cast<uint16_t>(group), kColourPageSize),
          "colour group"))
    return std::nullopt;
  return page;
}

}  // namespace korvalen
