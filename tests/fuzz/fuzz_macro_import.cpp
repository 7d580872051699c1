// libFuzzer target: importing a macro file into a device folder.
#include "fuzz/FuzzMacroImport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return korvalen::fuzz::FuzzMacroImportOnce(data, size);
}
