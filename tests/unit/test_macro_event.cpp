// The event record of macro files: field checks, delay clamping and the written form.

#include <gtest/gtest.h>
#include <json/json.h>

#include <optional>
#include <string>

#include "macro/MacroEvent.h"

namespace korvalen {
namespace {

// Tests MacroEventToJson and MacroEventFromJson, which convert between a MacroEvent and its JSON
// record with Type, Button, Action and Delay fields, and the delay helpers ParseMacroDelayText and
// ClampMacroDelay. ParseJson reads a literal into a Json::Value with the jsoncpp reader and flags
// text that does not parse, so every case gives MacroEventFromJson a parsed value. The result is a
// MacroEventParse holding an error kind, the name of the field at fault and, on success, the
// event. One test writes events and reads them back, and a table test checks each rule field by
// field.
Json::Value ParseJson(const std::string& text) {
  Json::Value value;
  Json::Reader reader;
  EXPECT_TRUE(reader.parse(text, value)) << text;
  return value;
}

TEST(MacroEventJson, WrittenRecordsReadBackUnchanged) {
  // Covers the named types and a raw type of 127, the delays 0 and 65535, and both actions.
  for (const MacroEvent& event :
       {MacroEvent{kMacroKey, 0x04, true, 0}, MacroEvent{kMacroModifier, 0x80, false, 65535},
        MacroEvent{kMacroMouseButton, 0x10, true, 7}, MacroEvent{kMacroMoveVertical, 255, false, 1},
        MacroEvent{127, 0, true, 300}}) {
    const Json::Value record = MacroEventToJson(event);
    // The delay is written as a string, a form the reader also accepts.
    EXPECT_TRUE(record["Delay"].isString());
    EXPECT_EQ(record["Action"].asString(), event.down ? "down" : "up");
    MacroEventParse parse = MacroEventFromJson(record);
    ASSERT_TRUE(parse.ok()) << parse.field;
    EXPECT_EQ(parse.event, event);
  }
}

TEST(MacroEventJson, RecordsAreCheckedFieldByField) {
  struct Case {
    const char* record;
    MacroEventError error;
    const char* field;
    MacroEvent event;
  };
  // Numeric delays clamp as text ones do, and 1e30 gives 65535. A whole double such as 10.0 counts
  // as an integer, while 10.5 and 2.5 are wrong types. A null field counts as missing. Type
  // accepts 0 to 127 and Button 0 to 255, so 128, -1 and 256 are out of range.
  const Case cases[] = {
      {R"({"Type": 10, "Button": 4, "Action": "down", "Delay": "20"})",
       MacroEventError::None,
       "",
       {10, 4, true, 20}},
      // Any action but exactly "down" is a release; absent action and delay read as up and 0.
      {R"({"Type": 10, "Button": 4, "Action": "Down"})",
       MacroEventError::None,
       "",
       {10, 4, false, 0}},
      {R"({"Type": 1, "Button": 2, "Delay": ""})", MacroEventError::None, "", {1, 2, false, 0}},
      {R"({"Type": 1, "Button": 2, "Delay": "007"})", MacroEventError::None, "", {1, 2, false, 7}},
      // Delays are clamped, not wrapped.
      {R"({"Type": 1, "Button": 2, "Delay": "65536"})",
       MacroEventError::None,
       "",
       {1, 2, false, 65535}},
      {R"({"Type": 1, "Button": 2, "Delay": "99999999999999999999999"})",
       MacroEventError::None,
       "",
       {1, 2, false, 65535}},
      {R"({"Type": 1, "Button": 2, "Delay": "-5"})", MacroEventError::None, "", {1, 2, false, 0}},
      {R"({"Type": 1, "Button": 2, "Delay": 70000})",
       MacroEventError::None,
       "",
       {1, 2, false, 65535}},
      {R"({"Type": 1, "Button": 2, "Delay": 1e30})",
       MacroEventError::None,
       "",
       {1, 2, false, 65535}},
      {R"({"Type": 10.0, "Button": 4})", MacroEventError::None, "", {10, 4, false, 0}},
      // Wrong JSON types are refused, never thrown.
      {R"({"Type": "10", "Button": 4})", MacroEventError::WrongType, "Type", {}},
      {R"({"Type": 10, "Button": [4]})", MacroEventError::WrongType, "Button", {}},
      {R"({"Type": 10, "Button": true})", MacroEventError::WrongType, "Button", {}},
      {R"({"Type": 10.5, "Button": 4})", MacroEventError::WrongType, "Type", {}},
      {R"({"Type": 10, "Button": 4, "Action": 1})", MacroEventError::WrongType, "Action", {}},
      {R"({"Type": 10, "Button": 4, "Delay": "12ms"})", MacroEventError::WrongType, "Delay", {}},
      {R"({"Type": 10, "Button": 4, "Delay": "-"})", MacroEventError::WrongType, "Delay", {}},
      {R"({"Type": 10, "Button": 4, "Delay": {}})", MacroEventError::WrongType, "Delay", {}},
      {R"({"Type": 10, "Button": 4, "Delay": 2.5})", MacroEventError::WrongType, "Delay", {}},
      {R"({"Button": 4})", MacroEventError::MissingField, "Type", {}},
      {R"({"Type": 10, "Button": null})", MacroEventError::MissingField, "Button", {}},
      {R"({"Type": 128, "Button": 4})", MacroEventError::OutOfRange, "Type", {}},
      {R"({"Type": -1, "Button": 4})", MacroEventError::OutOfRange, "Type", {}},
      {R"({"Type": 10, "Button": 256})", MacroEventError::OutOfRange, "Button", {}},
      {R"({"Type": 10, "Button": 18446744073709551615})",
       MacroEventError::OutOfRange,
       "Button",
       {}},
      {R"([10, 4])", MacroEventError::NotAnObject, "", {}},
      {R"("down")", MacroEventError::NotAnObject, "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    MacroEventParse parse = MacroEventFromJson(ParseJson(c.record));
    EXPECT_EQ(parse.error, c.error);
    EXPECT_EQ(parse.field, c.field);
    // Failure rows leave their expected event empty, so only success rows compare the event.
    if (c.error == MacroEventError::None) {
      EXPECT_EQ(parse.event, c.event);
    }
  }
}

TEST(MacroEventJson, DelayTextsParseAsDecimalIntegers) {
  // Delay texts may have spaces around them, a leading + or -, and leading zeros, and they clamp
  // into 0 to 65535, so "-1" gives 0. Inner spaces, hex, decimals, a lone sign and letters give
  // nullopt.
  const std::pair<const char*, std::optional<uint16_t>> cases[] = {
      {"", 0},
      {"0", 0},
      {"007", 7},
      {" 42 ", 42},
      {"+3", 3},
      {"65535", 65535},
      {"65536", 65535},
      {"999999", 65535},
      {"-1", 0},
      {"1 2", std::nullopt},
      {"0x10", std::nullopt},
      {"1.5", std::nullopt},
      {"+", std::nullopt},
      {"abc", std::nullopt},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(ParseMacroDelayText(text), expected) << '"' << text << '"';
  }
  // ClampMacroDelay takes a signed int and pins it to the range 0 to 65535.
  EXPECT_EQ(ClampMacroDelay(-100), 0);
  EXPECT_EQ(ClampMacroDelay(65536), 65535);
  EXPECT_EQ(ClampMacroDelay(123), 123);
}

}  // namespace
}  // namespace korvalen
