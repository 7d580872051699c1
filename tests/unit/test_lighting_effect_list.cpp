// The user light player: each entry mode drawn pass by pass against hand-computed frames, entry
// durations on an explicit clock, levels beyond the tables, and the empty list.

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "device/LightRecord.h"
#include "device/MarovexMousePadDevice.h"
#include "lighting/EffectListPlayer.h"
#include "lighting/LedEntry.h"
#include "test_device_fixture.h"

namespace korvalen {
namespace {

// Builds an entry whose colour defaults to black and whose duration is 100000 ms, so a single
// entry never ends within these frame tests. The last field is always 0.
EffectListEntry Entry(uint8_t mode, uint8_t brightness, uint8_t speed, uint8_t direction,
                      uint8_t multiColor, uint8_t red = 0, uint8_t green = 0, uint8_t blue = 0,
                      int32_t timeMs = 100000) {
  return {mode, brightness, speed, direction, multiColor, red, green, blue, timeMs, 0};
}

// One entry is played for `passes` steps at 0, 1, 2 ms and so on; `expected` then holds the packed
// colours at chosen LEDs.
struct FrameCase {
  const char* name;
  EffectListEntry entry;
  int passes;                                      // at 0, 1, 2, ... ms
  std::vector<std::pair<int, uint32_t>> expected;  // LED, entry
};

class EffectListFrameTest : public ::testing::TestWithParam<FrameCase> {};

TEST_P(EffectListFrameTest, EntryDrawsTheFrame) {
  const FrameCase& c = GetParam();
  LedFrame frame;
  // 15 LEDs are filled with (9, 9, 9, 9), so an LED the mode leaves undrawn keeps that fill, as
  // the unknown mode case checks.
  frame.Resize(15);
  frame.Fill(PackLedColour(9, 9, 9, 9));
  EffectListPlayer player;
  player.SetList({c.entry});
  // The pass index doubles as the clock in ms.
  for (int i = 0; i < c.passes; ++i) player.Step(static_cast<uint32_t>(i), frame);
  for (const auto& [led, expected] : c.expected)
    EXPECT_EQ(frame.Get(led), expected) << "LED " << led;
}

// Static at brightness 3 gives alpha 190, the fourth brightness level. Breathing at phase 10 takes
// curve value 10, scaled by brightness 4's 255 to 10 * 255 >> 8 = 9. In the rainbow wave, LED 14
// sits at position 1 + 12 * 14 = 169.
INSTANTIATE_TEST_SUITE_P(
    Modes, EffectListFrameTest,
    ::testing::Values(
        FrameCase{"static",
                  Entry(1, 3, 0, 0, 0, 10, 20, 30),
                  1,
                  {{0, PackLedColour(10, 20, 30, 190)}, {14, PackLedColour(10, 20, 30, 190)}}},
        // Speed 4 moves the breathing phase every 7 passes: phase 10 after 70.
        FrameCase{"breathing",
                  Entry(0, 4, 4, 0, 0, 0, 0, 200),
                  70,
                  {{0, PackLedColour(0, 0, 200, 9)}, {7, PackLedColour(0, 0, 200, 9)}}},
        FrameCase{"breathing wrapped speed",
                  Entry(0, 4, 251, 0, 0, 0, 0, 200),
                  70,
                  {{3, PackLedColour(0, 0, 200, 9)}}},
        // Wave, rainbow, direction clear: LED i at wheel position 1 + 12 i.
        FrameCase{"wave rainbow",
                  Entry(4, 4, 4, 0, 1),
                  1,
                  {{0, PackLedColour(255, 3, 0, 255)},
                   {1, PackLedColour(255, 57, 0, 255)},
                   {14, PackLedColour(255, 0, 134, 255)}}},
        FrameCase{"wave moved on", Entry(4, 4, 4, 0, 1), 7, {{0, PackLedColour(255, 5, 0, 255)}}},
        // Direction set: the mirrored position 191, then 203 = 11 on the wheel.
        FrameCase{"wave mirrored",
                  Entry(4, 4, 4, 1, 1),
                  1,
                  {{0, PackLedColour(255, 0, 0, 255)}, {1, PackLedColour(255, 44, 0, 255)}}},
        // Plain: pulse levels 12 apart from 191, taken modulo the 96 pulse entries (LED 14:
        // 359 -> 71, level 114).
        FrameCase{"wave plain",
                  Entry(4, 4, 4, 1, 0, 0, 100, 0),
                  1,
                  {{0, PackLedColour(0, 100, 0, 21)},
                   {1, PackLedColour(0, 100, 0, 56)},
                   {14, PackLedColour(0, 100, 0, 113)}}},
        // Colour cycle on the keyboard's row: speed 0 moves every 5 passes.
        FrameCase{"cycle before", Entry(5, 2, 0, 0, 0), 4, {{0, PackLedColour(255, 1, 0, 126)}}},
        FrameCase{"cycle after", Entry(5, 2, 0, 0, 0), 5, {{9, PackLedColour(255, 3, 0, 126)}}},
        FrameCase{
            "cycle wrapped speed", Entry(5, 2, 254, 0, 0), 1, {{9, PackLedColour(255, 3, 0, 126)}}},
        FrameCase{"blink dark", Entry(2, 4, 4, 0, 1), 1, {{0, 0u}}},
        FrameCase{"unknown mode", Entry(3, 4, 4, 0, 1), 3, {{0, PackLedColour(9, 9, 9, 9)}}}),
    [](const auto& info) {
      // gtest parameter names may hold only letters, digits and underscores, so the spaces in each
      // case name are replaced.
      std::string name = info.param.name;
      for (char& ch : name)
        if (ch == ' ') ch = '_';
      return name;
    });

// Brightness 4 gives a 1400 ms period. The LED is dark on the first pass, turns on at 1400 at
// wheel position 14, is still on at 2799, and goes dark at exactly 2800.
TEST(EffectListPlayerTest, BlinkTogglesOnTheClockWithTheHueMovingBy14) {
  LedFrame frame;
  frame.Resize(3);
  EffectListPlayer player;
  player.SetList({Entry(2, 4, 4, 0, 1)});
  player.Step(0, frame);
  EXPECT_EQ(frame.Get(1), 0u);
  player.Step(1400, frame);
  EXPECT_EQ(frame.Get(1), PackLedColour(255, 65, 0, 255));
  player.Step(2799, frame);
  EXPECT_EQ(frame.Get(1), PackLedColour(255, 65, 0, 255));
  player.Step(2800, frame);
  EXPECT_EQ(frame.Get(1), 0u);
}

// Red lasts 100 ms and blue 50 ms. An entry ends once more than its duration has passed since it
// started, so red holds through 100 and blue starts at 101. Blue holds through 151 (101 + 50), red
// returns at 152, and the index is back at 0.
TEST(EffectListPlayerTest, EntriesFollowEachOtherByTheirDurationsAndStartOver) {
  LedFrame frame;
  frame.Resize(2);
  EffectListPlayer player;
  player.SetList({Entry(1, 4, 0, 0, 0, 255, 0, 0, 100), Entry(1, 4, 0, 0, 0, 0, 0, 255, 50)});
  const uint32_t red = PackLedColour(255, 0, 0, 255);
  const uint32_t blue = PackLedColour(0, 0, 255, 255);
  const std::vector<std::pair<uint32_t, uint32_t>> passes = {
      {0, red}, {50, red}, {100, red}, {101, blue}, {150, blue}, {151, blue}, {152, red}};
  for (const auto& [now, expected] : passes) {
    player.Step(now, frame);
    EXPECT_EQ(frame.Get(0), expected) << "at " << now;
  }
  EXPECT_EQ(player.State().index, 0u);
  // A duration of 0 or less shows the entry for one pass.
  player.SetList({Entry(1, 4, 0, 0, 0, 255, 0, 0, -5), Entry(1, 4, 0, 0, 0, 0, 0, 255, 0)});
  player.Step(0, frame);
  EXPECT_EQ(frame.Get(0), red);
  player.Step(0, frame);
  EXPECT_EQ(frame.Get(0), blue);
}

// With no entries, every LED is written 0, overwriting the earlier fill.
TEST(EffectListPlayerTest, EmptyListTurnsEveryLedOff) {
  LedFrame frame;
  frame.Resize(15);
  frame.Fill(PackLedColour(1, 2, 3, 4));
  EffectListPlayer player;
  player.Step(0, frame);
  for (int i = 0; i < 15; ++i) EXPECT_EQ(frame.Get(i), 0u);
}

// A zero duration moves the index to 1 after one pass. SetList must reset the whole state, so the
// next pass draws the new list's first entry.
TEST(EffectListPlayerTest, ANewListStartsAtItsFirstEntry) {
  LedFrame frame;
  frame.Resize(1);
  EffectListPlayer player;
  player.SetList({Entry(1, 4, 0, 0, 0, 1, 1, 1, 0), Entry(1, 4, 0, 0, 0, 2, 2, 2, 0)});
  player.Step(0, frame);
  EXPECT_EQ(player.State().index, 1u);
  player.SetList({Entry(1, 4, 0, 0, 0, 3, 3, 3, 0)});
  EXPECT_EQ(player.State(), EffectListPlayerState{});
  player.Step(5, frame);
  // Brightness 4 gives alpha 255.
  EXPECT_EQ(frame.Get(0), PackLedColour(3, 3, 3, 255));
}

// A file step converts field by field, including the duration 1500 and the last field 3.
TEST(EffectListPlayerTest, FileStepsBecomeEntries) {
  const LedEffectStep step{5, 3, 2, 1, 1, 7, 8, 9, 1500, 3};
  EXPECT_EQ(EffectListEntryOf(step), (EffectListEntry{5, 3, 2, 1, 1, 7, 8, 9, 1500, 3}));
}

// The mouse pad plays its user lights (mode 9 and above) on every pass; mode 5 draws nothing.
TEST(DeviceEffectListTest, PadPlaysUserLightsOnEveryPass) {
  // Mode 9 plays the list with no idle ticks between passes, and each pass reports Default.
  // Entries of 10 ms started at 1000 switch at 1011, not at 1010.
  CMarovexMousePadDevice pad;
  pad.SetLedCount(15);
  pad.CommandChannel().SetOpen(true);
  pad.SetEffectList({Entry(1, 4, 0, 0, 0, 0, 255, 0, 10), Entry(1, 4, 0, 0, 0, 0, 0, 255, 10)});
  test::SetLighting(pad, 9, 4, 0, 1, 0);
  EXPECT_EQ(pad.IdleTicksBeforeNextStep(), 0u);
  EXPECT_EQ(pad.LightingThreadStep(1000), CMarovexUSBDevice::LightingPass::Default);
  EXPECT_EQ(pad.GetLedColor(14), PackLedColour(0, 255, 0, 255));
  pad.LightingThreadStep(1010);
  pad.LightingThreadStep(1011);
  EXPECT_EQ(pad.GetLedColor(14), PackLedColour(0, 0, 255, 255));
  EXPECT_EQ(pad.GetEffectListState().index, 1u);

  pad.SetLedColor(3, PackLedColour(1, 2, 3, 4));
  test::SetLighting(pad, 5, 4, 4, 1, 0);
  // Mode 5 reports every pass as Counted and leaves LED 3's manually set colour in place.
  for (uint32_t t = 0; t < 20; ++t)
    EXPECT_EQ(pad.LightingThreadStep(t), CMarovexUSBDevice::LightingPass::Counted);
  EXPECT_EQ(pad.GetLedColor(3), PackLedColour(1, 2, 3, 4));

  // With the list cleared, a user light mode draws the empty list and turns the LEDs off.
  pad.ClearEffectList();
  test::SetLighting(pad, 12, 4, 4, 1, 0);
  pad.LightingThreadStep(30);
  EXPECT_EQ(pad.GetLedColor(3), 0u);
}

}  // namespace
}  // namespace korvalen
