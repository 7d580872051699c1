// libFuzzer target: importing a recoil gun file and building the recoil image from it.
#include "fuzz/FuzzRecoilFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return korvalen::fuzz::FuzzRecoilFileOnce(data, size);
}
