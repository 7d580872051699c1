// The command line of the program: the run modes and their conflicts, and the version line.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Application.h"

namespace korvalen {
namespace {

struct ArgumentCase {
  std::vector<std::string> args;
  bool ok;
  bool headless;
  bool hidden;
  bool version;
  std::string errorFragment;  // part of the error when !ok
};

TEST(AppArguments, RunModesVersionAndTheirConflicts) {
  const std::vector<ArgumentCase> cases = {
      {{}, true, false, false, false, ""},
      {{"--headless"}, true, true, true, false, ""},
      {{"--headless", "--hidden"}, true, true, true, false, ""},
      {{"--simulate", "--headless", "--debug"}, true, true, true, false, ""},
      {{"--hidden"}, true, false, true, false, ""},
      {{"--version"}, true, false, false, true, ""},
      {{"--headless", "--version"}, true, true, true, true, ""},
      // A screenshot needs a painted window, which only a display gives.
      {{"--headless", "--screenshot=/tmp/x.png"}, false, false, false, false, "--headless"},
      {{"--screenshot", "/tmp/x.png", "--headless"}, false, false, false, false, "--screenshot"},
      {{"--headless=yes"}, false, false, false, false, "--headless=yes"},
      {{"--Version"}, false, false, false, false, "--Version"},
  };
  for (const ArgumentCase& c : cases) {
    std::string joined;
    for (const std::string& a : c.args) joined += a + " ";
    SCOPED_TRACE(joined);
    // Seeded with a non-empty value so the check further down proves that a successful parse
    // clears the error.
    std::string error = "stale";
    const auto options = ParseArguments(c.args, &error);
    // A mismatch stops this case at once, since options cannot be read when it is empty.
    ASSERT_EQ(options.has_value(), c.ok) << error;
    if (!c.ok) {
      // Only a fragment is matched: the error must name the offending argument, but its wording is
      // free.
      EXPECT_NE(error.find(c.errorFragment), std::string::npos) << error;
      continue;
    }
    EXPECT_TRUE(error.empty());
    EXPECT_EQ(options->headless, c.headless);
    EXPECT_EQ(options->hidden, c.hidden);
    EXPECT_EQ(options->version, c.version);
  }
}

// A kind with no colon gives page 0; an empty kind, an empty or non-numeric page and a page of 12
// are all rejected with an error containing "bad page".
TEST(AppArguments, ScreenshotPageNamesAKindAndAnOptionalFunctionPage) {
  struct Case {
    std::string arg;
    bool ok;
    std::string kind;
    int page;
  };
  for (const Case& c :
       {Case{"--screenshot-page=mouse:3", true, "mouse", 3},
        Case{"--screenshot-page=mousepad", true, "mousepad", 0},
        Case{"--screenshot-page=:3", false, "", 0}, Case{"--screenshot-page=mouse:", false, "", 0},
        Case{"--screenshot-page=mouse:x", false, "", 0},
        Case{"--screenshot-page=mouse:12", false, "", 0}}) {
    SCOPED_TRACE(c.arg);
    // Left empty here, unlike the test above, so only the failing cases look at the error text.
    std::string error;
    const auto options = ParseArguments({c.arg}, &error);
    ASSERT_EQ(options.has_value(), c.ok) << error;
    if (!c.ok) {
      EXPECT_NE(error.find("bad page"), std::string::npos) << error;
      continue;
    }
    EXPECT_EQ(options->screenshotKind, c.kind);
    EXPECT_EQ(options->screenshotPage, c.page);
  }
}

// The version line is the program name, a space and KORVALEN_VERSION, which must contain at least
// one dot.
TEST(AppArguments, UsageNamesTheNewOptionsAndVersionIsTheProjectVersion) {
  const std::string usage = UsageText();
  EXPECT_NE(usage.find("--headless"), std::string::npos);
  EXPECT_NE(usage.find("--version"), std::string::npos);
  EXPECT_EQ(VersionText(), std::string("korvalen ") + KORVALEN_VERSION);
  EXPECT_NE(std::string(KORVALEN_VERSION).find('.'), std::string::npos);
}

}  // namespace
}  // namespace korvalen
