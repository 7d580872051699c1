// libFuzzer target: the report-descriptor parser and the report decoder.
#include "fuzz/FuzzReportDescriptor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return korvalen::fuzz::FuzzReportDescriptorOnce(data, size);
}
