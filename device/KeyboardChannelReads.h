#pragma once
// The reads of the keyboard's ready and sync sequences on its command channel. Each answers
// only what arrived whole: a read with any failed chunk, or on a closed channel, gives nothing,
// so a caller never takes zeros or a half-filled buffer for the keyboard's state.

#include <cstdint>
#include <optional>
#include <vector>

#include "device/KeyboardKeyTables.h"
#include "device/KeyboardParamBlock.h"
#include "hid/HidCommandChannel.h"

namespace korvalen {

struct KeyboardTablesReading {
  DeviceInfoRecord info{};
  KeyboardKeyTables tables;
};

struct KeyboardOnboardReading {
  uint8_t activeProfile = 0;
  KeyboardParamBlock block{};
};

// Begin, device information, block length K × 3, key map, LED map, End.
std::optional<KeyboardTablesReading> ReadKeyboardTables(CHidCommandChannel& channel);

// The active onboard profile and its parameter block.
std::optional<KeyboardOnboardReading> ReadKeyboardOnboard(CHidCommandChannel& channel);

// K × 3 bytes of colour group `group`; none for a group the keyboard does not have.
std::optional<std::vector<uint8_t>> ReadKeyboardColourGroup(CHidCommandChannel& channel, int group,
                                                            int keyCount);

// The device information record; none when it did not arrive.
std::optional<DeviceInfoRecord> ReadKeyboardInfo(CHidCommandChannel& channel);

}  // namespace korvalen
