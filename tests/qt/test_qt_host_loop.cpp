// The Qt host's loop services: repeating timers, posting from other threads, cross-thread
// SendMessage, the main and modal loops, screen size and private fonts.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QThread>
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "test_qt_host_support.h"
#include "uilib/core/UIWindow.h"
#include "uilib/host/qt/QtHostWindow.h"

using namespace DuiLib;
using korvalen_qt_test::PumpFor;
using korvalen_qt_test::PumpUntil;
using korvalen_qt_test::QtHostTest;
using korvalen_qt_test::RecordingWindow;

using QtHostLoopTest = QtHostTest;

// The 2 ms timer keeps ticking until it is killed, while the 3 ms timer kills its own handle
// inside its second callback, so after pumping until both conditions hold the self-killing count
// must be exactly 2.
TEST_F(QtHostLoopTest, TimersRepeatUntilKilled) {
  int fast = 0;
  int selfKilling = 0;
  uint64_t selfHandle = 0;
  const uint64_t fastHandle = host.StartHostTimer(2, [&] { ++fast; });
  // selfHandle is written as soon as StartHostTimer returns, before any pumping, so the callback
  // reads the real handle when it fires.
  selfHandle = host.StartHostTimer(3, [&] {
    if (++selfKilling == 2) host.KillHostTimer(selfHandle);
  });
  EXPECT_NE(fastHandle, selfHandle);
  EXPECT_EQ(host.ActiveTimerCount(), 2u);

  ASSERT_TRUE(PumpUntil([&] { return fast >= 5 && selfKilling >= 2; }));
  host.KillHostTimer(fastHandle);
  host.KillHostTimer(fastHandle);  // twice is harmless
  host.KillHostTimer(9999);        // unknown handle too
  // Zero active timers here also shows that the self-killed timer left the count and was not just
  // silenced.
  EXPECT_EQ(host.ActiveTimerCount(), 0u);
  const int fastAtKill = fast;
  // 30 ms is fifteen 2 ms periods, yet the count must not move: no tick of a killed timer is
  // delivered afterwards.
  PumpFor(30);
  EXPECT_EQ(fast, fastAtKill);
  EXPECT_EQ(selfKilling, 2);
}

// A timer killed by its own callback and armed again at once (what every one-shot timer of the
// program does) reuses its QTimer, and the callback that runs is always the newest one.
TEST_F(QtHostLoopTest, RearmingFromTheCallbackReusesTheTimer) {
  std::vector<int> fired;
  uint64_t handle = 0;
  // A std::function, so the callback can call arm again. generation is captured by value per
  // timer, while handle is shared by reference, so each callback kills the timer now firing before
  // arm overwrites handle with the next one.
  std::function<void(int)> arm = [&](int generation) {
    handle = host.StartHostTimer(1, [&, generation] {
      fired.push_back(generation);
      host.KillHostTimer(handle);
      if (generation < 20) arm(generation + 1);
    });
  };
  arm(1);
  // Read after the first timer exists. Nineteen rearms that each kill and then start a timer must
  // leave this count unchanged, which is how reuse of the QTimer shows.
  const size_t created = host.CreatedTimerCount();
  ASSERT_TRUE(PumpUntil([&] { return fired.size() >= 20; }));
  // Generation 20 does not rearm, so extra pumping proves no further callback runs and fired stays
  // at exactly twenty entries.
  PumpFor(10);
  EXPECT_EQ(host.CreatedTimerCount(), created);
  std::vector<int> expected(20);
  for (int i = 0; i < 20; ++i) expected[static_cast<size_t>(i)] = i + 1;
  EXPECT_EQ(fired, expected);
  EXPECT_EQ(host.ActiveTimerCount(), 0u);
}

TEST_F(QtHostLoopTest, WindowTimersArriveAsWmTimerUntilKilled) {
  RecordingWindow window;
  ASSERT_NE(window.Create(nullptr, "timers", WS_POPUP, 0, 0, 0, 50, 50), nullptr);
  // Id 7 every 2 ms. The id comes back as WM_TIMER's wParam, and after KillTimer, 20 ms of pumping
  // must add no WM_TIMER.
  ASSERT_TRUE(window.SetTimer(7, 2));
  ASSERT_TRUE(PumpUntil([&] { return window.Count(WM_TIMER) >= 3; }));
  EXPECT_EQ(window.Last(WM_TIMER)->wParam, 7u);
  ASSERT_TRUE(window.KillTimer(7));
  const int count = window.Count(WM_TIMER);
  PumpFor(20);
  EXPECT_EQ(window.Count(WM_TIMER), count);
}

