// Music lighting on the keyboard device object: band levels from a delivery reach the music
// step the lighting thread runs in mode 29, the ripple sub-mode fires from the beat trigger, and
// a synthetic tone burst goes the whole way from samples to the keyboard's frame. The clock is
// injected.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "audio/AudioManager.h"
#include "audio/AudioMessageReceiver.h"
#include "audio/BandReducer.h"
#include "lighting/KeyboardLightTables.h"
#include "lighting/LedEntry.h"
#include "test_keyboard_device_fixture.h"

namespace korvalen::test {
namespace {

using T = KeyboardLightTables;

class KeyboardMusicDeviceTest : public KeyboardDeviceFixture {
 protected:
  void SetUp() override {
    KeyboardDeviceFixture::SetUp();
    device_->SetTickSource([this] { return now_; });
    Ready(false);
    LightParams p;
    p.mode = 29;
    p.brightness = 4;
    p.direction = 1;
    device_->StoreLightParams(p);
  }
  // Sub-mode, background 1,2,3, foreground 200,10,20, no colour wheel.
  void Music(uint8_t subMode) {
    device_->SetLightColor(uint32_t{subMode} | 1u << 8 | 2u << 16 | 3u << 24,
                           200u | 10u << 8 | 20u << 16, 1);
  }
  void Passes(int passes) {
    for (int i = 0; i < passes; ++i) {
      now_ += 2;
      device_->LightingThreadStep(now_);
    }
  }
  void Deliver(const std::vector<int32_t>& bands) {
    std::vector<int32_t> values(500, 0);
    std::copy(bands.begin(), bands.end(), values.begin());
    device_->OnAudioBands(values.data(), static_cast<int>(values.size()));
  }
  uint32_t LedAt(int c, int r) const { return device_->RendererFrame()[T::GridAt(c, r)]; }
  static constexpr uint32_t kFg = PackLedColour(200, 10, 20, 254);
  static constexpr uint32_t kBk = PackLedColour(1, 2, 3, 255);

  uint32_t now_ = 5000;
};

TEST_F(KeyboardMusicDeviceTest, BandsOfADeliveryShowOnceThenSilence) {
  Music(0);
  std::vector<int32_t> bands(25, 0);
  bands[3] = 2000;  // column 3: rows 1..5
  Deliver(bands);
  Passes(2);
  EXPECT_EQ(LedAt(3, 5), kFg);
  EXPECT_EQ(LedAt(3, 1), kFg);
  EXPECT_EQ(LedAt(3, 0), kBk);
  EXPECT_EQ(LedAt(2, 5), kBk);
  // No new delivery: the next step sees silence and the bar's tip fades.
  Passes(2);
  EXPECT_LT(LedAlpha(LedAt(3, 1)), 254);
  EXPECT_EQ(LedAt(3, 5), kFg);
}

TEST_F(KeyboardMusicDeviceTest, SubModeOutsideTheSevenDrawsAsZero) {
  Music(9);
  EXPECT_EQ(device_->MusicSetting().subMode, 0);
  std::vector<int32_t> bands(25, 2000);
  Deliver(bands);
  Passes(2);
  EXPECT_EQ(LedAt(3, 5), kFg);
}

TEST_F(KeyboardMusicDeviceTest, LoudMusicFiresRipplesFromTheCentreKey) {
  Music(2);
  Passes(2);
  const std::vector<int32_t> loud(25, 2000);
  Deliver(loud);
  Deliver(loud);
  EXPECT_EQ(device_->MusicState().beat, 50);
  Deliver(loud);  // past 70: a ripple at LED 51
  EXPECT_EQ(device_->MusicState().beat, 0);
  Passes(2);
  EXPECT_GT(device_->RendererState().level[51], 200);
  Passes(2);
  EXPECT_GT(device_->RendererState().level[50], 200);  // the wave moved on
  // Outside mode 29 deliveries do not fire.
  LightParams p;
  p.mode = 8;
  device_->StoreLightParams(p);
  for (int i = 0; i < 5; ++i) Deliver(loud);
  EXPECT_EQ(device_->MusicState().beat, 0);
}

TEST_F(KeyboardMusicDeviceTest, SyntheticToneBurstLightsItsColumn) {
  Music(0);
  // Samples → spectrum → band levels → keyboard, as the program wires them.
  CAudioManager manager;
  BandReducer reducer;
  AudioMessageReceiver receiver(reducer);
  reducer.SetSink([this](const BandReducer::Delivery& levels) {
    device_->OnAudioBands(levels.data(), static_cast<int>(levels.size()));
    return true;
  });
  manager.SetTarget([&](const AudioCopyData& m) { receiver.Receive(m); });
  manager.OnFormat({48000, 1});
  // Bursts of a tone at bin 17 (band 3): 480-sample blocks, on and off.
  std::vector<int16_t> block(480);
  for (int n = 0; n < 6; ++n) {
    const bool on = n % 2 == 0;
    for (size_t i = 0; i < block.size(); ++i)
      block[i] =
          on ? static_cast<int16_t>(1500 * std::sin(2 * std::numbers::pi * 17 * i / 1024.0)) : 0;
    manager.OnData(block.data(), block.size());
  }
  EXPECT_EQ(manager.Transforms(), 6u);
  EXPECT_GT(reducer.CurrentLevels()[3], reducer.CurrentLevels()[10]);
  Passes(2);
  EXPECT_EQ(LedAt(3, 5), kFg);
  EXPECT_EQ(LedAt(12, 5), kBk);  // a silent band's column stays dark
}

}  // namespace
}  // namespace korvalen::test
