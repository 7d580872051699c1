// The band reducer and the copy-data messages of music lighting: the levels follow how much the
// bins change, smoothed with the old level; every third frame reaches the sink; messages from
// other programs are limited to the buffers and to 0..8192.

#include <gtest/gtest.h>

#include <vector>

#include "audio/AudioMessageReceiver.h"
#include "audio/BandReducer.h"

namespace korvalen::test {
namespace {

using Frame = SpectrumTransform::Frame;

Frame Filled(int32_t value) {
  Frame f{};
  f.fill(value);
  return f;
}

TEST(BandReducer, LevelsFollowTheChangeOfFourBinsOfFive) {
  struct Case {
    const char* what;
    std::vector<Frame> frames;
    int band;
    int32_t level;
  };
  Frame fifthOnly{};
  for (size_t i = 4; i < fifthOnly.size(); i += 5) fifthOnly[i] = 5000;
  Frame band3{};
  band3[15] = 100, band3[16] = 200, band3[17] = 300, band3[18] = 400;
  const Case cases[] = {
      {"silence", {Frame{}, Frame{}}, 0, 0},
      // 4 × 1000 over 4, then (1000 + 0) / 4: a steady spectrum decays by a quarter per frame.
      {"step up", {Filled(1000)}, 7, 1000},
      {"steady after the step", {Filled(1000), Filled(1000)}, 7, 250},
      {"and again", {Filled(1000), Filled(1000), Filled(1000)}, 7, 62},
      {"the fifth bin is not used", {fifthOnly}, 4, 0},
      {"a band's own bins", {band3}, 3, (100 + 200 + 300 + 400) / 4},
      // Down counts as much as up: |0 - 1000| per bin.
      {"step down", {Filled(1000), Frame{}}, 0, (1000 + 4000) / 4},
      {"negative bins read as 0", {Filled(-50)}, 0, 0},
      {"bins above the cap read as the cap", {Filled(100000)}, 24, 8192},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BandReducer reducer;
    for (const Frame& f : c.frames) reducer.OnSpectrum(f);
    EXPECT_EQ(reducer.CurrentLevels()[static_cast<size_t>(c.band)], c.level);
  }
}

TEST(BandReducer, EveryThirdFrameDeliversTheLevelsFollowedByZeros) {
  BandReducer reducer;
  std::vector<BandReducer::Delivery> delivered;
  reducer.SetSink([&](const BandReducer::Delivery& d) {
    delivered.push_back(d);
    return true;
  });
  EXPECT_FALSE(reducer.OnSpectrum(Filled(800)));
  EXPECT_FALSE(reducer.OnSpectrum(Filled(800)));
  EXPECT_TRUE(reducer.OnSpectrum(Filled(800)));
  ASSERT_EQ(delivered.size(), 1u);
  EXPECT_EQ(delivered[0][0], reducer.CurrentLevels()[0]);
  EXPECT_EQ(delivered[0][24], reducer.CurrentLevels()[24]);
  EXPECT_EQ(delivered[0][25], 0);
  EXPECT_EQ(delivered[0][499], 0);
  EXPECT_EQ(reducer.FrameCounter(), 0);
  for (int i = 0; i < 6; ++i) reducer.OnSpectrum(Frame{});
  EXPECT_EQ(delivered.size(), 3u);

  // Nobody to take them (empty device list): dropped, and the counting goes on.
  reducer.SetSink([](const BandReducer::Delivery&) { return false; });
  reducer.OnSpectrum(Frame{});
  reducer.OnSpectrum(Frame{});
  EXPECT_FALSE(reducer.OnSpectrum(Frame{}));
  EXPECT_EQ(reducer.FrameCounter(), 0);
}

class AudioMessageReceiverTest : public ::testing::Test {
 protected:
  AudioMessageReceiverTest() : receiver_(reducer_) {
    receiver_.SetColourSink([this](const int32_t* v, int n) { colours_.assign(v, v + n); });
  }
  BandReducer reducer_;
  AudioMessageReceiver receiver_{reducer_};
  std::vector<int32_t> colours_;
};

TEST_F(AudioMessageReceiverTest, MessagesWithoutDataAndOtherTagsAreIgnored) {
  const std::vector<int32_t> values(500, 100);
  struct Case {
    const char* what;
    AudioCopyData message;
  };
  const Case cases[] = {
      {"capture started, size 0", {kMusicCopyStarted, 0, nullptr}},
      {"capture stopped, size 0", {kMusicCopyStopped, 0, nullptr}},
      // The old engine sent these with size 2000 and no data: never read through null.
      {"capture started claiming 2000 bytes", {kMusicCopyStarted, 2000, nullptr}},
      {"spectrum claiming 2000 bytes of nothing", {kMusicCopySpectrum, 2000, nullptr}},
      {"spectrum of size 0", {kMusicCopySpectrum, 0, values.data()}},
      {"colour of size 0", {kMusicCopyColour, 0, values.data()}},
      {"less than one value", {kMusicCopySpectrum, 3, values.data()}},
      {"unknown tag", {9, 2000, values.data()}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(receiver_.Receive(c.message));
  }
  EXPECT_EQ(reducer_.FrameCounter(), 0);
  EXPECT_TRUE(colours_.empty());
}

TEST_F(AudioMessageReceiverTest, ValuesAreLimitedAndNeverReadPastTheBuffers) {
  // A spectrum longer than 500 values: only 500 are taken; out-of-range values are limited.
  std::vector<int32_t> spectrum(800, 7);
  spectrum[1] = -5, spectrum[2] = 1 << 30, spectrum[499] = 8192;
  ASSERT_TRUE(receiver_.Receive(
      {kMusicCopySpectrum, static_cast<uint32_t>(spectrum.size() * 4), spectrum.data()}));
  EXPECT_EQ(receiver_.Spectrum()[1], 0);
  EXPECT_EQ(receiver_.Spectrum()[2], 8192);
  EXPECT_EQ(receiver_.Spectrum()[499], 8192);
  EXPECT_EQ(reducer_.FrameCounter(), 1);

  // A short spectrum: the bins it lacks are silent, not left from the frame before.
  const std::vector<int32_t> shortOne = {1, 2, 3};
  ASSERT_TRUE(receiver_.Receive({kMusicCopySpectrum, 12, shortOne.data()}));
  EXPECT_EQ(receiver_.Spectrum()[2], 3);
  EXPECT_EQ(receiver_.Spectrum()[3], 0);

  // Colour: more than 24 bytes keeps six values; fewer keeps the rest of the buffer.
  const std::vector<int32_t> colour = {255, -1, 100000, 4, 5, 6, 7, 8};
  ASSERT_TRUE(receiver_.Receive({kMusicCopyColour, 32, colour.data()}));
  EXPECT_EQ(colours_, (std::vector<int32_t>{255, 0, 8192, 4, 5, 6}));
  const std::vector<int32_t> red = {10};
  ASSERT_TRUE(receiver_.Receive({kMusicCopyColour, 4, red.data()}));
  EXPECT_EQ(colours_, (std::vector<int32_t>{10, 0, 8192, 4, 5, 6}));
}

}  // namespace
}  // namespace korvalen::test