TEST_F(QtHostLoopTest, ClockNeverRunsBackwards) {
  uint64_t previous = host.NowMs();
  bool advanced = false;
  // The predicate checks monotonicity on every pump step and only succeeds once the clock has
  // moved forward at least once, so a stuck clock makes PumpUntil fail.
  ASSERT_TRUE(PumpUntil([&] {
    const uint64_t now = host.NowMs();
    EXPECT_GE(now, previous);
    advanced = advanced || now > previous;
    previous = now;
    return advanced;
  }));
}

TEST_F(QtHostLoopTest, PostedWorkRunsInOrderOnTheUiThread) {
  EXPECT_TRUE(host.IsUiThread());
  std::vector<int> order;
  // Starts true so the EXPECT_FALSE below also fails if the worker never stored a value.
  std::atomic<bool> workerSawUiThread{true};
  std::atomic<int> wrongThread{0};
  std::thread worker([&] {
    workerSawUiThread = host.IsUiThread();
    for (int i = 0; i < 50; ++i) {
      host.PostToUi([&, i] {
        if (QThread::currentThread() != qApp->thread()) ++wrongThread;
        order.push_back(i);
      });
    }
  });
  // Every post is queued before pumping starts, so order checks first-in, first-out delivery from
  // one thread.
  worker.join();
  EXPECT_FALSE(workerSawUiThread);
  ASSERT_TRUE(PumpUntil([&] { return order.size() == 50; }));
  EXPECT_EQ(wrongThread, 0);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(order[i], i);
}

TEST_F(QtHostLoopTest, CrossThreadSendMessageWaitsForTheHandlersResult) {
  RecordingWindow window;
  ASSERT_NE(window.Create(nullptr, "send", WS_POPUP, 0, 0, 0, 50, 50), nullptr);
  constexpr UINT kAsk = WM_USER + 55;
  std::atomic<bool> handledOnUiThread{false};
  // Returns 0 for any other message. For kAsk it returns wParam * 2 + lParam, so the send of 20
  // and 2 yields 42.
  window.onMessage = [&](UINT msg, WPARAM wParam, LPARAM lParam) -> LRESULT {
    if (msg != kAsk) return 0;
    handledOnUiThread = QThread::currentThread() == qApp->thread();
    return static_cast<LRESULT>(wParam * 2 + lParam);
  };
  std::atomic<bool> done{false};
  LRESULT result = 0;
  LRESULT postedOk = 0;
  std::thread worker([&] {
    result = DuiLib::SendMessage(&window, kAsk, 20, 2);
    postedOk = DuiLib::PostMessage(&window, kAsk, 1, 0) ? 1 : 0;
    done = true;
  });
  // Pumping happens before join because the worker's SendMessage waits for the UI thread to handle
  // it. The count of 2 covers the sent and the posted kAsk.
  ASSERT_TRUE(PumpUntil([&] { return done.load() && window.Count(kAsk) == 2; }));
  worker.join();
  EXPECT_EQ(result, 42);
  EXPECT_EQ(postedOk, 1);
  EXPECT_TRUE(handledOnUiThread);
}

TEST_F(QtHostLoopTest, RunLoopReturnsTheQuitCode) {
  host.PostToUi([&] { host.QuitLoop(3); });
  EXPECT_EQ(host.RunLoop(), 3);

  // A quit from another thread.
  std::thread worker([&] { host.QuitLoop(5); });
  // The worker may call QuitLoop before or after the loop starts. Either way RunLoop returns 5, as
  // the pre-run case below also shows.
  EXPECT_EQ(host.RunLoop(), 5);
  worker.join();

  // A quit asked before the loop runs ends the loop as soon as it starts.
  host.QuitLoop(9);
  EXPECT_EQ(host.RunLoop(), 9);
}

