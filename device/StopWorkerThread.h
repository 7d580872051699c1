#pragma once
// How the device objects stop a worker thread they own: set its stop event, wake whatever it is
// blocked in until it is gone, wait for it (which logs the outcome) and drop both.

#include <functional>
#include <memory>

#include "common/StopEvents.h"

namespace korvalen {

// Nothing without a thread or an event. A thread still running after `waitMs` is logged as
// timed out and then waited for (woken again every 100 ms): its step still uses its owner, so
// it is never let loose. `wake` may be empty for a thread that only waits on its stop event.
void StopWorkerThread(std::unique_ptr<WorkerThread>& thread,
                      std::shared_ptr<ManualResetEvent>& stop, int waitMs,
                      const std::function<void()>& wake);

}  // namespace korvalen
