#pragma once
// The device summary this program hands to the vendor's tool window.

#include "platform/DeviceSummaryBlock.h"

namespace korvalen {

// Little-endian int32 values: the four version bytes, the kind count, then vendor ID, product ID
// and device type of every kind row; zero after the last value.
DeviceSummary BuildDeviceSummary();

}  // namespace korvalen
