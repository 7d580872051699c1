// The Qt host's windows: Qt input becomes the library's window messages, the caption moves the
// window, the native edit overlay reports edits and commits, close goes through the library, and
// the tray and file dialog answer through the host.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <fstream>

#include "test_qt_host_support.h"
#include "uilib/core/UIWindow.h"
#include "uilib/host/qt/QtHostWindow.h"
#include "uilib/host/qt/QtNativeEdit.h"
#include "uilib/host/qt/QtTrayIcon.h"

using namespace DuiLib;
using korvalen_qt_test::FlushDeferredDeletes;
using korvalen_qt_test::PumpFor;
using korvalen_qt_test::PumpUntil;
using korvalen_qt_test::QtHostTest;
using korvalen_qt_test::RecordedMessage;
using korvalen_qt_test::RecordingWindow;

namespace {

class QtHostWindowTest : public QtHostTest {
 protected:
  void SetUp() override {
    QtHostTest::SetUp();
    // Create goes through the host that QtHostTest::SetUp installed, so the base SetUp has to run
    // first; an ASSERT inside SetUp stops the test when creation returns null.
    ASSERT_NE(window.Create(nullptr, "input", WS_POPUP, 0, 100, 100, 200, 150), nullptr);
    window.ShowWindow(true, true);
    // Every later event in these tests is sent straight to this widget, the Qt object behind the
    // library window.
    widget = QtHostWindow::WidgetOf(&window);
    ASSERT_NE(widget, nullptr);
    // Creating and showing the window already records messages such as size, show and activation,
    // so clearing them lets each test count only what it caused.
    window.messages.clear();
  }

  // Builds a synthetic mouse event at a widget-local point and derives the global point with
  // mapToGlobal so both agree; sendEvent delivers it synchronously, so the window's messages are
  // recorded before this returns.
  void Mouse(QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QMouseEvent event(type, QPointF(pos), QPointF(widget->mapToGlobal(pos)), button, buttons,
                      modifiers);
    QApplication::sendEvent(widget, &event);
  }

  RecordingWindow window;
  QtWindowWidget* widget = nullptr;
};

}  // namespace

TEST_F(QtHostWindowTest, MouseInputBecomesWindowMessages) {
  // The expected key flags follow the buttons still held after the event, not the button that
  // changed: "left up" expects 0 while "double" expects MK_LBUTTON, and "ctrl right down" expects
  // MK_RBUTTON | MK_CONTROL.
  struct Step {
    const char* name;
    QEvent::Type type;
    QPoint pos;
    Qt::MouseButton button;
    Qt::MouseButtons buttons;
    Qt::KeyboardModifiers modifiers;
    UINT msg;
    WPARAM keys;
  };
  const Step steps[] = {
      {"move",
       QEvent::MouseMove,
       {5, 6},
       Qt::NoButton,
       Qt::NoButton,
       Qt::NoModifier,
       WM_MOUSEMOVE,
       0},
      {"left down",
       QEvent::MouseButtonPress,
       {15, 25},
       Qt::LeftButton,
       Qt::LeftButton,
       Qt::NoModifier,
       WM_LBUTTONDOWN,
       MK_LBUTTON},
      {"drag",
       QEvent::MouseMove,
       {16, 26},
       Qt::NoButton,
       Qt::LeftButton,
       Qt::NoModifier,
       WM_MOUSEMOVE,
       MK_LBUTTON},
      {"left up",
       QEvent::MouseButtonRelease,
       {17, 27},
       Qt::LeftButton,
       Qt::NoButton,
       Qt::NoModifier,
       WM_LBUTTONUP,
       0},
      {"double",
       QEvent::MouseButtonDblClick,
       {18, 28},
       Qt::LeftButton,
       Qt::LeftButton,
       Qt::NoModifier,
       WM_LBUTTONDBLCLK,
       MK_LBUTTON},
      {"ctrl right down",
       QEvent::MouseButtonPress,
       {190, 140},
       Qt::RightButton,
       Qt::RightButton,
       Qt::ControlModifier,
       WM_RBUTTONDOWN,
       MK_RBUTTON | MK_CONTROL},
      {"shift right up",
       QEvent::MouseButtonRelease,
       {191, 141},
       Qt::RightButton,
       Qt::NoButton,
       Qt::ShiftModifier,
       WM_RBUTTONUP,
       MK_SHIFT},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    window.messages.clear();
    Mouse(step.type, step.pos, step.button, step.buttons, step.modifiers);
    // Only keeps just the mouse messages, so other messages the same event may cause do not affect
    // the count; exactly one must remain.
    const auto got = window.Only({WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK,
                                  WM_RBUTTONDOWN, WM_RBUTTONUP});
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].msg, step.msg);
    EXPECT_EQ(got[0].wParam, step.keys);
    // The lParam packs the widget-local point, which GetXParam and GetYParam read back; for "left
    // down" that is 15 and 25.
    EXPECT_EQ(GetXParam(got[0].lParam), step.pos.x());
    EXPECT_EQ(GetYParam(got[0].lParam), step.pos.y());
  }
}

