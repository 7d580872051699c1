/*
 * Parses a HID report descriptor in one pass over its short items, keeping global items on a stack
 * for push and pop. It yields the top-level collection's usage page and usage, whether report IDs
 * are used, and each report's byte length keyed by kind and report ID. A malformed or unsupported
 * item returns early without marking the layout valid, and LengthOf answers 0 for an unknown
 * report.
 */
#include "sim/SimReportLayout.h"

#include <vector>

namespace korvalen::sim {

size_t SimReportLayout::LengthOf(ReportKind kind, uint8_t reportId) const {
  auto it = reportLengths.find({kind, reportId});
  return it == reportLengths.end() ? 0 : it->second;
}

namespace {

struct Globals {
  uint32_t usagePage = 0;
  uint32_t reportSize = 0;
  uint32_t reportCount = 0;
  uint8_t reportId = 0;
};

}  // namespace

SimReportLayout ReadReportLayout(const std::vector<uint8_t>& d) {
  SimReportLayout layout;
  Globals globals;
  std::vector<Globals> stack;
  std::map<std::pair<ReportKind, uint8_t>, uint32_t> bits;
  uint32_t firstUsage = 0;
  bool haveFirstUsage = false;
  bool topLevelSeen = false;
  int depth = 0;
  size_t i = 0;
  while (i < d.size()) {
    const uint8_t prefix = d[i];
    if (prefix == 0xFE) return layout;  // long items are not used by the simulated products
    // The low two bits give the data size, where 3 means 4 bytes; for example, 0x26 carries 2.
    const size_t size = (prefix & 3) == 3 ? 4 : (prefix & 3);
    if (i + 1 + size > d.size()) return layout;
    uint32_t value = 0;
    // Data bytes are little-endian, so 0x26 0xFF 0x00 reads as 255.
    for (size_t b = 0; b < size; ++b) value |= uint32_t(d[i + 1 + b]) << (8 * b);
    const uint8_t item = prefix & 0xFC;
    i += 1 + size;
    switch (item) {
      case 0x04:
        globals.usagePage = value;
        break;
      case 0x74:
        globals.reportSize = value;
        break;
      case 0x94:
        globals.reportCount = value;
        break;
      case 0x84:
        if (value == 0 || value > 255) return layout;
        globals.reportId = uint8_t(value);
        layout.usesReportIds = true;
        break;
      case 0xA4:
        stack.push_back(globals);
        break;
      case 0xB4:
        if (stack.empty()) return layout;
        globals = stack.back();
        stack.pop_back();
        break;
      case 0x08:
        if (!haveFirstUsage) {
          // A 4-byte usage carries its own page, and a shorter one is joined to the current page:
          // Usage Page 0xFF1C followed by Usage 0x92 gives 0xFF1C0092.
          firstUsage = size == 4 ? value : (globals.usagePage << 16) | value;
          haveFirstUsage = true;
        }
        break;
      case 0xA0:
        if (depth == 0) {
          if (topLevelSeen || !haveFirstUsage) return layout;  // one top-level collection only
          topLevelSeen = true;
          layout.usagePage = uint16_t(firstUsage >> 16);
          layout.usage = uint16_t(firstUsage & 0xFFFF);
        }
        ++depth;
        break;
      case 0xC0:
        if (depth == 0) return layout;
        --depth;
        break;
      case 0x80:
      case 0x90:
      case 0xB0: {
        if (depth == 0) return layout;
        const ReportKind kind = item == 0x80   ? ReportKind::Input
                                : item == 0x90 ? ReportKind::Output
                                               : ReportKind::Feature;
        // Without a Report ID item, the bits count under ID 0.
        bits[{kind, globals.reportId}] += globals.reportSize * globals.reportCount;
        break;
      }
      default:
        break;  // other global and local items do not change the layout
    }
  }
  if (depth != 0 || !topLevelSeen) return layout;
  // One byte is added for the report ID even when the descriptor has none: the command
  // collection's 504 bits give 64, and the boot keyboard's 64 input bits give 9.
  for (const auto& [key, count] : bits) layout.reportLengths[key] = 1 + (count + 7) / 8;
  layout.valid = true;
  return layout;
}

}  // namespace korvalen::sim
