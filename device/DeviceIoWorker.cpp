/*
 * Runs posted jobs and periodic lighting frames either on a dedicated worker thread or, without
 * one, inline on the caller with frames paced by a UI host timer. All state both paths touch lives
 * in Shared, owned by the worker and held only weakly by the host timer callback, so a timer that
 * fires after destruction does nothing. Step is the thread's loop body: a queued job first, else a
 * due frame, else a wait until a job, a stop, a re-arm or a moved due time. Start takes pacing
 * from the host timer; Stop hands it back when frames are still armed.
 */
#include "device/DeviceIoWorker.h"

#include <algorithm>
#include <utility>

#include "common/ThreadName.h"
#include "uilib/core/UIHost.h"

namespace korvalen {

namespace {
// Default clock: milliseconds on the monotonic steady clock, so wall-clock changes never shift a
// due time.
uint64_t SteadyMs() {
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
}
}  // namespace

// Everything the thread and the host timer touch; both hold their own reference.
struct CDeviceIoWorker::Shared {
  // Mutable so the const getters can lock it.
  mutable std::mutex mutex;
  std::condition_variable changed;
  std::deque<Job> jobs;
  bool stopping = false;
  bool threaded = false;
  // Recorded by the thread on its first pass; until then OnWorkerThread is false even on the
  // worker.
  std::thread::id workerId;
  bool framesArmed = false;
  uint32_t period = 0;
  uint32_t idle = 0;     // 0: a frame every period
  uint64_t lastEnd = 0;  // when the last frame (or the arming) ended
  // Absolute clock time (ms) from which the next frame may go; Step compares clock() against it.
  uint64_t due = 0;
  // Atomic so MarkFrameChanged can skip the mutex when a change is already pending.
  std::atomic<bool> frameChanged{false};
  FrameFunction frame;
  Clock clock = SteadyMs;
};

CDeviceIoWorker::CDeviceIoWorker() : shared_(std::make_shared<Shared>()) {}

CDeviceIoWorker::~CDeviceIoWorker() {
  Stop();
  DisarmFrames();
}

void CDeviceIoWorker::SetName(std::string name) {
  name_ = std::move(name);
}

void CDeviceIoWorker::SetClock(Clock clock) {
  std::lock_guard lock(shared_->mutex);
  // A null clock restores SteadyMs, so clock() is always callable.
  shared_->clock = clock ? std::move(clock) : Clock(SteadyMs);
}

bool CDeviceIoWorker::Start() {
  // A non-null thread_ means a thread already runs.
  if (thread_) return false;
  {
    std::lock_guard lock(shared_->mutex);
    shared_->stopping = false;
    shared_->threaded = true;
  }
  // The thread paces the frames from now on.
  if (hostTimer_ != 0) {
    // The host timer callback also returns early once threaded is set, so no frame is sent twice.
    if (DuiLib::IUiHost* host = DuiLib::GetUiHost()) host->KillHostTimer(hostTimer_);
    hostTimer_ = 0;
  }
  stop_ = std::make_shared<ManualResetEvent>();
  thread_ = std::make_unique<WorkerThread>(0, WorkerLogTexts{});
  thread_->SetName(name_);
  {
    std::lock_guard lock(shared_->mutex);
    // Cleared so the id of an earlier thread cannot match before the new one records its own.
    shared_->workerId = {};
  }
  const bool started = thread_->Start(stop_, [this](const ManualResetEvent&) {
    // Runs only on this thread's first call.
    thread_local bool known = false;
    if (!known) {
      known = true;
      std::lock_guard lock(shared_->mutex);
      shared_->workerId = std::this_thread::get_id();
    }
    // Step returns false once stopping.
    return Step();
  });
  // With no thread, Post runs jobs inline again.
  if (!started) {
    thread_.reset();
    std::lock_guard lock(shared_->mutex);
    shared_->threaded = false;
  }
  return started;
}

void CDeviceIoWorker::Stop(const std::function<void()>& wake) {
  if (!thread_) return;
  {
    std::lock_guard lock(shared_->mutex);
    shared_->stopping = true;
    // Dropped jobs never run; Post also refuses new ones from here on.
    shared_->jobs.clear();
  }
  // Wakes a Step or Pause waiting on the condition variable; both predicates see stopping.
  shared_->changed.notify_all();
  stop_->Set();
  // A transfer in progress ends within its time-out, or at once when its path is aborted; a job
  // may start another one after an aborted one, so keep waking until it is done.
  while (!thread_->WaitForEnd(std::chrono::milliseconds(wake ? 2 : 1000)))
    if (wake) wake();
  thread_.reset();
  stop_.reset();
  bool armed = false;
  {
    std::lock_guard lock(shared_->mutex);
    shared_->threaded = false;
    shared_->workerId = {};
    armed = shared_->framesArmed;
  }
  // Frames still armed go back to the host timer now that no thread paces them.
  if (armed) ArmHostFrameTimer();
}

bool CDeviceIoWorker::IsThreaded() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->threaded;
}

