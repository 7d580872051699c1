// One pass of the keyboard's lighting thread on the renderer, on an injected clock: how many
// counted ticks each mode and speed waits, mode 29's every-second tick, the effect-list player on
// every pass, the override layer after every pass, and the hooks' defaults.

#include <gtest/gtest.h>

#include <vector>

#include "lighting/KeyboardRenderer.h"
#include "lighting/LedEntry.h"

namespace korvalen {
namespace {

using Pass = KeyboardRenderer::Pass;

LightParams Mode(uint8_t mode, uint8_t speed) {
  LightParams p;
  p.mode = mode;
  p.speed = speed;
  p.brightness = 4;
  p.red = 1;
  return p;
}

// Counted ticks (the clock 2 ms on each time) until the first step; -1 if none in 100.
int TicksToFirstStep(const LightParams& params) {
  KeyboardRenderer r;
  r.SetParams(params);
  uint32_t now = 1000;
  r.StartTicks(now);
  for (int tick = 1; tick <= 100; ++tick) {
    const Pass pass = r.RunPass(now += 2);
    if (pass == Pass::Stepped || pass == Pass::Music) return tick;
  }
  return -1;
}

TEST(KeyboardRendererPassTest, ModesStepAfterTheirTicks) {
  struct Case {
    uint8_t mode, speed;
    int ticks;
  };
  const Case cases[] = {
      {1, 0, 5},   {1, 1, 4},  {1, 2, 3},  {1, 3, 2},  {1, 4, 1},  {12, 0, 12},
      {12, 1, 8},  {12, 2, 5}, {12, 3, 3}, {12, 4, 1}, {15, 0, 4}, {15, 3, 4},
      {17, 2, 4},  {4, 0, 5},  {23, 4, 1}, {26, 1, 4}, {28, 2, 3}, {30, 0, 5},
      {21, 3, 2},  {29, 0, 2}, {29, 4, 2},  // music: every second tick whatever the speed
      {1, 250, 1}, {12, 9, 1},              // speeds past 4 count as 4
  };
  for (const Case& c : cases)
    EXPECT_EQ(TicksToFirstStep(Mode(c.mode, c.speed)), c.ticks)
        << int(c.mode) << "/" << int(c.speed);
}

// A pass after a long sleep may run the steps slept through: the effect arrives where stepping
// pass by pass would have brought it, for slow and fast modes alike.
TEST(KeyboardRendererPassTest, StepsSleptThroughAreCaughtUpWithinTheLimit) {
  for (const LightParams& params : {Mode(1, 4), Mode(1, 0), Mode(12, 2), Mode(5, 3)}) {
    SCOPED_TRACE(int(params.mode) * 10 + params.speed);
    KeyboardRenderer byPass, batched;
    for (KeyboardRenderer* r : {&byPass, &batched}) {
      r->SetParams(params);
      r->StartTicks(1000);
    }
    batched.SetStepLimit(64);
    uint32_t now = 1000;
    for (int round = 0; round < 4; ++round) {
      const uint32_t idle = 17 + round;  // not a multiple of the thresholds
      for (uint32_t i = 0; i <= idle; ++i) byPass.RunPass(now += 2);
      batched.CountIdleTicks(idle, now);
      batched.RunPass(now);
      EXPECT_EQ(batched.GetFrame(), byPass.GetFrame()) << "round " << round;
      EXPECT_EQ(batched.IdleTicksBeforeNextStep(), byPass.IdleTicksBeforeNextStep());
    }
  }
  // Beyond the limit the surplus is dropped, as a single step drops it.
  KeyboardRenderer r;
  r.SetParams(Mode(1, 4));
  r.StartTicks(1000);
  r.SetStepLimit(2);
  r.CountIdleTicks(9, 1000);
  r.RunPass(1002);
  EXPECT_EQ(r.IdleTicksBeforeNextStep(), 0u);
  EXPECT_EQ(r.Ticks().Count(), 0u);
}

TEST(KeyboardRendererPassTest, OnlyAClockMoveOfMoreThanOneMillisecondCounts) {
  KeyboardRenderer r;
  r.SetParams(Mode(1, 4));
  r.StartTicks(1000);
  EXPECT_EQ(r.RunPass(1000), Pass::Counted);
  EXPECT_EQ(r.RunPass(1001), Pass::Counted);
  EXPECT_EQ(r.RunPass(1002), Pass::Stepped);
  EXPECT_EQ(r.RunPass(1003), Pass::Counted);
  EXPECT_EQ(r.RunPass(1004), Pass::Stepped);
}

// Threshold 0 (modes 15 and 17 at speed 4): a step on every pass, counted or not.
TEST(KeyboardRendererPassTest, SeedModesAtTopSpeedStepOnEveryPass) {
  for (uint8_t mode : {15, 17}) {
    KeyboardRenderer r;
    r.SetParams(Mode(mode, 4));
    r.StartTicks(500);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(r.RunPass(500), Pass::Stepped) << int(mode);
  }
}

TEST(KeyboardRendererPassTest, PlayerRunsOnEveryPassAndOverlayAfterEvery) {
  for (uint8_t mode : {22, 0, 31, 200}) {
    KeyboardRenderer r;
    int played = 0;
    std::vector<uint32_t> layered;
    r.SetEffectListPlayer([&](std::span<uint32_t> frame, uint32_t) {
      ++played;
      frame[3] = 0x11223344;
    });
    r.SetOverrideLayer([&](std::span<uint32_t> frame, uint32_t nowMs) {
      EXPECT_EQ(frame.size(), 170u);
      layered.push_back(nowMs);
      frame[4] = 0x55667788;
    });
    r.SetParams(Mode(mode, 0));
    r.StartTicks(10);
    for (uint32_t t = 10; t < 13; ++t) EXPECT_EQ(r.RunPass(t), Pass::Player) << int(mode);
    EXPECT_EQ(played, 3);
    EXPECT_EQ(layered, (std::vector<uint32_t>{10, 11, 12}));
    EXPECT_EQ(r.GetFrame()[3], 0x11223344u);
    EXPECT_EQ(r.GetFrame()[4], 0x55667788u);
  }
  // The override layer also runs on passes that only count.
  KeyboardRenderer r;
  int layered = 0;
  r.SetOverrideLayer([&](std::span<uint32_t>, uint32_t) { ++layered; });
  r.SetParams(Mode(1, 0));
  r.StartTicks(0);
  for (uint32_t t = 0; t < 4; ++t) r.RunPass(t);
  EXPECT_EQ(layered, 4);
}

TEST(KeyboardRendererPassTest, WithoutAPlayerItsModesAreDark) {
  KeyboardRenderer r;
  r.SetParams(Mode(6, 4));
  r.Step(0);
  ASSERT_EQ(r.GetFrame()[7], PackLedColour(1, 0, 0, 255));
  r.SetParams(Mode(22, 4));
  r.StartTicks(0);
  EXPECT_EQ(r.RunPass(0), Pass::Player);
  for (uint32_t entry : r.GetFrame()) ASSERT_EQ(entry, 0u);
}

// Music is a later layer: without its hook mode 29 draws nothing and keeps the frame.
TEST(KeyboardRendererPassTest, MusicModeDrawsOnlyThroughItsHook) {
  KeyboardRenderer r;
  r.SetParams(Mode(6, 4));
  r.Step(0);
  const KeyboardRenderer::Frame before = r.GetFrame();
  r.SetParams(Mode(29, 0));
  r.StartTicks(0);
  for (uint32_t t = 2; t <= 20; t += 2) r.RunPass(t);
  EXPECT_EQ(r.GetFrame(), before);
  int music = 0;
  r.SetMusicStep([&](std::span<uint32_t> frame, uint32_t) {
    ++music;
    frame[0] = 7;
  });
  for (uint32_t t = 22; t <= 28; t += 2) r.RunPass(t);
  EXPECT_EQ(music, 2);
  EXPECT_EQ(r.GetFrame()[0], 7u);
}

TEST(KeyboardRendererPassTest, KeyEventsActByTheRunningMode) {
  KeyboardRenderer r;
  r.SetParams(Mode(7, 4));
  EXPECT_TRUE(r.OnKeyEvent(51, 1));
  r.SetParams(Mode(1, 4));  // a mode change clears the levels
  EXPECT_EQ(r.State().level[51], 0);
  EXPECT_FALSE(r.OnKeyEvent(51, 1));
  EXPECT_EQ(r.State().level[51], 0);
}

}  // namespace
}  // namespace korvalen
