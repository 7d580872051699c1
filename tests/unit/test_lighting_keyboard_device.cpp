// The keyboard device's lighting thread running its renderer over the simulated keyboard: the
// colour list (preview and live frame) follows the renderer's frame through each key's LED, key
// events from the event interface reach the reactive modes, the base effects and mode 30 run on
// the renderer, and the two hook points draw into the frame. The clock is injected.

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "keys/KeyTableSizes.h"
#include "lighting/EffectListPlayer.h"
#include "lighting/KeyboardLightTables.h"
#include "lighting/LedEntry.h"
#include "lighting/LightList.h"
#include "test_keyboard_device_fixture.h"

namespace korvalen::test {
namespace {

class KeyboardRendererDeviceTest : public KeyboardDeviceFixture {
 protected:
  void SetUp() override {
    KeyboardDeviceFixture::SetUp();
    device_->SetTickSource([this] { return now_; });
    Ready(false);
  }
  // `passes` passes of the lighting thread, the clock 2 ms on before each.
  void Passes(int passes) {
    for (int i = 0; i < passes; ++i) {
      now_ += 2;
      device_->LightingThreadStep(now_);
    }
  }
  static LightParams Light(uint8_t mode, uint8_t rainbow = 0) {
    LightParams p;
    p.mode = mode;
    p.brightness = 4;
    p.speed = 4;
    p.direction = 1;
    p.multiColor = rainbow;
    p.red = 9;
    p.green = 8;
    p.blue = 7;
    return p;
  }

