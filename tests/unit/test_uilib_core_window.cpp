// Windows: modal runs and their result, windows that delete themselves, and messages between
// threads and windows.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <new>
#include <thread>

#include "test_uilib_core_helpers.h"

namespace korvalen::test {
namespace {

using namespace DuiLib;

// Application message number used for every post and send in this file.
constexpr UINT kAsk = WM_APP + 7;

// One floating "ok_btn" at 10,10 to 90,40, so a click at 20,20 presses it.
const char* kDialog =
    "<Window size=\"200,100\"><Container name=\"root\">"
    "<ProbeButton name=\"ok_btn\" float=\"true\" pos=\"10,10,90,40\"/>"
    "</Container></Window>";

class WindowTest : public UiCoreTest {
 protected:
  void SetUp() override {
    UiCoreTest::SetUp();
    WriteFile("dialog.xml", kDialog);
  }

  // A dialog whose "ok_btn" closes it with `result`.
  static void CloseOnOk(CProbeWindow* w, UINT result) {
    // w and result are captured by value, so the hook stays valid after CloseOnOk returns.
    w->onNotify = [w, result](TNotifyUI& msg) {
      if (msg.sType == DUI_MSGTYPE_CLICK && msg.pSender->GetName() == "ok_btn") w->Close(result);
    };
  }
  // The modal driver clicks "ok_btn" of the window it is given.
  void ClickOkWhenModal() {
    // The driver runs once a window enters its modal run, and here it clicks at 20,20, inside
    // ok_btn.
    Host().SetModalDriver([this](CWindowWnd* w) { Host().WindowOf(w)->Click(20, 20); });
  }
};

TEST_F(WindowTest, ShowModalReturnsTheValueGivenToClose) {
  // 0, 1 and 2 are checked alongside 7, so every value must come back exactly as it was passed.
  for (UINT result : {7u, 0u, 1u, 2u}) {
    SCOPED_TRACE(result);
    auto* w = Own(std::make_unique<CProbeWindow>("dialog.xml"));
    ASSERT_TRUE(w->Open());
    CloseOnOk(w, result);
    ClickOkWhenModal();
    EXPECT_EQ(w->ShowModal(), result);
    EXPECT_FALSE(IsWindow(w));
    EXPECT_EQ(w->NotesOf(DUI_MSGTYPE_CLICK).size(), 1u);
  }
}

TEST_F(WindowTest, SelfDeletingModalWindowStillReturnsItsResult) {
  int finals = 0;
  auto* w = new CProbeWindow("dialog.xml");
  // w is not owned by the fixture. With deleteOnFinal set it deletes itself, and finals counts its
  // final messages.
  w->deleteOnFinal = true;
  w->finalCount = &finals;
  ASSERT_TRUE(w->Open());
  CloseOnOk(w, 7);
  ClickOkWhenModal();
  EXPECT_EQ(w->ShowModal(), 7u);  // w is gone here; run under ASan to see no use after free
  EXPECT_EQ(finals, 1);
  // No native window is left in the host after the run.
  EXPECT_TRUE(Host().Windows().empty());
}

TEST_F(WindowTest, ModalWindowLeftOpenByTheDriverIsClosedWithMinusOne) {
  auto* w = Own(std::make_unique<CProbeWindow>("dialog.xml"));
  ASSERT_TRUE(w->Open());
  // A driver that does nothing leaves the window open. The run then ends with the host closing it,
  // and ShowModal gives -1 as a UINT.
  Host().SetModalDriver([](CWindowWnd*) {});
  EXPECT_EQ(w->ShowModal(), static_cast<UINT>(-1));
  EXPECT_FALSE(IsWindow(w));
}

TEST_F(WindowTest, WindowThatWasNeverCreatedDoesNotRunModally) {
  // The window was never opened, so there is no native window and ShowModal returns -1 at once.
  CProbeWindow w("dialog.xml");
  EXPECT_EQ(w.ShowModal(), static_cast<UINT>(-1));
}

TEST_F(WindowTest, NestedModalWindowsReturnTheirOwnResults) {
  auto* outer = Own(std::make_unique<CProbeWindow>("dialog.xml"));
  ASSERT_TRUE(outer->Open());
  UINT innerResult = 0;
  // Clicking the outer dialog opens an inner one owned by it and runs that one modally from within
  // the outer run, then closes the outer with 9.
  outer->onNotify = [&](TNotifyUI& msg) {
    if (msg.sType != DUI_MSGTYPE_CLICK) return;
    auto* inner = Own(std::make_unique<CProbeWindow>("dialog.xml"));
    ASSERT_TRUE(inner->Open(*outer));
    CloseOnOk(inner, 5);
    innerResult = inner->ShowModal();
    outer->Close(9);
  };
  int depth = 0;
  // depth counts the modal runs entered: one for outer and one for inner.
  Host().SetModalDriver([&](CWindowWnd* w) {
    ++depth;
    Host().WindowOf(w)->Click(20, 20);
  });
  EXPECT_EQ(outer->ShowModal(), 9u);
  EXPECT_EQ(innerResult, 5u);
  EXPECT_EQ(depth, 2);
}

// Windows built one after another in the same storage: what was meant for the first must not
// reach the second, which the allocator may well place at the same address.
class ReusedAddressTest : public WindowTest {
 protected:
  // Placement new into the same storage every time, so a second window takes the first one's
  // address.
  CProbeWindow* Build() {
    auto* w = new (storage_) CProbeWindow("dialog.xml");
    EXPECT_TRUE(w->Open());
    return w;
  }
  // Runs the destructor only, leaving storage_ free for the next Build.
  static void Drop(CProbeWindow* w) { w->~CProbeWindow(); }

