// The event-node capture's decisions, fed with decoded events: what reaches the sink in each
// mode, and that a keyboard is grabbed only for key capture and never let go (or taken) while
// one of its keys is down, so no key stays pressed for the rest of the system.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/input-event-codes.h>
#include <unistd.h>

#include <map>
#include <set>
#include <vector>

#include "platform/linux/EvdevCapture.h"
#include "platform/linux/EvdevCaptureCore.h"

namespace korvalen {
namespace {

constexpr int kKeyboard = 1;
constexpr int kMouse = 2;
constexpr int kSecondKeyboard = 3;

class FakeGrabber : public IEvdevGrabber {
 public:
  bool SetGrab(int device, bool grab) override {
    calls.push_back({device, grab});
    if (grab && refuse.count(device)) return false;
    grabbed[device] = grab;
    return true;
  }
  bool Grabbed(int device) const {
    const auto it = grabbed.find(device);
    return it != grabbed.end() && it->second;
  }
  bool AnyGrabbed() const {
    for (const auto& [device, on] : grabbed)
      if (on) return true;
    return false;
  }
  std::vector<std::pair<int, bool>> calls;
  std::map<int, bool> grabbed;
  std::set<int> refuse;
};

class EvdevCaptureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    core.AddDevice(kKeyboard, true);
    core.AddDevice(kMouse, false);
  }
  std::optional<CapturedInput> Key(int device, uint16_t code, int32_t value) {
    return core.Step({device, EV_KEY, code, value});
  }
  static KeyInputEvent AsKey(const std::optional<CapturedInput>& input) {
    EXPECT_TRUE(input.has_value());
    EXPECT_TRUE(input && std::holds_alternative<KeyInputEvent>(*input));
    return input && std::holds_alternative<KeyInputEvent>(*input) ? std::get<KeyInputEvent>(*input)
                                                                  : KeyInputEvent{};
  }
  static MouseInputEvent AsMouse(const std::optional<CapturedInput>& input) {
    EXPECT_TRUE(input && std::holds_alternative<MouseInputEvent>(*input));
    return input && std::holds_alternative<MouseInputEvent>(*input)
               ? std::get<MouseInputEvent>(*input)
               : MouseInputEvent{};
  }

  FakeGrabber grabber;
  EvdevCaptureCore core{grabber};
};

TEST_F(EvdevCaptureTest, RecordingReportsKeysAndButtonsWithoutGrabbing) {
  ASSERT_TRUE(core.SetMode(HookMode::RecordAppend));
  const KeyInputEvent down = AsKey(Key(kKeyboard, KEY_A, 1));
  EXPECT_EQ(down.message, kWmKeyDown);
  EXPECT_EQ(down.scanCode, 0x1Eu);
  EXPECT_EQ(down.vkCode, uint32_t{'A'});
  EXPECT_EQ(AsKey(Key(kKeyboard, KEY_A, 2)).message, kWmKeyDown);  // auto-repeat
  EXPECT_EQ(AsKey(Key(kKeyboard, KEY_A, 0)).message, kWmKeyUp);
  const KeyInputEvent caps = AsKey(Key(kKeyboard, KEY_CAPSLOCK, 1));
  EXPECT_EQ(caps.vkCode, kVkCapital);
  Key(kKeyboard, KEY_CAPSLOCK, 0);

  const struct {
    uint16_t code;
    uint32_t down, up, xButton;
  } buttons[] = {
      {BTN_LEFT, kWmLButtonDown, kWmLButtonUp, 0},
      {BTN_RIGHT, kWmRButtonDown, kWmRButtonUp, 0},
      {BTN_MIDDLE, kWmMButtonDown, kWmMButtonUp, 0},
      {BTN_SIDE, kWmXButtonDown, kWmXButtonUp, kXButton1},
      {BTN_EXTRA, kWmXButtonDown, kWmXButtonUp, kXButton2},
  };
  for (const auto& b : buttons) {
    SCOPED_TRACE(b.code);
    const MouseInputEvent press = AsMouse(Key(kMouse, b.code, 1));
    EXPECT_EQ(press.message, b.down);
    EXPECT_EQ(press.mouseData >> 16, b.xButton);
    EXPECT_EQ(press.x, kPointerPositionUnknown);
    EXPECT_EQ(press.y, kPointerPositionUnknown);
    EXPECT_EQ(AsMouse(Key(kMouse, b.code, 0)).message, b.up);
  }
  EXPECT_FALSE(core.Step({kMouse, EV_REL, REL_X, 5}).has_value());
  EXPECT_FALSE(core.Step({kMouse, EV_REL, REL_WHEEL, 1}).has_value());
  EXPECT_FALSE(core.Step({kKeyboard, EV_MSC, MSC_SCAN, 0x70004}).has_value());
  EXPECT_FALSE(Key(kMouse, BTN_TOUCH, 1).has_value());
  EXPECT_TRUE(grabber.calls.empty());
}

