// The music spectrum: our transform against FFTW on the same samples, the window of the latest
// 1024 samples over packets of any size, and the manager's one spectrum message per block.

#include <fftw3.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "audio/AudioManager.h"
#include "audio/SampleRing.h"
#include "audio/SpectrumTransform.h"

namespace korvalen::test {
namespace {

using Samples = SpectrumTransform::Samples;

Samples Tone(double bin, double amplitude, double phase = 0.3) {
  Samples s{};
  for (int i = 0; i < SpectrumTransform::kSize; ++i)
    s[static_cast<size_t>(i)] = static_cast<int16_t>(std::lround(
        amplitude * std::sin(2 * std::numbers::pi * bin * i / SpectrumTransform::kSize + phase)));
  return s;
}

// FFTW's bins of the same samples, turned into frame entries by the same function as ours.
SpectrumTransform::Frame ReferenceFrame(const Samples& samples) {
  std::vector<double> in(samples.begin(), samples.end());
  fftw_complex* out = fftw_alloc_complex(SpectrumTransform::kSize / 2 + 1);
  fftw_plan plan = fftw_plan_dft_r2c_1d(SpectrumTransform::kSize, in.data(), out, FFTW_ESTIMATE);
  fftw_execute(plan);
  SpectrumTransform::Frame frame{};
  for (size_t k = 1; k < frame.size(); ++k) frame[k] = SpectrumMagnitude(out[k][0], out[k][1]);
  fftw_destroy_plan(plan);
  fftw_free(out);
  return frame;
}

SpectrumTransform::Frame OurFrame(const Samples& samples, bool wideVectors = true) {
  SpectrumTransform t(wideVectors);
  t.Run(samples);
  SpectrumTransform::Frame frame{};
  t.Magnitudes(frame);
  return frame;
}

TEST(SpectrumTransform, AgreesWithFftwWithinRounding) {
  struct Case {
    const char* what;
    Samples samples;
  };
  Samples noise{};
  uint32_t seed = 12345;
  for (auto& v : noise) {
    seed = seed * 1103515245u + 12345u;
    v = static_cast<int16_t>(seed >> 16);
  }
  Samples square{};
  for (size_t i = 0; i < square.size(); ++i) square[i] = (i / 16) % 2 ? 12000 : -12000;
  const Case cases[] = {
      {"low tone", Tone(5, 8000)},
      // High bins are where a twiddle that drifts from stage to stage shows most.
      {"high tone", Tone(470, 8000)},
      {"two tones",
       [] {
         Samples s = Tone(64, 4000), t = Tone(333.5, 4000, 1.1);
         for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<int16_t>(s[i] + t[i]);
         return s;
       }()},
      {"full-scale noise", noise},
      {"square wave", square},
      {"silence", Samples{}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto reference = ReferenceFrame(c.samples);
    const auto ours = OurFrame(c.samples);
    EXPECT_EQ(ours[0], 0);
    for (size_t k = 1; k < ours.size(); ++k)
      ASSERT_LE(std::abs(ours[k] - reference[k]), 1) << "bin " << k;
    // The build with one butterfly per vector does the same arithmetic: the same bins to the
    // bit (the wide build runs where the processor has AVX2).
    EXPECT_EQ(OurFrame(c.samples, false), ours);
  }
}

TEST(SpectrumTransform, ToneLandsInItsBinAndLoudBinsAreCapped) {
  const auto frame = OurFrame(Tone(100, 30000));
  // Amplitude A over 1024 samples: |X| = A·512, magnitude A·512/32 = A·16, capped at 8192.
  EXPECT_EQ(frame[100], SpectrumTransform::kMaxMagnitude);
  EXPECT_LT(frame[150], 50);
  const auto quiet = OurFrame(Tone(100, 200));
  EXPECT_NEAR(quiet[100], 200 * 16, 2);
}

TEST(SampleRing, KeepsTheLatestSamplesOverShortAndLongPackets) {
  SampleRing ring;
  Samples window{};
  ring.CopyLatest(window);
  EXPECT_EQ(window, Samples{});  // nothing received: silence

  // 960-sample packets (480 stereo frames): after two the window is the last 1024 of 1920.
  std::vector<int16_t> stream(3000);
  for (size_t i = 0; i < stream.size(); ++i) stream[i] = static_cast<int16_t>(i);
  ring.Push(stream.data(), 960);
  ring.CopyLatest(window);
  EXPECT_EQ(window[0], 0);  // 64 samples not received yet
  EXPECT_EQ(window[63], 0);
  EXPECT_EQ(window[64], 0);  // the first sample of the stream
  EXPECT_EQ(window[65], 1);
  EXPECT_EQ(window[1023], 959);
  ring.Push(stream.data() + 960, 960);
  ring.CopyLatest(window);
  for (size_t i = 0; i < window.size(); ++i) ASSERT_EQ(window[i], int16_t(1920 - 1024 + i));

  // A packet longer than the window: only its tail counts.
  ring.Push(stream.data(), 3000);
  ring.CopyLatest(window);
  EXPECT_EQ(window[0], 3000 - 1024);
  EXPECT_EQ(window[1023], 2999);
  ring.Push(nullptr, 10);  // nothing to take
  ring.CopyLatest(window);
  EXPECT_EQ(window[1023], 2999);
}

TEST(AudioManager, EveryBlockSendsOneSpectrumOfTheLatestSamples) {
  CAudioManager manager;
  std::vector<SpectrumTransform::Frame> sent;
  manager.SetTarget([&](const AudioCopyData& m) {
    ASSERT_EQ(m.code, kMusicCopySpectrum);
    ASSERT_EQ(m.size, 2000u);
    SpectrumTransform::Frame f{};
    std::memcpy(f.data(), m.data, m.size);
    sent.push_back(f);
  });
  manager.OnFormat({48000, 2});
  const Samples tone = Tone(200, 300);
  // The tone in 960-sample packets: the second block's window is full of it.
  std::vector<int16_t> stream;
  for (int rep = 0; rep < 2; ++rep) stream.insert(stream.end(), tone.begin(), tone.end());
  manager.OnData(stream.data(), 960);
  manager.OnData(stream.data() + 960, 960);
  manager.OnData(stream.data() + 1920, 0);  // an empty block sends nothing
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(manager.Transforms(), 2u);
  EXPECT_NEAR(sent[1][200], 300 * 16, 20);
  EXPECT_LT(sent[0][200], sent[1][200]);

  manager.SetTarget(nullptr);  // no target: the transform still runs, nothing is sent
  manager.OnData(stream.data(), 960);
  EXPECT_EQ(sent.size(), 2u);
}

}  // namespace
}  // namespace korvalen::test
