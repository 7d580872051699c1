// The per-LED override layer: each record's own effect drawn over its LED, pass by pass on an
// explicit clock; levels from files and devices beyond the tables; lists longer than the frame;
// and the device running the layer on every pass of its lighting thread.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "common/FileBackend.h"
#include "device/LightRecord.h"
#include "device/MarovexMouseDevice.h"
#include "lighting/LedEntry.h"
#include "lighting/LightList.h"
#include "support/ProgramFixture.h"
#include "test_device_fixture.h"

namespace korvalen {
namespace {

LightListRecord Record(uint8_t mode, uint8_t brightness, uint8_t speed, uint8_t multiColor = 0,
                       uint8_t red = 0, uint8_t green = 0, uint8_t blue = 0) {
  return {mode, brightness, speed, 0, multiColor, red, green, blue, 1};
}

struct PassCase {
  const char* name;
  LightListRecord record;
  std::vector<uint32_t> passTimes;  // one pass at each
  uint32_t expected;                // the LED's entry after the last pass
};

class LightListPassTest : public ::testing::TestWithParam<PassCase> {};

TEST_P(LightListPassTest, RecordDrawsItsLedAfterThePasses) {
  const PassCase& c = GetParam();
  LedFrame frame;
  frame.Resize(4);
  frame.Fill(PackLedColour(9, 9, 9, 9));
  LightList list;
  list.Set({LightListRecord{}, c.record});
  for (uint32_t t : c.passTimes) list.Run(t, frame);
  EXPECT_EQ(frame.Get(1), c.expected);
  // LEDs without a valid record keep the running effect's entry.
  EXPECT_EQ(frame.Get(0), PackLedColour(9, 9, 9, 9));
  EXPECT_EQ(frame.Get(2), PackLedColour(9, 9, 9, 9));
}

std::vector<uint32_t> Passes(int count, uint32_t from = 0, uint32_t every = 2) {
  std::vector<uint32_t> times;
  for (int i = 0; i < count; ++i) times.push_back(from + every * static_cast<uint32_t>(i));
  return times;
}

INSTANTIATE_TEST_SUITE_P(
    Records, LightListPassTest,
    ::testing::Values(
        PassCase{"static", Record(1, 2, 0, 0, 10, 20, 30), {0}, PackLedColour(10, 20, 30, 126)},
        PassCase{"off", Record(4, 4, 0, 0, 10, 20, 30), {0}, 0},
        // Phase + speed + 4 per pass: 4 -> breathing 4, alpha 4 * 255 >> 8.
        PassCase{
            "breathing one pass", Record(0, 4, 0, 0, 0, 0, 200), {0}, PackLedColour(0, 0, 200, 3)},
        // Speed 4: 8 per pass; 5 passes -> phase 40 -> breathing 114, alpha 114 * 126 >> 8 = 56.
        PassCase{"breathing fast", Record(0, 2, 4, 0, 0, 0, 200), Passes(5),
                 PackLedColour(0, 0, 200, 56)},
        // A speed byte of 254 (4 - 6 read back from a device) moves as speed 4, not by 258.
        PassCase{"breathing wrapped speed", Record(0, 2, 254, 0, 0, 0, 200), Passes(5),
                 PackLedColour(0, 0, 200, 56)},
        // 16 passes of 8 reach bit 7: phase 0 and the hue moves to wheel position 1.
        PassCase{"breathing new breath", Record(0, 4, 4, 1), Passes(17),
                 PackLedColour(255, 3, 0, 7)},
        // A brightness byte past the table counts as the top level.
        PassCase{"static wrapped brightness",
                 Record(1, 9, 0, 0, 1, 2, 3),
                 {0},
                 PackLedColour(1, 2, 3, 255)},
        // Colour cycle at speed 4: the hue moves every 7 passes; wheel 1 at brightness 190.
        PassCase{"cycle before", Record(3, 3, 4), Passes(6), PackLedColour(255, 1, 0, 190)},
        PassCase{"cycle after", Record(3, 3, 4), Passes(7), PackLedColour(255, 3, 0, 190)},
        PassCase{"cycle wrapped speed", Record(3, 3, 200), Passes(7),
                 PackLedColour(255, 3, 0, 190)},
        // Blink at speed 4: 1400 ms between toggles; lit with the hue moved 14 positions.
        PassCase{"blink dark", Record(2, 4, 4, 1), {0, 1399}, 0},
        PassCase{
            "blink lit rainbow", Record(2, 4, 4, 1), {0, 1400}, PackLedColour(255, 65, 0, 255)},
        PassCase{"blink lit colour",
                 Record(2, 1, 4, 0, 50, 60, 70),
                 {0, 1400, 2000},
                 PackLedColour(50, 60, 70, 63)},
        PassCase{"blink dark again", Record(2, 1, 4, 0, 50, 60, 70), {1400, 2799, 2800}, 0},
        // An unknown mode leaves the running effect's entry.
        PassCase{"unknown mode", Record(7, 4, 4, 0, 1, 1, 1), {0}, PackLedColour(9, 9, 9, 9)}),
    [](const auto& info) {
      std::string name = info.param.name;
      for (char& ch : name)
        if (ch == ' ') ch = '_';
      return name;
    });

TEST(LightListTest, BreathingHueAlternatesBetween191And192AtTheEnd) {
  const LightListRecord record = Record(0, 4, 0, 1);
  LightListRecordState state{.phase = 124, .hue = 192};
  uint32_t entry = 0;
  ASSERT_TRUE(StepLightListRecord(record, state, 0, &entry));
  EXPECT_EQ(state.phase, 0);
  EXPECT_EQ(state.hue, 191);
  state.phase = 124;
  StepLightListRecord(record, state, 0, &entry);
  EXPECT_EQ(state.hue, 192);
  // Wheel position 192 is position 0 again.
  EXPECT_EQ(entry, PackLedColour(255, 1, 0, 0));
}

TEST(LightListTest, ColourCycleAndBlinkHuesStayOnTheWheel) {
  LightListRecordState cycle{.hue = 191, .counter = 6};
  uint32_t entry = 0;
  StepLightListRecord(Record(3, 4, 4), cycle, 0, &entry);
  EXPECT_EQ(cycle.hue, 0);
  LightListRecordState blink{.hue = 182};
  StepLightListRecord(Record(2, 4, 4, 1), blink, 5000, &entry);
  EXPECT_EQ(blink.hue, 0);  // 196 is past 191
  EXPECT_EQ(blink.blink, 1);
}

// A list from a profile may be longer than the device has LEDs: the records past the frame are
// neither drawn nor moved on, and the frame keeps its size.
TEST(LightListTest, RecordsPastTheFrameAreSkipped) {
  LedFrame frame;
  frame.Resize(15);
  std::vector<LightListRecord> records(20, Record(3, 4, 4));
  LightList list;
  list.Set(records);
  list.Run(0, frame);
  EXPECT_EQ(frame.Count(), 15);
  EXPECT_EQ(list.States()[14].counter, 1u);
  EXPECT_EQ(list.States()[15].counter, 0u);
  EXPECT_EQ(list.States()[19].counter, 0u);
  EXPECT_EQ(frame.Get(14), PackLedColour(255, 1, 0, 255));
}

TEST(LightListTest, SettingTheListStartsEveryRecordAfresh) {
  LedFrame frame;
  frame.Resize(2);
  LightList list;
  list.Set({Record(3, 4, 4)});
  for (int i = 0; i < 3; ++i) list.Run(0, frame);
  EXPECT_EQ(list.States()[0].counter, 3u);
  EXPECT_TRUE(list.HasValidRecords());
  list.Set({Record(3, 4, 4)});
  EXPECT_EQ(list.States()[0].counter, 0u);
  list.Set({LightListRecord{}});
  EXPECT_FALSE(list.HasValidRecords());
}

TEST(LightListTest, ProfileElementsBecomeRecords) {
  LightSetting element{.mode = 2,
                       .brightness = 3,
                       .speed = 1,
                       .direction = 1,
                       .multiColor = 1,
                       .red = 4,
                       .green = 5,
                       .blue = 6,
                       .present = 1};
  EXPECT_EQ(LightListRecordOf(element), (LightListRecord{2, 3, 1, 1, 1, 4, 5, 6, 1}));
  EXPECT_EQ(LightListRecordOf(LightSetting{}).valid, 0);
}

// The mouse's lighting thread draws the overrides on every pass, also when the running effect
// does not step, and does not sleep through passes while they move.
TEST(DeviceLightListTest, OverridesAreDrawnOnEveryPass) {
  CMarovexMouseDevice mouse;
  mouse.SetLedCount(15);
  mouse.CommandChannel().SetOpen(true);
  test::SetLighting(mouse, 3, 4, 0, 1, 0, 1, 1, 1);  // static, a step every 28 ticks
  EXPECT_GT(mouse.IdleTicksBeforeNextStep(), 0u);
  std::vector<LightListRecord> records(3);
  records[2] = Record(1, 4, 0, 0, 255, 0, 0);
  mouse.SetLightList(records);
  EXPECT_TRUE(mouse.HasLightOverrides());
  EXPECT_EQ(mouse.IdleTicksBeforeNextStep(), 0u);
  EXPECT_EQ(mouse.LightingThreadStep(10), CMarovexUSBDevice::LightingPass::Counted);
  EXPECT_EQ(mouse.GetLedColor(2), PackLedColour(255, 0, 0, 255));
  EXPECT_EQ(mouse.GetLedColor(1), 0u);
  // The running effect steps later and the override stays on top.
  for (uint32_t t = 12; t < 80; t += 2) mouse.LightingThreadStep(t);
  EXPECT_EQ(mouse.GetLedColor(1), PackLedColour(1, 1, 1, 255));
  EXPECT_EQ(mouse.GetLedColor(2), PackLedColour(255, 0, 0, 255));
  EXPECT_EQ(mouse.GetLightList(), records);
  mouse.ClearLightList();
  EXPECT_FALSE(mouse.HasLightOverrides());
  EXPECT_GT(mouse.IdleTicksBeforeNextStep(), 0u);
}

class DeviceLightingListsTest : public testing::ProgramFixture {};

// The mouse takes the profile's light list and, for a user light (mode 10 + k), the steps of its
// effect file beside the lighting file in the user folder; a broken effect file gives none.
TEST_F(DeviceLightingListsTest, MouseTakesItsListsFromTheProfile) {
  CMarovexMouseDevice mouse;
  mouse.SetKindName("mouse");
  mouse.SetLightingFileStem("qermo_light");
  mouse.SetLedCount(15);
  mouse.SetCurrentProfileId("p1");
  const std::string folder = mouse.UserDataFolder();
  Json::Value profile = Json::objectValue;
  Json::Value section = Json::objectValue;
  section["LightInfo"]["SelectItem"] = 11;
  section["LightList"] = Json::arrayValue;
  section["LightList"].append(Json::Value());
  Json::Value element = Json::objectValue;
  element["LEDREGMode"] = 1;
  element["LEDBrightness"] = 4;
  element["red"] = 7;
  section["LightList"].append(element);
  profile["Device"].append(section);
  ASSERT_EQ(FileBackend().WriteAtomically(folder + "p1.Json", profile.toStyledString()), 0);
  Json::Value config = Json::objectValue;
  Json::Value lights = Json::arrayValue;
  for (const char* guid : {"A1", "B2"}) {
    Json::Value light = Json::objectValue;
    light["LightName"] = guid;
    light["Guid"] = guid;
    lights.append(light);
  }
  config["LightInfo"].append(lights);
  ASSERT_EQ(FileBackend().WriteAtomically(folder + "qermo_light.config", config.toStyledString()),
            0);
  const std::string good = R"({"LEDEffectList": [{"LEDREGMode": 1, "red": 9, "Time": 50}]})";
  ASSERT_EQ(FileBackend().WriteAtomically(folder + "B2.light", good), 0);

  ASSERT_TRUE(mouse.LoadProfile());
  EXPECT_EQ(mouse.CurrentLightParams().mode, 11);
  const std::vector<LightListRecord> list = mouse.GetLightList();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].valid, 0);
  EXPECT_EQ(list[1], (LightListRecord{1, 4, 0, 0, 0, 7, 0, 0, 1}));
  EXPECT_EQ(mouse.GetEffectList(),
            (std::vector<EffectListEntry>{{.mode = 1, .red = 9, .timeMs = 50}}));

  ASSERT_EQ(
      FileBackend().WriteAtomically(folder + "B2.light", R"({"LEDEffectList": [{"Time": "1"}]})"),
      0);
  mouse.ShowKeyAssignments();
  EXPECT_TRUE(mouse.GetEffectList().empty());
  EXPECT_TRUE(log.Contains("B2.light refused"));
}

}  // namespace
}  // namespace korvalen