TEST_F(EvdevCaptureTest, KeyCaptureGrabsOnlyKeyboardsAndReportsOnlyKeys) {
  ASSERT_TRUE(core.SetMode(HookMode::KeyCapture));
  EXPECT_TRUE(grabber.Grabbed(kKeyboard));
  EXPECT_FALSE(grabber.Grabbed(kMouse));
  EXPECT_FALSE(Key(kMouse, BTN_LEFT, 1).has_value());
  Key(kMouse, BTN_LEFT, 0);
  const KeyInputEvent enter = AsKey(Key(kKeyboard, KEY_KPENTER, 1));
  EXPECT_EQ(enter.scanCode, 0x1Cu);
  EXPECT_TRUE(enter.extended);
  AsKey(Key(kKeyboard, KEY_KPENTER, 0));
  core.SetMode(HookMode::None);
  EXPECT_FALSE(grabber.AnyGrabbed());
  EXPECT_FALSE(Key(kKeyboard, KEY_A, 1).has_value());  // stopped: nothing reported
}

// Stop arrives while the captured key is still held: the grab lasts until its release, which
// then goes to the grabbing program only, as its press did.
TEST_F(EvdevCaptureTest, StopWithAKeyHeldReleasesTheGrabAfterTheKeyIsUp) {
  ASSERT_TRUE(core.SetMode(HookMode::KeyCapture));
  AsKey(Key(kKeyboard, KEY_RIGHTCTRL, 1));
  core.SetMode(HookMode::None);
  EXPECT_TRUE(grabber.Grabbed(kKeyboard));
  EXPECT_TRUE(core.AnyGrabbed());
  EXPECT_FALSE(Key(kKeyboard, KEY_RIGHTCTRL, 0).has_value());
  EXPECT_FALSE(grabber.Grabbed(kKeyboard));
  EXPECT_FALSE(core.AnyGrabbed());
}

// A switch from key capture to recording lets the grab go the same way.
TEST_F(EvdevCaptureTest, NewModeWithAKeyHeldKeepsTheGrabOnlyUntilTheKeyIsUp) {
  ASSERT_TRUE(core.SetMode(HookMode::KeyCapture));
  Key(kKeyboard, KEY_B, 1);
  ASSERT_TRUE(core.SetMode(HookMode::RecordAfter));
  EXPECT_TRUE(grabber.Grabbed(kKeyboard));
  EXPECT_EQ(AsKey(Key(kKeyboard, KEY_B, 0)).message, kWmKeyUp);
  EXPECT_FALSE(grabber.Grabbed(kKeyboard));
}

// A key held when capture starts must reach the system's release too: the grab waits for it.
TEST_F(EvdevCaptureTest, KeyCaptureWaitsWithTheGrabUntilHeldKeysAreUp) {
  core.AddDevice(kSecondKeyboard, true, {KEY_LEFTSHIFT, BTN_LEFT});
  ASSERT_TRUE(core.SetMode(HookMode::KeyCapture));
  EXPECT_TRUE(grabber.Grabbed(kKeyboard));
  EXPECT_FALSE(grabber.Grabbed(kSecondKeyboard));
  AsKey(Key(kSecondKeyboard, KEY_LEFTSHIFT, 0));
  EXPECT_FALSE(grabber.Grabbed(kSecondKeyboard));  // its button is still down
  Key(kSecondKeyboard, BTN_LEFT, 0);
  EXPECT_TRUE(grabber.Grabbed(kSecondKeyboard));
  core.SetMode(HookMode::None);
  EXPECT_FALSE(grabber.AnyGrabbed());
}

