// Whether the windowed program finds a display, from the environment alone.

#include <gtest/gtest.h>

#include <vector>

#include "app/DisplayCheck.h"
#include "support/ScopedEnv.h"

namespace korvalen {
namespace {

struct DisplayCase {
  const char* what;
  DisplayEnvironment env;
  DisplayVerdict verdict;
};

TEST(DisplayCheck, VerdictFromTheEnvironment) {
  using V = DisplayVerdict;
  const std::vector<DisplayCase> cases = {
      {"nothing set", {"", "", ""}, V::Missing},
      {"X display", {"", ":0", ""}, V::Available},
      {"Wayland display", {"wayland-0", "", ""}, V::Available},
      {"both", {"wayland-0", ":1", ""}, V::Available},
      {"offscreen needs no display", {"", "", "offscreen"}, V::Available},
      {"offscreen with options", {"", "", "offscreen:fontengine=freetype"}, V::Available},
      {"minimal", {"", "", "minimal"}, V::Available},
      {"vnc", {"", "", "vnc:size=800x600"}, V::Available},
      {"names compared without case", {"", "", " OffScreen "}, V::Available},
      {"xcb without DISPLAY", {"wayland-0", "", "xcb"}, V::Missing},
      {"xcb with DISPLAY", {"", ":0", "xcb"}, V::Available},
      {"wayland without WAYLAND_DISPLAY", {"", ":0", "wayland"}, V::Missing},
      {"wayland-egl with WAYLAND_DISPLAY", {"wayland-1", "", "wayland-egl"}, V::Available},
      {"list falls back to xcb", {"", ":0", "wayland;xcb"}, V::Available},
      {"list with nothing reachable", {"", "", "wayland;xcb"}, V::Missing},
      {"list falls back to offscreen", {"", "", "xcb;offscreen"}, V::Available},
      {"a plug-in only Qt knows", {"", "", "someplugin"}, V::Available},
      {"empty entries are no plug-in", {"", "", ";;"}, V::Missing},
      {"empty entries with a display", {"", ":0", " ; "}, V::Available},
  };
  for (const DisplayCase& c : cases) EXPECT_EQ(CheckDisplay(c.env), c.verdict) << c.what;
}

TEST(DisplayCheck, ReadsTheThreeVariablesOfTheProcess) {
  testing::ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
  testing::ScopedEnv x11("DISPLAY", ":7");
  testing::ScopedEnv qpa("QT_QPA_PLATFORM", "xcb");
  const DisplayEnvironment env = DisplayEnvironmentOfProcess();
  EXPECT_EQ(env.waylandDisplay, "");
  EXPECT_EQ(env.display, ":7");
  EXPECT_EQ(env.qpaPlatform, "xcb");
}

TEST(DisplayCheck, MessageIsOneLineNamingTheWayOut) {
  const std::string message = NoDisplayMessage();
  EXPECT_EQ(message.find('\n'), std::string::npos);
  EXPECT_NE(message.find("--headless"), std::string::npos);
  EXPECT_NE(message.find("DISPLAY"), std::string::npos);
}

}  // namespace
}  // namespace korvalen
