// Control timers and window timers on the headless host's virtual clock.

#include <gtest/gtest.h>

#include <utility>

#include "test_uilib_core_helpers.h"

namespace korvalen::test {
namespace {

using namespace DuiLib;

// Remembers every "timer" notification with the virtual time it arrived at.
struct TimerLog : INotifyUI {
  // One delivered tick: the sender, the timer id taken from wParam, and the virtual time in ms.
  // The defaulted == lets whole sequences be compared.
  struct Tick {
    CControlUI* sender;
    WPARAM id;
    uint64_t at;
    bool operator==(const Tick&) const = default;
  };
  explicit TimerLog(CHeadlessHost& host) : host(host) {}
  void Notify(TNotifyUI& msg) override {
    // Only timer notifications are logged, but the hook runs for every notification.
    if (msg.sType == DUI_MSGTYPE_TIMER) ticks.push_back({msg.pSender, msg.wParam, host.NowMs()});
    if (onTick) onTick(msg);
  }
  CHeadlessHost& host;
  std::vector<Tick> ticks;
  std::function<void(TNotifyUI&)> onTick;
};

// Fixture: two labels, a_ and b_, under one root, with a TimerLog registered on the manager.
class TimerTest : public UiCoreTest {
 protected:
  void SetUp() override {
    UiCoreTest::SetUp();
    auto* root = new CContainerUI;
    a_ = new CProbeLabelUI;
    b_ = new CProbeLabelUI;
    root->Add(a_);
    root->Add(b_);
    pm_.AttachDialog(root);
    log_ = std::make_unique<TimerLog>(Host());
    pm_.AddNotifier(log_.get());
  }
  // Unregisters the log and clears every remaining timer before the base tear-down.
  void TearDown() override {
    pm_.RemoveNotifier(log_.get());
    pm_.RemoveAllTimers();
    UiCoreTest::TearDown();
  }

