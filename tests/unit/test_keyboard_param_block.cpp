// The keyboard's onboard parameter block: what the host writes and how a block the keyboard
// answers is taken, including bytes no mode, level or group of the keyboard has.

#include <gtest/gtest.h>

#include "device/KeyboardParamBlock.h"

namespace korvalen {
namespace {

LightSetting Light(uint8_t mode, uint8_t speed) {
  LightSetting s;
  s.mode = mode;
  s.brightness = 3;
  s.speed = speed;
  s.direction = 1;
  s.multiColor = 1;
  s.red = 10;
  s.green = 20;
  s.blue = 30;
  s.zzccMode = 2;
  s.customGroup = 3;
  return s;
}

TEST(KeyboardParamBlockTest, EncodesEveryFieldAtItsByte) {
  KeyboardSystemSettings system;
  system.wFlag = 1;
  system.key6Flag = 0x101;  // low byte only
  system.winFlag = 1;
  system.pollingRate = 3;
  system.repeat = 9;  // not part of the block
  const auto codes = IdentityModeCodes();
  const KeyboardParamBlock b = EncodeKeyboardParams(Light(5, 1), system, codes, 2);
  KeyboardParamBlock expected{};
  expected[0] = 2;
  expected[1] = 5;
  expected[2] = 3;
  expected[3] = 3;
  expected[4] = 1;
  expected[5] = 1;
  expected[6] = 10;
  expected[7] = 20;
  expected[8] = 30;
  expected[18] = 2;
  expected[19] = 1;
  expected[20] = 1;
  expected[21] = 1;
  expected[22] = 3;
  EXPECT_EQ(b, expected);
}

struct ModeCase {
  uint8_t mode;
  uint8_t speed;
  uint8_t modeByte;
  uint8_t speedByte;
};

class KeyboardModeByteTest : public ::testing::TestWithParam<ModeCase> {};

// Speed 0 is stored as 4 and 4 as 0; the host-driven modes are stored as FE, and reading FE
// keeps whatever mode runs.
TEST_P(KeyboardModeByteTest, RoundTrip) {
  const ModeCase c = GetParam();
  const auto codes = IdentityModeCodes();
  const KeyboardParamBlock b = EncodeKeyboardParams(Light(c.mode, c.speed), {}, codes, 0);
  EXPECT_EQ(b[1], c.modeByte);
  EXPECT_EQ(b[3], c.speedByte);
  LightSetting back = Light(c.mode, 0);
  KeyboardSystemSettings system;
  ApplyKeyboardParams(b, codes, back, system);
  EXPECT_EQ(back.mode, c.mode);
  EXPECT_EQ(back.speed, c.speed);
}

INSTANTIATE_TEST_SUITE_P(Modes, KeyboardModeByteTest,
                         ::testing::Values(ModeCase{1, 0, 1, 4}, ModeCase{19, 4, 19, 0},
                                           ModeCase{28, 2, 28, 2}, ModeCase{29, 3, 0xFE, 1},
                                           ModeCase{30, 1, 0xFE, 3}));

TEST(KeyboardParamBlockTest, ModeCodesFromTheLightingListMapBothWays) {
  const std::vector<int32_t> codes = {7, 3, 9};
  LightSetting light = Light(2, 2);
  EXPECT_EQ(EncodeKeyboardParams(light, {}, codes, 0)[1], 9);
  // A mode the list does not reach is written as its index.
  light.mode = 5;
  EXPECT_EQ(EncodeKeyboardParams(light, {}, codes, 0)[1], 5);
  EXPECT_EQ(KeyboardModeOfCode(3, codes), 1);
  EXPECT_EQ(KeyboardModeOfCode(5, codes), std::nullopt);
}

// Bytes the keyboard may answer that no setting has: an unknown mode code, levels above 4 and
// a group it does not keep leave the current values; nothing indexes past a table.
TEST(KeyboardParamBlockTest, OutOfRangeBytesAreClampedOrIgnored) {
  KeyboardParamBlock b{};
  b[1] = 0x50;
  b[2] = 200;
  b[3] = 9;
  b[26] = 40;
  b[19] = 1;
  b[20] = 1;
  b[21] = 0;
  LightSetting light = Light(6, 2);
  KeyboardSystemSettings system;
  system.winFlag = 1;
  system.repeat = 7;
  ApplyKeyboardParams(b, IdentityModeCodes(), light, system);
  EXPECT_EQ(light.mode, 6);
  EXPECT_EQ(light.brightness, 4);
  EXPECT_EQ(light.speed, 0);
  EXPECT_EQ(light.customGroup, 3);
  EXPECT_EQ(system.wFlag, 1);
  EXPECT_EQ(system.key6Flag, 1);
  EXPECT_EQ(system.winFlag, 0);
  EXPECT_EQ(system.repeat, 7);
  b[26] = 4;
  ApplyKeyboardParams(b, IdentityModeCodes(), light, system);
  EXPECT_EQ(light.customGroup, 4);
}

}  // namespace
}  // namespace korvalen
