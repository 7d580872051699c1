#pragma once
// What a simulated product's firmware holds, as JSON, for a person or a script looking at what
// reached the product (korvalenctl sim dump). Pure: the caller takes the snapshot.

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
// for an unknown `what`.
bool DumpPeripheral(const std::string& product, const SimFirmwareMemory& memory,
                    const SimLinkState& links, const std::string& what, std::string* json,
                    std::string* error);
bool DumpHeadset(const SimHeadsetLeds& leds, bool plugged, const std::string& what,
                 std::string* json, std::string* error);

}  // namespace korvalen::sim