TEST_F(QtHostWindowTest, WheelCarriesTheSignedDeltaInTheHighWord) {
  for (int delta : {-120, 240}) {
    window.messages.clear();
    QWheelEvent event(QPointF(40, 50), QPointF(widget->mapToGlobal(QPoint(40, 50))), QPoint(),
                      QPoint(0, delta), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase,
                      false);
    QApplication::sendEvent(widget, &event);
    const RecordedMessage* wheel = window.Last(WM_MOUSEWHEEL);
    ASSERT_NE(wheel, nullptr);
    // The delta sits in the high word of wParam as a 16-bit signed value, hence the int16_t cast:
    // -120 must come back as -120, not 65416. The low word carries the key flags, here MK_CONTROL
    // from the control modifier.
    EXPECT_EQ(static_cast<int16_t>(HiWord(wheel->wParam)), delta);
    EXPECT_EQ(LoWord(wheel->wParam), MK_CONTROL);
    EXPECT_EQ(GetXParam(wheel->lParam), 40);
    EXPECT_EQ(GetYParam(wheel->lParam), 50);
  }
  // Sideways scrolling has no message.
  window.messages.clear();
  // An angle delta of (120, 0) is purely horizontal.
  QWheelEvent sideways(QPointF(1, 1), QPointF(widget->mapToGlobal(QPoint(1, 1))), QPoint(),
                       QPoint(120, 0), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(widget, &sideways);
  EXPECT_EQ(window.Count(WM_MOUSEWHEEL), 0);
}

TEST_F(QtHostWindowTest, KeysBecomeKeyDownCharAndKeyUp) {
  struct Case {
    const char* name;
    int key;
    QString text;
    UINT vk;      // 0: no WM_KEYDOWN
    char32_t ch;  // 0: no WM_CHAR
  };
  // A zero vk means no WM_KEYDOWN or WM_KEYUP is expected, and a zero ch means no WM_CHAR.
  // Delete's text gives no WM_CHAR while escape's does. The last two cases have no key code, so
  // they expect only WM_CHAR; the emoji must arrive as one WM_CHAR holding the whole code point.
  const Case cases[] = {
      {"letter", Qt::Key_A, "a", 'A', U'a'},
      {"shifted letter", Qt::Key_A, "A", 'A', U'A'},
      {"digit", Qt::Key_7, "7", '7', U'7'},
      {"arrow", Qt::Key_Left, "", VK_LEFT, 0},
      {"return", Qt::Key_Return, "\r", VK_RETURN, U'\r'},
      {"keypad enter", Qt::Key_Enter, "\r", VK_RETURN, U'\r'},
      {"escape", Qt::Key_Escape, "\x1b", VK_ESCAPE, 0x1B},
      {"backspace", Qt::Key_Backspace, "\b", VK_BACK, U'\b'},
      {"tab", Qt::Key_Tab, "\t", VK_TAB, U'\t'},
      {"page down", Qt::Key_PageDown, "", VK_NEXT, 0},
      {"delete", Qt::Key_Delete, "\x7f", 0x2E, 0},
      {"F5", Qt::Key_F5, "", 0x74, 0},
      {"CJK text", 0, QString::fromUtf8("中"), 0, U'中'},
      {"beyond the BMP", 0, QString::fromUtf8("😀"), 0, U'😀'},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    window.messages.clear();
    QKeyEvent press(QEvent::KeyPress, tc.key, Qt::NoModifier, tc.text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, tc.key, Qt::NoModifier, tc.text);
    QApplication::sendEvent(widget, &release);
    // The expected order is key down, character, key up, because the press produces the first two
    // and the release the third.
    std::vector<RecordedMessage> expected;
    if (tc.vk != 0) expected.push_back({WM_KEYDOWN, tc.vk, 0});
    if (tc.ch != 0) expected.push_back({WM_CHAR, tc.ch, 0});
    if (tc.vk != 0) expected.push_back({WM_KEYUP, tc.vk, 0});
    const auto got = window.Only({WM_KEYDOWN, WM_CHAR, WM_KEYUP});
    // Checking the size first keeps the index loop inside both vectors.
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].msg, expected[i].msg) << i;
      EXPECT_EQ(got[i].wParam, expected[i].wParam) << i;
    }
  }
}

