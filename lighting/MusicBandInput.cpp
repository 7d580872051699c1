#include "lighting/MusicBandInput.h"

#include <algorithm>

namespace korvalen {

void MusicBandInput::Store(std::span<const int32_t> levels) {
  // Values past the 25 bands are ignored, and bands past a short span keep their last stored
  // value.
  const size_t count = std::min<size_t>(levels.size(), kBands);
  for (size_t i = 0; i < count; ++i) m_levels[i].store(levels[i], std::memory_order_relaxed);
}

MusicBandInput::Levels MusicBandInput::Take() {
  Levels out{};
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = m_levels[i].exchange(0, std::memory_order_relaxed);
  return out;
}

}  // namespace korvalen
