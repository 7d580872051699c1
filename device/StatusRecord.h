#pragma once
// The 6-byte status record every product reports (battery, charge state, connection, phone).

#include <array>
#include <cstdint>
#include <optional>

#include "hid/HidCommandChannel.h"

namespace korvalen {

using StatusRecord = std::array<uint8_t, 6>;

inline constexpr size_t kStatusBattery = 0;
inline constexpr size_t kStatusCharge = 1;
inline constexpr size_t kStatusLink = 3;
inline constexpr size_t kStatusHostByte = 4;  // handed to the main window (message 0x0D01)
inline constexpr size_t kStatusPhone = 5;
// The window message that carries byte 4 to the main window.
inline constexpr unsigned kMsgStatusRecordByte = 0x0D01;

// Reads the record (6 bytes at address 0) and sets its connection byte to 1 on the receiver, 0
// on the cable; none when the channel is closed or the read fails.
std::optional<StatusRecord> ReadStatusRecord(CHidCommandChannel& channel);

}  // namespace korvalen