  // Raw buffer sized and aligned for exactly one CProbeWindow.
  alignas(CProbeWindow) unsigned char storage_[sizeof(CProbeWindow)];
};

TEST_F(ReusedAddressTest, ModalRunOfANewWindowIsNotEndedByAnOldOne) {
  CProbeWindow* first = Build();
  first->DestroyWindow();
  Drop(first);

  CProbeWindow* second = Build();
  // Confirms that both windows share one address, the condition this test depends on.
  ASSERT_EQ(static_cast<void*>(second), static_cast<void*>(first));
  bool openWhenDriven = false;
  // The driver does not click: the run must go on until the host closes the window itself.
  Host().SetModalDriver([&](CWindowWnd* w) { openWhenDriven = IsWindow(w); });
  UINT result = second->ShowModal();
  EXPECT_TRUE(openWhenDriven);
  EXPECT_EQ(result, static_cast<UINT>(-1));
  EXPECT_FALSE(IsWindow(second));
  Drop(second);
}

TEST_F(ReusedAddressTest, MessagePostedToAGoneWindowDoesNotReachItsSuccessor) {
  CProbeWindow* first = Build();
  // The message is posted while first is open and first is destroyed before pumping, so second, at
  // the same address, must not receive it.
  ASSERT_TRUE(PostMessage(first, kAsk, 1, 0));
  first->DestroyWindow();
  Drop(first);

  CProbeWindow* second = Build();
  Host().RunPending();
  EXPECT_EQ(std::count(second->customSeen.begin(), second->customSeen.end(), kAsk), 0);
  second->DestroyWindow();
  Drop(second);
}

TEST_F(WindowTest, PostMessageToADestroyedWindowIsDropped) {
  auto* w = Own(std::make_unique<CProbeWindow>("dialog.xml"));
  ASSERT_TRUE(w->Open());
  ASSERT_TRUE(PostMessage(w, kAsk, 1, 0));
  w->DestroyWindow();
  Host().RunPending();  // the message posted while it was open is not delivered either
  EXPECT_EQ(std::count(w->customSeen.begin(), w->customSeen.end(), kAsk), 0);
  // Posting to a destroyed window or to null returns false, and sending to one returns 0.
  EXPECT_FALSE(PostMessage(w, kAsk, 2, 0));
  EXPECT_FALSE(PostMessage(nullptr, kAsk, 2, 0));
  EXPECT_EQ(SendMessage(w, kAsk, 3, 0), 0);
}

TEST_F(WindowTest, PostedMessageArrivesOnlyWhenPumped) {
  auto* w = Own(std::make_unique<CProbeWindow>("dialog.xml"));
  ASSERT_TRUE(w->Open());
  std::vector<std::pair<WPARAM, LPARAM>> got;
  w->onCustom = [&](UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) -> LRESULT {
    if (msg == kAsk) got.emplace_back(wParam, lParam);
    return 0;
  };
  // Posted messages are queued: none arrives until RunPending, then they arrive in posting order
  // with their parameters.
  ASSERT_TRUE(PostMessage(w, kAsk, 1, 10));
  ASSERT_TRUE(PostMessage(w, kAsk, 2, 20));
  EXPECT_TRUE(got.empty());
  Host().RunPending();
  EXPECT_EQ(got, (std::vector<std::pair<WPARAM, LPARAM>>{{1, 10}, {2, 20}}));
}

TEST_F(WindowTest, SendMessageFromAnotherThreadWaitsForTheUiThreadsAnswer) {
  auto* w = Own(std::make_unique<CProbeWindow>("dialog.xml"));
  ASSERT_TRUE(w->Open());
  std::thread::id handledOn;
  w->onCustom = [&](UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) -> LRESULT {
    if (msg != kAsk) return 0;
    handledOn = std::this_thread::get_id();
    handled = true;
    return static_cast<LRESULT>(wParam) * 100 + lParam;
  };
  std::atomic<bool> done{false};
  LRESULT answer = -1;
  // The send blocks its thread until the UI side answers. PumpUntil keeps running pending work on
  // this thread until done is set, and the answer is 4*100+2=402.
  std::thread sender([&] {
    answer = SendMessage(w, kAsk, 4, 2);
    done = true;
  });
  ASSERT_TRUE(Host().PumpUntil([&] { return done.load(); }));
  sender.join();
  EXPECT_EQ(answer, 402);
  // The handler ran on the pumping thread, not on the sender's.
  EXPECT_EQ(handledOn, std::this_thread::get_id());
}

TEST_F(WindowTest, SendersFromSeveralThreadsEachGetTheirOwnAnswer) {
  auto* w = Own(std::make_unique<CProbeWindow>("dialog.xml"));
  ASSERT_TRUE(w->Open());
  // The answer is wParam+1000, so each send has a distinct expected result: thread 2's tenth send
  // carries 209 and must get 1209.
  w->onCustom = [](UINT msg, WPARAM wParam, LPARAM, bool& handled) -> LRESULT {
    handled = msg == kAsk;
    return static_cast<LRESULT>(wParam) + 1000;
  };
  // 4 threads send 25 messages each, 100 in all, with values t*100+i that never repeat.
  constexpr int kThreads = 4;
  constexpr int kEach = 25;
  std::atomic<int> finished{0};
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) {
        WPARAM v = static_cast<WPARAM>(t * 100 + i);
        if (SendMessage(w, kAsk, v, 0) != static_cast<LRESULT>(v) + 1000) ++wrong;
      }
      ++finished;
    });
  }
  ASSERT_TRUE(Host().PumpUntil([&] { return finished.load() == kThreads; }));
  for (auto& t : threads) t.join();
  EXPECT_EQ(wrong.load(), 0);
}