TEST_F(QtHostWindowTest, HoverFollowsARestAndLeaveEndsIt) {
  Mouse(QEvent::MouseMove, {30, 40}, Qt::NoButton, Qt::NoButton);
  // A move with no further motion has to be followed by exactly one WM_MOUSEHOVER at the resting
  // point; PumpUntil waits for it without asserting how long it took.
  ASSERT_TRUE(PumpUntil([&] { return window.Count(WM_MOUSEHOVER) == 1; }));
  EXPECT_EQ(GetXParam(window.Last(WM_MOUSEHOVER)->lParam), 30);
  EXPECT_EQ(GetYParam(window.Last(WM_MOUSEHOVER)->lParam), 40);

  // Leaving before the pointer rests gives a leave and no hover.
  window.messages.clear();
  Mouse(QEvent::MouseMove, {31, 41}, Qt::NoButton, Qt::NoButton);
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(widget, &leave);
  EXPECT_EQ(window.Count(WM_MOUSELEAVE), 1);
  // Waiting 100 ms past kHoverMs shows that the leave cancelled the pending hover, not merely
  // delayed it.
  PumpFor(QtWindowWidget::kHoverMs + 100);
  EXPECT_EQ(window.Count(WM_MOUSEHOVER), 0);
}

TEST_F(QtHostWindowTest, SizeShowAndPaintReachTheWindow) {
  // Moving to (10,20)-(310,220) gives a 300 by 200 window, and WM_SIZE must carry exactly that
  // width and height.
  window.MoveWindow(RECT{10, 20, 310, 220});
  ASSERT_TRUE(PumpUntil([&] { return window.Count(WM_SIZE) > 0; }));
  const RecordedMessage* size = window.Last(WM_SIZE);
  EXPECT_EQ(GetXParam(size->lParam), 300);
  EXPECT_EQ(GetYParam(size->lParam), 200);
  EXPECT_EQ(window.GetWindowRect(), (RECT{10, 20, 310, 220}));

  // grab renders the widget through DoPaint. Point (20,20) lies inside the mark square (10..30),
  // and point (200,100) lies outside it, so it shows the background.
  const QImage shot = widget->grab().toImage();
  EXPECT_GT(window.paints, 0);
  EXPECT_EQ(shot.pixel(20, 20), RecordingWindow::kMark);
  EXPECT_EQ(shot.pixel(200, 100), RecordingWindow::kBackground);

  // Hiding must report WM_SHOWWINDOW with wParam 0, and showing again must report wParam 1.
  window.ShowWindow(false);
  EXPECT_FALSE(window.IsWindowVisible());
  ASSERT_NE(window.Last(WM_SHOWWINDOW), nullptr);
  EXPECT_EQ(window.Last(WM_SHOWWINDOW)->wParam, 0u);
  window.ShowWindow(true, false);
  EXPECT_TRUE(window.IsWindowVisible());
  EXPECT_EQ(window.Last(WM_SHOWWINDOW)->wParam, 1u);
}

// Paint requests are gathered between frames; none may be left waiting once they stop coming.
TEST_F(QtHostWindowTest, GatheredPaintRequestsAreAllPainted) {
  ASSERT_TRUE(PumpUntil([&] { return window.paints > 0; }));
  // After the first paint the test lets the startup frames settle, so the count below starts from
  // a quiet window.
  PumpFor(50);
  window.paints = 0;
  // A hundred one-pixel columns invalidated in a row are gathered between frames, so they must
  // yield between one and three paints, not a hundred.
  for (int i = 0; i < 100; ++i) window.GetHostWindow()->Invalidate(RECT{i, 0, i + 1, 10});
  ASSERT_TRUE(PumpUntil([&] { return window.paints > 0; }));
  PumpFor(100);
  EXPECT_GE(window.paints, 1);
  EXPECT_LE(window.paints, 3) << "a hundred requests in a row";
  // Nothing is left waiting: a new request after the quiet spell is painted at once.
  const int before = window.paints;
  // Even an empty rectangle counts as a request, and it must lead to a paint once the earlier
  // burst has gone quiet.
  window.GetHostWindow()->Invalidate(RECT{0, 0, 0, 0});
  ASSERT_TRUE(PumpUntil([&] { return window.paints > before; }));
}

