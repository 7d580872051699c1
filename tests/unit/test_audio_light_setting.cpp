// A profile's music colours as the keyboard reads them: music modes outside 0..6 read as 0.

#include <gtest/gtest.h>

#include "profile/AudioLightSetting.h"

namespace korvalen::test {
namespace {

TEST(AudioLightSetting, MusicModeOutsideTheSevenReadsAsZero) {
  struct Case {
    Json::Value mode;
    uint8_t expected;
  };
  const Case cases[] = {{0, 0}, {6, 6}, {7, 0}, {200, 0}, {-1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode.toStyledString());
    Json::Value section(Json::objectValue);
    section["AudioMode"] = c.mode;
    section["FgColorR"] = 9;
    const AudioLightSetting s = AudioLightSetting::FromJson(section);
    EXPECT_EQ(s.audioMode, c.expected);
    EXPECT_EQ(s.fgRed, 9);  // the rest of the section is kept
  }
}

}  // namespace
}  // namespace korvalen::test
