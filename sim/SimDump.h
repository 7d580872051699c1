#pragma once
// What a simulated product's firmware holds, as JSON, for a person or a script looking at what
// reached the product (korvalenctl sim dump). Pure: the caller takes the snapshot.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sim/SimFirmwareMemory.h"
#include "sim/SimHeadsetFirmware.h"

namespace korvalen::sim {

// How a keyboard or mouse (both links) or the mouse pad (cable only) is attached right now.
struct SimLinkState {
  bool wireless = false;  // keyboard and mouse: cable and receiver
  bool cablePlugged = false;
  bool receiverPlugged = false;
  bool switchedOn = false;
  bool receiverReachesDevice = false;
};

// The products a dump can name: "keyboard", "mouse", "mousepad", "headset".
std::vector<std::string> SimDumpProducts();
// The `what` values of a product; empty for an unknown product.
std::vector<std::string> SimDumpKinds(const std::string& product);

// `product` names a keyboard, mouse or mouse pad. False with an error naming the valid choices
// for an unknown `what`. "frame" shows `shownFrame` (3 bytes per LED), what the firmware draws
// itself, with "source": "firmware" when there is one, and the host's live frame with "source":
// "host" otherwise.
bool DumpPeripheral(const std::string& product, const SimFirmwareMemory& memory,
                    const SimLinkState& links, const std::string& what, std::string* json,
                    std::string* error,
                    const std::optional<std::vector<uint8_t>>& shownFrame = std::nullopt);
bool DumpHeadset(const SimHeadsetLeds& leds, bool plugged, const std::string& what,
                 std::string* json, std::string* error);

}  // namespace korvalen::sim
