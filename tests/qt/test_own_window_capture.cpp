// The capture of the program's own windows: key events with the native keycode become set-1
// keys, button events become button messages at the screen position, each once; key capture
// keeps keys (but the lock keys) from the program's controls; Stop ends all of it.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>
#include <vector>

#include "platform/linux/OwnWindowCapture.h"

namespace korvalen {
namespace {

// Counts every key press and release that reaches the program's own widget, so a test can tell
// whether the capture passed a key on to the program or kept it.
class KeyCountingWidget : public QWidget {
 public:
  int keys = 0;

 protected:
  void keyPressEvent(QKeyEvent*) override { ++keys; }
  void keyReleaseEvent(QKeyEvent*) override { ++keys; }
};

// Keeps every key and button event the capture delivers, in arrival order, so a test can check
// both their number and their order; losing the capture is ignored.
class Sink : public IInputSink {
 public:
  void OnKeyInput(const KeyInputEvent& event) override { keys.push_back(event); }
  void OnMouseInput(const MouseInputEvent& event) override { mice.push_back(event); }
  void OnCaptureLost(const std::string&) override {}
  std::vector<KeyInputEvent> keys;
  std::vector<MouseInputEvent> mice;
};

class OwnWindowCaptureTest : public ::testing::Test {
 protected:
  // The widget must be shown before it has a native window handle; the events below are sent to
  // that QWindow, and the assert stops the test if there is none.
  void SetUp() override {
    widget.setFocusPolicy(Qt::StrongFocus);
    widget.resize(200, 100);
    widget.show();
    widget.setFocus();
    window = widget.windowHandle();
    ASSERT_NE(window, nullptr);
  }
  // X keycode = kernel code + 8, as Qt reports it under xcb and Wayland.
  void Key(QEvent::Type type, int qtKey, quint32 xKeycode, bool repeat = false) {
    // The X keycode goes in as the native scan code. For example, 104 - 8 = 96 is the kernel's
    // keypad Enter, which the first test expects as set-1 0x1C with the extended flag.
    QKeyEvent event(type, qtKey, Qt::NoModifier, xKeycode, 0, 0, QString(), repeat);
    QCoreApplication::sendEvent(window, &event);
  }
  void Button(QEvent::Type type, Qt::MouseButton button, QPoint global) {
    // A release carries no buttons still held, so the buttons argument is empty for it. The local
    // position is fixed at (5, 5), because only the global position is checked against the sink's
    // x and y.
    QMouseEvent event(type, QPointF(5, 5), QPointF(global), button,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : button, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &event);
  }

