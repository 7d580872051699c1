#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "common/DebugLog.h"
#include "common/StopEvents.h"
#include "common/ThreadName.h"

namespace korvalen {
namespace {

using namespace std::chrono_literals;

constexpr char kEnded[] = "所有对象处于激发状态\n";
constexpr char kTimedOut[] = "所有对象处于非激发状态，超时\n";
constexpr char kAbandoned[] = "所有对象处于激发状态，但其中有未释放的Mutex 对象\n";

TEST(ManualResetEventTest, StaysSetAndWakesEveryWaiterUntilReset) {
  ManualResetEvent event;
  EXPECT_FALSE(event.IsSet());
  EXPECT_FALSE(event.WaitFor(0ms));

  std::atomic<int> woken{0};
  std::vector<std::thread> waiters;
  for (int i = 0; i < 3; ++i)
    waiters.emplace_back([&] {
      event.Wait();
      ++woken;
    });
  event.Set();
  for (auto& w : waiters) w.join();
  EXPECT_EQ(woken, 3);
  EXPECT_TRUE(event.WaitFor(0ms));  // still set after waking them

  event.Reset();
  EXPECT_FALSE(event.IsSet());
}

TEST(WorkerThreadTest, StepsRunUntilStopAndTheEndIsLogged) {
  auto stop = std::make_shared<ManualResetEvent>();
  auto steps = std::make_shared<std::atomic<int>>(0);
  auto ranTwice = std::make_shared<ManualResetEvent>();
  WorkerThread worker(0);
  ASSERT_TRUE(worker.Start(stop, [steps, ranTwice](const ManualResetEvent& s) {
    if (++*steps >= 2) ranTwice->Set();
    return !s.WaitFor(1ms);  // the worker's pause ends early on stop
  }));
  EXPECT_FALSE(worker.Start(stop, [](const ManualResetEvent&) { return false; }));
  ranTwice->Wait();

  DebugLogCapture log;
  EXPECT_EQ(worker.StopAndWait(), WaitResult::Signalled);
  EXPECT_EQ(log.Lines(), std::vector<std::string>{kEnded});
  EXPECT_TRUE(stop->IsSet());
  EXPECT_FALSE(worker.Running());
}

// The step sees the stop and logs its own exit even when the stop came between two steps; here
// it is set before the first one.
TEST(WorkerThreadTest, StepAlwaysSeesTheStopAndLogsItsExit) {
  auto stop = std::make_shared<ManualResetEvent>();
  stop->Set();
  auto step = [](const ManualResetEvent& s) {
    if (s.WaitFor(100ms)) {
      DebugLog("worker exit\n");
      return false;
    }
    return true;
  };

  // Called directly, as the worker's tests do.
  {
    DebugLogCapture log;
    EXPECT_FALSE(step(*stop));
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"worker exit\n"});
  }

  DebugLogCapture log;
  WorkerThread worker(4);
  ASSERT_TRUE(worker.Start(stop, step));
  EXPECT_EQ(worker.StopAndWait(), WaitResult::Signalled);
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"worker exit\n", kEnded}));
}

TEST(WorkerThreadTest, StepReturningFalseEndsTheThread) {
  auto stop = std::make_shared<ManualResetEvent>();
  WorkerThread worker(1);
  ASSERT_TRUE(worker.Start(stop, [](const ManualResetEvent&) { return false; }));
  DebugLogCapture log;
  EXPECT_EQ(worker.Wait(), WaitResult::Signalled);
  EXPECT_FALSE(stop->IsSet());
  EXPECT_TRUE(log.Contains(kEnded));
}

TEST(WorkerThreadTest, ThreadCarriesItsShortName) {
  auto stop = std::make_shared<ManualResetEvent>();
  WorkerThread worker(1);
  worker.SetName("kv-io-keyboard-cable");  // longer than the kernel keeps
  std::string seen;
  ASSERT_TRUE(worker.Start(stop, [&seen](const ManualResetEvent&) {
    seen = CurrentThreadName();
    return false;
  }));
  EXPECT_EQ(worker.Wait(), WaitResult::Signalled);
  EXPECT_EQ(seen, "kv-io-keyboard-");
}