// What the user's input changed is painted at once, together with what waited for the next
// frame; only requests outside input wait for the frame gap.
TEST_F(QtHostWindowTest, WhatInputChangesIsPaintedWithoutWaitingForTheFrameGap) {
  ASSERT_TRUE(PumpUntil([&] { return window.paints > 0; }));
  // The handler invalidates a corner on every WM_MOUSEMOVE and returns 0, so RecordingWindow still
  // passes the message to the base handler.
  window.onMessage = [&](UINT msg, WPARAM, LPARAM) -> LRESULT {
    if (msg == WM_MOUSEMOVE) window.GetHostWindow()->Invalidate(RECT{0, 0, 10, 10});
    return 0;
  };
  // repaint paints synchronously, so a frame has just gone out and the next request from outside
  // input falls inside the frame gap.
  widget->repaint();  // a frame just went out
  const int before = window.paints;
  window.GetHostWindow()->Invalidate(RECT{20, 0, 30, 10});  // an animation's request
  // Delivering the posted UpdateRequest directly, without running the loop, shows whether the host
  // paints now or defers; an unchanged count means it deferred.
  QCoreApplication::sendPostedEvents(widget, QEvent::UpdateRequest);
  EXPECT_EQ(window.paints, before) << "waits for the frame gap";
  QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  // This move is user input, and its handler invalidates a region, so the next UpdateRequest must
  // paint that region together with the animation's request that was waiting.
  QApplication::sendEvent(widget, &move);
  QCoreApplication::sendPostedEvents(widget, QEvent::UpdateRequest);
  EXPECT_GT(window.paints, before);
}

