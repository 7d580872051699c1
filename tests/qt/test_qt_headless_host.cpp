// The host of the program without a display: real-time timers and posting on the Qt event loop,
// the main loop's exit code, modal windows answered at once (no one is there to click), no file
// from a file dialog, and windows that exist only in memory.

#include <gtest/gtest.h>

#include <QTimer>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "common/DebugLog.h"
#include "test_qt_host_support.h"
#include "ui/MsgWnd.h"
#include "uilib/controls/StandardControls.h"
#include "uilib/core/UIManager.h"
#include "uilib/core/UIResourceManager.h"
#include "uilib/host/qt/QtHeadlessHost.h"

using namespace DuiLib;
using korvalen_qt_test::PumpFor;
using korvalen_qt_test::PumpUntil;
using korvalen_qt_test::RecordingWindow;

namespace {

class QtHeadlessHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_previous = GetUiHost();
    SetUiHost(&host);
  }
  void TearDown() override {
    PumpFor(1);  // posted closes of windows the test left
    SetUiHost(m_previous);
  }

  QtHeadlessHost host;
  korvalen::DebugLogCapture log;

 private:
  IUiHost* m_previous = nullptr;
};

TEST_F(QtHeadlessHostTest, TimersFireInTheOrderTheyAreDueAndRepeatUntilKilled) {
  std::vector<int> order;
  std::vector<uint64_t> stamps;
  std::vector<uint64_t> handles(3);
  const int intervals[] = {60, 5, 30};  // started out of order
  for (int i = 0; i < 3; ++i) {
    handles[static_cast<size_t>(i)] =
        host.StartHostTimer(static_cast<uint32_t>(intervals[i]), [&, i] {
          order.push_back(intervals[i]);
          stamps.push_back(host.NowMs());
          host.KillHostTimer(handles[static_cast<size_t>(i)]);
        });
  }
  int repeats = 0;
  const uint64_t repeating = host.StartHostTimer(1, [&] { ++repeats; });
  const uint64_t start = host.NowMs();
  ASSERT_TRUE(PumpUntil([&] { return order.size() == 3 && repeats >= 5; }));
  EXPECT_EQ(order, (std::vector<int>{5, 30, 60}));
  for (size_t i = 1; i < stamps.size(); ++i) EXPECT_GE(stamps[i], stamps[i - 1]);
  EXPECT_GT(stamps.back(), start);  // the clock runs by itself, no test advances it

  host.KillHostTimer(repeating);
  host.KillHostTimer(repeating);  // twice is harmless
  EXPECT_EQ(host.ActiveTimerCount(), 0u);
  const int atKill = repeats;
  PumpFor(20);
  EXPECT_EQ(repeats, atKill);
}

TEST_F(QtHeadlessHostTest, WorkPostedFromOtherThreadsRunsOnTheUiThreadInOrder) {
  EXPECT_TRUE(host.IsUiThread());
  constexpr int kPerThread = 200;
  std::vector<int> seen[2];
  std::atomic<int> wrongThread{0};
  std::vector<std::thread> posters;
  for (int t = 0; t < 2; ++t) {
    posters.emplace_back([&, t] {
      EXPECT_FALSE(host.IsUiThread());
      for (int i = 0; i < kPerThread; ++i)
        host.PostToUi([&, t, i] {
          if (!host.IsUiThread()) ++wrongThread;
          seen[t].push_back(i);
        });
    });
  }
  for (auto& poster : posters) poster.join();
  ASSERT_TRUE(PumpUntil([&] { return seen[0].size() + seen[1].size() == 2 * kPerThread; }));
  EXPECT_EQ(wrongThread.load(), 0);
  for (const auto& one : seen) {
    ASSERT_EQ(one.size(), static_cast<size_t>(kPerThread));
    for (int i = 0; i < kPerThread; ++i) EXPECT_EQ(one[static_cast<size_t>(i)], i);
  }
}

TEST_F(QtHeadlessHostTest, QuitLoopEndsRunLoopWithItsCode) {
  // From another thread while the loop runs.
  std::thread quitter;
  host.PostToUi([&] { quitter = std::thread([&] { host.QuitLoop(5); }); });
  EXPECT_EQ(host.RunLoop(), 5);
  quitter.join();

  // Asked before the loop runs, the loop ends as soon as it starts.
  host.QuitLoop(9);
  EXPECT_EQ(host.RunLoop(), 9);

  // A modal loop running inside the main loop ends with it.
  RecordingWindow stubborn;
  stubborn.onMessage = [](UINT msg, WPARAM, LPARAM) -> LRESULT { return msg == WM_CLOSE; };
  ASSERT_NE(stubborn.Create(nullptr, "stubborn", WS_POPUP, 0, 0, 0, 40, 40), nullptr);
  bool modalReturned = false;
  host.PostToUi([&] {
    host.PostToUi([&] { host.QuitLoop(3); });
    host.RunModalLoop(&stubborn);
    modalReturned = true;
  });
  EXPECT_EQ(host.RunLoop(), 3);
  EXPECT_TRUE(modalReturned);
  EXPECT_EQ(host.ModalDepth(), 0);
}

