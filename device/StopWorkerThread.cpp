#include "device/StopWorkerThread.h"

#include <algorithm>
#include <chrono>

namespace korvalen {

void StopWorkerThread(std::unique_ptr<WorkerThread>& thread,
                      std::shared_ptr<ManualResetEvent>& stop, int waitMs,
                      const std::function<void()>& wake) {
  if (!stop || !thread) return;
  stop->Set();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  if (wake) {
    // A blocked read only returns when woken; a wake that lands just before the thread enters
    // its read is lost, so keep waking until the thread is gone.
    while (std::chrono::steady_clock::now() < deadline) {
      wake();
      if (thread->WaitForEnd(std::chrono::milliseconds(2))) break;
    }
  }
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - std::chrono::steady_clock::now());
  if (thread->Wait(std::max(left, std::chrono::milliseconds(0))) == WaitResult::TimedOut) {
    while (!thread->WaitForEnd(std::chrono::milliseconds(100)))
      if (wake) wake();
  }
  thread.reset();
  stop.reset();
}

}  // namespace korvalen
