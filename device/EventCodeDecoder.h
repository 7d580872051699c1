#pragma once
// The event code one input report of an event interface carries, decoded with a copy of the
// interface's report layout: the reader that owns the copy keeps decoding while another thread
// closes (and so frees the tables of) the interface itself.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "hid/HidDevice.h"

namespace korvalen {

class EventCodeDecoder {
 public:
  // `inputReportLength` is the interface's input report length; the read buffer holds at least
  // one 64-byte report.
  EventCodeDecoder(const HidPreparsedData& layout, size_t inputReportLength);

  // Where the reader reads one report into.
  uint8_t* Buffer() { return m_buffer.data(); }
  uint32_t BufferSize() const { return static_cast<uint32_t>(m_buffer.size()); }

  // What the layout's first input field holds once the report is unpacked into it: its usage
  // when it is a value, its first pressed usage when it is a button array (0 when none is
  // pressed). 0 while no report has filled the field yet; a report that does not fill it
  // (another report ID) leaves what the last one put there.
  uint16_t Decode(const uint8_t* report, uint32_t length);

 private:
  HidPreparsedData m_layout;
  std::vector<HidReportData> m_fields;  // filled anew by every decode
  std::vector<uint8_t> m_buffer;
};

}  // namespace korvalen
