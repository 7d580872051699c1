#include "audio/SpectrumTransform.h"

#include <cmath>

namespace korvalen {

namespace {

// 2π to seven decimals; the bins differ from an exact transform's around their eighth digit.
constexpr double kTwoPi = 6.2831852;
constexpr int kHalfBits = 9;

uint16_t Reverse(unsigned value) {
  unsigned out = 0;
  for (int i = 0; i < kHalfBits; ++i) {
    out = (out << 1) | (value & 1u);
    value >>= 1;
  }
  return static_cast<uint16_t>(out);
}

// The twiddles of a block of `span` butterflies, e^{+i·kTwoPi·j/(2·span)} for j < span, stepped
// by the two-sine recurrence; `store(j, wr, wi)` keeps each.
template <typename Store>
void RecurrenceTwiddles(int span, Store store) {
  const double theta = kTwoPi / (2 * span);
  const double s = std::sin(theta / 2);
  const double alpha = 2 * s * s;
  const double beta = std::sin(theta);
  double wr = 1.0, wi = 0.0;
  for (int j = 0; j < span; ++j) {
    store(j, wr, wi);
    // Both parts from the old twiddle: taking the new real part into the imaginary one turns
    // the rotation into a spiral and the higher bins drift.
    const double nr = wr - (alpha * wr + beta * wi);
    const double ni = wi - (alpha * wi - beta * wr);
    wr = nr;
    wi = ni;
  }
}

}  // namespace

SpectrumTransform::SpectrumTransform(bool wideVectors)
    : m_kernel(wideVectors && WideSpectrumKernelAvailable() ? RunSpectrumKernelWide
                                                            : RunSpectrumKernel) {
  for (unsigned i = 0; i < SpectrumTables::kPoints; ++i) m_tables.reversed[i] = Reverse(i);
  for (int span = 1; span <= int(SpectrumTables::kPoints); span *= 2) {
    // Spans up to 256 make the 512-point transform; span 512 is the 1024-point stage that the
    // join takes the place of.
    SpectrumPair* re =
        span < int(SpectrumTables::kPoints) ? m_tables.stageRe + span : m_tables.joinRe;
    SpectrumPair* im =
        span < int(SpectrumTables::kPoints) ? m_tables.stageIm + span : m_tables.joinIm;
    RecurrenceTwiddles(span, [&](int j, double wr, double wi) {
      re[j] = SpectrumPair{wr, wr};
      im[j] = SpectrumPair{-wi, wi};
    });
  }
}

void SpectrumTransform::Run(const Samples& samples) {
  m_kernel(m_tables, samples.data(), m_work.data(), reinterpret_cast<double*>(m_out.data()),
           m_out.size());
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
