#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/ThreadName.h"
#include "device/DeviceIoWorker.h"

namespace korvalen {
namespace {

using namespace std::chrono_literals;

// Holds a job until the test lets it go.
class Latch {
 public:
  void Open() {
    {
      std::lock_guard lock(mutex_);
      open_ = true;
    }
    changed_.notify_all();
  }
  void Wait() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return open_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool open_ = false;
};

TEST(DeviceIoWorkerTest, WithoutAThreadAJobRunsAtOnceOnTheCaller) {
  CDeviceIoWorker worker;
  std::thread::id ranOn;
  worker.Post([&] { ranOn = std::this_thread::get_id(); });
  EXPECT_EQ(ranOn, std::this_thread::get_id());
  EXPECT_FALSE(worker.IsThreaded());
}

TEST(DeviceIoWorkerTest, JobsRunInOrderOnTheNamedThreadWithoutHoldingTheCaller) {
  CDeviceIoWorker worker;
  worker.SetName("kv-io-kbd");
  ASSERT_TRUE(worker.Start());
  Latch stalled, done;
  std::vector<std::string> seen;
  // A product that does not answer: the first job waits until the test releases it, and the
  // caller goes on posting meanwhile (it would hang here if Post waited for the job).
  worker.Post([&] {
    seen.push_back("first on " + CurrentThreadName());
    stalled.Wait();
  });
  worker.Post([&] { seen.push_back("second"); });
  worker.Post([&] { done.Open(); });
  stalled.Open();
  done.Wait();
  worker.Stop();
  EXPECT_EQ(seen, (std::vector<std::string>{"first on kv-io-kbd", "second"}));
}

TEST(DeviceIoWorkerTest, StopDropsQueuedJobsEndsAPauseAndWakesAStuckJob) {
  CDeviceIoWorker worker;
  ASSERT_TRUE(worker.Start());
  Latch started;
  std::atomic<bool> stuck{true};
  std::atomic<int> wakes{0};
  std::atomic<bool> laterRan{false};
  worker.Post([&] {
    started.Open();
    // Like a read that only an abort ends, followed by a pause that stopping must cut short.
    while (stuck.load()) std::this_thread::sleep_for(1ms);
    worker.Pause(60000);
  });
  worker.Post([&] { laterRan = true; });
  started.Wait();
  worker.Stop([&] {
    ++wakes;
    stuck = false;
  });
  EXPECT_GE(wakes.load(), 1);
  EXPECT_FALSE(laterRan.load());
  EXPECT_FALSE(worker.IsThreaded());
  // Stopped: jobs run on the caller again.
  worker.Post([&] { laterRan = true; });
  EXPECT_TRUE(laterRan.load());
}

// The step on an injected clock: what the thread does on each pass.
class FramePacingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    worker.SetClock([this] { return now; });
  }
  uint64_t now = 1000;
  int frames = 0;
  bool keepGoing = true;
  CDeviceIoWorker worker;
};

TEST_F(FramePacingTest, FrameGoesOutOnePeriodAfterTheLastOne) {
  worker.ArmFrames(5, [this] {
    ++frames;
    return keepGoing;
  });
  struct Case {
    uint64_t advance;
    int framesAfter;
  };
  // Not due yet, due, not again until another period has passed.
  for (const Case c : {Case{4, 0}, Case{1, 1}, Case{0, 1}, Case{4, 1}, Case{1, 2}}) {
    now += c.advance;
    worker.Step(0ms);
    EXPECT_EQ(frames, c.framesAfter) << "at " << now;
  }
}

TEST_F(FramePacingTest, LateFramesAreNotQueuedAndTheChannelClosingStopsThem) {
  worker.ArmFrames(5, [this] {
    ++frames;
    return keepGoing;
  });
  // Ten periods pass without a pass (a long settings write): one frame, not ten.
  now += 50;
  for (int i = 0; i < 5; ++i) worker.Step(0ms);
  EXPECT_EQ(frames, 1);
  keepGoing = false;  // the frame found the channel closed
  now += 5;
  worker.Step(0ms);
  EXPECT_EQ(frames, 2);
  EXPECT_FALSE(worker.FramesArmed());
  now += 50;
  worker.Step(0ms);
  EXPECT_EQ(frames, 2);
}

TEST_F(FramePacingTest, RearmingTakesTheNewPeriod) {
  worker.ArmFrames(5, [this] {
    ++frames;
    return true;
  });
  worker.ArmFrames(50, [this] {
    frames += 100;
    return true;
  });
  EXPECT_EQ(worker.FramePeriod(), 50u);
  now += 49;
  worker.Step(0ms);
  EXPECT_EQ(frames, 0);
  now += 1;
  worker.Step(0ms);
  EXPECT_EQ(frames, 100);
}

// With an idle time, a still frame goes out only now and then, a changed one a period after the
// last frame; changes made while a frame is being built count for the next one.
TEST_F(FramePacingTest, IdleFramesWaitForAChangeOrTheIdleTime) {
  bool changeWhileSending = false;
  worker.ArmFrames(
      5,
      [&] {
        ++frames;
        if (changeWhileSending) worker.MarkFrameChanged();
        changeWhileSending = false;
        return true;
      },
      500);
  struct Case {
    const char* what;
    uint64_t advance;
    bool change;
    bool changeWhileSending;
    int framesAfter;
  };
  const Case cases[] = {
      {"the first frame goes after one period", 5, false, false, 1},
      {"nothing changed: no frame after a period", 5, false, false, 1},
      {"nor just before the idle time", 494, false, false, 1},
      {"the idle time has passed", 1, false, false, 2},
      {"a change: a frame one period after the last", 5, true, false, 3},
      {"a change while sending", 5, true, true, 4},
      {"goes out a period later", 5, false, false, 5},
      {"then quiet again", 5, false, false, 5},
      {"a change long after the last frame goes at once", 1, true, false, 6},
      {"a change right after a frame waits for the period", 1, true, false, 6},
      {"and then goes", 4, false, false, 7},
  };
  for (const Case& c : cases) {
    now += c.advance;
    changeWhileSending = c.changeWhileSending;
    if (c.change) worker.MarkFrameChanged();
    worker.Step(0ms);
    EXPECT_EQ(frames, c.framesAfter) << c.what;
  }
}

TEST(DeviceIoWorkerThreadTest, ThreadSendsFramesUntilDisarmed) {
  CDeviceIoWorker worker;
  ASSERT_TRUE(worker.Start());
  Latch three;
  std::atomic<int> frames{0};
  worker.ArmFrames(1, [&] {
    if (++frames == 3) three.Open();
    return true;
  });
  three.Wait();
  worker.DisarmFrames();
  worker.Stop();
  EXPECT_GE(frames.load(), 3);
}

}  // namespace
}  // namespace korvalen