  KeyCountingWidget widget;
  QWindow* window = nullptr;
  // The text given here is what Status() reports back as the limitation.
  OwnWindowCapture capture{"only this window"};
  Sink sink;
};

TEST_F(OwnWindowCaptureTest, RecordingReportsKeysAndButtonsOnceAndPassesThemOn) {
  EXPECT_EQ(capture.Status().source, CaptureSource::OwnWindow);
  EXPECT_FALSE(capture.Status().systemWide);
  EXPECT_EQ(capture.Status().limitation, "only this window");
  ASSERT_TRUE(capture.Start(HookMode::RecordAppend, &sink));

  Key(QEvent::KeyPress, Qt::Key_Enter, 104);                     // keypad Enter
  // A release flagged as a repeat is not reported, but the repeated press still is. The four
  // events therefore give three: down, down, up.
  Key(QEvent::KeyRelease, Qt::Key_Enter, 104, /*repeat=*/true);  // a repeat's release
  Key(QEvent::KeyPress, Qt::Key_Enter, 104, true);
  Key(QEvent::KeyRelease, Qt::Key_Enter, 104);
  ASSERT_EQ(sink.keys.size(), 3u);
  EXPECT_EQ(sink.keys[0].message, kWmKeyDown);
  EXPECT_EQ(sink.keys[0].scanCode, 0x1Cu);
  EXPECT_TRUE(sink.keys[0].extended);
  EXPECT_EQ(sink.keys[1].message, kWmKeyDown);
  EXPECT_EQ(sink.keys[2].message, kWmKeyUp);
  // Recording reports events without keeping them, so the widget still sees all four.
  EXPECT_EQ(widget.keys, 4);  // recording keeps nothing from the program

  Button(QEvent::MouseButtonPress, Qt::LeftButton, {300, 200});
  Button(QEvent::MouseButtonRelease, Qt::LeftButton, {300, 200});
  // ForwardButton is expected to arrive as an X button down with kXButton2 in the high word of
  // mouseData.
  Button(QEvent::MouseButtonPress, Qt::ForwardButton, {1, 2});
  Button(QEvent::MouseButtonPress, Qt::ExtraButton5, {1, 2});  // no message for it
  ASSERT_EQ(sink.mice.size(), 3u);
  EXPECT_EQ(sink.mice[0].message, kWmLButtonDown);
  EXPECT_EQ(sink.mice[0].x, 300);
  EXPECT_EQ(sink.mice[0].y, 200);
  EXPECT_EQ(sink.mice[1].message, kWmLButtonUp);
  EXPECT_EQ(sink.mice[2].message, kWmXButtonDown);
  EXPECT_EQ(sink.mice[2].mouseData >> 16, kXButton2);

  // Once Stop has run, neither keys nor buttons reach the sink.
  capture.Stop();
  Key(QEvent::KeyPress, Qt::Key_A, 38);
  Button(QEvent::MouseButtonPress, Qt::LeftButton, {0, 0});
  EXPECT_EQ(sink.keys.size(), 3u);
  EXPECT_EQ(sink.mice.size(), 3u);
}

TEST_F(OwnWindowCaptureTest, KeyCaptureKeepsKeysButTheLockKeysFromTheProgram) {
  ASSERT_TRUE(capture.Start(HookMode::KeyCapture, &sink));
  // 105 - 8 = 97 is the kernel's right Ctrl, expected below as set-1 0x1D with the extended flag.
  Key(QEvent::KeyPress, Qt::Key_Control, 105);  // right Ctrl
  Key(QEvent::KeyRelease, Qt::Key_Control, 105);
  EXPECT_EQ(widget.keys, 0);
  // NumLock is a lock key, so it still reaches the widget during key capture; both its events make
  // the count 2.
  Key(QEvent::KeyPress, Qt::Key_NumLock, 77);
  Key(QEvent::KeyRelease, Qt::Key_NumLock, 77);
  EXPECT_EQ(widget.keys, 2);
  Button(QEvent::MouseButtonPress, Qt::LeftButton, {0, 0});
  EXPECT_TRUE(sink.mice.empty());
  // Key capture reports no buttons. The four keys are Ctrl down and up, then NumLock down and up,
  // so index 2 is the NumLock press.
  ASSERT_EQ(sink.keys.size(), 4u);
  EXPECT_EQ(sink.keys[0].scanCode, 0x1Du);
  EXPECT_TRUE(sink.keys[0].extended);
  EXPECT_EQ(sink.keys[2].vkCode, kVkNumLock);

  // A sink that stops the capture from inside its handler.
  struct Stopper : Sink {
    OwnWindowCapture* capture = nullptr;
    // The handler stops the capture in the middle of the press. The release after it therefore
    // reaches no sink, and the mode goes back to None.
    void OnKeyInput(const KeyInputEvent& event) override {
      Sink::OnKeyInput(event);
      capture->Stop();
    }
  } stopper;
  stopper.capture = &capture;
  ASSERT_TRUE(capture.Start(HookMode::KeyCapture, &stopper));
  Key(QEvent::KeyPress, Qt::Key_A, 38);
  Key(QEvent::KeyRelease, Qt::Key_A, 38);
  EXPECT_EQ(stopper.keys.size(), 1u);
  EXPECT_EQ(capture.ActiveMode(), HookMode::None);
  // A start with no sink is refused.
  EXPECT_FALSE(capture.Start(HookMode::KeyCapture, nullptr));
}

}  // namespace
}  // namespace korvalen
