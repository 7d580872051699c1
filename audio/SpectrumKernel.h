#pragma once
// The arithmetic of the music spectrum's transform: 1024 real samples run as a 512-point complex
// radix-2 transform (even samples real, odd imaginary) whose halves are then joined into the
// bins of the real transform. Two builds of the same operations in the same order: one with
// one complex value per 128-bit vector, which every processor runs, and one built for AVX2
// that takes two neighbouring butterflies per 256-bit vector, used where the processor has it.

#include <cstddef>
#include <cstdint>

namespace korvalen {

// One complex value (real, imaginary) in one vector.
using SpectrumPair = double __attribute__((vector_size(16)));

struct SpectrumTables {
  static constexpr size_t kPoints = 512;
  // Where each of the 512 complex inputs goes (its 9-bit reversal).
  alignas(32) uint16_t reversed[kPoints];
  // The twiddle w = wr + i·wi of butterfly j of the stage whose butterflies span h points is
  // entry h + j, as (wr, wr) in stageRe and (−wi, wi) in stageIm.
  alignas(32) SpectrumPair stageRe[kPoints];
  alignas(32) SpectrumPair stageIm[kPoints];
  // The 1024-point twiddles w^k that join the even and odd halves, the same way.
  alignas(32) SpectrumPair joinRe[kPoints];
  alignas(32) SpectrumPair joinIm[kPoints];
};

// `samples`: 1024; `work`: room for 512 values; `bins`: bins 0..binCount−1 (at most 512) as
// (real, imaginary) doubles.
using SpectrumKernel = void (*)(const SpectrumTables& tables, const int16_t* samples,
                                SpectrumPair* work, double* bins, size_t binCount);

void RunSpectrumKernel(const SpectrumTables& tables, const int16_t* samples, SpectrumPair* work,
                       double* bins, size_t binCount);
// Only where WideSpectrumKernelAvailable().
void RunSpectrumKernelWide(const SpectrumTables& tables, const int16_t* samples, SpectrumPair* work,
                           double* bins, size_t binCount);
bool WideSpectrumKernelAvailable();

}  // namespace korvalen
