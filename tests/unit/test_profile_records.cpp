// The records of the profile document: how each reads its JSON object (wrong types, values out
// of range, missing members) and writes it back.

#include <gtest/gtest.h>
#include <json/json.h>

#include <set>
#include <string>

#include "profile/AudioLightSetting.h"
#include "profile/CorrectionPreset.h"
#include "profile/DpiStage.h"
#include "profile/HeadsetSystemSettings.h"
#include "profile/KeyAssignmentRecord.h"
#include "profile/KeyboardSystemSettings.h"
#include "profile/LedEffectStep.h"
#include "profile/LightSetting.h"
#include "profile/MouseSystemSettings.h"
#include "profile/ProfileJson.h"
#include "profile/RgbaColor.h"

namespace korvalen {
namespace {

// Records a parse failure as a non-fatal test failure that shows the text, and returns whatever
// value the reader produced, so the test goes on.
Json::Value Parse(const std::string& text) {
  Json::Value value;
  Json::Reader reader;
  EXPECT_TRUE(reader.parse(text, value)) << text;
  return value;
}

// Gathers the member names into a sorted set, so comparisons ignore member order and catch both
// extra and missing keys.
std::set<std::string> Keys(const Json::Value& object) {
  std::set<std::string> keys;
  for (const std::string& name : object.getMemberNames()) keys.insert(name);
  return keys;
}

// One stored JSON value with the result each reader is expected to give for it at its own width.
struct NumberCase {
  const char* json;  // the stored value
  uint8_t byte;
  uint16_t word;
  int32_t int32;
  // Expected flag: 1 for true and for any nonzero whole number, including ones too wide for 32
  // bits; 0 for everything else.
  uint8_t flag;
};

// Whole numbers are cut to the field width; 32-bit fields refuse what does not fit; anything
// that is not a whole number reads as 0.
const NumberCase kNumberCases[] = {
    {"0", 0, 0, 0, 0},
    {"5", 5, 5, 5, 1},
    {"300", 44, 300, 300, 1},
    {"-1", 255, 65535, -1, 1},
    {"70000", 112, 4464, 70000, 1},
    {"2147483647", 255, 65535, 2147483647, 1},
    {"-2147483649", 255, 65535, 0, 1},
    {"4294967296", 0, 0, 0, 1},
    {"18446744073709551615", 255, 65535, 0, 1},
    {"3.0", 3, 3, 3, 1},
    {"3.5", 0, 0, 0, 0},
    {"1e300", 0, 0, 0, 0},
    {"true", 0, 0, 0, 1},
    {"false", 0, 0, 0, 0},
    {"\"7\"", 0, 0, 0, 0},
    {"null", 0, 0, 0, 0},
    {"[1]", 0, 0, 0, 0},
    {"{\"a\": 1}", 0, 0, 0, 0},
};

// Each row goes through all four readers on the same value, so the widths must agree with one
// another. For example, 70000 keeps its low 8 bits as 112 (70000 − 273·256) and its low 16 bits as
// 4464 (70000 − 65536), and it fits 32 bits whole.
TEST(ProfileJson, NumbersReadAtTheirFieldWidth) {
  for (const NumberCase& c : kNumberCases) {
    SCOPED_TRACE(c.json);
    // The value is wrapped in an object so that JsonMember is exercised on every case, and bare
    // scalars such as "5" still form a complete document.
    const Json::Value doc = Parse(std::string("{\"v\": ") + c.json + "}");
    const Json::Value& v = JsonMember(doc, "v");
    EXPECT_EQ(JsonByte(v), c.byte);
    EXPECT_EQ(JsonWord(v), c.word);
    // 4294967296 and 18446744073709551615 read as 0 here instead of wrapping, while the narrower
    // readers still keep their low bits (0, and all ones).
    EXPECT_EQ(JsonInt32(v), c.int32);
    // 3.0 counts as a whole number and sets the flag; 3.5 and 1e300 do not.
    EXPECT_EQ(JsonFlag(v), c.flag);
  }
}

// Readers must tolerate a document of the wrong shape: a member lookup on a non-object and an
// element lookup on a non-array both return null.
TEST(ProfileJson, LookupsOnWrongTypesGiveNullInsteadOfThrowing) {
  for (const char* text : {"5", "\"s\"", "[1, 2]", "true", "null"}) {
    SCOPED_TRACE(text);
    const Json::Value v = Parse(text);
    EXPECT_TRUE(JsonMember(v, "Device").isNull());
  }
  for (const char* text : {"5", "{\"0\": 1}", "null"}) {
    SCOPED_TRACE(text);
    EXPECT_TRUE(JsonElement(Parse(text), 0).isNull());
  }
  // Index 1 of a one-element array is past the end and also reads as null.
  EXPECT_TRUE(JsonElement(Parse("[1]"), 1).isNull());
  // A number is not converted to text; JsonString gives the empty string.
  EXPECT_EQ(JsonString(Parse("5")), "");

  // Writing through a value of the wrong type replaces it by the right container.
  Json::Value v = 5;
  // v holds an int, so writing a member first turns it into an object; the 5 is lost.
  JsonMemberForWrite(v, "a") = 1;
  // Writing element 2 of a new member creates the array and fills indices 0 and 1 with null.
  JsonElementForWrite(JsonMemberForWrite(v, "b"), 2) = 7;
  EXPECT_EQ(v, Parse(R"({"a": 1, "b": [null, null, 7]})"));
}

// The expected sets use the stored spellings exactly, including ScorllPage, WheelScorlllinse,
// CustomEqSeletIndex, MicMoniterSelect and Cyle, so changing a key's spelling in a writer fails
// here.
TEST(ProfileRecords, WrittenKeysAreSpelledAsStored) {
  // A single mouse object produces two records, SystemStages and ReportStages.
  MouseSystemSettings mouse;
  // The LightList case sets present, because a setting without it is written as null (see
  // LightListEntryIsPresentUnlessNull).
  const struct {
    const char* record;
    Json::Value written;
    std::set<std::string> keys;
  } cases[] = {
      {"LightInfo",
       LightSetting{}.ToLightInfo(),
       {"SelectItem", "Light", "Speed", "Fx", "MultiColor", "Red", "Green", "Blue", "ZZCCLedMode",
        "CustomGroup", "OldLedmode"}},
      {"LightList",
       LightSetting{.present = 1}.ToLightListEntry(),
       {"LEDREGMode", "LEDBrightness", "LEDSpeed", "LEDDirection", "LEDMultiColor", "red", "green",
        "blue"}},
      {"AudioLightInfo",
       AudioLightSetting{}.ToJson(),
       {"AudioMode", "BkColorR", "BkColorG", "BkColorB", "FgColorR", "FgColorG", "FgColorB",
        "7ColorFlags", "ColorTypeFlags"}},
      {"SystemStages (keyboard)",
       KeyboardSystemSettings{}.ToJson(),
       {"Repeat", "RepeatDelay", "Key6Flag", "PollingRate", "WFlag", "WinFlag", "MacMode",
        "Wheel"}},
      {"LightColorInfo entry", RgbaColor{}.ToJson(), {"Red", "Green", "Blue", "Alpha"}},
      {"StageDPIs entry",
       DpiStage{}.ToJson(),
       {"StageActive", "StageXY", "StageDPIX", "StageDPIY", "StageColorR", "StageColorG",
        "StageColorB"}},
      {"SystemStages (mouse)",
       mouse.ToSystemStages(),
       {"DoubleClickTime", "MouseSpeed", "PointerPrecision", "ScorllPage", "WheelScorlllinse"}},
      {"ReportStages", mouse.ToReportStages(), {"StageActive"}},
      {"CorrectInfo entry",
       CorrectionPreset{}.ToJson(),
       {"CorrectPixThresh", "CorrectMinSq", "CorrectSelect", "CorrectName"}},
      {"SystemSetStages",
       HeadsetSystemSettings{}.ToJson(),
       {"MagicEnable", "MagicType", "EqType", "CustomEqSeletIndex", "MicInSelect", "MicInValue",
        "MicMoniterSelect", "MicMoniterValue"}},
      {"LEDEffectList entry",
       LedEffectStep{}.ToJson(),
       {"LEDREGMode", "LEDDirection", "LEDBrightness", "LEDSpeed", "LEDMultiColor", "red", "green",
        "blue", "Time", "Cyle"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.record);
    // Set equality means no expected key may be missing and no extra key may be written.
    EXPECT_EQ(Keys(c.written), c.keys);
    // Every member must be an integer or a string, so writers produce no booleans, fractions,
    // objects or arrays.
    for (const std::string& key : c.keys)
      EXPECT_TRUE(c.written[key].isIntegral() || c.written[key].isString()) << key;
  }
}

// The field values are mostly nonzero and include the widest values (65535, 16000, 255), so a
// member that is dropped, truncated or read into the wrong field makes the comparison fail.
TEST(ProfileRecords, EveryRecordSurvivesAWriteReadCycle) {
  const LightSetting light{7, 4, 3, 1, 1, 10, 20, 30, 0, 2, 5, 9};
  EXPECT_EQ(LightSetting::FromLightInfo(light.ToLightInfo()), light);

  LightSetting listed = light;
  listed.present = 1;
  // The list form carries no ZZCC mode, custom group or old mode, so these are zeroed in the
  // expectation; present is set so that the entry is written at all.
  listed.zzccMode = listed.customGroup = listed.oldMode = 0;  // not part of the list form
  EXPECT_EQ(LightSetting::FromLightListEntry(listed.ToLightListEntry()), listed);

  const AudioLightSetting audio{3, 1, 2, 3, 250, 251, 252, 1, 1};
  EXPECT_EQ(AudioLightSetting::FromJson(audio.ToJson()), audio);

  const KeyboardSystemSettings keyboard{12, 3, 1, 2, 1, 1, 0, 65535};
  EXPECT_EQ(KeyboardSystemSettings::FromJson(keyboard.ToJson()), keyboard);

  const RgbaColor color{1, 2, 3, 255};
  EXPECT_EQ(RgbaColor::FromJson(color.ToJson()), color);

  const DpiStage stage{1, 1, 16000, 65535, 255, 128, 0};
  EXPECT_EQ(DpiStage::FromJson(stage.ToJson()), stage);

  const MouseSystemSettings mouse{500, 10, 1, 1, 3, 4};
  // The mouse record is split over two objects, and its reader needs both of them.
  EXPECT_EQ(MouseSystemSettings::FromJson(mouse.ToSystemStages(), mouse.ToReportStages()), mouse);

  // A name with non-ASCII text checks that string members come back byte for byte.
  const CorrectionPreset preset{4, 8, 1, "压枪 1"};
  EXPECT_EQ(CorrectionPreset::FromJson(preset.ToJson()), preset);

  // The negative last member shows that this record keeps signed 32-bit values.
  const HeadsetSystemSettings headset{1, 4, 13, 19, 1, 100, 0, -7};
  EXPECT_EQ(HeadsetSystemSettings::FromJson(headset.ToJson()), headset);

  const LedEffectStep step{2, 4, 3, 1, 1, 9, 8, 7, 1500, -1};
  EXPECT_EQ(LedEffectStep::FromJson(step.ToJson()), step);
}

// Traced: Light 260 becomes 4 (260 − 256), Speed given as the string "4" becomes 0, Fx −1 becomes
// 255, MultiColor 5 becomes the flag 1, Green 256 becomes 0, and Blue 3.5 becomes 0. The missing
// OldLedmode reads as 0, and present is never read from LightInfo.
TEST(ProfileRecords, LightInfoReadsLowBytesAndFlags) {
  const LightSetting s = LightSetting::FromLightInfo(Parse(R"({
    "SelectItem": 19, "Light": 260, "Speed": "4", "Fx": -1, "MultiColor": 5,
    "Red": 255, "Green": 256, "Blue": 3.5, "ZZCCLedMode": 2, "CustomGroup": 3 })"));
  EXPECT_EQ(s.mode, 19);
  EXPECT_EQ(s.brightness, 4);
  EXPECT_EQ(s.speed, 0);
  EXPECT_EQ(s.direction, 255);
  EXPECT_EQ(s.multiColor, 1);
  EXPECT_EQ(s.red, 255);
  EXPECT_EQ(s.green, 0);
  EXPECT_EQ(s.blue, 0);
  EXPECT_EQ(s.zzccMode, 2);
  EXPECT_EQ(s.customGroup, 3);
  EXPECT_EQ(s.oldMode, 0);
  EXPECT_EQ(s.present, 0);
  // present belongs only to the list form and is never written into LightInfo.
  EXPECT_FALSE(LightSetting{.present = 1}.ToLightInfo().isMember("present"));
  // The writer also normalises multiColor to a flag, so 9 is stored as 1.
  EXPECT_EQ(LightSetting{.multiColor = 9}.ToLightInfo()["MultiColor"], 1);
  // An array in place of the object reads as the all-default setting.
  EXPECT_EQ(LightSetting::FromLightInfo(Parse("[1, 2]")), LightSetting{});
}

// In the list form, null means the entry is absent. Any other value, even an empty object or a
// number, marks the entry present with whatever fields it holds.
TEST(ProfileRecords, LightListEntryIsPresentUnlessNull) {
  EXPECT_EQ(LightSetting::FromLightListEntry(Json::Value()), LightSetting{});
  EXPECT_EQ(LightSetting::FromLightListEntry(Parse("{}")), LightSetting{.present = 1});
  EXPECT_EQ(LightSetting::FromLightListEntry(Parse("5")), LightSetting{.present = 1});
  // LEDDirection is read here as a flag, so 7 gives 1, whereas LightInfo's Fx keeps the low byte.
  // LEDMultiColor true also gives 1.
  const LightSetting s = LightSetting::FromLightListEntry(
      Parse(R"({"LEDREGMode": 2, "LEDDirection": 7, "LEDMultiColor": true, "red": 9})"));
  EXPECT_EQ(s, (LightSetting{.mode = 2, .direction = 1, .multiColor = 1, .red = 9, .present = 1}));
  // A setting that is not present is written as null, so a round trip keeps it absent.
  EXPECT_TRUE(LightSetting{}.ToLightListEntry().isNull());
}

// FgColorB 300 keeps its low byte, 44, and 7ColorFlags 2 becomes the flag 1. ColorTypeFlags 0 is
// read as 1: for any object, the reader sets the colour type to 1 whatever is stored.
TEST(ProfileRecords, StoredAudioColoursAlwaysEditTheForeground) {
  const AudioLightSetting s = AudioLightSetting::FromJson(
      Parse(R"({"AudioMode": 3, "BkColorR": 1, "FgColorB": 300, "7ColorFlags": 2,
                "ColorTypeFlags": 0})"));
  EXPECT_EQ(s, (AudioLightSetting{
                   .audioMode = 3, .bkRed = 1, .fgBlue = 44, .sevenColor = 1, .colorType = 1}));
  // Even an empty object gives colour type 1; only null and non-object values (the next two
  // checks) give the all-zero default.
  EXPECT_EQ(AudioLightSetting::FromJson(Parse("{}")).colorType, 1);
  EXPECT_EQ(AudioLightSetting::FromJson(Json::Value()), AudioLightSetting{});
  EXPECT_EQ(AudioLightSetting::FromJson(Parse("7")), AudioLightSetting{});
  // Only reading forces the colour type; the writer stores 0 as given.
  EXPECT_EQ(AudioLightSetting{.colorType = 0}.ToJson()["ColorTypeFlags"], 0);
}

// The stored integer holds three bytes, high to low. 1048577 is 0x100001, giving 16, 0 and 1;
// 2097193 is 0x200029; 33554431 is 0x1FFFFFF, whose bit above 24 bits is dropped; −1 gives three
// bytes of 0xFF. A string, null or an array reads as zeros, and a missing DefaultAssignment also
// reads as zeros.
TEST(ProfileRecords, AssignmentsPackThreeBytes) {
  const struct {
    const char* element;
    KeyAssignmentHalf assignment;
    KeyAssignmentHalf defaults;
  } cases[] = {
      {R"({"Assignment": 1048577})", {4, 16, 0, 1}, {4, 0, 0, 0}},
      {R"({"Assignment": 2097193, "DefaultAssignment": 2097193})",
       {4, 0x20, 0, 0x29},
       {4, 0x20, 0, 0x29}},
      {R"({"Assignment": 33554431})", {4, 0xFF, 0xFF, 0xFF}, {4, 0, 0, 0}},
      {R"({"Assignment": -1})", {4, 0xFF, 0xFF, 0xFF}, {4, 0, 0, 0}},
      {R"({"Assignment": "2097193", "DefaultAssignment": null})", {4, 0, 0, 0}, {4, 0, 0, 0}},
      {"null", {4, 0, 0, 0}, {4, 0, 0, 0}},
      {"[2097193]", {4, 0, 0, 0}, {4, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.element);
    // The key index passed in, 4, is copied into both halves, whatever the element holds.
    const KeyAssignmentRecord r = KeyAssignmentRecord::FromJson(4, Parse(c.element));
    EXPECT_EQ(r.assignment, c.assignment);
    EXPECT_EQ(r.defaultAssignment, c.defaults);
  }
  // Packing computes b1·65536 + b2·256 + b3: here 32·65536 + 4 = 2097156.
  EXPECT_EQ((KeyAssignmentHalf{0, 32, 0, 4}.Pack()), 2097156);
  EXPECT_EQ((KeyAssignmentHalf{0, 0xD0, 0xA2, 0x05}.Pack()), 0xD0A205);
}

// 16000 fits 16 bits; 70000 is cut to 4464 and 511 to 255. StageXY is read as a byte rather than a
// flag, so true gives 0.
TEST(ProfileRecords, WideFieldsAreCutToTheirWidth) {
  const DpiStage stage = DpiStage::FromJson(
      Parse(R"({"StageDPIX": 16000, "StageDPIY": 70000, "StageColorR": 511, "StageXY": true})"));
  EXPECT_EQ(stage.dpiX, 16000);
  EXPECT_EQ(stage.dpiY, 4464);
  EXPECT_EQ(stage.red, 255);
  EXPECT_EQ(stage.xySeparate, 0);

  const KeyboardSystemSettings keyboard =
      KeyboardSystemSettings::FromJson(Parse(R"({"Repeat": 65536, "PollingRate": 3})"));
  EXPECT_EQ(keyboard, (KeyboardSystemSettings{.pollingRate = 3}));

  const HeadsetSystemSettings headset = HeadsetSystemSettings::FromJson(
      Parse(R"({"MicInValue": 5000000000, "EqType": -3, "MagicType": "2"})"));
  EXPECT_EQ(headset, (HeadsetSystemSettings{.eqType = -3}));

  const LedEffectStep step =
      LedEffectStep::FromJson(Parse(R"({"Time": 3000000000, "Cyle": 4, "red": 258})"));
  EXPECT_EQ(step, (LedEffectStep{.red = 2, .time = 0, .cycle = 4}));
}

// Five fields come from SystemStages and the report rate from ReportStages' StageActive. Each
// object is read independently, so a null one only zeroes its own fields.
TEST(ProfileRecords, MouseSettingsReadTheTwoObjectsApart) {
  const Json::Value system = Parse(R"({"DoubleClickTime": 500, "MouseSpeed": 10,
      "PointerPrecision": 1, "ScorllPage": 1, "WheelScorlllinse": 3})");
  const Json::Value report = Parse(R"({"StageActive": 4})");
  EXPECT_EQ(MouseSystemSettings::FromJson(system, report),
            (MouseSystemSettings{500, 10, 1, 1, 3, 4}));
  EXPECT_EQ(MouseSystemSettings::FromJson(Json::Value(), report),
            (MouseSystemSettings{.reportRate = 4}));
  EXPECT_EQ(MouseSystemSettings::FromJson(system, Json::Value()),
            (MouseSystemSettings{500, 10, 1, 1, 3, 0}));
}

// A numeric CorrectName reads as empty text, while the other members are still read.
TEST(ProfileRecords, PresetNameMustBeText) {
  EXPECT_EQ(CorrectionPreset::FromJson(Parse(R"({"CorrectName": 5, "CorrectSelect": 1})")),
            (CorrectionPreset{.select = 1, .name = {}}));
}

}  // namespace
}  // namespace korvalen