// In Qt, changing window flags hides a visible widget until it is shown again, so the test checks
// that the window stays visible and keeps its rect through both toggles.
TEST_F(QtHostWindowTest, TopmostTogglesWithoutHidingOrMoving) {
  const RECT before = window.GetWindowRect();
  window.GetHostWindow()->SetTopmost(true);
  EXPECT_TRUE(widget->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_TRUE(window.IsWindowVisible());
  window.GetHostWindow()->SetTopmost(false);
  EXPECT_FALSE(widget->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_TRUE(window.IsWindowVisible());
  EXPECT_EQ(window.GetWindowRect(), before);
}

TEST_F(QtHostWindowTest, CloseGoesThroughTheLibraryWhichDestroysTheWindow) {
  // The QPointer turns null when the widget is deleted, which lets the test observe the deletion
  // without holding a dangling pointer.
  QPointer<QWidget> guard(widget);
  // Qt's close request must come back as WM_CLOSE; the library's default handling then destroys
  // the window, which WM_DESTROY and IsWindow confirm.
  widget->close();
  EXPECT_EQ(window.Count(WM_CLOSE), 1);
  EXPECT_EQ(window.Count(WM_DESTROY), 1);
  EXPECT_FALSE(IsWindow(&window));
  EXPECT_FALSE(window.IsWindowVisible());
  // The widget is released through deferred deletion, so it lives on until the posted
  // DeferredDelete events are processed.
  FlushDeferredDeletes();
  EXPECT_TRUE(guard.isNull());
}

TEST_F(QtHostWindowTest, ACloseTheLibraryRefusesKeepsTheWindow) {
  // A non-zero result from onMessage makes RecordingWindow skip the base handler, so WM_CLOSE
  // never reaches the default destruction, and the widget has to stay open and visible.
  window.onMessage = [](UINT msg, WPARAM, LPARAM) -> LRESULT { return msg == WM_CLOSE ? 1 : 0; };
  widget->close();
  EXPECT_EQ(window.Count(WM_CLOSE), 1);
  EXPECT_TRUE(IsWindow(&window));
  EXPECT_TRUE(widget->isVisible());
}

TEST_F(QtHostWindowTest, ActivationAndFocusFollowTheActiveWindow) {
  RecordingWindow other;
  // The second window is created here but not yet shown; showing it later is what takes activation
  // away from the first window.
  ASSERT_NE(other.Create(nullptr, "other", WS_POPUP, 0, 400, 100, 100, 100), nullptr);
  window.GetHostWindow()->BringToFront();
  // Activation goes through the window system, so the test pumps until Qt reports it rather than
  // checking at once.
  ASSERT_TRUE(PumpUntil([&] { return widget->isActiveWindow(); }));
  ASSERT_TRUE(PumpUntil([&] { return window.Count(WM_SETFOCUS) > 0; }));
  ASSERT_NE(window.Last(WM_ACTIVATE), nullptr);
  EXPECT_EQ(window.Last(WM_ACTIVATE)->wParam, 1u);

  other.ShowWindow(true, true);
  ASSERT_TRUE(PumpUntil([&] { return window.Count(WM_KILLFOCUS) > 0; }));
  // WM_KILLFOCUS carries the library window that receives the focus, as a pointer in wParam.
  EXPECT_EQ(window.Last(WM_KILLFOCUS)->wParam, reinterpret_cast<WPARAM>(&other));
  // WM_ACTIVATE was asserted non-null above; here the test waits for a deactivation with wParam 0
  // to become the latest one.
  ASSERT_TRUE(PumpUntil([&] { return window.Last(WM_ACTIVATE)->wParam == 0u; }));
  EXPECT_GT(other.Count(WM_SETFOCUS), 0);
}

// ---- Native edit overlay ---------------------------------------------------------------------

namespace {

// Records one onChange call: the text, whether it was a commit, and whether Return caused it.
// operator== and PrintTo let gtest compare whole vectors of reports and print them on failure.
struct EditReport {
  std::string text;
  bool committed;
  bool returnPressed;
  bool operator==(const EditReport& o) const {
    return text == o.text && committed == o.committed && returnPressed == o.returnPressed;
  }
};

void PrintTo(const EditReport& r, std::ostream* os) {
  *os << "{" << r.text << "," << r.committed << "," << r.returnPressed << "}";
}

// Sends a press and a release with the same key and text synchronously, as one keystroke on the
// given widget.
void Type(QWidget* target, int key, const QString& text = QString()) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(target, &release);
}

}  // namespace

class QtNativeEditTest : public QtHostWindowTest {
 protected:
  // The rectangle (20,30)-(120,52) must become the edit geometry QRect(20,30,100,22), that is, 100
  // wide and 22 high. onChange captures this fixture, so reports keep being collected for as long
  // as the edit lives.
  TNativeEditRequest Request() {
    TNativeEditRequest request;
    request.rc = RECT{20, 30, 120, 52};
    request.text = "12";
    request.font.iSize = 13;
    request.textColor = 0xFFFFFFFF;
    request.bkColor = 0xFF101010;
    request.onChange = [this](const std::string& text, bool committed, bool ret) {
      reports.push_back({text, committed, ret});
    };
    return request;
  }
  // Returns null while no native edit is active.
  QtNativeEdit* Edit() const { return widget->GetNativeEdit(); }

  std::vector<EditReport> reports;
};

TEST_F(QtNativeEditTest, ShowsTheRequestAndReportsEditsThenOneCommitOnReturn) {
  TNativeEditRequest request = Request();
  request.numberOnly = true;
  request.maxChars = 4;
  window.GetHostWindow()->BeginNativeEdit(request);
  QtNativeEdit* edit = Edit();
  ASSERT_NE(edit, nullptr);
  EXPECT_TRUE(edit->isVisible());
  EXPECT_EQ(edit->geometry(), QRect(20, 30, 100, 22));
  EXPECT_EQ(edit->text(), "12");
  EXPECT_EQ(edit->font().pixelSize(), 13);

  // End moves the cursor behind "12", so the keys that follow append to the text instead of
  // replacing the selected starting text.
  Type(edit, Qt::Key_End);
  // Trace: "3" gives "123", "x" and "-" are refused by numberOnly, "4" gives "1234", and "5" is
  // refused by maxChars 4. That leaves two edit reports, followed by one commit with returnPressed
  // set.
  Type(edit, Qt::Key_3, "3");
  Type(edit, Qt::Key_X, "x");  // not a digit: refused
  Type(edit, Qt::Key_Minus, "-");
  Type(edit, Qt::Key_4, "4");
  Type(edit, Qt::Key_5, "5");  // beyond the four characters
  window.messages.clear();
  Type(edit, Qt::Key_Return, "\r");
  // The edit keeps its keys: the library hears of Return through the commit only.
  EXPECT_EQ(window.Count(WM_KEYDOWN), 0);
  EXPECT_EQ(window.Count(WM_CHAR), 0);
  EXPECT_EQ(reports, (std::vector<EditReport>{
                         {"123", false, false}, {"1234", false, false}, {"1234", true, true}}));

  // Losing the focus right after Return commits nothing new.
  QFocusEvent out(QEvent::FocusOut, Qt::MouseFocusReason);
  QApplication::sendEvent(edit, &out);
  EXPECT_EQ(reports.size(), 3u);

  // Ending the edit removes it, so Edit() returns null, and no report is produced.
  window.GetHostWindow()->EndNativeEdit();
  EXPECT_EQ(Edit(), nullptr);
  EXPECT_EQ(reports.size(), 3u);  // ending it is no commit
}

TEST_F(QtNativeEditTest, LosingTheFocusCommitsOncePerEdit) {
  window.GetHostWindow()->BeginNativeEdit(Request());
  QtNativeEdit* edit = Edit();
  ASSERT_NE(edit, nullptr);
  // Typing "a" produces an edit report, and the focus loss that follows produces the commit.
  Type(edit, Qt::Key_A, "a");  // replaces the selected starting text
  QFocusEvent out(QEvent::FocusOut, Qt::MouseFocusReason);
  QApplication::sendEvent(edit, &out);
  EXPECT_EQ(reports, (std::vector<EditReport>{{"a", false, false}, {"a", true, false}}));

  // Focus that comes back and leaves again without an edit commits nothing new.
  QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
  // Focus that returns and leaves again with no edit in between adds no report; only an edit makes
  // the next focus loss commit again.
  QApplication::sendEvent(edit, &in);
  QApplication::sendEvent(edit, &out);
  EXPECT_EQ(reports.size(), 2u);
}

TEST_F(QtNativeEditTest, TheCommitMayEndTheEditFromInsideTheCallback) {
  TNativeEditRequest request = Request();
  request.password = true;
  request.onChange = [this](const std::string& text, bool committed, bool ret) {
    reports.push_back({text, committed, ret});
    // Ending the edit from inside its own commit callback must not delete the edit while it is
    // still running. The test confirms this: Edit() is null at once, but the object goes away only
    // after the deferred deletes are flushed.
    if (committed) window.GetHostWindow()->EndNativeEdit();
  };
  window.GetHostWindow()->BeginNativeEdit(request);
  QPointer<QtNativeEdit> edit = Edit();
  ASSERT_FALSE(edit.isNull());
  EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
  Type(edit, Qt::Key_Return, "\r");
  EXPECT_EQ(Edit(), nullptr);
  FlushDeferredDeletes();
  EXPECT_TRUE(edit.isNull());
  // Nothing was typed, so the only report is the commit of the starting text "12", triggered by
  // Return.
  EXPECT_EQ(reports, (std::vector<EditReport>{{"12", true, true}}));
}

TEST_F(QtNativeEditTest, ANewEditReplacesTheOldOneSilently) {
  window.GetHostWindow()->BeginNativeEdit(Request());
  QPointer<QtNativeEdit> first = Edit();
  TNativeEditRequest second = Request();
  second.text = "other";
  // Beginning a second edit while one is open replaces the first one; the first is
  // deferred-deleted, and the empty reports show it reported neither an edit nor a commit.
  window.GetHostWindow()->BeginNativeEdit(second);
  ASSERT_NE(Edit(), nullptr);
  EXPECT_NE(Edit(), first.data());
  EXPECT_EQ(Edit()->text(), "other");
  FlushDeferredDeletes();
  EXPECT_TRUE(first.isNull());
  EXPECT_TRUE(reports.empty());
}

// ---- Caption dragging ------------------------------------------------------------------------

namespace {

// A control that reacts to presses, unlike the passive Control.
class PressPadUI : public CControlUI {
 public:
  // Its only override is the class name; the caption test relies on clicks over this class
  // reaching the window instead of starting a drag, unlike the plain Control beneath it.
  std::string GetClass() const override { return "PressPadUI"; }
};

class CaptionWindow : public WindowImplBase {
 public:
  explicit CaptionWindow(std::string file) : m_file(std::move(file)) {}
  std::string GetWindowClassName() const override { return "QtHostCaptionWindow"; }
  // Maps the layout's "PressPad" tag to PressPadUI and returns null for every other name.
  CControlUI* CreateControl(const std::string& className) override {
    return className == "PressPad" ? new PressPadUI : nullptr;
  }
  std::vector<UINT> seen;

 protected:
  std::string GetSkinFile() const override { return m_file; }
  // Records left-button down and up as the window sees them, and returns 0 without touching
  // handled, so recording does not change how the message is processed.
  LRESULT HandleCustomMessage(UINT msg, WPARAM, LPARAM, bool& handled) override {
    if (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONUP) seen.push_back(msg);
    return 0;
  }

 private:
  std::string m_file;
};

}  // namespace

using QtCaptionTest = QtHostTest;

TEST_F(QtCaptionTest, CaptionMovesTheWindowExceptOverReactingControls) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string layout = dir.filePath("caption.xml").toStdString();
  // Going by the cases below, the caption covers the top 30 pixels except a 40-pixel inset on the
  // right: a press at x 60 drags the window, while one at x 220 does not. PressPad occupies x
  // 150..190 of that strip.
  std::ofstream(layout) << R"(<?xml version="1.0" encoding="utf-8"?>
<Window size="240,160" caption="0,0,40,30">
  <Container bkcolor="#FF202020">
    <Control float="true" pos="0,0,240,30" bkcolor="#FF3050A0" />
    <PressPad float="true" pos="150,0,190,30" bkcolor="#FFC03030" />
  </Container>
</Window>)";
  CaptionWindow window(layout);
  ASSERT_NE(window.Create(nullptr, "caption", WS_POPUP, 0, 100, 100, 0, 0), nullptr);
  window.ShowWindow(true, true);
  QtWindowWidget* widget = QtHostWindow::WidgetOf(&window);
  ASSERT_NE(widget, nullptr);

  auto send = [&](QEvent::Type type, QPoint local, QPoint global, Qt::MouseButton button,
                  Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(local), QPointF(global), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
  };

  // Inside the caption over the passive bar: the window follows the pointer, the library sees
  // no click.
  const QPoint start = widget->pos();
  const QPoint grab(60, 10);
  const QPoint grabGlobal = widget->mapToGlobal(grab);
  // Only the global position changes between press, move and release, so the window must move by
  // exactly the pointer's global offset of (25, 15).
  send(QEvent::MouseButtonPress, grab, grabGlobal, Qt::LeftButton, Qt::LeftButton);
  send(QEvent::MouseMove, grab, grabGlobal + QPoint(25, 15), Qt::NoButton, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, grab, grabGlobal + QPoint(25, 15), Qt::LeftButton, Qt::NoButton);
  // The move may be applied by the window system later, so the test pumps until the widget reaches
  // its new position.
  ASSERT_TRUE(PumpUntil([&] { return widget->pos() == start + QPoint(25, 15); }));
  EXPECT_TRUE(window.seen.empty());

  struct Case {
    const char* name;
    QPoint pos;
  };
  const Case clicks[] = {
      {"over the reacting control", {160, 10}},
      {"below the caption", {60, 100}},
      {"in the caption's right inset", {220, 10}},
  };
  // In every case both button messages must reach the window in order, and the window must not
  // move.
  for (const Case& tc : clicks) {
    SCOPED_TRACE(tc.name);
    window.seen.clear();
    const QPoint before = widget->pos();
    const QPoint global = widget->mapToGlobal(tc.pos);
    send(QEvent::MouseButtonPress, tc.pos, global, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, tc.pos, global + QPoint(10, 10), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, tc.pos, global + QPoint(10, 10), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(window.seen, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
    EXPECT_EQ(widget->pos(), before);
  }
}

// ---- Tray and file dialogs ---------------------------------------------------------------------

TEST_F(QtHostWindowTest, TrayActivationsArePostedToTheOwner) {
  // The returned pointer owns the tray icon, and the cast reaches its Qt object so activations can
  // be simulated.
  std::unique_ptr<ITrayIcon> tray = host.CreateTrayIcon(&window);
  auto* qtTray = dynamic_cast<QtTrayIcon*>(tray.get());
  ASSERT_NE(qtTray, nullptr);
  tray->SetToolTip("KORVALEN");
  EXPECT_EQ(qtTray->GetQtIcon()->toolTip(), "KORVALEN");
  tray->Show(true);
  EXPECT_TRUE(tray->IsShown());

  const std::pair<QSystemTrayIcon::ActivationReason, LPARAM> cases[] = {
      {QSystemTrayIcon::Trigger, TRAY_LBUTTONUP},
      {QSystemTrayIcon::Context, TRAY_RBUTTONUP},
      {QSystemTrayIcon::DoubleClick, TRAY_LBUTTONDBLCLK},
  };
  for (const auto& [reason, expected] : cases) {
    window.messages.clear();
    // Emitting activated stands in for the user. The host posts the mapping (Trigger to
    // TRAY_LBUTTONUP, Context to TRAY_RBUTTONUP, DoubleClick to TRAY_LBUTTONDBLCLK), so it appears
    // only once the loop runs.
    emit qtTray->GetQtIcon()->activated(reason);
    EXPECT_EQ(window.Count(UIMSG_TRAYICON), 0);  // posted, not sent
    ASSERT_TRUE(PumpUntil([&] { return window.Count(UIMSG_TRAYICON) == 1; }));
    EXPECT_EQ(window.Last(UIMSG_TRAYICON)->lParam, expected);
  }
  window.messages.clear();
  // A middle click has no mapping; pumping for 20 ms gives any posted message time to arrive, so a
  // count of zero means none was posted.
  emit qtTray->GetQtIcon()->activated(QSystemTrayIcon::MiddleClick);
  PumpFor(20);
  EXPECT_EQ(window.Count(UIMSG_TRAYICON), 0);

  tray->Show(false);
  EXPECT_FALSE(tray->IsShown());
}

namespace {

// Answers the next file dialog from inside its modal loop.
class FileDialogAnswer {
 public:
  // The timer polls the top-level widgets every 5 ms, and it still fires inside the dialog's modal
  // loop. On the first visible QFileDialog it stops polling, records the name filters and the
  // accept mode, then runs answer, which must close the dialog. It has to be constructed before
  // ShowFileDialog is called.
  explicit FileDialogAnswer(std::function<void(QFileDialog*)> answer) {
    QObject::connect(&m_poll, &QTimer::timeout, [this, answer] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        if (dialog == nullptr || !dialog->isVisible()) continue;
        m_poll.stop();
        filters = dialog->nameFilters();
        saving = dialog->acceptMode() == QFileDialog::AcceptSave;
        answer(dialog);
        return;
      }
    });
    m_poll.start(5);
  }
  QStringList filters;
  bool saving = false;

 private:
  QTimer m_poll;
};

}  // namespace

