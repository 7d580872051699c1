#pragma once
// The few facts the simulator needs from one of its own report descriptors: the top-level usage
// and the byte length of each report. Only the items the simulated products use are understood;
// a descriptor that is not well formed yields valid = false.

#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace korvalen::sim {

enum class ReportKind : uint8_t { Input, Output, Feature };

struct SimReportLayout {
  bool valid = false;
  uint16_t usagePage = 0;
  uint16_t usage = 0;
  bool usesReportIds = false;
  // Length of each report including the leading report ID byte (0 when IDs are not used).
  std::map<std::pair<ReportKind, uint8_t>, size_t> reportLengths;

  // Length of a report, or 0 when the collection has no such report.
  size_t LengthOf(ReportKind kind, uint8_t reportId) const;
};

SimReportLayout ReadReportLayout(const std::vector<uint8_t>& descriptor);

}  // namespace korvalen::sim
