/*
 * Each frame updates the 25 band levels from how much each bin changed since the previous frame,
 * and every third frame hands them to the sink padded to 500 values.
 */
#include "audio/BandReducer.h"

#include <algorithm>
#include <cstdlib>

namespace korvalen {

bool BandReducer::OnSpectrum(std::span<const int32_t> spectrum) {
  ++m_frames;
  std::array<uint32_t, SpectrumTransform::kBins> d{};
  for (size_t i = 0; i < d.size(); ++i) {
    const int32_t now =
        i < spectrum.size() ? std::clamp(spectrum[i], 0, SpectrumTransform::kMaxMagnitude) : 0;
    d[i] = static_cast<uint32_t>(std::abs(now - m_previous[i]));
    m_previous[i] = now;
  }
  for (size_t j = 0; j < kBands; ++j) {
    // Bins 5j..5j+3 only, bin 5j+4 is skipped: old level 40 with changes 10, 20, 30, 40 gives (40
    // + 100) / 4 = 35.
    const uint32_t sum =
        static_cast<uint32_t>(m_levels[j]) + d[5 * j] + d[5 * j + 1] + d[5 * j + 2] + d[5 * j + 3];
    m_levels[j] = static_cast<int32_t>(sum / 4);
  }
  if (m_frames < kFramesPerDelivery) return false;
  m_frames = 0;
  Delivery delivery{};
  std::copy(m_levels.begin(), m_levels.end(), delivery.begin());
  return m_sink && m_sink(delivery);
}

}  // namespace korvalen
