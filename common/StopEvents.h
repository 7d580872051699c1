#pragma once
// Stop events and worker threads of the main window. A worker is a thin loop around a step
// function; tests call the step directly, the real thread runs the same function until its stop
// event is set.

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace korvalen {

// Stays set until Reset; every waiter wakes.
class ManualResetEvent {
 public:
  void Set();
  void Reset();
  bool IsSet() const;
  // True when the event is (or becomes) set within `timeout`.
  bool WaitFor(std::chrono::milliseconds timeout) const;
  void Wait() const;

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  bool set_ = false;
};

// The main window's twenty stop events, created not set.
class StopEvents {
 public:
  static constexpr size_t kCount = 20;
  StopEvents();
  // Shared so a worker that outlives its owner still has a valid event.
  const std::shared_ptr<ManualResetEvent>& operator[](size_t index) const {
    return events_.at(index);
  }
  void SetAll();

 private:
  std::array<std::shared_ptr<ManualResetEvent>, kCount> events_;
};

enum class WaitResult { Signalled, TimedOut, Abandoned, Error };

// What Wait logs for each outcome. The main window's workers and the device workers word their
// shutdown lines differently.
struct WorkerLogTexts {
  std::string signalled;
  std::string timedOut;
  std::string abandoned;
  std::string error;
  bool numberAfterError = false;  // the worker's number follows the error text

  static const WorkerLogTexts& MainWindow();
  static const WorkerLogTexts& Device();
};

class WorkerThread {
 public:
  // One pass of the worker's loop. The thread calls it again as long as it returns true, so the
  // step alone decides when the thread ends: once `stop` is set it must return false (after
  // logging its exit, if it logs one). A step that pauses should wait on `stop` (WaitFor) so that
  // stopping ends the pause at once. Because the whole behaviour, exit included, is in the step,
  // tests can call it directly with an event of their own.
  using StepFunction = std::function<bool(const ManualResetEvent& stop)>;

  // `number` names the thread in the shutdown log.
  explicit WorkerThread(int number = 0);
  WorkerThread(int number, WorkerLogTexts texts);
  // Stops the thread if still running; waits up to a second, then lets it go (see Wait).
  ~WorkerThread();
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;

  // Calls step on a new thread until it returns false. False when already started or the thread
  // could not be created.
  bool Start(std::shared_ptr<ManualResetEvent> stop, StepFunction step);
  bool Running() const;
  int Number() const { return number_; }
  // The thread's short name (see ThreadName.h); takes effect at the next Start.
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& Name() const { return name_; }

  // Waits for the thread's end and logs the outcome (main window texts shown; the log texts
  // given at construction replace them):
  //  Signalled "所有对象处于激发状态\n"                       the thread ended;
  //  TimedOut  "所有对象处于非激发状态，超时\n"               still running after `timeout`;
  //  Abandoned "所有对象处于激发状态，但其中有未释放的Mutex 对象\n"  the step threw;
  //  Error     "错误\n" + number                              never started or already waited.
  // A thread still running after the time-out is detached. Its loop keeps its step function and
  // stop event through shared ownership, so nothing it uses is freed under it; whatever the step
  // itself touches must be held the same way (shared_ptr captures), never by raw reference to an
  // object that is destroyed at shutdown.
  WaitResult Wait(std::chrono::milliseconds timeout = std::chrono::milliseconds(1000));

  // Sets the stop event, then Wait(timeout).
  WaitResult StopAndWait(std::chrono::milliseconds timeout = std::chrono::milliseconds(1000));

  // Whether the step loop has returned within `timeout`; logs nothing and joins nothing, so Wait
  // still follows. Also works after a timed-out Wait detached the thread, which lets an owner
  // that is about to free what the step uses wait for the very end.
  bool WaitForEnd(std::chrono::milliseconds timeout) const;
  void WaitForEnd() const;

 private:
  struct State;
  int number_;
  std::string name_;
  WorkerLogTexts texts_;
  std::shared_ptr<State> state_;
  std::thread thread_;
};

// Shutdown of a set of workers: every stop event first, then each thread in turn.
std::vector<WaitResult> StopWorkers(
    StopEvents& events, const std::vector<WorkerThread*>& workers,
    std::chrono::milliseconds timeout = std::chrono::milliseconds(1000));

}  // namespace korvalen
