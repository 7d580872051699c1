// libFuzzer target: the profile loader, its readers and writers.
#include "fuzz/FuzzProfileLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return korvalen::fuzz::FuzzProfileLoaderOnce(data, size);
}
