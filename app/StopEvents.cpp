/*
 * Gives worker threads a stop signal and a bounded way to end them. ManualResetEvent is a flag
 * guarded by a mutex; it wakes its waiters on Set and stays set until Reset. WorkerThread loops a
 * step function on its own thread until the step returns false or throws, and shares its state
 * with that thread so a detached thread keeps what it touches.
 */
#include "app/StopEvents.h"

#include <string>
#include <system_error>

#include "common/DebugLog.h"

namespace korvalen {

void ManualResetEvent::Set() {
  {
    std::lock_guard lock(mutex_);
    set_ = true;
  }
  changed_.notify_all();
}

void ManualResetEvent::Reset() {
  std::lock_guard lock(mutex_);
  // Nothing waits for the cleared state, so no waiter is notified.
  set_ = false;
}

bool ManualResetEvent::IsSet() const {
  std::lock_guard lock(mutex_);
  return set_;
}

bool ManualResetEvent::WaitFor(std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  // Returns the flag at the end of the wait: true when it was set before or during the wait, false
  // on timeout.
  return changed_.wait_for(lock, timeout, [this] { return set_; });
}

void ManualResetEvent::Wait() const {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return set_; });
}

StopEvents::StopEvents() {
  for (auto& event : events_) event = std::make_shared<ManualResetEvent>();
}

void StopEvents::SetAll() {
  for (auto& event : events_) event->Set();
}

// Everything the running loop touches; the thread holds its own reference.
struct WorkerThread::State {
  std::shared_ptr<ManualResetEvent> stop;
  StepFunction step;
  std::mutex mutex;
  std::condition_variable ended;
  bool finished = false;
  bool threw = false;
};

WorkerThread::WorkerThread(int number) : number_(number) {}

WorkerThread::~WorkerThread() {
  if (!thread_.joinable()) return;
  state_->stop->Set();
  std::unique_lock lock(state_->mutex);
  // Waits at most one second for the loop to end; a loop still running is detached and keeps the
  // State through its own reference.
  bool done =
      state_->ended.wait_for(lock, std::chrono::seconds(1), [&] { return state_->finished; });
  lock.unlock();
  if (done)
    thread_.join();
  else
    thread_.detach();
}

bool WorkerThread::Start(std::shared_ptr<ManualResetEvent> stop, StepFunction step) {
  // A second Start, a null event or an empty step is refused, so one object runs at most one
  // thread.
  if (state_ || !stop || !step) return false;
  auto state = std::make_shared<State>();
  state->stop = std::move(stop);
  state->step = std::move(step);
  try {
    thread_ = std::thread([state] {
      bool threw = false;
      try {
        while (state->step(*state->stop)) {
        }
      } catch (...) {
        threw = true;
      }
      {
        std::lock_guard lock(state->mutex);
        state->finished = true;
        state->threw = threw;
      }
      state->ended.notify_all();
    });
  } catch (const std::system_error&) {
    return false;
  }
  state_ = std::move(state);
  return true;
}

bool WorkerThread::Running() const {
  if (!state_) return false;
  std::lock_guard lock(state_->mutex);
  return !state_->finished;
}

WaitResult WorkerThread::Wait(std::chrono::milliseconds timeout) {
  // Also taken on a second Wait, because the first one already joined or detached the thread.
  if (!state_ || !thread_.joinable()) {
    DebugLogText("错误\n" + std::to_string(number_));
    return WaitResult::Error;
  }
  std::unique_lock lock(state_->mutex);
  const bool ended = state_->ended.wait_for(lock, timeout, [&] { return state_->finished; });
  const bool threw = state_->threw;
  lock.unlock();

  if (!ended) {
    thread_.detach();
    DebugLog("所有对象处于非激发状态，超时\n");
    return WaitResult::TimedOut;
  }
  thread_.join();
  if (threw) {
    DebugLog("所有对象处于激发状态，但其中有未释放的Mutex 对象\n");
    return WaitResult::Abandoned;
  }
  DebugLog("所有对象处于激发状态\n");
  return WaitResult::Signalled;
}

WaitResult WorkerThread::StopAndWait(std::chrono::milliseconds timeout) {
  if (state_) state_->stop->Set();
  return Wait(timeout);
}

std::vector<WaitResult> StopWorkers(StopEvents& events, const std::vector<WorkerThread*>& workers,
                                    std::chrono::milliseconds timeout) {
  events.SetAll();
  std::vector<WaitResult> results;
  results.reserve(workers.size());
  // Every event was set first, so the workers wind down together. Each wait still gets the full
  // timeout, and a null worker adds no entry, which can leave the results shorter than the
  // workers.
  for (WorkerThread* worker : workers)
    if (worker) results.push_back(worker->Wait(timeout));
  return results;
}

}  // namespace korvalen
