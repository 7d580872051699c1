// The choice of input capture from the session: X11 takes XInput2, any session with a readable
// keyboard node takes the event nodes, and what is left records only the program's own window
// and says why in one line.

#include <gtest/gtest.h>

#include "platform/linux/InputCaptureChooser.h"
#include "support/ScopedEnv.h"

namespace korvalen {
namespace {

using testing::ScopedEnv;

TEST(InputCaptureChooser, SessionAndProbesPickTheBackend) {
  const struct {
    const char* name;
    const char* sessionType;
    const char* display;
    const char* wayland;
    bool xInput2;
    bool readableKeyboard;
    CaptureSource source;
    bool systemWide;
  } cases[] = {
      {"X11 login", "x11", ":0", nullptr, true, false, CaptureSource::XInput2, true},
      {"X11 login, nodes readable too", "x11", ":0", nullptr, true, true, CaptureSource::XInput2,
       true},
      {"X11 without XInput 2.2", "x11", ":0", nullptr, false, true, CaptureSource::Evdev, true},
      {"X11 without XInput 2.2 or nodes", "x11", ":0", nullptr, false, false,
       CaptureSource::OwnWindow, false},
      {"Wayland with XWayland, nodes readable", "wayland", ":0", "wayland-0", true, true,
       CaptureSource::Evdev, true},
      {"Wayland with XWayland only", "wayland", ":0", "wayland-0", true, false,
       CaptureSource::OwnWindow, false},
      {"no session type, X display", nullptr, ":1", nullptr, true, false, CaptureSource::XInput2,
       true},
      {"no session type, Wayland display", "tty", ":1", "wayland-1", true, false,
       CaptureSource::OwnWindow, false},
      {"console with readable nodes", "tty", nullptr, nullptr, false, true, CaptureSource::Evdev,
       true},
      {"console without", nullptr, nullptr, nullptr, true, false, CaptureSource::None, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedEnv type("XDG_SESSION_TYPE", c.sessionType);
    ScopedEnv display("DISPLAY", c.display);
    ScopedEnv wayland("WAYLAND_DISPLAY", c.wayland);
    bool xProbed = false;
    InputCaptureChooser chooser({[&] {
                                   xProbed = true;
                                   return c.xInput2;
                                 },
                                 [&] { return c.readableKeyboard; }});
    const CaptureStatus status = chooser.Choose();
    EXPECT_EQ(status.source, c.source);
    EXPECT_EQ(status.systemWide, c.systemWide);
    // One line, there exactly when input is not captured system-wide.
    EXPECT_EQ(status.limitation.empty(), c.systemWide);
    EXPECT_EQ(status.limitation.find('\n'), std::string::npos);
    // A Wayland session never asks the X server: XWayland sees only X programs' input.
    if (c.wayland && c.sessionType && std::string(c.sessionType) == "wayland") {
      EXPECT_FALSE(xProbed);
    }
  }
}

TEST(InputCaptureChooser, LimitationNamesWhatEnablesSystemWideRecording) {
  ScopedEnv type("XDG_SESSION_TYPE", "wayland");
  ScopedEnv wayland("WAYLAND_DISPLAY", "wayland-0");
  InputCaptureChooser chooser({[] { return false; }, [] { return false; }});
  const CaptureStatus status = chooser.Choose();
  EXPECT_NE(status.limitation.find("\"input\" group"), std::string::npos);
  EXPECT_NE(status.limitation.find("X11"), std::string::npos);

  const auto capture = InputCaptureChooser::Create(status, nullptr);
  ASSERT_NE(capture, nullptr);
  EXPECT_EQ(capture->Status().source, CaptureSource::OwnWindow);
  EXPECT_EQ(capture->Status().limitation, status.limitation);
  EXPECT_EQ(InputCaptureChooser::Create({CaptureSource::None, false, "x"}, nullptr), nullptr);
}

}  // namespace
}  // namespace korvalen