bool CDeviceIoWorker::OnWorkerThread() const {
  std::lock_guard lock(shared_->mutex);
  // Needs threaded too, since the id stays set only while a thread runs.
  return shared_->threaded && shared_->workerId == std::this_thread::get_id();
}

void CDeviceIoWorker::Post(Job job) {
  if (!job) return;
  {
    std::lock_guard lock(shared_->mutex);
    if (shared_->threaded) {
      // A job posted while Stop runs is discarded, not run inline.
      if (shared_->stopping) return;
      shared_->jobs.push_back(std::move(job));
      shared_->changed.notify_all();
      return;
    }
  }
  // Without a thread the job runs synchronously before Post returns.
  job();
}

size_t CDeviceIoWorker::PendingJobs() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->jobs.size();
}

void CDeviceIoWorker::ArmFrames(uint32_t periodMs, FrameFunction frame, uint32_t idleMs) {
  bool threaded = false;
  {
    std::lock_guard lock(shared_->mutex);
    shared_->framesArmed = static_cast<bool>(frame);
    // A zero period becomes 1 ms.
    shared_->period = std::max<uint32_t>(periodMs, 1);
    // Idle is never shorter than the period: period 16 with idle 10 gives idle 16; idle 0 keeps
    // the plain period.
    shared_->idle = idleMs == 0 ? 0 : std::max(idleMs, shared_->period);
    shared_->frame = std::move(frame);
    shared_->lastEnd = shared_->clock();
    // The first frame always goes: the product may show anything until then.
    shared_->frameChanged.store(true);
    shared_->due = shared_->lastEnd + shared_->period;
    threaded = shared_->threaded;
  }
  shared_->changed.notify_all();
  // With a thread the notify above makes Step recompute its wait against the new due time.
  if (!threaded) ArmHostFrameTimer();
}

void CDeviceIoWorker::DisarmFrames() {
  {
    std::lock_guard lock(shared_->mutex);
    shared_->framesArmed = false;
    shared_->frame = nullptr;
  }
  shared_->changed.notify_all();
  if (hostTimer_ != 0) {
    if (DuiLib::IUiHost* host = DuiLib::GetUiHost()) host->KillHostTimer(hostTimer_);
    hostTimer_ = 0;
  }
}

void CDeviceIoWorker::MarkFrameChanged() {
  // exchange returns the previous flag: when a change was already pending, due was already pulled
  // forward.
  if (shared_->frameChanged.exchange(true)) return;
  {
    std::lock_guard lock(shared_->mutex);
    // In plain-period mode due is already one period after the last frame.
    if (!shared_->framesArmed || shared_->idle == 0) return;
    const uint64_t soon = shared_->lastEnd + shared_->period;
    // Only pulls due earlier: lastEnd 1000, period 16, idle 500 gives due 1500, soon 1016, so due
    // becomes 1016.
    if (soon >= shared_->due) return;
    shared_->due = soon;
  }
  shared_->changed.notify_all();
}

