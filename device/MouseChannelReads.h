#pragma once
// The reads of the mouse's ready and sync sequences on its command channel. Each answers only
// what arrived whole: a read with a failed chunk, on a closed channel or through a receiver that
// cannot reach the mouse gives nothing, so a caller never takes zeros for the mouse's state.

#include <optional>

#include "device/MarovexMouseDevice.h"
#include "hid/HidCommandChannel.h"

namespace korvalen {

// Open, and on the receiver the receiver reaches the mouse (a link query).
bool MouseLinkReady(CHidCommandChannel& channel);

// Begin, device information, block length K × 3, button map, End. None when K is 0 or K × 3
// does not fit a block.
std::optional<MouseTablesReading> ReadMouseTables(CHidCommandChannel& channel);

// The active onboard profile and its 71-byte block.
std::optional<MouseOnboardReading> ReadMouseOnboard(CHidCommandChannel& channel);

// The device information record alone; none when it did not arrive.
std::optional<DeviceInfoRecord> ReadMouseInfo(CHidCommandChannel& channel);

}  // namespace korvalen
