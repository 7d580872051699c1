// The X11 capture against a real X server: Xvfb on a display of its own, xdotool typing and
// clicking through XTEST. Recording sees keys and button presses without grabbing; key capture
// holds the keyboard grab exactly until Stop or the next Start; nothing posted before a Stop
// reaches a sink.

#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/linux/XInput2Capture.h"

// Xlib last, its macros undone: they would rename HookMode::None, Status() and the test
// library's Bool().
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#undef None
#undef Status
#undef Bool

#include "test_xvfb_server.h"

namespace korvalen {
namespace {

using korvalen_qt_test::FindProgram;

// Tasks the capture posts for the UI thread; the test runs them when it pumps.
class Poster {
 public:
  UiPoster Get() {
    return [this](std::function<void()> task) {
      std::lock_guard lock(mutex_);
      tasks_.push_back(std::move(task));
    };
  }
  size_t Pending() {
    std::lock_guard lock(mutex_);
    return tasks_.size();
  }
  void Pump() {
    std::deque<std::function<void()>> run;
    {
      std::lock_guard lock(mutex_);
      run.swap(tasks_);
    }
    for (auto& task : run) task();
  }

 private:
  std::mutex mutex_;
  std::deque<std::function<void()>> tasks_;
};

class Sink : public IInputSink {
 public:
  void OnKeyInput(const KeyInputEvent& event) override { keys.push_back(event); }
  void OnMouseInput(const MouseInputEvent& event) override { mice.push_back(event); }
  void OnCaptureLost(const std::string& reason) override { losses.push_back(reason); }
  std::vector<KeyInputEvent> keys;
  std::vector<MouseInputEvent> mice;
  std::vector<std::string> losses;
};

bool HasThreadNamed(const std::string& name) {
  DIR* tasks = ::opendir("/proc/self/task");
  if (!tasks) return false;
  bool found = false;
  while (const dirent* entry = ::readdir(tasks)) {
    std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
    std::string line;
    if (std::getline(comm, line) && line == name) found = true;
  }
  ::closedir(tasks);
  return found;
}

class XInput2CaptureTest : public ::testing::Test {
 protected:
  // Starts Xvfb on a free display; the display name, or empty when it did not come up.
  static std::string StartServer(const std::string& xvfb, pid_t* pid) {
    return korvalen_qt_test::StartXvfb(xvfb, kServerLog, "640x480x24", pid);
  }

  static void StopServer(pid_t* pid) { korvalen_qt_test::StopXvfb(pid); }

  static void SetUpTestSuite() {
    xvfb_ = FindProgram("Xvfb");
    xdotool_ = FindProgram("xdotool");
    if (xvfb_.empty() || xdotool_.empty()) return;
    ::unlink(kServerLog);
    display_ = StartServer(xvfb_, &server_);
  }

  static void TearDownTestSuite() { StopServer(&server_); }

  void SetUp() override {
    if (xdotool_.empty()) GTEST_SKIP() << "xdotool is not installed";
    if (xvfb_.empty()) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_FALSE(display_.empty()) << "Xvfb did not start; see " << kServerLog;
  }

  // Runs xdotool with `args` on the test display; true when it succeeded.
  static bool Xdotool(const std::vector<std::string>& args) {
    return korvalen_qt_test::RunXdotool(xdotool_, display_, args);
  }