bool CDeviceIoWorker::FramesArmed() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->framesArmed;
}

uint32_t CDeviceIoWorker::FramePeriod() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->period;
}

void CDeviceIoWorker::ArmHostFrameTimer() {
  DuiLib::IUiHost* host = DuiLib::GetUiHost();
  if (!host) return;
  if (hostTimer_ != 0) host->KillHostTimer(hostTimer_);
  hostTimer_ = 0;
  uint32_t period = 0;
  {
    std::lock_guard lock(shared_->mutex);
    // Disarmed frames leave no timer running.
    if (!shared_->framesArmed) return;
    period = shared_->period;
  }
  // Weak, so a callback after the worker is destroyed finds no Shared and returns.
  std::weak_ptr<Shared> weak = shared_;
  hostTimer_ = host->StartHostTimer(period, [weak] {
    auto shared = weak.lock();
    if (!shared) return;
    FrameFunction frame;
    {
      std::lock_guard lock(shared->mutex);
      if (!shared->framesArmed || shared->threaded) return;
      frame = shared->frame;
    }
    // False from the frame disarms; later ticks then return at the framesArmed check.
    if (frame && !frame()) {
      std::lock_guard lock(shared->mutex);
      shared->framesArmed = false;
    }
  });
}

void CDeviceIoWorker::Pause(int ms) {
  if (ms <= 0) return;
  // Off the worker (or without a thread) Stop cannot cut the sleep short.
  if (!OnWorkerThread()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    return;
  }
  std::unique_lock lock(shared_->mutex);
  // Stop's notify ends the wait early through the stopping predicate.
  shared_->changed.wait_for(lock, std::chrono::milliseconds(ms),
                            [this] { return shared_->stopping; });
}

bool CDeviceIoWorker::Step(std::chrono::milliseconds maxWait) {
  std::unique_lock lock(shared_->mutex);
  if (shared_->stopping) return false;
  // Jobs go before a due frame; the mutex is released while the job runs so Post and
  // MarkFrameChanged do not block.
  if (!shared_->jobs.empty()) {
    Job job = std::move(shared_->jobs.front());
    shared_->jobs.pop_front();
    lock.unlock();
    job();
    return true;
  }
  if (shared_->framesArmed && shared_->clock() >= shared_->due) {
    FrameFunction frame = shared_->frame;
    // Changes from here on belong to the next frame.
    shared_->frameChanged.store(false);
    lock.unlock();
    // Run unlocked on a copy, so DisarmFrames can clear shared_->frame meanwhile.
    const bool keep = frame && frame();
    lock.lock();
    // Like a timer re-armed after its work: the next frame is one period after this one ended
    // (or the idle time, when nothing changed meanwhile).
    if (!keep) {
      shared_->framesArmed = false;
    } else {
      shared_->lastEnd = shared_->clock();
      const bool changed = shared_->idle == 0 || shared_->frameChanged.load();
      // lastEnd 2000, period 16, idle 500: 2016 when something changed, else 2500.
      shared_->due = shared_->lastEnd + (changed ? shared_->period : shared_->idle);
    }
    // True unless Stop began while the frame ran.
    return !shared_->stopping;
  }
  auto wait = maxWait;
  if (shared_->framesArmed) {
    const uint64_t now = shared_->clock();
    // Waits only until due, zero when overdue: due 1016 at now 1010 gives 6 ms.
    wait = std::min(wait, std::chrono::milliseconds(shared_->due > now ? shared_->due - now : 0));
  }
  // Snapshots so the wait also ends when ArmFrames, DisarmFrames or MarkFrameChanged moves the
  // schedule.
  const uint64_t armedDue = shared_->due;
  const bool armed = shared_->framesArmed;
  shared_->changed.wait_for(lock, wait, [&] {
    return shared_->stopping || !shared_->jobs.empty() || shared_->framesArmed != armed ||
           shared_->due != armedDue;
  });
  // Whether woken or timed out, the next Step re-checks jobs and the due time.
  return !shared_->stopping;
}

}  // namespace korvalen