TEST_F(QtHostWindowTest, FileDialogReturnsTheChosenFileOrNothing) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString existing = dir.filePath("profile.json");
  std::ofstream(existing.toStdString()) << "{}";

  TFileDialogRequest open;
  open.title = "Import";
  open.directory = dir.path().toStdString();
  // Patterns separated by semicolons must come out as Qt name filters, for example "Profiles
  // (*.json *.cfg)".
  open.filters = {{"Profiles", "*.json;*.cfg"}, {"All files", "*.*"}};
  {
    FileDialogAnswer answer([&](QFileDialog* d) {
      d->selectFile(existing);
      static_cast<QDialog*>(d)->accept();
    });
    const auto chosen = host.ShowFileDialog(&window, open);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(*chosen, existing.toStdString());
    EXPECT_FALSE(answer.saving);
    EXPECT_EQ(answer.filters, (QStringList{"Profiles (*.json *.cfg)", "All files (*.*)"}));
  }
  {
    // Rejecting the dialog must yield an empty optional rather than a path.
    FileDialogAnswer answer([](QFileDialog* d) { d->reject(); });
    EXPECT_FALSE(host.ShowFileDialog(&window, open).has_value());
  }
  {
    // The save dialog reuses the open request's directory; accepting without picking a file must
    // return the default name joined to that directory.
    TFileDialogRequest save = open;
    save.save = true;
    save.defaultName = "export.json";
    FileDialogAnswer answer([](QFileDialog* d) { static_cast<QDialog*>(d)->accept(); });
    const auto chosen = host.ShowFileDialog(&window, save);
    EXPECT_TRUE(answer.saving);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(*chosen, dir.filePath("export.json").toStdString());
  }
}
