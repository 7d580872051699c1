#include "audio/SpectrumTransform.h"

#include <cmath>
#include <cstring>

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

SpectrumTransform::Pair SpectrumTransform::LoadPair(const int16_t* samples) {
  using Short2 = int16_t __attribute__((vector_size(4)));
  Short2 two;
  std::memcpy(&two, samples, sizeof two);
  return __builtin_convertvector(two, Pair);
}

SpectrumTransform::SpectrumTransform() {
  for (unsigned i = 0; i < kHalf; ++i) m_reversed[i] = Reverse(i);
  for (int span = 1; span < kHalf; span *= 2)
    RecurrenceTwiddles(span, [&](int j, double wr, double wi) {
      m_stage[static_cast<size_t>(span + j)] = {Pair{wr, wr}, Pair{-wi, wi}};
    });
  RecurrenceTwiddles(kHalf, [&](int j, double wr, double wi) {
    m_join[static_cast<size_t>(j)] = {Pair{wr, wr}, Pair{-wi, wi}};
  });
}

void SpectrumTransform::Run(const Samples& samples) {
  // The 512-point transform of z[m] = x[2m] + i·x[2m+1], radix 2 in place.
  // Loaded in bit-reversed order with the first stage (twiddle 1) on the way: positions b and
  // b + 1 hold z[r] and z[r + 256] for r the reversal of b.
  for (size_t b = 0; b < kHalf; b += 2) {
    const size_t r = m_reversed[b];
    const Pair u = LoadPair(&samples[2 * r]);
    const Pair l = LoadPair(&samples[2 * r + kHalf]);
    m_work[b] = u + l;
    m_work[b + 1] = u - l;
  }
  // The other eight stages two at a time (spans s and 2s over blocks of 4s), so each value is
  // loaded and stored once per pair of stages; the arithmetic is that of the single stages.
  for (size_t span = 2; span < kHalf; span *= 4) {
    const Twiddle* first = &m_stage[span];
    const Twiddle* second = &m_stage[2 * span];
    for (size_t block = 0; block < kHalf; block += 4 * span) {
      Pair* x = &m_work[block];
      for (size_t j = 0; j < span; ++j) {
        const Pair a0 = x[j], a1 = x[j + span], a2 = x[j + 2 * span], a3 = x[j + 3 * span];
        const Pair t1 = Rotate(a1, first[j]), t3 = Rotate(a3, first[j]);
        const Pair b0 = a0 + t1, b1 = a0 - t1, b2 = a2 + t3, b3 = a2 - t3;
        const Pair u2 = Rotate(b2, second[j]), u3 = Rotate(b3, second[j + span]);
        x[j] = b0 + u2;
        x[j + 2 * span] = b0 - u2;
        x[j + span] = b1 + u3;
        x[j + 3 * span] = b1 - u3;
      }
    }
  }

  // Even and odd samples' spectra out of z's: E = (Z[k] + Z*[512−k]) / 2,
  // O = (Z[k] − Z*[512−k]) / 2i; then X[k] = E + w^k·O. Bin 512 − k takes the same two values,
  // conjugated, so both come out of one step.
  const Pair z0 = m_work[0];
  m_out[0] = {z0[0] + z0[1], 0.0};
  for (size_t k = 1; k <= kHalf / 2; ++k) {
    const Pair a = m_work[k], mirror = m_work[kHalf - k];
    const Pair b = {mirror[0], -mirror[1]};
    const Pair even = (a + b) * 0.5;
    const Pair d = (a - b) * 0.5;
    const Pair odd = {d[1], -d[0]};
    const Pair x = even + Rotate(odd, m_join[k]);
    m_out[k] = {x[0], x[1]};
    const size_t other = kHalf - k;
    if (other >= kBins || other == k) continue;
    const Pair y = Pair{even[0], -even[1]} + Rotate(Pair{odd[0], -odd[1]}, m_join[other]);
    m_out[other] = {y[0], y[1]};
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
