// The music spectrum's transform against FFTW on the same 1024 samples: our fixed-size FFT with
// recurrence twiddles (the real samples run as 512 complex points), FFTW's measured real-input
// plan and its measured complex plan. Each is timed with the magnitudes the band reducer reads
// (the whole step of a block) and, with /0, without them (the transform alone).

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "audio/SpectrumTransform.h"

namespace {

using korvalen::SpectrumTransform;

SpectrumTransform::Samples MusicLikeSamples() {
  SpectrumTransform::Samples s{};
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i);
    s[i] = static_cast<int16_t>(6000 * std::sin(2 * std::numbers::pi * 32 * t / 1024) +
                                3000 * std::sin(2 * std::numbers::pi * 181.5 * t / 1024) +
                                800 * std::sin(2 * std::numbers::pi * 420 * t / 1024));
  }
  return s;
}

void BM_OurTransform(benchmark::State& state) {
  const bool magnitudes = state.range(0) != 0;
  const auto samples = MusicLikeSamples();
  SpectrumTransform transform(state.range(1) != 0);
  SpectrumTransform::Frame frame{};
  for (auto _ : state) {
    transform.Run(samples);
    if (magnitudes) transform.Magnitudes(frame);
    benchmark::DoNotOptimize(frame.data());
    benchmark::ClobberMemory();
  }
}
// Second argument: 1 for the wide build where the processor has AVX2, 0 for one butterfly per
// vector.
BENCHMARK(BM_OurTransform)->Args({1, 1})->Args({0, 1})->Args({1, 0})->Args({0, 0});

// One FFTW plan timed like ours: `fill` copies the samples into its input, the bins it wrote
// to `out` become frame entries.
template <typename Fill>
void RunFftwPlan(benchmark::State& state, fftw_plan plan, Fill fill, const fftw_complex* out) {
  const bool magnitudes = state.range(0) != 0;
  const auto samples = MusicLikeSamples();
  SpectrumTransform::Frame frame{};
  for (auto _ : state) {
    fill(samples);
    fftw_execute(plan);
    if (magnitudes)
      for (size_t k = 1; k < frame.size(); ++k)
        frame[k] = korvalen::SpectrumMagnitude(out[k][0], out[k][1]);
    benchmark::DoNotOptimize(frame.data());
    benchmark::ClobberMemory();
  }
  fftw_destroy_plan(plan);
}

void BM_Fftw(benchmark::State& state) {
  double* in = fftw_alloc_real(SpectrumTransform::kSize);
  fftw_complex* out = fftw_alloc_complex(SpectrumTransform::kSize / 2 + 1);
  RunFftwPlan(
      state, fftw_plan_dft_r2c_1d(SpectrumTransform::kSize, in, out, FFTW_MEASURE),
      [in](const SpectrumTransform::Samples& samples) {
        for (size_t i = 0; i < samples.size(); ++i) in[i] = samples[i];
      },
      out);
  fftw_free(out);
  fftw_free(in);
}
BENCHMARK(BM_Fftw)->Arg(1)->Arg(0);

// The same transform as ours, to the letter: FFTW's measured complex plan of the 1024 samples
// with imaginary parts 0.
void BM_FftwComplex(benchmark::State& state) {
  fftw_complex* in = fftw_alloc_complex(SpectrumTransform::kSize);
  fftw_complex* out = fftw_alloc_complex(SpectrumTransform::kSize);
  RunFftwPlan(
      state, fftw_plan_dft_1d(SpectrumTransform::kSize, in, out, FFTW_FORWARD, FFTW_MEASURE),
      [in](const SpectrumTransform::Samples& samples) {
        for (size_t i = 0; i < samples.size(); ++i) {
          in[i][0] = samples[i];
          in[i][1] = 0.0;
        }
      },
      out);
  fftw_free(out);
  fftw_free(in);
}
BENCHMARK(BM_FftwComplex)->Arg(1)->Arg(0);

}  // namespace
