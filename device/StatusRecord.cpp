/*
 * Reads the 6-byte status record and replaces its connection byte with the channel's own wired or
 * wireless state.
 */
#include "device/StatusRecord.h"

#include "common/DebugLog.h"

namespace korvalen {

std::optional<StatusRecord> ReadStatusRecord(CHidCommandChannel& channel) {
  if (!channel.IsOpen()) return std::nullopt;
  StatusRecord record{};
  const int result = channel.ReadShort(record.data(), record.size(), 0);
  if (result != kChannelOk) {
    DebugLog("status record not read (%d)", result);
    return std::nullopt;
  }
  // Byte 3 is overwritten whatever the device sent there.
  record[kStatusLink] = channel.IsWireless() ? 1 : 0;
  return record;
}

}  // namespace korvalen
