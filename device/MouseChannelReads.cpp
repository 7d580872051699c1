/*
 * Reads the mouse's state over its command channel and returns a result only when every step of a
 * sequence succeeded. ReadMouseTables wraps its reads in BeginConfig and EndConfig and trims the
 * button map to the length the information record gives. ReadMouseOnboard reads the active profile
 * first, because that profile picks the parameter block's address.
 */
#include "device/MouseChannelReads.h"

#include "common/DebugLog.h"

namespace korvalen {

namespace {

constexpr size_t kKeyCountByte = 5;

// Logs the failed step with its result code and answers false, so steps can be chained with &&.
bool Ok(int result, const char* what) {
  if (result == kChannelOk) return true;
  DebugLog("mouse: %s failed (%d)", what, result);
  return false;
}

}  // namespace

bool MouseLinkReady(CHidCommandChannel& channel) {
  return channel.IsOpen() && (!channel.IsWireless() || channel.QueryWirelessLink());
}

std::optional<DeviceInfoRecord> ReadMouseInfo(CHidCommandChannel& channel) {
  if (!channel.IsOpen()) return std::nullopt;
  DeviceInfoRecord info{};
  if (!Ok(channel.ReadDeviceInfo(info), "device information")) return std::nullopt;
  return info;
}

std::optional<MouseTablesReading> ReadMouseTables(CHidCommandChannel& channel) {
  if (!MouseLinkReady(channel)) return std::nullopt;
  channel.BeginConfig();
  MouseTablesReading reading;
  bool ok = Ok(channel.ReadDeviceInfo(reading.info), "device information");
  // Byte 5 is the button position count K. It is read even after a failed info read, but `ok`
  // keeps it from being used then.
  const int k = reading.info[kKeyCountByte];
  // A K of 0 would give an empty map, and a refused block length means K × 3 does not fit one
  // block.
  if (ok && (k == 0 || !channel.SetBlockLength(3 * static_cast<size_t>(k)))) {
    DebugLog("mouse: %d button positions do not fit a block", k);
    ok = false;
  }
  // The read takes a whole zeroed block; after a success only the first K × 3 bytes are kept (K =
  // 11 keeps 33).
  std::vector<uint8_t> map(kMaxBlockLength, 0);
  ok = ok && Ok(channel.ReadConfigBlock(map), "button map");
  // EndConfig runs whether or not a read failed, so every BeginConfig above is matched.
  channel.EndConfig();
  if (!ok) return std::nullopt;
  map.resize(3 * static_cast<size_t>(k));
  reading.keyMap = std::move(map);
  return reading;
}

std::optional<MouseOnboardReading> ReadMouseOnboard(CHidCommandChannel& channel) {
  if (!MouseLinkReady(channel)) return std::nullopt;
  MouseOnboardReading reading;
  if (!Ok(channel.ReadParams(&reading.activeProfile, 1, 0), "active profile")) return std::nullopt;
  // Each profile's block sits 128 bytes after the one before: profile 2 starts at address 256.
  const auto base = static_cast<uint16_t>(kMouseParamStride * reading.activeProfile);
  if (!Ok(channel.ReadParams(reading.block.data(), reading.block.size(), base), "parameter block"))
    return std::nullopt;
  // Byte 0 becomes the profile read on its own, which ApplyMouseParams expects to find there.
  reading.block[0] = reading.activeProfile;
  return reading;
}

}  // namespace korvalen