  CPaintManagerUI pm_;
  CProbeLabelUI* a_ = nullptr;
  CProbeLabelUI* b_ = nullptr;
  std::unique_ptr<TimerLog> log_;
};

using Tick = TimerLog::Tick;

TEST_F(TimerTest, TimerRepeatsWithItsIdUntilKilled) {
  ASSERT_TRUE(pm_.SetTimer(a_, 7, 100));
  EXPECT_TRUE(pm_.HasTimer(a_, 7));
  // At 99 ms the 100 ms timer has not fired. One more ms brings the first tick at 100, and 250
  // more reach 350, giving ticks at 100, 200 and 300.
  Host().AdvanceTime(99);
  EXPECT_TRUE(log_->ticks.empty());
  Host().AdvanceTime(1);
  Host().AdvanceTime(250);
  EXPECT_EQ(log_->ticks, (std::vector<Tick>{{a_, 7, 100}, {a_, 7, 200}, {a_, 7, 300}}));

  EXPECT_TRUE(pm_.KillTimer(a_, 7));
  EXPECT_FALSE(pm_.HasTimer(a_, 7));
  // Killing an already-killed timer returns false.
  EXPECT_FALSE(pm_.KillTimer(a_, 7));
  Host().AdvanceTime(1000);
  EXPECT_EQ(log_->ticks.size(), 3u);
}

TEST_F(TimerTest, TwoTimersInterleaveInTimeOrder) {
  ASSERT_TRUE(pm_.SetTimer(a_, 1, 30));
  ASSERT_TRUE(pm_.SetTimer(b_, 2, 50));
  // The 30 ms timer fires at 30, 60, 90, 120 and 150, and the 50 ms timer at 50, 100 and 150. At
  // 150 both are due and a_'s, armed first, comes first.
  Host().AdvanceTime(150);
  EXPECT_EQ(log_->ticks, (std::vector<Tick>{{a_, 1, 30},
                                            {b_, 2, 50},
                                            {a_, 1, 60},
                                            {a_, 1, 90},
                                            {b_, 2, 100},
                                            {a_, 1, 120},
                                            {a_, 1, 150},
                                            {b_, 2, 150}}));
}

TEST_F(TimerTest, OneControlCanHoldSeveralTimers) {
  ASSERT_TRUE(pm_.SetTimer(a_, 1, 40));
  ASSERT_TRUE(pm_.SetTimer(a_, 2, 60));
  Host().AdvanceTime(120);
  // Ids 1 (every 40 ms) and 2 (every 60 ms) run on one control, and at 120 both are due with id 1
  // first.
  EXPECT_EQ(log_->ticks,
            (std::vector<Tick>{{a_, 1, 40}, {a_, 2, 60}, {a_, 1, 80}, {a_, 1, 120}, {a_, 2, 120}}));
  // KillTimer without an id stops every timer of the control.
  pm_.KillTimer(a_);
  EXPECT_FALSE(pm_.HasTimer(a_, 1));
  EXPECT_FALSE(pm_.HasTimer(a_, 2));
}

TEST_F(TimerTest, ReArmingReplacesTheOldInterval) {
  ASSERT_TRUE(pm_.SetTimer(a_, 1, 100));
  Host().AdvanceTime(30);
  // Re-armed at 30 with 20 ms, the next tick comes at 30+20=50 and then every 20 ms up to 130. The
  // old tick at 100 never happens.
  ASSERT_TRUE(pm_.SetTimer(a_, 1, 20));
  Host().AdvanceTime(100);  // to 130
  EXPECT_EQ(log_->ticks,
            (std::vector<Tick>{{a_, 1, 50}, {a_, 1, 70}, {a_, 1, 90}, {a_, 1, 110}, {a_, 1, 130}}));
}

TEST_F(TimerTest, HandlerMayKillOrReArmItsOwnTimer) {
  // a_ kills its own timer on its first tick. b_ re-arms itself to 5 ms on the second logged tick,
  // which is its own tick at 100.
  log_->onTick = [this](TNotifyUI& msg) {
    if (msg.pSender == a_) pm_.KillTimer(a_, 1);
    if (msg.pSender == b_ && log_->ticks.size() == 2) pm_.SetTimer(b_, 2, 5);
  };
  ASSERT_TRUE(pm_.SetTimer(a_, 1, 10));
  ASSERT_TRUE(pm_.SetTimer(b_, 2, 100));
  Host().AdvanceTime(200);
  ASSERT_GE(log_->ticks.size(), 3u);
  EXPECT_EQ(log_->ticks[0], (Tick{a_, 1, 10}));
  EXPECT_EQ(log_->ticks[1], (Tick{b_, 2, 100}));
  EXPECT_EQ(log_->ticks[2], (Tick{b_, 2, 105}));
  // The total is 1 tick of a_ at 10, plus b_ at 100, plus 20 ticks at 105, 110 … 200, which makes
  // 22.
  EXPECT_EQ(log_->ticks.size(), 22u);  // a once, b at 100, then every 5 ms up to 200
}

TEST_F(TimerTest, ControlDeletedWhileItsTimerIsPendingGetsNothing) {
  ASSERT_TRUE(pm_.SetTimer(a_, 1, 50));
  ASSERT_TRUE(pm_.SetTimer(b_, 1, 50));
  auto* root = static_cast<CContainerUI*>(pm_.GetRoot()->GetInterface("Container"));
  // a_ leaves the tree before its first due time, so only b_ fires at 50.
  root->Remove(a_);
  Host().AdvanceTime(50);
  EXPECT_EQ(log_->ticks, (std::vector<Tick>{{b_, 1, 50}}));
}

TEST_F(TimerTest, ControlDeletedByAnotherTimerDueAtTheSameTimeGetsNothing) {
  ASSERT_TRUE(pm_.SetTimer(a_, 1, 50));
  ASSERT_TRUE(pm_.SetTimer(b_, 1, 50));
  auto* root = static_cast<CContainerUI*>(pm_.GetRoot()->GetInterface("Container"));
  log_->onTick = [&](TNotifyUI& msg) {
    // At 50 both timers are due. a_ fires first and removes b_, so b_'s tick due at the same
    // moment is never delivered. The index check makes the removal happen only once.
    if (msg.pSender == a_ && root->GetItemIndex(b_) >= 0) root->Remove(b_);
  };
  Host().AdvanceTime(120);
  // a_ goes on alone at 100, and its next tick, at 150, lies beyond 120.
  EXPECT_EQ(log_->ticks, (std::vector<Tick>{{a_, 1, 50}, {a_, 1, 100}}));
}

TEST_F(TimerTest, DestroyingTheManagerStopsItsTimers) {
  auto pm = std::make_unique<CPaintManagerUI>();
  auto* c = new CProbeLabelUI;
  pm->AttachDialog(c);
  int fired = 0;
  // Counts every notification, not only timers.
  struct Count : INotifyUI {
    int* n;
    void Notify(TNotifyUI&) override { ++*n; }
  } count;
  count.n = &fired;
  pm->AddNotifier(&count);
  ASSERT_TRUE(pm->SetTimer(c, 3, 10));
  Host().AdvanceTime(10);
  EXPECT_EQ(fired, 1);
  // The manager is destroyed at 10 ms. Otherwise the next 100 ms would have brought ten more
  // ticks.
  pm.reset();
  Host().AdvanceTime(100);
  EXPECT_EQ(fired, 1);
}

TEST_F(TimerTest, WindowTimersArriveAsWmTimerWithTheirId) {
  CProbeWindow* w = OpenWindow("<Window size=\"100,100\"><Container/></Window>");
  std::vector<std::pair<WPARAM, uint64_t>> got;
  // Window timers reach the program as WM_TIMER with the id in wParam, and they are timed on the
  // virtual clock.
  w->onCustom = [&](UINT msg, WPARAM wParam, LPARAM, bool& handled) -> LRESULT {
    if (msg == WM_TIMER) {
      got.emplace_back(wParam, Host().NowMs());
      handled = true;
    }
    return 0;
  };
  ASSERT_TRUE(w->SetTimer(11, 40));
  ASSERT_TRUE(w->SetTimer(12, 100));
  Host().AdvanceTime(100);
  // The 40 ms timer fires at 40 and 80, and the 100 ms timer at 100.
  EXPECT_EQ(got, (std::vector<std::pair<WPARAM, uint64_t>>{{11, 40}, {11, 80}, {12, 100}}));

  EXPECT_TRUE(w->KillTimer(11));
  EXPECT_FALSE(w->KillTimer(11));
  // Armed at time 100 with 30 ms, id 12 ticks at 130 and 160 within the next 60 ms, and the killed
  // id 11 adds nothing.
  ASSERT_TRUE(w->SetTimer(12, 30));  // re-armed: the old 100 ms period is gone
  Host().AdvanceTime(60);
  EXPECT_EQ(got.size(), 5u);
  EXPECT_EQ(got[3], (std::pair<WPARAM, uint64_t>{12, 130}));
  EXPECT_EQ(got[4], (std::pair<WPARAM, uint64_t>{12, 160}));

  // Destroying the window also stops its remaining timer, id 12.
  w->DestroyWindow();
  Host().AdvanceTime(500);
  EXPECT_EQ(got.size(), 5u);
  EXPECT_FALSE(w->SetTimer(13, 10));  // no timers for a window that is gone
}

}  // namespace
}  // namespace korvalen::test
