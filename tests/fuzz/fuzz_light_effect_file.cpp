// libFuzzer target: reading a user light's effect file.
#include "fuzz/FuzzLightEffectFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return korvalen::fuzz::FuzzLightEffectFileOnce(data, size);
}
