#include "audio/SpectrumKernel.h"

#include <cstring>

namespace korvalen {

namespace {

constexpr size_t kPoints = SpectrumTables::kPoints;
using Pair = SpectrumPair;
using Quad = double __attribute__((vector_size(32)));

// Complex values a vector holds.
template <typename V>
constexpr size_t kValuesPer = sizeof(V) / sizeof(Pair);

// Vectors go by reference throughout: passed by value, a 256-bit one would take another
// calling convention with AVX than without.

// v·w for each complex value of v, w given as (wr, wr) and (−wi, wi); in place.
template <typename V>
[[gnu::always_inline]] inline void Rotate(V& v, const V& wre, const V& wim) {
  if constexpr (kValuesPer<V> == 1)
    v = v * wre + V{v[1], v[0]} * wim;
  else
    v = v * wre + V{v[1], v[0], v[3], v[2]} * wim;
}

template <typename V>
[[gnu::always_inline]] inline void Load(V& v, const void* from) {
  std::memcpy(&v, from, sizeof v);
}

template <typename V>
[[gnu::always_inline]] inline void Store(void* to, const V& v) {
  std::memcpy(to, &v, sizeof v);
}

// Two consecutive samples as one complex value.
[[gnu::always_inline]] inline void LoadSamples(Pair& v, const int16_t* samples) {
  using Short2 = int16_t __attribute__((vector_size(4)));
  Short2 two;
  std::memcpy(&two, samples, sizeof two);
  v = __builtin_convertvector(two, Pair);
}

template <typename V>
[[gnu::always_inline]] inline void Transform(const SpectrumTables& t, const int16_t* samples,
                                             Pair* work, double* bins, size_t binCount) {
  // Loaded in bit-reversed order with the first stage (twiddle 1) on the way: positions b and
  // b + 1 hold z[r] and z[r + 256] for r the reversal of b.
  for (size_t b = 0; b < kPoints; b += 2) {
    const size_t r = t.reversed[b];
    Pair u, l;
    LoadSamples(u, samples + 2 * r);
    LoadSamples(l, samples + 2 * r + kPoints);
    work[b] = u + l;
    work[b + 1] = u - l;
  }

  // The other eight stages two at a time: spans s and 2s over blocks of 4s points, for s = 2,
  // 8, 32, 128, so each value is loaded and stored once per pair of stages.
  constexpr size_t step = kValuesPer<V>;
  for (size_t span = 2; span < kPoints; span *= 4) {
    // Butterfly j of every block takes the same twiddles: loaded once, then every block.
    for (size_t j = 0; j < span; j += step) {
      V fr, fi, sr, si, tr, ti;
      Load(fr, t.stageRe + span + j);
      Load(fi, t.stageIm + span + j);
      Load(sr, t.stageRe + 2 * span + j);
      Load(si, t.stageIm + 2 * span + j);
      Load(tr, t.stageRe + 3 * span + j);
      Load(ti, t.stageIm + 3 * span + j);
      for (size_t block = 0; block < kPoints; block += 4 * span) {
        Pair* x = work + block + j;
        V a0, a1, a2, a3;
        Load(a0, x);
        Load(a1, x + span);
        Load(a2, x + 2 * span);
        Load(a3, x + 3 * span);
        Rotate(a1, fr, fi);
        Rotate(a3, fr, fi);
        const V b0 = a0 + a1, b1 = a0 - a1;
        V b2 = a2 + a3, b3 = a2 - a3;
        Rotate(b2, sr, si);
        Rotate(b3, tr, ti);
        Store(x, V(b0 + b2));
        Store(x + 2 * span, V(b0 - b2));
        Store(x + span, V(b1 + b3));
        Store(x + 3 * span, V(b1 - b3));
      }
    }
  }

  // Even and odd samples' spectra out of z's: E = (Z[k] + Z*[512−k]) / 2,
  // O = (Z[k] − Z*[512−k]) / 2i; then X[k] = E + w^k·O. Bin 512 − k takes the same two values,
  // conjugated, so both come out of one step.
  const Pair z0 = work[0];
  const Pair first = {z0[0] + z0[1], 0.0};
  if (binCount > 0) Store(bins, first);
  for (size_t k = 1; k <= kPoints / 2 && k < binCount; ++k) {
    const Pair a = work[k], mirror = work[kPoints - k];
    const Pair b = {mirror[0], -mirror[1]};
    const Pair even = (a + b) * 0.5;
    const Pair d = (a - b) * 0.5;
    Pair odd = {d[1], -d[0]};
    Pair oddMirror = {odd[0], -odd[1]};
    Rotate(odd, t.joinRe[k], t.joinIm[k]);
    Store(bins + 2 * k, Pair(even + odd));
    const size_t other = kPoints - k;
    if (other >= binCount || other == k) continue;
    Rotate(oddMirror, t.joinRe[other], t.joinIm[other]);
    Store(bins + 2 * other, Pair(Pair{even[0], -even[1]} + oddMirror));
  }
}

}  // namespace

void RunSpectrumKernel(const SpectrumTables& tables, const int16_t* samples, SpectrumPair* work,
                       double* bins, size_t binCount) {
  Transform<Pair>(tables, samples, work, bins, binCount);
}

#if defined(__x86_64__) || defined(__i386__)

__attribute__((target("avx2"))) void RunSpectrumKernelWide(const SpectrumTables& tables,
                                                           const int16_t* samples,
                                                           SpectrumPair* work, double* bins,
                                                           size_t binCount) {
  Transform<Quad>(tables, samples, work, bins, binCount);
}

bool WideSpectrumKernelAvailable() {
  return __builtin_cpu_supports("avx2");
}

#else

void RunSpectrumKernelWide(const SpectrumTables& tables, const int16_t* samples, SpectrumPair* work,
                           double* bins, size_t binCount) {
  RunSpectrumKernel(tables, samples, work, bins, binCount);
}

bool WideSpectrumKernelAvailable() {
  return false;
}

#endif

}  // namespace korvalen