TEST_F(QtHeadlessHostTest, ModalWindowIsAnsweredAtOnceAndLogged) {
  auto* window = new RecordingWindow;  // destroyed by the host's close, deleted below
  ASSERT_NE(window->Create(nullptr, "modal", WS_POPUP, 0, 0, 0, 80, 40), nullptr);
  // Work posted before the window opened still runs, inside the modal loop.
  bool postedRan = false;
  host.PostToUi([&] { postedRan = true; });
  EXPECT_EQ(window->ShowModal(), QtHeadlessHost::kUnansweredResult);
  EXPECT_TRUE(postedRan);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(window->Count(WM_CLOSE), 1);
  EXPECT_EQ(window->Count(WM_DESTROY), 1);
  EXPECT_EQ(host.ModalDepth(), 0);
  EXPECT_TRUE(log.Contains("headless: QtHostTestWindow closed unanswered")) << log.Lines().size();
  delete window;

  // A window that ignores WM_CLOSE is destroyed all the same.
  RecordingWindow stubborn;
  stubborn.onMessage = [](UINT msg, WPARAM, LPARAM) -> LRESULT { return msg == WM_CLOSE; };
  ASSERT_NE(stubborn.Create(nullptr, "stubborn", WS_POPUP, 0, 0, 0, 80, 40), nullptr);
  EXPECT_EQ(stubborn.ShowModal(), QtHeadlessHost::kUnansweredResult);
  EXPECT_FALSE(IsWindow(&stubborn));
  EXPECT_TRUE(log.Contains("headless: QtHostTestWindow stayed open; destroyed"));

  // A window already gone runs no loop.
  RecordingWindow gone;
  host.RunModalLoop(&gone);
  EXPECT_EQ(host.ModalDepth(), 0);
}

// The program's own message box: confirm-or-cancel takes the cancel path, and the log names the
// text the user would have been asked.
TEST_F(QtHeadlessHostTest, MessageBoxReturnsCancelAndLogsItsTextId) {
  const std::string folder = std::string(KORVALEN_RUNTIME_DIR) + "/";
  CPaintManagerUI::SetInstancePath(folder);
  CPaintManagerUI::SetResourcePath(folder + "skin/");
  CResourceManager::GetInstance()->LoadResource("res.xml");
  RegisterStandardControls();
  for (int buttons : {0, 1}) {
    EXPECT_EQ(korvalen::ShowMessageBox(nullptr, "", "message_text_2", 96, true, buttons), 0)
        << buttons;
  }
  EXPECT_EQ(log.Count("headless: MsgWnd \"message_text_2\" closed unanswered"), 2u);
  EXPECT_TRUE(host.Surfaces().Windows().empty());
  CResourceManager::GetInstance()->ResetResourceMap();
}

TEST_F(QtHeadlessHostTest, WindowsTrayFontsAndDialogsNeedNoDisplay) {
  RecordingWindow window;
  ASSERT_NE(window.Create(nullptr, "main", WS_POPUP, 0, 0, 0, 120, 60), nullptr);
  ASSERT_EQ(host.Surfaces().Windows().size(), 1u);
  const RECT bounds = window.GetWindowRect();
  EXPECT_EQ(bounds.right - bounds.left, 120);
  window.ShowWindow(true, true);
  EXPECT_TRUE(window.IsWindowVisible());
  PumpFor(5);
  EXPECT_EQ(window.paints, 0);  // nothing is ever drawn

  auto tray = host.CreateTrayIcon(&window);
  tray->Show(true);
  EXPECT_TRUE(tray->IsShown());
  EXPECT_EQ(host.Surfaces().TrayIcons().size(), 1u);

  const int font = host.AddFontFromData(std::vector<uint8_t>(64, 0x5A));
  EXPECT_GT(font, 0);
  EXPECT_FALSE(host.FontFamilies(font).empty());
  host.RemoveFont(font);
  EXPECT_EQ(host.AddFontFromData({}), 0);

  TFileDialogRequest request;
  request.title = "Import";
  EXPECT_FALSE(host.ShowFileDialog(&window, request).has_value());
  EXPECT_TRUE(log.Contains("file dialog \"Import\" gives no file"));
  EXPECT_GT(host.GetScreenSize().cx, 0);
  window.DestroyWindow();
}

}  // namespace
