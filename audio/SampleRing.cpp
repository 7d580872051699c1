/*
 * The write position is also the oldest sample, so CopyLatest unrolls the buffer from there in two
 * copies.
 */
#include "audio/SampleRing.h"

#include <algorithm>

namespace korvalen {

void SampleRing::Push(const int16_t* samples, size_t count) {
  if (!samples) return;
  // Only the last kSize samples can survive: a push of 1500 skips the first 476.
  if (count > kSize) {
    samples += count - kSize;
    count = kSize;
  }
  while (count > 0) {
    const size_t run = std::min(count, kSize - m_next);
    std::copy_n(samples, run, m_samples.begin() + static_cast<std::ptrdiff_t>(m_next));
    samples += run;
    count -= run;
    m_next = (m_next + run) % kSize;
  }
}

void SampleRing::CopyLatest(SpectrumTransform::Samples& out) const {
  const auto split = m_samples.begin() + static_cast<std::ptrdiff_t>(m_next);
  const auto rest = std::copy(split, m_samples.end(), out.begin());
  std::copy(m_samples.begin(), split, rest);
}

void SampleRing::Clear() {
  m_samples.fill(0);
  m_next = 0;
}

}  // namespace korvalen