TEST_F(EvdevCaptureTest, ReleaseOfAKeyNeverSeenPressedIsIgnored) {
  ASSERT_TRUE(core.SetMode(HookMode::RecordAppend));
  EXPECT_FALSE(Key(kKeyboard, KEY_A, 0).has_value());
}

TEST_F(EvdevCaptureTest, RefusedGrabEndsTheCaptureAndReleasesTheOthers) {
  core.AddDevice(kSecondKeyboard, true);
  grabber.refuse.insert(kSecondKeyboard);
  EXPECT_FALSE(core.SetMode(HookMode::KeyCapture));
  EXPECT_EQ(core.Mode(), HookMode::None);
  EXPECT_FALSE(core.TakeLoss().empty());
  EXPECT_TRUE(core.TakeLoss().empty());
  EXPECT_FALSE(grabber.AnyGrabbed());
  EXPECT_FALSE(Key(kKeyboard, KEY_A, 1).has_value());
}

TEST_F(EvdevCaptureTest, LosingTheLastKeyboardEndsKeyCapture) {
  core.AddDevice(kSecondKeyboard, true);
  ASSERT_TRUE(core.SetMode(HookMode::KeyCapture));
  Key(kKeyboard, KEY_LEFTALT, 1);
  core.RemoveDevice(kKeyboard);
  EXPECT_EQ(core.Mode(), HookMode::KeyCapture);
  EXPECT_TRUE(core.TakeLoss().empty());
  // The removed keyboard's Alt no longer turns the other's keys into system keys.
  EXPECT_EQ(AsKey(Key(kSecondKeyboard, KEY_A, 1)).message, kWmKeyDown);
  Key(kSecondKeyboard, KEY_A, 0);
  core.RemoveDevice(kSecondKeyboard);
  EXPECT_EQ(core.Mode(), HookMode::None);
  EXPECT_FALSE(core.TakeLoss().empty());
  EXPECT_FALSE(core.HasKeyboard());
}

}  // namespace
}  // namespace korvalen

namespace korvalen {
namespace {

// Nodes that are not input devices (or none at all) are no keyboard: Start fails and says what
// enables it.
TEST(EvdevCapture, WithoutAReadableKeyboardNodeStartFailsWithTheReason) {
  char folder[] = "/tmp/korvalen-evdev-XXXXXX";
  ASSERT_NE(::mkdtemp(folder), nullptr);
  const std::string node = std::string(folder) + "/event0";
  ::close(::open(node.c_str(), O_CREAT | O_WRONLY, 0600));
  EXPECT_FALSE(AnyReadableKeyboardNode(folder));

  struct : IInputSink {
    void OnKeyInput(const KeyInputEvent&) override {}
    void OnMouseInput(const MouseInputEvent&) override {}
    void OnCaptureLost(const std::string&) override {}
  } sink;
  EvdevCapture capture([](std::function<void()> task) { task(); }, folder);
  EXPECT_FALSE(capture.Start(HookMode::RecordAppend, &sink));
  EXPECT_EQ(capture.ActiveMode(), HookMode::None);
  const CaptureStatus status = capture.Status();
  EXPECT_EQ(status.source, CaptureSource::Evdev);
  EXPECT_FALSE(status.systemWide);
  EXPECT_NE(status.limitation.find("\"input\" group"), std::string::npos);
  capture.Stop();

  ::unlink(node.c_str());
  ::rmdir(folder);
  EXPECT_FALSE(AnyReadableKeyboardNode(folder));
}

}  // namespace
}  // namespace korvalen