TEST(WorkerThreadTest, ThrowingStepIsReportedAsAbandoned) {
  auto stop = std::make_shared<ManualResetEvent>();
  WorkerThread worker(2);
  ASSERT_TRUE(worker.Start(
      stop, [](const ManualResetEvent&) -> bool { throw std::runtime_error("device vanished"); }));
  DebugLogCapture log;
  EXPECT_EQ(worker.Wait(), WaitResult::Abandoned);
  EXPECT_EQ(log.Lines(), std::vector<std::string>{kAbandoned});
}

TEST(WorkerThreadTest, WaitingWithoutAThreadIsAnErrorNamingTheThread) {
  DebugLogCapture log;
  WorkerThread never(8);
  EXPECT_EQ(never.StopAndWait(), WaitResult::Error);
  EXPECT_EQ(log.Lines(), std::vector<std::string>{"错误\n8"});

  // Waiting twice for the same thread is the same kind of fault.
  auto stop = std::make_shared<ManualResetEvent>();
  WorkerThread once(3);
  ASSERT_TRUE(once.Start(stop, [](const ManualResetEvent&) { return false; }));
  EXPECT_EQ(once.Wait(), WaitResult::Signalled);
  log.Clear();
  EXPECT_EQ(once.Wait(), WaitResult::Error);
  EXPECT_EQ(log.Lines(), std::vector<std::string>{"错误\n3"});
}

// A worker stuck in a step that ignores the stop event: the wait gives up, the thread is let go,
// and it may still finish later without touching anything the owner freed.
TEST(WorkerThreadTest, ThreadIgnoringStopTimesOutAndIsLetGoSafely) {
  auto stop = std::make_shared<ManualResetEvent>();
  auto release = std::make_shared<ManualResetEvent>();
  auto entered = std::make_shared<ManualResetEvent>();
  auto finished = std::make_shared<ManualResetEvent>();
  auto counter = std::make_shared<int>(0);
  {
    WorkerThread worker(0);
    ASSERT_TRUE(worker.Start(stop, [=](const ManualResetEvent&) {
      entered->Set();
      release->Wait();  // ignores the stop event
      ++*counter;
      finished->Set();
      return false;
    }));
    entered->Wait();

    DebugLogCapture log;
    EXPECT_EQ(worker.StopAndWait(10ms), WaitResult::TimedOut);
    EXPECT_EQ(log.Lines(), std::vector<std::string>{kTimedOut});
    EXPECT_TRUE(worker.Running());
  }  // the owner is gone while the thread still runs

  stop.reset();
  release->Set();
  finished->Wait();
  EXPECT_EQ(*counter, 1);
}

TEST(WorkerThreadTest, ShutdownSetsAllStopEventsThenWaitsForEachThread) {
  StopEvents events;
  for (size_t i = 0; i < StopEvents::kCount; ++i) ASSERT_FALSE(events[i]->IsSet());

  // The main window's three workers run on the blocks 0, 1 and 8.
  WorkerThread discovery(0), capture(1), lighting(8);
  for (auto [worker, index] : {std::pair{&discovery, 0}, {&capture, 1}, {&lighting, 8}})
    ASSERT_TRUE(worker->Start(events[index], [](const ManualResetEvent& stop) {
      stop.Wait();
      return false;
    }));

  DebugLogCapture log;
  auto results = StopWorkers(events, {&discovery, &capture, &lighting});
  EXPECT_EQ(results, std::vector<WaitResult>(3, WaitResult::Signalled));
  EXPECT_EQ(log.Count(kEnded), 3u);
  for (size_t i = 0; i < StopEvents::kCount; ++i) EXPECT_TRUE(events[i]->IsSet()) << i;
}

}  // namespace
}  // namespace korvalen
