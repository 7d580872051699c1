/*
 * Decodes an event interface's input reports against the decoder's own layout copy: the
 * constructor builds the input field list once, and each Decode unpacks a report into those fields
 * and reads the first one.
 */
#include "device/EventCodeDecoder.h"

#include <algorithm>

namespace korvalen {

EventCodeDecoder::EventCodeDecoder(const HidPreparsedData& layout, size_t inputReportLength)
    : m_layout(layout),
      m_fields(CHidDevice::BuildReportData(m_layout, HidP_Input)),
      m_buffer(std::max<size_t>(inputReportLength, 64), 0) {}

uint16_t EventCodeDecoder::Decode(const uint8_t* report, uint32_t length) {
  CHidDevice::UnpackReport(report, length, HidP_Input, m_fields.data(),
                           static_cast<uint32_t>(m_fields.size()), &m_layout);
  if (m_fields.empty() || !m_fields.front().isDataSet) return 0;
  const HidReportData& entry = m_fields.front();
  if (!entry.isButton) return entry.valueData.usage;
  return entry.buttonData.usages.empty() ? 0 : entry.buttonData.usages.front();
}

}  // namespace korvalen