  // Pumps the posted tasks until `done`; the guard only ends a test that would hang.
  bool PumpUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 2000 && !done(); ++i) {
      poster.Pump();
      if (!done()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
  }

  // Whether another client can take the keyboard now.
  static int GrabFromAnotherClient() {
    Display* other = XOpenDisplay(display_.c_str());
    if (!other) return -1;
    const int rc = XGrabKeyboard(other, DefaultRootWindow(other), False, GrabModeAsync,
                                 GrabModeAsync, CurrentTime);
    if (rc == GrabSuccess) XUngrabKeyboard(other, CurrentTime);
    XCloseDisplay(other);
    return rc;
  }

  static constexpr const char* kServerLog = "/tmp/korvalen-xinput2-test-xvfb.log";
  static inline std::string xvfb_;
  static bool CapsLocked() {
    Display* other = XOpenDisplay(display_.c_str());
    if (!other) return false;
    XkbStateRec state{};
    XkbGetState(other, XkbUseCoreKbd, &state);
    XCloseDisplay(other);
    return (state.locked_mods & LockMask) != 0;
  }

  static inline std::string display_;
  static inline std::string xdotool_;
  static inline pid_t server_ = -1;
  Poster poster;
};

TEST_F(XInput2CaptureTest, RecordingReportsKeysAndButtonClicksWithThePointerPosition) {
  XInput2Capture capture(poster.Get(), display_);
  Sink sink;
  ASSERT_TRUE(capture.Start(HookMode::RecordAppend, &sink)) << capture.Status().limitation;
  EXPECT_EQ(capture.ActiveMode(), HookMode::RecordAppend);
  EXPECT_TRUE(capture.Status().systemWide);
  EXPECT_EQ(GrabFromAnotherClient(), GrabSuccess);  // recording never grabs

  ASSERT_TRUE(Xdotool({"key", "a"}));
  ASSERT_TRUE(PumpUntil([&] { return sink.keys.size() >= 2; }));
  ASSERT_EQ(sink.keys.size(), 2u);
  EXPECT_TRUE(HasThreadNamed("kv-input"));  // the reader has run by now
  EXPECT_EQ(sink.keys[0].message, kWmKeyDown);
  EXPECT_EQ(sink.keys[0].scanCode, 0x1Eu);
  EXPECT_FALSE(sink.keys[0].extended);
  EXPECT_EQ(sink.keys[0].vkCode, uint32_t{'A'});
  EXPECT_EQ(sink.keys[1].message, kWmKeyUp);
  EXPECT_EQ(sink.keys[1].scanCode, 0x1Eu);

  ASSERT_TRUE(Xdotool({"mousemove", "100", "120", "click", "1"}));
  ASSERT_TRUE(PumpUntil([&] { return sink.mice.size() >= 2; }));
  ASSERT_EQ(sink.mice.size(), 2u);  // the move itself is not reported
  EXPECT_EQ(sink.mice[0].message, kWmLButtonDown);
  EXPECT_EQ(sink.mice[1].message, kWmLButtonUp);
  EXPECT_EQ(sink.mice[0].x, 100);
  EXPECT_EQ(sink.mice[0].y, 120);

  ASSERT_TRUE(Xdotool({"click", "8"}));
  ASSERT_TRUE(PumpUntil([&] { return sink.mice.size() >= 4; }));
  EXPECT_EQ(sink.mice[2].message, kWmXButtonDown);
  EXPECT_EQ(sink.mice[2].mouseData >> 16, kXButton1);
  EXPECT_TRUE(sink.losses.empty());
}

TEST_F(XInput2CaptureTest, NothingReachesASinkAfterStop) {
  XInput2Capture capture(poster.Get(), display_);
  Sink first;
  ASSERT_TRUE(capture.Start(HookMode::RecordAppend, &first));
  // Read and posted, but not yet run when Stop comes.
  ASSERT_TRUE(Xdotool({"key", "b"}));
  for (int i = 0; i < 2000 && poster.Pending() < 2; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  capture.Stop();
  EXPECT_EQ(capture.ActiveMode(), HookMode::None);
  // Typed while stopped.
  ASSERT_TRUE(Xdotool({"key", "b"}));

  Sink second;
  ASSERT_TRUE(capture.Start(HookMode::RecordBefore, &second));
  ASSERT_TRUE(Xdotool({"key", "c"}));
  ASSERT_TRUE(PumpUntil([&] { return second.keys.size() >= 2; }));
  poster.Pump();
  EXPECT_TRUE(first.keys.empty());
  ASSERT_EQ(second.keys.size(), 2u);
  EXPECT_EQ(second.keys[0].scanCode, 0x2Eu);  // C, and no B
}

TEST_F(XInput2CaptureTest, KeyCaptureHoldsTheKeyboardUntilStopOrTheNextStart) {
  Sink sink;
  {
    XInput2Capture capture(poster.Get(), display_);
    ASSERT_TRUE(capture.Start(HookMode::KeyCapture, &sink));
    EXPECT_EQ(GrabFromAnotherClient(), AlreadyGrabbed);
    ASSERT_TRUE(Xdotool({"key", "Return"}));
    ASSERT_TRUE(PumpUntil([&] { return sink.keys.size() >= 2; }));
    EXPECT_EQ(sink.keys[0].scanCode, 0x1Cu);
    ASSERT_TRUE(Xdotool({"click", "1"}));  // not a key: key capture reports no buttons

    // Caps Lock is reported and still locks, under the grab.
    const bool capsBefore = CapsLocked();
    ASSERT_TRUE(Xdotool({"key", "Caps_Lock"}));
    ASSERT_TRUE(PumpUntil([&] { return sink.keys.size() >= 4; }));
    EXPECT_EQ(sink.keys[2].scanCode, 0x3Au);
    EXPECT_EQ(sink.keys[2].vkCode, kVkCapital);
    EXPECT_NE(CapsLocked(), capsBefore);
    ASSERT_TRUE(Xdotool({"key", "Caps_Lock"}));
    ASSERT_TRUE(PumpUntil([&] { return sink.keys.size() >= 6; }));
    EXPECT_EQ(CapsLocked(), capsBefore);
    capture.Stop();
    EXPECT_EQ(GrabFromAnotherClient(), GrabSuccess);

    ASSERT_TRUE(capture.Start(HookMode::KeyCapture, &sink));
    EXPECT_EQ(GrabFromAnotherClient(), AlreadyGrabbed);
    ASSERT_TRUE(capture.Start(HookMode::RecordAfter, &sink));
    EXPECT_EQ(GrabFromAnotherClient(), GrabSuccess);

    ASSERT_TRUE(capture.Start(HookMode::KeyCapture, &sink));
    EXPECT_EQ(GrabFromAnotherClient(), AlreadyGrabbed);
  }
  // Destroyed while capturing.
  EXPECT_EQ(GrabFromAnotherClient(), GrabSuccess);
  poster.Pump();  // the capture is gone; its posted tasks must find nothing to call
  EXPECT_TRUE(sink.mice.empty());
  EXPECT_TRUE(sink.losses.empty());
}

TEST_F(XInput2CaptureTest, AnotherClientsGrabMakesKeyCaptureFailCleanly) {
  Display* other = XOpenDisplay(display_.c_str());
  ASSERT_NE(other, nullptr);
  ASSERT_EQ(XGrabKeyboard(other, DefaultRootWindow(other), False, GrabModeAsync, GrabModeAsync,
                          CurrentTime),
            GrabSuccess);
  XSync(other, False);
  XInput2Capture capture(poster.Get(), display_);
  Sink sink;
  EXPECT_FALSE(capture.Start(HookMode::KeyCapture, &sink));
  EXPECT_EQ(capture.ActiveMode(), HookMode::None);
  XUngrabKeyboard(other, CurrentTime);
  XCloseDisplay(other);
  EXPECT_TRUE(capture.Start(HookMode::KeyCapture, &sink));
  capture.Stop();
}

// Key capture grabs on the program's window, which keeps the focus; the capture ends when the
// focus moves to another window or the window is unmapped, and a window out of sight leaves the
// grab to the root window.
TEST_F(XInput2CaptureTest, KeyCaptureOnTheProgramsWindowEndsWhenItLosesTheFocus) {
  Display* ours = XOpenDisplay(display_.c_str());
  ASSERT_NE(ours, nullptr);
  const Window root = DefaultRootWindow(ours);
  const Window program = XCreateSimpleWindow(ours, root, 0, 0, 100, 100, 0, 0, 0);
  const Window other = XCreateSimpleWindow(ours, root, 200, 0, 100, 100, 0, 0, 0);
  XMapWindow(ours, program);
  XMapWindow(ours, other);
  XSync(ours, False);
  const auto focusOn = [&](Window window) {
    XSetInputFocus(ours, window, RevertToParent, CurrentTime);
    XSync(ours, False);
  };
  const auto focused = [&] {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(ours, &focus, &revert);
    return focus;
  };

  XInput2Capture capture(poster.Get(), display_, [&] { return program; });
  Sink sink;
  const struct {
    const char* name;
    std::function<void()> leave;
  } ways[] = {
      {"focus moved to another window", [&] { focusOn(other); }},
      {"window unmapped",
       [&] {
         XUnmapWindow(ours, program);
         XSync(ours, False);
       }},
  };
  size_t losses = 0;
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    XMapWindow(ours, program);
    focusOn(program);
    ASSERT_TRUE(capture.Start(HookMode::KeyCapture, &sink));
    EXPECT_EQ(GrabFromAnotherClient(), AlreadyGrabbed);
    EXPECT_EQ(focused(), program);
    const size_t keys = sink.keys.size();
    ASSERT_TRUE(Xdotool({"key", "z"}));
    ASSERT_TRUE(PumpUntil([&] { return sink.keys.size() >= keys + 2; }));
    EXPECT_EQ(sink.keys[keys].scanCode, 0x2Cu);

    way.leave();
    ASSERT_TRUE(PumpUntil([&] { return sink.losses.size() > losses; }));
    losses = sink.losses.size();
    EXPECT_EQ(capture.ActiveMode(), HookMode::None);
    EXPECT_EQ(GrabFromAnotherClient(), GrabSuccess);
  }

  // The window is unmapped now: the grab falls back to the root window.
  ASSERT_TRUE(capture.Start(HookMode::KeyCapture, &sink));
  EXPECT_EQ(GrabFromAnotherClient(), AlreadyGrabbed);
  capture.Stop();
  EXPECT_EQ(GrabFromAnotherClient(), GrabSuccess);
  XDestroyWindow(ours, program);
  XDestroyWindow(ours, other);
  XCloseDisplay(ours);
}

// The X server goes away in the middle of a key capture: the program lives on, the sink hears of
// the loss once, and the capture is idle.
TEST_F(XInput2CaptureTest, EndOfTheConnectionIsReportedAsALoss) {
  pid_t server = -1;
  const std::string display = StartServer(xvfb_, &server);
  ASSERT_FALSE(display.empty());
  XInput2Capture capture(poster.Get(), display);
  Sink sink;
  ASSERT_TRUE(capture.Start(HookMode::KeyCapture, &sink));
  StopServer(&server);
  ASSERT_TRUE(PumpUntil([&] { return !sink.losses.empty(); }));
  poster.Pump();
  EXPECT_EQ(sink.losses.size(), 1u);
  EXPECT_EQ(capture.ActiveMode(), HookMode::None);
  EXPECT_FALSE(capture.Status().systemWide);
  EXPECT_FALSE(capture.Start(HookMode::RecordAppend, &sink));
  capture.Stop();
}

TEST(XInput2CaptureNoServer, StartFailsWithAReason) {
  XInput2Capture capture([](std::function<void()>) {}, ":999");
  struct : IInputSink {
    void OnKeyInput(const KeyInputEvent&) override {}
    void OnMouseInput(const MouseInputEvent&) override {}
    void OnCaptureLost(const std::string&) override {}
  } sink;
  EXPECT_FALSE(capture.Start(HookMode::RecordAppend, &sink));
  EXPECT_EQ(capture.ActiveMode(), HookMode::None);
  EXPECT_FALSE(capture.Status().systemWide);
  EXPECT_FALSE(capture.Status().limitation.empty());
  EXPECT_FALSE(XInput2Capture::Available(":999"));
}

}  // namespace
}  // namespace korvalen