TEST_F(QtHostLoopTest, ModalLoopsNestAndEndPerWindow) {
  RecordingWindow outer;
  RecordingWindow inner;
  RecordingWindow unrelated;
  ASSERT_NE(outer.Create(nullptr, "outer", WS_POPUP, 0, 0, 0, 50, 50), nullptr);
  ASSERT_NE(inner.Create(&outer, "inner", WS_POPUP, 0, 0, 0, 50, 50), nullptr);
  ASSERT_NE(unrelated.Create(nullptr, "unrelated", WS_POPUP, 0, 0, 0, 50, 50), nullptr);
  QWidget* outerWidget = DuiLib::QtHostWindow::WidgetOf(&outer);
  ASSERT_NE(outerWidget, nullptr);

  std::vector<std::string> order;
  bool outerEnabledDuringInner = true;
  // Runs inside the outer modal loop. It queues the inner-loop work, then blocks in the inner loop
  // until EndModalLoop(&inner), and only then ends the outer loop, giving the four entries of
  // order.
  host.PostToUi([&] {
    order.push_back("outer running");
    host.PostToUi([&] {
      order.push_back("inner running");
      outerEnabledDuringInner = outerWidget->isEnabled();
      host.EndModalLoop(&unrelated);  // not the window whose loop runs
      // Posted after the ineffective end, so the depth check sees both loops still running.
      host.PostToUi([&] {
        EXPECT_EQ(host.ModalDepth(), 2);
        host.EndModalLoop(&inner);
      });
    });
    host.RunModalLoop(&inner);
    order.push_back("inner ended");
    host.EndModalLoop(&outer);
  });
  host.RunModalLoop(&outer);
  order.push_back("outer ended");

  EXPECT_EQ(order, (std::vector<std::string>{"outer running", "inner running", "inner ended",
                                             "outer ended"}));
  EXPECT_FALSE(outerEnabledDuringInner);  // the owner takes no input under its modal window
  EXPECT_TRUE(outerWidget->isEnabled());
  EXPECT_EQ(host.ModalDepth(), 0);
}

TEST_F(QtHostLoopTest, ShowModalReturnsTheCloseValue) {
  auto* window = new RecordingWindow;  // destroyed by its close, deleted below
  ASSERT_NE(window->Create(nullptr, "modal", WS_POPUP, 0, 0, 0, 80, 40), nullptr);
  // Runs inside the modal loop that ShowModal starts. The 7 passed to Close becomes ShowModal's
  // result.
  host.PostToUi([window] { window->Close(7); });
  EXPECT_EQ(window->ShowModal(), 7u);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(window->Count(WM_CLOSE), 1);
  EXPECT_EQ(window->Count(WM_DESTROY), 1);
  delete window;

  // A window that is already gone runs no loop at all.
  RecordingWindow gone;
  host.RunModalLoop(&gone);
  EXPECT_EQ(host.ModalDepth(), 0);
}

TEST_F(QtHostLoopTest, ScreenSizeComesFromThePrimaryScreen) {
  const SIZE size = host.GetScreenSize();
  EXPECT_GT(size.cx, 0);
  EXPECT_GT(size.cy, 0);
}

TEST_F(QtHostLoopTest, FontsFromDataReportTheirFamilies) {
  QFile file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  // Skipped, not failed, on systems without this font file.
  if (!file.open(QIODevice::ReadOnly)) GTEST_SKIP() << "DejaVu Sans is not installed";
  const QByteArray bytes = file.readAll();
  const std::vector<uint8_t> data(bytes.begin(), bytes.end());

  const int handle = host.AddFontFromData(data);
  ASSERT_GT(handle, 0);
  const std::vector<std::string> families = host.FontFamilies(handle);
  EXPECT_NE(std::find(families.begin(), families.end(), "DejaVu Sans"), families.end());
  host.RemoveFont(handle);
  EXPECT_TRUE(host.FontFamilies(handle).empty());

  EXPECT_EQ(host.AddFontFromData({}), 0);
  EXPECT_EQ(host.AddFontFromData(std::vector<uint8_t>(64, 0x5A)), 0);  // not a font
  // Handle 0 is what the failures above return, so it names no font.
  EXPECT_TRUE(host.FontFamilies(0).empty());
  host.RemoveFont(0);  // harmless
}
