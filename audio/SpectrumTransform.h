#pragma once
// The music spectrum: a 1024-point FFT of 16-bit samples and the 500 magnitudes the band reducer
// reads. Buffers and twiddles are made once; running it allocates nothing.

#include <array>
#include <complex>
#include <cstdint>

#include "audio/SpectrumKernel.h"

namespace korvalen {

class SpectrumTransform {
 public:
  static constexpr int kSize = 1024;
  static constexpr int kBins = 500;
  // Any magnitude at or above this is reported as this.
  static constexpr int32_t kMaxMagnitude = 8192;

  using Samples = std::array<int16_t, kSize>;
  using Frame = std::array<int32_t, kBins>;
  using Bins = std::array<std::complex<double>, kBins>;

  // `wideVectors`: run two butterflies per vector where the processor can (the results are the
  // same either way).
  explicit SpectrumTransform(bool wideVectors = true);

  // Real input `samples`, imaginary 0; bins 0..kBins-1 of the result stay in Output() (the
  // others mirror them: X[1024 − k] is the conjugate of X[k]).
  void Run(const Samples& samples);
  // Bins 1..499 of the last run: ⌊√(|X|² / 1024)⌋, capped at kMaxMagnitude; bin 0 is always 0.
  void Magnitudes(Frame& frame) const;

  const Bins& Output() const { return m_out; }

 private:
  SpectrumTables m_tables;
  SpectrumKernel m_kernel;
  alignas(32) std::array<SpectrumPair, SpectrumTables::kPoints> m_work{};
  Bins m_out{};
};

// One complex bin as a frame entry: ⌊√(|X|² / 1024)⌋, capped at kMaxMagnitude.
int32_t SpectrumMagnitude(double re, double im);

}  // namespace korvalen