TEST_F(WindowTest, SenderGetsTheResultOfAHandlerThatDestroysTheWindow) {
  int finals = 0;
  auto* w = new CProbeWindow("dialog.xml");
  w->deleteOnFinal = true;
  w->finalCount = &finals;
  ASSERT_TRUE(w->Open());
  // The handler deletes w through DestroyWindow and still returns 55 to the waiting sender.
  w->onCustom = [w](UINT msg, WPARAM, LPARAM, bool& handled) -> LRESULT {
    if (msg != kAsk) return 0;
    handled = true;
    w->DestroyWindow();  // deletes w
    return 55;
  };
  std::atomic<bool> done{false};
  LRESULT answer = -1;
  // The handle is copied out before the thread starts, since w is deleted inside the handler.
  HWND target = w;
  std::thread sender([&] {
    answer = SendMessage(target, kAsk, 0, 0);
    done = true;
  });
  ASSERT_TRUE(Host().PumpUntil([&] { return done.load(); }));
  sender.join();
  EXPECT_EQ(answer, 55);
  EXPECT_EQ(finals, 1);
}

// Instance name, and whether the window is deleted outright instead of destroyed.
struct GoneCase {
  const char* name;
  bool deleteIt;  // deleted outright instead of DestroyWindow
};

class SenderReleaseTest : public WindowTest, public ::testing::WithParamInterface<GoneCase> {};

