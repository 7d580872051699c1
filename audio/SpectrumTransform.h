#pragma once
// The music spectrum: a 1024-point FFT of 16-bit samples and the 500 magnitudes the band reducer
// reads. Buffers and twiddles are made once; running it allocates nothing.

#include <array>
#include <complex>
#include <cstdint>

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

  SpectrumTransform();

  // Real input `samples`, imaginary 0; bins 0..kBins-1 of the result stay in Output() (the
  // others mirror them: X[1024 − k] is the conjugate of X[k]).
  void Run(const Samples& samples);
  // Bins 1..499 of the last run: ⌊√(|X|² / 1024)⌋, capped at kMaxMagnitude; bin 0 is always 0.
  void Magnitudes(Frame& frame) const;

  const Bins& Output() const { return m_out; }

 private:
  static constexpr int kHalf = kSize / 2;
  // One complex value in an SSE2-sized vector, so a butterfly is a handful of vector operations.
  using Pair = double __attribute__((vector_size(16)));
  // A twiddle w = wr + i·wi as the two vectors a complex product needs: (wr, wr) and (−wi, wi).
  struct Twiddle {
    Pair re;
    Pair im;
  };
  // Two consecutive samples as one complex value.
  static Pair LoadPair(const int16_t* samples);
  // v·w as complex numbers.
  static Pair Rotate(Pair v, const Twiddle& w) { return v * w.re + Pair{v[1], v[0]} * w.im; }

  // The 1024 real samples run as 512 complex ones (even samples real, odd imaginary).
  std::array<uint16_t, kHalf> m_reversed{};
  // Stage with butterfly span h uses entries h..2h−1.
  std::array<Twiddle, kHalf> m_stage{};
  // The 1024-point twiddles that join the even and odd halves.
  std::array<Twiddle, kHalf> m_join{};
  std::array<Pair, kHalf> m_work{};
  Bins m_out{};
};

// One complex bin as a frame entry: ⌊√(|X|² / 1024)⌋, capped at kMaxMagnitude.
int32_t SpectrumMagnitude(double re, double im);

}  // namespace korvalen
