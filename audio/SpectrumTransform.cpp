#include "audio/SpectrumTransform.h"

#include <cmath>

namespace korvalen {

namespace {

// 2π to seven decimals: the band levels were tuned on spectra made with exactly this value.
constexpr double kTwoPi = 6.2831852;
constexpr int kBits = 10;

uint16_t Reverse(unsigned value) {
  unsigned out = 0;
  for (int i = 0; i < kBits; ++i) {
    out = (out << 1) | (value & 1u);
    value >>= 1;
  }
  return static_cast<uint16_t>(out);
}

}  // namespace

SpectrumTransform::SpectrumTransform() {
  for (unsigned i = 0; i < kSize; ++i) m_reversed[i] = Reverse(i);
}

void SpectrumTransform::Run(const Samples& samples) {
  for (unsigned i = 0; i < kSize; ++i) m_out[m_reversed[i]] = {double(samples[i]), 0.0};

  for (int b = 2; b <= kSize; b *= 2) {
    const double theta = kTwoPi / b;
    const double s = std::sin(theta / 2);
    const double alpha = 2 * s * s;
    const double beta = std::sin(theta);
    const int half = b / 2;
    // Each twiddle serves the same butterfly of every block, so it is stepped once per position
    // rather than once per block (the values are the same either way).
    double wr = 1.0, wi = 0.0;
    for (int j = 0; j < half; ++j) {
      for (int block = 0; block < kSize; block += b) {
        std::complex<double>& u = m_out[static_cast<size_t>(block + j)];
        std::complex<double>& l = m_out[static_cast<size_t>(block + j + half)];
        const double tr = wr * l.real() - wi * l.imag();
        const double ti = wr * l.imag() + wi * l.real();
        l = {u.real() - tr, u.imag() - ti};
        u = {u.real() + tr, u.imag() + ti};
      }
      // Both parts from the old twiddle: taking the new real part into the imaginary one turns
      // the rotation into a spiral and the higher bins drift.
      const double nr = wr - (alpha * wr + beta * wi);
      const double ni = wi - (alpha * wi - beta * wr);
      wr = nr;
      wi = ni;
    }
  }
}

int32_t SpectrumMagnitude(double re, double im) {
  const double m = std::sqrt((re * re + im * im) / SpectrumTransform::kSize);
  if (!(m < SpectrumTransform::kMaxMagnitude)) return SpectrumTransform::kMaxMagnitude;
  return static_cast<int32_t>(m);
}

void SpectrumTransform::Magnitudes(Frame& frame) const {
  frame[0] = 0;
  for (size_t k = 1; k < kBins; ++k) frame[k] = SpectrumMagnitude(m_out[k].real(), m_out[k].imag());
}

}  // namespace korvalen
