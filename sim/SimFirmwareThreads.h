#pragma once
// The firmware threads of the simulation mode: one per product, each a thin loop around
// SimProduct::FirmwareStep, named after its product ("sim-kbd", "sim-kbd-rx", "sim-mouse",
// "sim-mouse-rx", "sim-pad", "sim-hs").

#include <memory>
#include <mutex>
#include <vector>

#include "common/StopEvents.h"
#include "sim/SimProduct.h"

namespace korvalen::sim {

class SimFirmwareThreads {
 public:
  SimFirmwareThreads() = default;
  ~SimFirmwareThreads();
  SimFirmwareThreads(const SimFirmwareThreads&) = delete;
  SimFirmwareThreads& operator=(const SimFirmwareThreads&) = delete;

  // Gives each product that has no thread yet its own; false when a thread could not be made
  // (that product keeps answering inside the write).
  bool Start(const std::vector<std::shared_ptr<SimProduct>>& products);
  // Ends every thread; the products answer inside the write again.
  void StopAll();
  size_t Count() const;

 private:
  struct Running {
    std::shared_ptr<SimProduct> product;
    std::shared_ptr<ManualResetEvent> stop;
    std::unique_ptr<WorkerThread> thread;
  };

  mutable std::mutex mutex_;
  std::vector<Running> running_;
};

}  // namespace korvalen::sim
