// The mouse's pure tables: the resolution scale, the parameter block, the button positions and
// the names of the mouse's own functions.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/MouseButtonTable.h"
#include "device/MouseDpiScale.h"
#include "device/MouseParamBlock.h"

namespace korvalen::test {
namespace {

DeviceInfoRecord Info(uint16_t model, uint8_t step, uint16_t steps, uint16_t minimum) {
  DeviceInfoRecord info{};
  info[9] = uint8_t(model);
  info[10] = uint8_t(model >> 8);
  info[11] = step;
  info[12] = uint8_t(steps);
  info[13] = uint8_t(steps >> 8);
  info[14] = uint8_t(minimum);
  info[15] = uint8_t(minimum >> 8);
  return info;
}

struct TextCase {
  const char* text;
  int position;
  int shown;  // what the edit shows once the position is taken
};

TEST(MouseDpiScaleTest, TwoRangeModelFollowsItsStepRule) {
  const auto scale = MouseDpiScale::FromInfo(Info(0x3325, 100, 63, 200));
  ASSERT_TRUE(scale);
  EXPECT_EQ(scale->maxPosition, 63);
  for (int p = 0; p <= 48; ++p) EXPECT_EQ(scale->PositionToCpi(p), 200 + 100 * p) << p;
  EXPECT_EQ(scale->PositionToCpi(49), 5200);
  EXPECT_EQ(scale->PositionToCpi(50), 5400);
  // 5400 typed selects 49, which shows 5200: the second range starts at 5000, not at 5200.
  for (const TextCase& c :
       {TextCase{"5000", 48, 5000}, TextCase{"5200", 48, 5000}, TextCase{"5400", 49, 5200},
        TextCase{"50", 0, 200}, TextCase{"", 0, 200}, TextCase{"abc", 0, 200}}) {
    EXPECT_EQ(scale->TextToPosition(c.text), c.position) << c.text;
    EXPECT_EQ(scale->PositionToCpi(scale->TextToPosition(c.text)), c.shown) << c.text;
  }
}

TEST(MouseDpiScaleTest, OtherModelsUseOneStep) {
  const auto scale = MouseDpiScale::FromInfo(Info(0x3311, 50, 519, 400));
  ASSERT_TRUE(scale);
  EXPECT_EQ(scale->TextToPosition("1234"), 16);
  EXPECT_EQ(scale->PositionToCpi(16), 1200);
  EXPECT_EQ(scale->PositionToCpi(100), 5400);  // no second range
  // Not clamped to the steps: the slider clamps what it shows.
  EXPECT_EQ(scale->TextToPosition("99999999999"), (1073741823 - 400) / 50);
}

TEST(MouseDpiScaleTest, RecordWithoutStepGivesNoScale) {
  // A failed or empty information record must not lead to a division by zero.
  EXPECT_FALSE(MouseDpiScale::FromInfo(DeviceInfoRecord{}));
  EXPECT_FALSE(MouseDpiScale::FromInfo(Info(0x3325, 0, 63, 200)));
  EXPECT_EQ(MouseDpiScale{}.CpiToPosition(800), 0);
}

TEST(MouseParamBlockTest, ThreeStagesPresetAndScreen) {
  MouseParamInput in;
  in.light = {.mode = 2,
              .brightness = 3,
              .speed = 1,
              .direction = 1,
              .multiColor = 0,
              .red = 10,
              .green = 20,
              .blue = 30};
  in.stages = {{1, 0, 15, 15, 255, 0, 0}, {1, 0, 31, 31, 0, 255, 0}, {0, 1, 300, 301, 0, 0, 255}};
  in.reportRate = 0x103;  // low byte only
  in.activeStage = 1;
  in.presets = {{.pixThreshold = 0, .minSq = 0, .select = 0, .name = "Off"},
                {.pixThreshold = 2, .minSq = 4, .select = 1, .name = "Low"},
                {.pixThreshold = 8, .minSq = 16, .select = 1, .name = "High"}};
  in.flag = 1;
  in.screenWidth = 1920;
  in.screenHeight = 1080;
  const std::vector<int32_t> codes = {7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  const auto b = EncodeMouseParams(in, codes);
  const std::vector<uint8_t> expected = {
      0, 9,    3,    3,    1,    0, 10,  20,  30,  0, 0, 3, 1, 0,              // header
      1, 0,    15,   0,    15,   0, 255, 0,   0,                               // stage 0
      1, 0,    31,   0,    31,   0, 0,   255, 0,                               // stage 1
      0, 1,    44,   1,    45,   1, 0,   0,   255,                             // stage 2
      0, 0,    0,    0,    0,    0, 0,   0,   0,   0, 0, 0, 0, 0, 0, 0, 0, 0,  // stages 3 and 4
      1, 0x80, 0x07, 0x38, 0x04, 4, 2};
  EXPECT_EQ(std::vector<uint8_t>(b.begin(), b.end()), expected);
}

TEST(MouseParamBlockTest, ModeCodes) {
  const std::vector<int32_t> codes = {5, 6, 7};
  EXPECT_EQ(MouseModeCode(1, codes), 6);
  EXPECT_EQ(MouseModeCode(12, codes), 5);  // a user light goes as mode 0
  // A list shorter than the built-in modes is not read past its end.
  EXPECT_EQ(MouseModeCode(8, codes), 8);
  EXPECT_EQ(MouseModeCode(3, {}), 3);
}

TEST(MouseParamBlockTest, ReadBlockMapsTheModeAndKeepsTheDirection) {
  MouseParamBlock block{};
  block[1] = 7;  // code of mode 2
  block[2] = 3;
  block[3] = 9;  // beyond the top level: speed 0, not a wrapped byte
  block[4] = 0;
  block[5] = 1;
  block[6] = 1;
  block[7] = 2;
  block[8] = 3;
  block[9] = 0x55;
  LightSetting light{.direction = 1};
  ApplyMouseParams(block, std::vector<int32_t>{5, 6, 7}, light);
  EXPECT_EQ(block[1], 2);
  EXPECT_EQ(block[9], 0);
  EXPECT_EQ(light.mode, 2);
  EXPECT_EQ(light.speed, 0);
  EXPECT_EQ(light.direction, 1);
  EXPECT_EQ(light.blue, 3);
  block[1] = 99;  // no mode has it: kept raw
  ApplyMouseParams(block, std::vector<int32_t>{5, 6, 7}, light);
  EXPECT_EQ(light.mode, 99);
}

TEST(MouseButtonTableTest, PositionsAreFoundByFactoryCode) {
  // Back before forward; the right button was remapped, so it has no position.
  std::vector<uint8_t> map = {0x10, 0x01, 0, 0x20, 0,    0x04, 0x10, 0x08, 0,
                              0x10, 0x10, 0, 0x10, 0x01, 0,    0x13, 0x03, 0};
  const MouseButtonPositions p = FindMouseButtonPositions(6, map);
  EXPECT_EQ(p[0], 0);  // first of two left buttons
  EXPECT_EQ(p[1], kNoButtonPosition);
  EXPECT_EQ(p[3], 3);
  EXPECT_EQ(p[4], 2);
  EXPECT_EQ(p[7], 5);
  EXPECT_EQ(p[10], kNoButtonPosition);
  // K beyond the map read is cut to the map.
  EXPECT_EQ(FindMouseButtonPositions(100, map)[7], 5);
  EXPECT_EQ(FindMouseButtonPositions(5, map)[7], kNoButtonPosition);

  const auto tables = MouseKeyTables(6, map, p);
  ASSERT_TRUE(tables);
  EXPECT_EQ(tables->PositionOf(3), 3);
  EXPECT_EQ(tables->PositionOf(1), kNoKeyPosition);
  EXPECT_EQ(tables->PositionOf(11), kNoKeyPosition);
  EXPECT_FALSE(MouseKeyTables(171, std::vector<uint8_t>(600), p));
  EXPECT_FALSE(MouseKeyTables(7, map, p));  // map shorter than K × 3
}

TEST(MouseButtonTableTest, NamesOfTheMousesOwnFunctions) {
  struct Case {
    KeyCode code;
    std::optional<std::string> id;
  };
  for (const Case& c :
       {Case{{0x16, 0x90, 0x01}, "mouse_key_DPI_shift"}, Case{{0x22, 0, 8}, "custem_select_all"},
        Case{{0x22, 0, 9}, std::nullopt}, Case{{0x23, 0, 0}, "show_window"},
        Case{{0x23, 1, 0}, std::nullopt}, Case{{0xA0, 0x02, 7}, "mouse_key_smart_key"},
        Case{{0xA0, 0x00, 0}, "close_text"}, Case{{0xA0, 0x1B, 0}, std::nullopt}})
    EXPECT_EQ(MouseFunctionNameId(c.code), c.id) << int(c.code.type) << " " << int(c.code.param2);
  EXPECT_EQ(GunNameId(3), "gun_4_txt");
  EXPECT_EQ(GunNameId(4), std::nullopt);
  EXPECT_EQ(GunNameId(255), std::nullopt);
  EXPECT_EQ(MouseDefaultButton(9)->nameId, "mouse_key_M8_key");
  EXPECT_FALSE(MouseDefaultButton(11));
  EXPECT_FALSE(MouseDefaultButton(-1));
}

}  // namespace
}  // namespace korvalen::test
