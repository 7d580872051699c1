// korvalenctl headset: the words become the bus keys the program takes.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "ctl/CtlCommandLine.h"

namespace korvalen::ctl {
namespace {

// Each row pairs the words after the program name with the action and the exact map of bus keys
// the parser must fill. "mic" takes its options as separate words and in the --name=value form.
// "eq preset 7" and "eq custom" both write the single key "eq". "eq set" joins ten band values,
// negatives included, with commas.
TEST(CtlHeadsetTest, WordsBecomeBusKeys) {
  struct Case {
    std::vector<std::string> args;
    CtlAction action;
    std::map<std::string, std::string> changes;
  };
  const std::vector<Case> cases = {
      {{"headset"}, CtlAction::HeadsetGet, {}},
      {{"headset", "show"}, CtlAction::HeadsetGet, {}},
      {{"headset", "mic", "--level", "40", "--mute", "off"},
       CtlAction::HeadsetSet,
       {{"mic-level", "40"}, {"mic-mute", "off"}}},
      {{"headset", "mic", "--mute=on"}, CtlAction::HeadsetSet, {{"mic-mute", "on"}}},
      {{"headset", "sidetone", "25"}, CtlAction::HeadsetSet, {{"sidetone", "25"}}},
      {{"headset", "eq", "preset", "7"}, CtlAction::HeadsetSet, {{"eq", "7"}}},
      {{"headset", "eq", "custom"}, CtlAction::HeadsetSet, {{"eq", "custom"}}},
      {{"headset", "eq", "curve", "My curve"}, CtlAction::HeadsetSet, {{"eq-curve", "My curve"}}},
      {{"headset", "eq", "set", "1", "2", "3", "4", "5", "6", "7", "8", "9", "-10"},
       CtlAction::HeadsetSet,
       {{"eq-bands", "1,2,3,4,5,6,7,8,9,-10"}}},
      {{"headset", "eq", "save", "X"}, CtlAction::HeadsetSet, {{"eq-save", "X"}}},
      {{"headset", "eq", "delete", "X"}, CtlAction::HeadsetSet, {{"eq-delete", "X"}}},
      {{"headset", "voice", "off"}, CtlAction::HeadsetSet, {{"voice", "off"}}},
  };
  for (const Case& c : cases) {
    const CtlParseResult r = ParseCommandLine(c.args);
    // ASSERT stops at the first failing row, labelled by its last word, before the request fields
    // are read.
    ASSERT_TRUE(r.ok) << c.args.back() << ": " << r.error;
    EXPECT_EQ(r.request.action, c.action);
    EXPECT_EQ(r.request.device, "headset");
    // The maps are compared whole, so a key the parser adds beyond the expected ones also fails
    // the row.
    EXPECT_EQ(r.request.headset, c.changes);
  }
}

// Missing values, an unknown option, fewer than ten bands and an unknown subcommand must all fail
// as usage errors rather than bad values. The usage text must name the headset command.
TEST(CtlHeadsetTest, MalformedCommandsAreUsageErrors) {
  const std::vector<std::vector<std::string>> cases = {
      {"headset", "mic"},   {"headset", "mic", "--level"},      {"headset", "mic", "--volume", "3"},
      {"headset", "eq"},    {"headset", "eq", "set", "1", "2"}, {"headset", "eq", "preset"},
      {"headset", "voice"}, {"headset", "bass", "3"},
  };
  for (const auto& args : cases) {
    const CtlParseResult r = ParseCommandLine(args);
    EXPECT_FALSE(r.ok) << args.back();
    EXPECT_FALSE(r.badValue);
    EXPECT_NE(r.usage.find("headset"), std::string::npos) << r.usage;
  }
}

}  // namespace
}  // namespace korvalen::ctl
