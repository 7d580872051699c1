#include "audio/AudioMessageReceiver.h"

#include <algorithm>
#include <cstring>

namespace korvalen {

namespace {

// Copies whole int32 values, never more than `out` holds nor than the message carries, each
// limited to 0..kAudioValueMax. Answers how many were taken.
template <size_t N>
size_t TakeValues(const AudioCopyData& message, std::array<int32_t, N>& out) {
  const size_t count = std::min<size_t>(message.size / sizeof(int32_t), N);
  std::memcpy(out.data(), message.data, count * sizeof(int32_t));
  for (size_t i = 0; i < count; ++i) out[i] = std::clamp(out[i], 0, kAudioValueMax);
  return count;
}

}  // namespace

bool AudioMessageReceiver::Receive(const AudioCopyData& message) {
  if (message.size == 0 || message.data == nullptr) return false;
  switch (message.code) {
    case kMusicCopySpectrum: {
      const size_t count = TakeValues(message, m_spectrum);
      if (count == 0) return false;
      // A short spectrum from outside: the bins it does not carry are silent.
      std::fill(m_spectrum.begin() + static_cast<std::ptrdiff_t>(count), m_spectrum.end(), 0);
      m_reducer.OnSpectrum(m_spectrum);
      return true;
    }
    case kMusicCopyColour: {
      const size_t count = TakeValues(message, m_colour);
      if (count == 0) return false;
      if (m_colourSink) m_colourSink(m_colour.data(), static_cast<int>(m_colour.size()));
      return true;
    }
    default:
      return false;
  }
}

}  // namespace korvalen
