/*
 * Copies the raw summary bytes into a fixed-size block and reads back four version parts, a kind
 * count and the rows that follow. It also renders the version as dotted text.
 */
#include "ctl/CtlDeviceSummary.h"

#include <algorithm>

#include "platform/DeviceSummaryBlock.h"

namespace korvalen::ctl {

namespace {

constexpr size_t kHeaderValues = 5;  // four version parts, the kind count
// Each row is vendor id, product id and device type, in that order.
constexpr size_t kRowValues = 3;

}  // namespace

CtlDecodedSummary DecodeDeviceSummary(const std::vector<uint8_t>& bytes) {
  DeviceSummary block{};
  // Shorter input leaves the rest of the value-initialised block at zero, and longer input is cut
  // to the block's size.
  std::copy_n(bytes.begin(), std::min(bytes.size(), block.size()), block.begin());
  CtlDecodedSummary out;
  out.size = bytes.size();
  for (size_t i = 0; i < out.version.size(); ++i) out.version[i] = DeviceSummaryValue(block, i);
  out.kindCount = DeviceSummaryValue(block, 4);
  // A count beyond the block (or negative) lists only the rows the block holds.
  const size_t fits = (block.size() / 4 - kHeaderValues) / kRowValues;
  // With a 1024-element block, fits is (256 − 5) / 3 = 83, so a stated count of 100 gives 83 rows
  // and -2 gives none.
  const size_t rows = std::min(static_cast<size_t>(std::max<int32_t>(out.kindCount, 0)), fits);
  for (size_t r = 0; r < rows; ++r) {
    const size_t at = kHeaderValues + kRowValues * r;
    out.rows.push_back({DeviceSummaryValue(block, at), DeviceSummaryValue(block, at + 1),
                        DeviceSummaryValue(block, at + 2)});
  }
  return out;
}

std::string SummaryVersionText(const CtlDecodedSummary& summary) {
  std::string out;
  for (int32_t part : summary.version) out += (out.empty() ? "" : ".") + std::to_string(part);
  return out;
}

}  // namespace korvalen::ctl