TEST_P(SenderReleaseTest, SenderWaitingOnAWindowThatGoesIsReleasedWithZero) {
  auto w = std::make_unique<CProbeWindow>("dialog.xml");
  ASSERT_TRUE(w->Open());
  bool handled = false;
  w->onCustom = [&](UINT msg, WPARAM, LPARAM, bool& h) -> LRESULT {
    // Sets both the local flag and the out-parameter. The flag must stay false, because the window
    // is gone before the request runs.
    if (msg == kAsk) handled = h = true;
    return 99;
  };
  // Drains earlier work so the count below sees only the sender's request.
  Host().RunPending();
  std::atomic<bool> done{false};
  LRESULT answer = -1;
  HWND target = w.get();
  std::thread sender([&] {
    answer = SendMessage(target, kAsk, 0, 0);
    done = true;
  });
  // Wait until the request is queued for the UI thread, then take the window away unhandled.
  while (Host().PendingTaskCount() == 0) std::this_thread::yield();
  // Whether the window is destroyed or deleted, its going must release the waiting sender.
  if (GetParam().deleteIt) {
    w.reset();
  } else {
    w->DestroyWindow();
  }
  // Waits up to about 5 s without pumping, so only the window's going, not its request being run,
  // can release the sender.
  for (int i = 0; i < 5000 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_TRUE(done.load()) << "sender still blocked";
  Host().RunPending();  // the stale request finds no window
  sender.join();
  // The released sender gets 0, not the handler's 99.
  EXPECT_EQ(answer, 0);
  EXPECT_FALSE(handled);
}

INSTANTIATE_TEST_SUITE_P(How, SenderReleaseTest,
                         ::testing::Values(GoneCase{"Destroyed", false}, GoneCase{"Deleted", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowTest, WindowDestroyingItselfOnButtonDownIsSafe) {
  int finals = 0;
  auto* w = new CProbeWindow("dialog.xml");
  w->deleteOnFinal = true;
  w->finalCount = &finals;
  ASSERT_TRUE(w->Open());
  // onPress destroys the window in the middle of button-down handling, so the rest of the click
  // runs after the window and its native window are gone.
  static_cast<CProbeButtonUI*>(w->Find("ok_btn"))->onPress = [w] { w->DestroyWindow(); };
  CHeadlessWindow* native = Host().WindowOf(w);
  native->Click(20, 20);  // the window and its native window are gone after the press
  EXPECT_EQ(finals, 1);
  EXPECT_TRUE(Host().Windows().empty());
}

TEST_F(WindowTest, DestroyedWindowIsForgottenAndItsFinalMessageComesOnce) {
  int finals = 0;
  auto* w = Own(std::make_unique<CProbeWindow>("dialog.xml"));
  w->finalCount = &finals;
  ASSERT_TRUE(w->Open());
  EXPECT_TRUE(IsWindow(w));
  // While open, the CProbeWindow converts to its own HWND.
  EXPECT_EQ(w->GetHWND(), static_cast<HWND>(w));
  w->DestroyWindow();
  // The second DestroyWindow changes nothing: finals stays at 1 and WM_DESTROY is seen once.
  w->DestroyWindow();
  EXPECT_EQ(finals, 1);
  EXPECT_FALSE(IsWindow(w));
  // After destruction GetHWND gives null.
  EXPECT_EQ(w->GetHWND(), nullptr);
  EXPECT_TRUE(Host().Windows().empty());
  EXPECT_EQ(std::count(w->customSeen.begin(), w->customSeen.end(), WM_DESTROY), 1);
}

}  // namespace
}  // namespace korvalen::test
