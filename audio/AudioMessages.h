#pragma once
// The copy-data messages of music lighting: what the capture engine sends the main window and
// what other programs may send it (a spectrum of their own, the external colour).

#include <cstddef>
#include <cstdint>

namespace korvalen {

inline constexpr uintptr_t kMusicCopySpectrum = 1;
inline constexpr uintptr_t kMusicCopyColour = 2;
inline constexpr uintptr_t kMusicCopyStopped = 3;
inline constexpr uintptr_t kMusicCopyStarted = 4;

// Values of outside spectra and colours are kept inside what the transform can produce.
inline constexpr int32_t kAudioValueMax = 8192;
inline constexpr size_t kExternalColourCount = 6;

// One copy-data message: tag, byte count and the bytes (valid during the call only).
struct AudioCopyData {
  uintptr_t code = 0;
  uint32_t size = 0;
  const void* data = nullptr;
};

}  // namespace korvalen
