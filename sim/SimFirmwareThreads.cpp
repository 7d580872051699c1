#include "sim/SimFirmwareThreads.h"

#include <algorithm>

namespace korvalen::sim {

SimFirmwareThreads::~SimFirmwareThreads() {
  StopAll();
}

bool SimFirmwareThreads::Start(const std::vector<std::shared_ptr<SimProduct>>& products) {
  std::lock_guard lock(mutex_);
  bool allStarted = true;
  for (const auto& product : products) {
    if (!product) continue;
    const bool running = std::any_of(running_.begin(), running_.end(),
                                     [&](const Running& r) { return r.product == product; });
    if (running) continue;
    Running r{product, std::make_shared<ManualResetEvent>(), std::make_unique<WorkerThread>()};
    r.thread->SetName(product->ThreadName());
    // Threaded before the thread runs, so no write slips past it in between.
    product->SetFirmwareThreaded(true);
    // The step holds the product itself, so the thread never outlives what it uses.
    const bool started = r.thread->Start(
        r.stop, [product](const ManualResetEvent& stop) { return product->FirmwareStep(stop); });
    if (!started) {
      product->SetFirmwareThreaded(false);
      allStarted = false;
      continue;
    }
    running_.push_back(std::move(r));
  }
  return allStarted;
}

void SimFirmwareThreads::StopAll() {
  std::vector<Running> stopping;
  {
    std::lock_guard lock(mutex_);
    stopping.swap(running_);
  }
  // Every thread is told first, so they all end together.
  for (Running& r : stopping) {
    r.stop->Set();
    r.product->WakeFirmware();
  }
  for (Running& r : stopping) {
    r.thread.reset();  // waits for the loop's end
    r.product->SetFirmwareThreaded(false);
  }
}

size_t SimFirmwareThreads::Count() const {
  std::lock_guard lock(mutex_);
  return running_.size();
}

}  // namespace korvalen::sim
