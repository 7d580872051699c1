#pragma once
// The latest 1024 samples of the capture stream, whatever the packet sizes: a packet of 960
// samples (480 stereo frames) moves the window on by 960 and the transform still sees 1024 real
// samples, never memory past the packet nor zeros in the middle of the music.

#include <cstddef>
#include <cstdint>

#include "audio/SpectrumTransform.h"

namespace korvalen {

class SampleRing {
 public:
  static constexpr size_t kSize = SpectrumTransform::kSize;

  // Appends `count` samples; of a packet longer than the ring only its last kSize count.
  void Push(const int16_t* samples, size_t count);
  // The latest kSize samples, oldest first; zeros stand for samples not received yet.
  void CopyLatest(SpectrumTransform::Samples& out) const;
  void Clear();

 private:
  SpectrumTransform::Samples m_samples{};
  size_t m_next = 0;  // where the next sample goes
};

}  // namespace korvalen
