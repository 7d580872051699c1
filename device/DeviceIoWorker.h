#pragma once
// The thread that does a device's USB transfers, so the window never waits on a product: ready
// sequences, link checks, power polls, settings writes and the periodic lighting frames all run
// here, and their results go back to the UI thread as posted tasks.
//
// Jobs run one at a time in the order posted. The lighting frame is not a job: it is due every
// period and built from the LED colours at the moment it is sent, so a frame that could not go
// out in time is replaced by the newest one, never queued behind it.
//
// Before Start (and after Stop) there is no thread: a posted job runs at once on the caller and
// the frames are paced by a UI host timer. The headless tests drive devices that way, on their
// virtual clock; the program starts the thread.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "common/StopEvents.h"

namespace korvalen {

class CDeviceIoWorker {
 public:
  using Job = std::function<void()>;
  // Sends one frame; false when output should stop (the channel is closed).
  using FrameFunction = std::function<bool()>;
  using Clock = std::function<uint64_t()>;  // milliseconds, monotonic

  CDeviceIoWorker();
  ~CDeviceIoWorker();
  CDeviceIoWorker(const CDeviceIoWorker&) = delete;
  CDeviceIoWorker& operator=(const CDeviceIoWorker&) = delete;

  // The thread's short name, e.g. "kv-io-kbd".
  void SetName(std::string name);
  void SetClock(Clock clock);

  // Starts the thread; false when it already runs or could not be started.
  bool Start();
  // Ends the thread after the job it is running (a pause ends at once); queued jobs are dropped.
  // Waits for the very end: a job may use the device, which must not go away under it. `wake`
  // is called every few milliseconds meanwhile, to abort the transfer the job may wait in.
  void Stop(const std::function<void()>& wake = nullptr);
  bool IsThreaded() const;
  bool OnWorkerThread() const;

  // Runs `job` on the worker after the jobs before it (at once on the caller without a thread).
  void Post(Job job);
  size_t PendingJobs() const;

  // Sends a frame every `periodMs` from now on; re-arming changes the period and function. The
  // first frame goes out one period after arming, as a timer would. With `idleMs` above 0 the
  // thread sends only after MarkFrameChanged (still at most one frame per period), and else once
  // every `idleMs`: a still product costs no wake-ups. The host timer (no thread) keeps the
  // plain period.
  void ArmFrames(uint32_t periodMs, FrameFunction frame, uint32_t idleMs = 0);
  // The frame's content changed: the next frame goes one period after the last one. Cheap when
  // called again before that frame; any thread.
  void MarkFrameChanged();
  void DisarmFrames();
  bool FramesArmed() const;
  uint32_t FramePeriod() const;

  // A pause on the worker (after a failed frame) that Stop ends at once; elsewhere a plain sleep.
  void Pause(int ms);

  // One pass of the thread: the next job, else the frame when due, else a wait until either (or
  // until `maxWait`). False once stopping. Tests call it directly.
  bool Step(std::chrono::milliseconds maxWait = std::chrono::milliseconds(1000));

 private:
  struct Shared;
  void ArmHostFrameTimer();
  void RunFrameNow();

  std::shared_ptr<Shared> shared_;
  std::string name_ = "kv-io";
  std::unique_ptr<WorkerThread> thread_;
  std::shared_ptr<ManualResetEvent> stop_;
  uint64_t hostTimer_ = 0;
};

}  // namespace korvalen