  uint32_t now_ = 5000;
};

TEST_F(KeyboardRendererDeviceTest, ColourListFollowsTheRenderersFrameByLed) {
  LightParams p = Light(16);
  p.zzccMode = 2;
  device_->StoreLightParams(p);
  Passes(2);
  const uint32_t zone = PackLedColour(0, 255, 18, 255);  // wheel 70
  EXPECT_EQ(device_->RendererFrame()[51], zone);
  EXPECT_EQ(device_->GetLedColor(51), zone);

  // Key 36 shows LED 56 (the exchanged pair): mode 3 colours each LED of the key order apart.
  device_->StoreLightParams(Light(3, 1));
  Passes(1);
  const KeyboardRenderer::Frame frame = device_->RendererFrame();
  ASSERT_NE(frame[36], frame[56]);
  EXPECT_EQ(device_->GetLedColor(36), frame[56]);
  EXPECT_EQ(device_->GetLedColor(56), frame[36]);
}

TEST_F(KeyboardRendererDeviceTest, KeyEventsReachTheGlow) {
  device_->StoreLightParams(Light(7));
  Passes(1);
  device_->OnDeviceNotification(uint16_t(0x0500 + PositionOfKey(36)));
  EXPECT_EQ(device_->RendererState().level[56], 255);  // key 36's LED
  EXPECT_EQ(device_->GetKeyIntensity(36), 0xFF);
  Passes(1);
  EXPECT_EQ(device_->GetLedColor(36), PackLedColour(9, 8, 7, 254));
  device_->OnDeviceNotification(uint16_t(0x0600 + PositionOfKey(36)));
  Passes(1);
  EXPECT_EQ(device_->GetLedColor(36), PackLedColour(9, 8, 7, 249));  // 250 after one fall
  // Logical key 62 lights as 55; a position of no key is ignored.
  device_->OnDeviceNotification(uint16_t(0x0500 + PositionOfKey(62)));
  EXPECT_EQ(device_->RendererState().level[55], 255);
  const KeyboardEffectState before = device_->RendererState();
  device_->OnDeviceNotification(0x0500 + 200);
  EXPECT_EQ(device_->RendererState().level, before.level);
}

TEST_F(KeyboardRendererDeviceTest, RippleStartsAtThePressedKey) {
  device_->StoreLightParams(Light(8));
  Passes(1);
  device_->OnDeviceNotification(uint16_t(0x0500 + PositionOfKey(51)));
  Passes(1);
  EXPECT_EQ(device_->RendererState().level[51], 215);
  Passes(1);
  EXPECT_EQ(device_->RendererState().level[50], 215);
  EXPECT_EQ(LedAlpha(device_->GetLedColor(50)), 255 * 215 >> 8);
}

// The base effect modes step through the base class's steps, on the renderer.
TEST_F(KeyboardRendererDeviceTest, BaseEffectModesRunOnTheRenderer) {
  device_->StoreLightParams(Light(4));
  EXPECT_EQ(device_->LightingThreadStep(now_ += 2), CMarovexUSBDevice::LightingPass::Stepped);
  EXPECT_EQ(device_->RendererFrame()[0], PackLedColour(255, 3, 0, 255));
  EXPECT_EQ(device_->GetLedColor(0), PackLedColour(255, 3, 0, 255));
  device_->StoreLightParams(Light(28));
  Passes(1);
  EXPECT_EQ(device_->GetLedColor(0), 0u);
  // Each base step draws its own effect whatever mode runs.
  device_->StoreLightParams(Light(6));
  device_->LightStepSpectrum();
  EXPECT_EQ(device_->GetLedColor(0), PackLedColour(255, 3, 0, 255));  // started afresh
  device_->LightStepOff();
  EXPECT_EQ(device_->GetLedColor(0), 0u);
}

TEST_F(KeyboardRendererDeviceTest, ExternalColourIsSentInModeThirty) {
  const int32_t values[6] = {300, -5, 40, 1, 2, 3};
  device_->OnAudioColour(values, 6);
  device_->StoreLightParams(Light(30));
  Passes(2);
  EXPECT_EQ(device_->GetLedColor(0), PackLedColour(255, 0, 40, 255));
  device_->SendLightFrame();
  EXPECT_EQ(Memory(&sim::SimFirmwareMemory::lightFrame, 0, 3), (std::vector<uint8_t>{254, 0, 39}));
  device_->OnAudioColour(nullptr, 6);  // nothing to take
  Passes(1);
  EXPECT_EQ(device_->GetLedColor(0), PackLedColour(255, 0, 40, 255));
}

TEST_F(KeyboardRendererDeviceTest, HooksDrawIntoTheFrame) {
  std::vector<uint32_t> played;
  device_->SetEffectListPlayer([&](std::span<uint32_t> frame, uint32_t nowMs) {
    played.push_back(nowMs);
    frame[51] = PackLedColour(1, 2, 3, 4);
  });
  int layered = 0;
  device_->SetLightOverrideLayer([&](std::span<uint32_t> frame, uint32_t) {
    ++layered;
    frame[0] = PackLedColour(5, 6, 7, 8);
  });
  device_->StoreLightParams(Light(22));
  Passes(3);
  EXPECT_EQ(played.size(), 3u);
  EXPECT_EQ(played.back(), now_);
  EXPECT_EQ(layered, 3);
  EXPECT_EQ(device_->GetLedColor(51), PackLedColour(1, 2, 3, 4));
  EXPECT_EQ(device_->GetLedColor(0), PackLedColour(5, 6, 7, 8));
  // The layer also runs after the base effects' steps.
  device_->StoreLightParams(Light(28));
  Passes(1);
  EXPECT_EQ(device_->GetLedColor(0), PackLedColour(5, 6, 7, 8));
  EXPECT_EQ(device_->GetLedColor(51), 0u);
  // Removed hooks: the player's modes go dark.
  device_->SetEffectListPlayer(nullptr);
  device_->SetLightOverrideLayer(nullptr);
  device_->StoreLightParams(Light(22));
  Passes(1);
  EXPECT_EQ(device_->GetLedColor(0), 0u);
}

// The device's own light list and user light reach the renderer: drawn at the keyboard's LED
// numbers, in the renderer's modes and in the base-effect modes alike.
TEST_F(KeyboardRendererDeviceTest, LightListAndUserLightDrawAtTheKeyboardsLeds) {
  std::vector<LightListRecord> records(52);
  records[51] = {.mode = LightListRecord::Static, .brightness = 4, .red = 200, .valid = 1};
  device_->SetLightList(records);
  const uint32_t red = PackLedColour(200, 0, 0, 255);
  for (uint8_t mode : {uint8_t{16}, uint8_t{28}}) {
    SCOPED_TRACE(int(mode));
    device_->StoreLightParams(Light(mode));
    Passes(2);
    EXPECT_EQ(device_->RendererFrame()[51], red);
    const auto tables = device_->KeyTables();
    for (int key = 0; key < kLogicalKeyCount; ++key)
      if (tables->LedOf(key) == 51) EXPECT_EQ(device_->GetLedColor(key), red) << key;
  }
  device_->ClearLightList();

  // Mode 22 plays the user light over every LED.
  device_->SetEffectList(
      {{.mode = EffectListEntry::Static, .brightness = 4, .green = 90, .timeMs = 1000}});
  device_->StoreLightParams(Light(22));
  Passes(2);
  EXPECT_EQ(device_->RendererFrame()[0], PackLedColour(0, 90, 0, 255));
  EXPECT_EQ(device_->RendererFrame()[169], PackLedColour(0, 90, 0, 255));
}

// The lighting thread sleeps through the passes that would only count a tick: the renderer's
// modes step as often as before while the thread wakes once per step.
TEST_F(KeyboardRendererDeviceTest, RendererModesSleepUntilTheirNextStep) {
  LightParams p = Light(1, 1);  // the wave moves on every step
  p.speed = 0;                  // the slowest: most passes between steps
  device_->StoreLightParams(p);
  Passes(1);  // takes the setting
  const uint32_t ticks = KeyboardLightTables::StepTicks(1, 0);
  ASSERT_GT(ticks, 2u);
  // Walk to a step, then count how long the thread may sleep.
  KeyboardRenderer::Frame before = device_->RendererFrame();
  int passes = 0;
  while (device_->RendererFrame() == before && passes < 100) {
    Passes(1);
    ++passes;
  }
  ASSERT_LT(passes, 100) << "mode 1 never stepped";
  const uint32_t idle = device_->IdleTicksBeforeNextStep();
  EXPECT_EQ(idle, ticks - 1);
  before = device_->RendererFrame();
  now_ += 2 * idle;
  device_->CountIdleTicks(idle, now_);
  Passes(1);
  EXPECT_NE(device_->RendererFrame(), before) << "the pass after the sleep steps";

  // A user light draws on every pass, and so do overrides.
  device_->StoreLightParams(Light(22));
  Passes(1);
  EXPECT_EQ(device_->IdleTicksBeforeNextStep(), 0u);
}

TEST_F(KeyboardRendererDeviceTest, MusicModeStepsEverySecondTick) {
  int music = 0;
  device_->SetMusicStep([&](std::span<uint32_t> frame, uint32_t) {
    ++music;
    frame[51] = PackLedColour(3, 2, 1, 255);
  });
  LightParams p = Light(29);
  p.speed = 0;
  device_->StoreLightParams(p);
  Passes(6);
  EXPECT_EQ(music, 3);
  EXPECT_EQ(device_->GetLedColor(51), PackLedColour(3, 2, 1, 255));
}

TEST_F(KeyboardRendererDeviceTest, SuspendedLightingLeavesTheColourList) {
  device_->StoreLightParams(Light(6));
  device_->CommandChannel().SetLightingSuspended(true);
  device_->SetLedColor(5, PackLedColour(1, 1, 1, 1));
  Passes(5);
  EXPECT_EQ(device_->GetLedColor(5), PackLedColour(1, 1, 1, 1));
  device_->CommandChannel().SetLightingSuspended(false);
  Passes(1);
  EXPECT_EQ(device_->GetLedColor(5), PackLedColour(9, 8, 7, 255));
}

// Mode 19 draws the group read from the keyboard at the alpha it was loaded with, and a painted
// key at its LED.
TEST_F(KeyboardDeviceFixture, CustomColoursRunOnTheRenderer) {
  keyboard_->UpdateMemory([](sim::SimFirmwareMemory& m) {
    m.params[1] = 19;
    m.params[6] = 10;
    m.params[7] = 20;
    m.params[8] = 30;
    m.params[26] = 2;
    m.pages[512 * 2 + 3 * 5 + 1] = 77;
  });
  uint32_t now = 5000;
  device_->SetTickSource([&] { return now; });
  Ready(false);
  for (int i = 0; i < 3; ++i) device_->LightingThreadStep(now += 2);
  EXPECT_EQ(device_->GetLedColor(0), PackLedColour(0, 255, 0, 254));
  EXPECT_EQ(device_->GetLedColor(5), PackLedColour(0, 77, 0, 254));
  EXPECT_EQ(device_->RendererFrame()[5], PackLedColour(0, 77, 0, 254));
  EXPECT_EQ(device_->PaintCustomKey(36), 1);
  for (int i = 0; i < 5; ++i) device_->LightingThreadStep(now += 2);  // speed 0: 5 ticks
  EXPECT_EQ(device_->RendererFrame()[56], PackLedColour(10, 20, 30, 254));
  EXPECT_EQ(device_->GetLedColor(36), PackLedColour(10, 20, 30, 254));
}

// The real threads: a press read by the event thread lights the key on the running lighting
// thread (the clock is injected and moves 2 ms at every read).
TEST_F(KeyboardDeviceFixture, EventAndLightingThreadsLightAPressedKey) {
  std::atomic<uint32_t> clock{1000};
  device_->SetTickSource([&] { return clock.fetch_add(2) + 2; });
  Ready(false);
  FakeListEntry entry;
  device_->SetListEntry(&entry);
  device_->StoreLightParams(LightParams{.mode = 7, .brightness = 4, .speed = 4, .red = 9});
  device_->AttachEventInterface(keyboard_->Cable().PathOf(sim::InterfaceRole::Event),
                                DeviceType::KeyboardWired);
  device_->StartLightingThread();
  ASSERT_TRUE(keyboard_->PressKey(uint8_t(PositionOfKey(40))));
  EXPECT_TRUE(
      host.PumpUntil([&] { return device_->GetLedColor(40) == PackLedColour(9, 0, 0, 254); }));
  ASSERT_TRUE(keyboard_->ReleaseKey(uint8_t(PositionOfKey(40))));
  EXPECT_TRUE(host.PumpUntil([&] { return LedAlpha(device_->GetLedColor(40)) == 0; }));
  device_->StopLightingThread();
  device_->DetachEventInterface(DeviceType::KeyboardWired);
  device_->SetListEntry(nullptr);
}

}  // namespace
}  // namespace korvalen::test
