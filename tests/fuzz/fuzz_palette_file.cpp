// libFuzzer target: opening and saving the palette dialog's file.
#include "fuzz/FuzzPaletteFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return korvalen::fuzz::FuzzPaletteFileOnce(data, size);
}
