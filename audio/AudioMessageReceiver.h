#pragma once
// The main window's side of the music copy-data messages: a spectrum (from the capture engine or
// another program) runs the band reducer, an external colour goes to the first device. Sizes are
// checked against the buffers, values are limited to 0..8192, and a message without data or of
// another tag is ignored.

#include <array>
#include <cstdint>
#include <functional>

#include "audio/AudioMessages.h"
#include "audio/BandReducer.h"

namespace korvalen {

class AudioMessageReceiver {
 public:
  using ColourSink = std::function<void(const int32_t* values, int count)>;

  explicit AudioMessageReceiver(BandReducer& reducer) : m_reducer(reducer) {}
  void SetColourSink(ColourSink sink) { m_colourSink = std::move(sink); }

  // True when the message was one of ours with data and was acted on.
  bool Receive(const AudioCopyData& message);

  const SpectrumTransform::Frame& Spectrum() const { return m_spectrum; }
  const std::array<int32_t, kExternalColourCount>& ExternalColour() const { return m_colour; }

 private:
  BandReducer& m_reducer;
  ColourSink m_colourSink;
  SpectrumTransform::Frame m_spectrum{};
  std::array<int32_t, kExternalColourCount> m_colour{};
};

}  // namespace korvalen
