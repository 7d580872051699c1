#pragma once
// Spectrum frames to the 25 band levels the keyboard's music modes draw: each band follows how
// much four of its five bins changed since the frame before, smoothed with its old level, and
// every third frame the levels go to the first device of the list.

#include <array>
#include <cstdint>
#include <functional>
#include <span>

#include "audio/SpectrumTransform.h"

namespace korvalen {

class BandReducer {
 public:
  static constexpr int kBands = 25;
  static constexpr int kFramesPerDelivery = 3;
  // What a device receives: the levels followed by zeros, 500 values in all.
  static constexpr int kDeliveryValues = 500;
  using Levels = std::array<int32_t, kBands>;
  using Delivery = std::array<int32_t, kDeliveryValues>;
  // Answers false when nobody took the levels (an empty device list).
  using Sink = std::function<bool(const Delivery& levels)>;

  void SetSink(Sink sink) { m_sink = std::move(sink); }

  // One spectrum frame; values below 0 read as 0 and above the transform's cap as the cap.
  // True when this frame delivered the levels.
  bool OnSpectrum(std::span<const int32_t> spectrum);

  const Levels& CurrentLevels() const { return m_levels; }
  int FrameCounter() const { return m_frames; }

 private:
  SpectrumTransform::Frame m_previous{};
  Levels m_levels{};
  int m_frames = 0;
  Sink m_sink;
};

}  // namespace korvalen
