#pragma once
// One fuzz round over the report-descriptor parser and the report decoder. Shared by the
// libFuzzer target and the unit test that replays a corpus with the regular compiler.
//
// Input: two bytes of descriptor length (little-endian, taken modulo what is left), the
// descriptor, and the rest as a report.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "hid/HidDevice.h"
#include "hid/HidReportDescriptor.h"

namespace korvalen::fuzz {

inline void DecodeEverything(const HidPreparsedData& tlc, std::vector<uint8_t> report) {
  for (HidReportKind kind : {HidP_Input, HidP_Output, HidP_Feature}) {
    std::vector<HidReportData> table = CHidDevice::BuildReportData(tlc, kind);
    // The report as it came, then once with each of the collection's report IDs in front so the
    // matching paths run too.
    std::vector<uint8_t> ids = {report.empty() ? uint8_t{0} : report[0]};
    ids.insert(ids.end(), tlc.ReportIds(kind).begin(), tlc.ReportIds(kind).end());
    for (uint8_t id : ids) {
      if (!report.empty()) report[0] = id;
      CHidDevice::UnpackReport(report.data(), static_cast<uint32_t>(report.size()), kind,
                               table.data(), static_cast<uint32_t>(table.size()), &tlc);
      for (const HidValueCaps& cap : tlc.ValueCaps(kind)) {
        uint32_t raw = 0;
        int32_t scaled = 0;
        tlc.GetUsageValue(kind, cap.usagePage, cap.usageMax, &raw, report.data(), report.size());
        tlc.GetScaledUsageValue(kind, cap.usagePage, cap.usageMin, &scaled, report.data(),
                                report.size());
      }
      for (const HidButtonCaps& cap : tlc.ButtonCaps(kind)) {
        uint16_t few[4];
        uint32_t length = 4;
        tlc.GetUsages(kind, cap.usagePage, few, &length, report.data(), report.size());
      }
    }
  }
}

inline int FuzzReportDescriptorOnce(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  size_t length = static_cast<size_t>(data[0]) | (static_cast<size_t>(data[1]) << 8);
  data += 2;
  size -= 2;
  length = size == 0 ? 0 : length % (size + 1);
  const std::vector<uint8_t> report(data + length, data + size);

  std::vector<HidPreparsedData> collections;
  if (!ParseHidReportDescriptor(data, length, &collections)) return 0;
  for (size_t i = 0; i < collections.size(); ++i) {
    DecodeEverything(collections[i], report);
    // A collection cut out of the descriptor must parse on its own into one collection.
    const std::vector<uint8_t> part = ExtractCollectionDescriptor(data, length, i);
    std::vector<HidPreparsedData> alone;
    if (!ParseHidReportDescriptor(part.data(), part.size(), &alone) || alone.size() != 1) {
      __builtin_trap();
    }
  }
  return 0;
}

}  // namespace korvalen::fuzz
