/*
 * Runs each worker as a thread that calls its step function until the step returns false. The
 * thread records how that loop ended in a State object it shares with its WorkerThread, and
 * signals the end through State's mutex and condition variable. Wait, WaitForEnd, Running and the
 * destructor all read that record; Wait then joins or detaches the thread and logs the outcome.
 * StopEvents holds twenty manual-reset events, so StopWorkers can set them all before it waits on
 * each worker.
 */
#include "common/StopEvents.h"

#include <string>
#include <system_error>
#include <utility>

#include "common/DebugLog.h"
#include "common/ThreadName.h"

namespace korvalen {

void ManualResetEvent::Set() {
  {
    std::lock_guard lock(mutex_);
    set_ = true;
  }
  // Notifying after the lock is released lets woken waiters take the mutex at once; the flag is
  // already true, so no waiter misses it.
  changed_.notify_all();
}

void ManualResetEvent::Reset() {
  std::lock_guard lock(mutex_);
  set_ = false;
}

bool ManualResetEvent::IsSet() const {
  std::lock_guard lock(mutex_);
  return set_;
}

bool ManualResetEvent::WaitFor(std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  // The predicate returns at once when the event is already set and ignores spurious wake-ups.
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
  // Only the thread sets finished, once, after its loop ends; threw records whether an exception
  // ended the loop.
  bool finished = false;
  bool threw = false;
};

// Only the main window's texts append the worker number to the error text.
const WorkerLogTexts& WorkerLogTexts::MainWindow() {
  static const WorkerLogTexts texts{"所有对象处于激发状态\n", "所有对象处于非激发状态，超时\n",
                                    "所有对象处于激发状态，但其中有未释放的Mutex 对象\n", "错误\n",
                                    true};
  return texts;
}

const WorkerLogTexts& WorkerLogTexts::Device() {
  static const WorkerLogTexts texts{
      "线程退出：：对象处于激发状态\n", "线程退出：：对象处于非激发状态，超时\n",
      "线程退出：：对象处于激发状态，但其中有未释放的Mutex 对象\n", "线程退出：：错误\n", false};
  return texts;
}

WorkerThread::WorkerThread(int number) : WorkerThread(number, WorkerLogTexts::MainWindow()) {}

WorkerThread::WorkerThread(int number, WorkerLogTexts texts)
    : number_(number), texts_(std::move(texts)) {}

WorkerThread::~WorkerThread() {
  if (!thread_.joinable()) return;
  state_->stop->Set();
  std::unique_lock lock(state_->mutex);
  // Waits at most one second after setting stop. A thread still running is detached and keeps its
  // own State alive.
  bool done =
      state_->ended.wait_for(lock, std::chrono::seconds(1), [&] { return state_->finished; });
  lock.unlock();
  if (done)
    thread_.join();
  else
    thread_.detach();
}

bool WorkerThread::Start(std::shared_ptr<ManualResetEvent> stop, StepFunction step) {
  // A second Start is refused even after the first thread has ended, because state_ stays set.
  if (state_ || !stop || !step) return false;
  auto state = std::make_shared<State>();
  state->stop = std::move(stop);
  state->step = std::move(step);
  try {
    // The lambda owns a copy of the shared State, so the step and the stop event outlive this
    // object.
    thread_ = std::thread([state, name = name_] {
      if (!name.empty()) SetCurrentThreadName(name);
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
  // state_ is set only once the thread exists, so a failed Start leaves the object unstarted.
  state_ = std::move(state);
  return true;
}

bool WorkerThread::Running() const {
  if (!state_) return false;
  std::lock_guard lock(state_->mutex);
  return !state_->finished;
}

WaitResult WorkerThread::Wait(std::chrono::milliseconds timeout) {
  // A second Wait finds the thread already joined or detached and reports Error.
  if (!state_ || !thread_.joinable()) {
    DebugLogText(texts_.numberAfterError ? texts_.error + std::to_string(number_) : texts_.error);
    return WaitResult::Error;
  }
  std::unique_lock lock(state_->mutex);
  const bool ended = state_->ended.wait_for(lock, timeout, [&] { return state_->finished; });
  const bool threw = state_->threw;
  lock.unlock();

  if (!ended) {
    thread_.detach();
    DebugLogText(texts_.timedOut);
    return WaitResult::TimedOut;
  }
  thread_.join();
  if (threw) {
    DebugLogText(texts_.abandoned);
    return WaitResult::Abandoned;
  }
  DebugLogText(texts_.signalled);
  return WaitResult::Signalled;
}

bool WorkerThread::WaitForEnd(std::chrono::milliseconds timeout) const {
  if (!state_) return true;
  std::unique_lock lock(state_->mutex);
  return state_->ended.wait_for(lock, timeout, [&] { return state_->finished; });
}

void WorkerThread::WaitForEnd() const {
  if (!state_) return;
  std::unique_lock lock(state_->mutex);
  state_->ended.wait(lock, [&] { return state_->finished; });
}

WaitResult WorkerThread::StopAndWait(std::chrono::milliseconds timeout) {
  if (state_) state_->stop->Set();
  return Wait(timeout);
}

std::vector<WaitResult> StopWorkers(StopEvents& events, const std::vector<WorkerThread*>& workers,
                                    std::chrono::milliseconds timeout) {
  // All events are set first, so every thread can stop while the earlier ones are being waited on;
  // null workers are skipped and give no result.
  events.SetAll();
  std::vector<WaitResult> results;
  results.reserve(workers.size());
  for (WorkerThread* worker : workers)
    if (worker) results.push_back(worker->Wait(timeout));
  return results;
}

}  // namespace korvalen
