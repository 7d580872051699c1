#pragma once
// Report descriptors of the simulated products' top-level collections, one per collection, as
// the firmware of the real products declares them.

#include <cstdint>
#include <vector>

namespace korvalen::sim {

// Report IDs used on interface 1 of the 320F products.
constexpr uint8_t kKeyboardReportId = 0x01;
constexpr uint8_t kSystemReportId = 0x02;
constexpr uint8_t kEventReportId = 0x03;
constexpr uint8_t kCommandReportId = 0x04;
// The headset's LED output report.
constexpr uint8_t kHeadsetReportId = 0xFF;

// Interface 0 of a keyboard: boot keyboard, no report ID (8-byte input, 1-byte LED output).
std::vector<uint8_t> BootKeyboardDescriptor();
// Interface 0 of a mouse: boot-compatible mouse, no report ID.
std::vector<uint8_t> BootMouseDescriptor();
// Interface 1, collection 1: n-key-rollover keyboard (macro and remapped key output).
std::vector<uint8_t> KeyboardBitmapDescriptor();
// Interface 1, collection 2: system control (power, sleep, wake).
std::vector<uint8_t> SystemControlDescriptor();
// Interface 1, collection 3: consumer control that also carries the firmware's notifications
// (usage page 000C, usage 01): one 16-bit usage per report.
std::vector<uint8_t> EventDescriptor();
// Interface 1, collection 4: the vendor command collection (usage page FF1C, usage 92), 63 data
// bytes in and out behind report ID 4.
std::vector<uint8_t> CommandDescriptor();
// The headset's interface 3 (usage page 000C, usage 01): 16 data bytes out behind report ID FF.
std::vector<uint8_t> HeadsetDescriptor();

}  // namespace korvalen::sim
