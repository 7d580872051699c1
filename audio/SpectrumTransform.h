#pragma once
// The music spectrum: a 1024-point radix-2 FFT of 16-bit samples and the 500 magnitudes the band
// reducer reads. Buffers are allocated once; running it allocates nothing.

#include <array>
#include <complex>
#include <cstdint>
#include <span>

namespace korvalen {

class SpectrumTransform {
 public:
  static constexpr int kSize = 1024;
  static constexpr int kBins = 500;
  // Any magnitude at or above this is reported as this.
  static constexpr int32_t kMaxMagnitude = 8192;

  using Samples = std::array<int16_t, kSize>;
  using Frame = std::array<int32_t, kBins>;

  SpectrumTransform();

  // Real input `samples`, imaginary 0; the complex result stays in Output().
  void Run(const Samples& samples);
  // Bins 1..499 of the last run: ⌊√(|X|² / 1024)⌋, capped at kMaxMagnitude; bin 0 is always 0.
  void Magnitudes(Frame& frame) const;

  const std::array<std::complex<double>, kSize>& Output() const { return m_out; }

 private:
  std::array<uint16_t, kSize> m_reversed{};
  std::array<std::complex<double>, kSize> m_out{};
};

// One complex bin as a frame entry: ⌊√(|X|² / 1024)⌋, capped at kMaxMagnitude.
int32_t SpectrumMagnitude(double re, double im);

}  // namespace korvalen
