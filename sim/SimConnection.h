#pragma once
// An open collection of a simulated product, as the program holds it.

#include <memory>
#include <mutex>

#include "hid/HidBackend.h"
#include "sim/SimConnectionState.h"
#include "sim/SimHub.h"
#include "sim/SimProduct.h"

namespace korvalen::sim {

class SimConnection : public IHidConnection {
 public:
  SimConnection(std::shared_ptr<SimHub> hub, std::shared_ptr<SimProduct> product,
                std::shared_ptr<SimConnectionState> state);

  // Both transfers wait on the backend's clock: a virtual clock is moved to the moment the wait
  // ends instead of being waited for, unless a firmware thread has still to answer; with
  // kHidInfinite a read waits (in real time) until a report is queued, Abort() is called or the
  // product is unplugged. A read gets a report once its IN transfer is over; a write returns
  // once its OUT transfer is over (TimedOut, with nothing sent, when that is beyond the
  // time-out).
  HidIoResult Read(uint8_t* buffer, size_t length, int timeoutMs) override;
  HidIoResult Write(const uint8_t* buffer, size_t length, int timeoutMs) override;
  void Abort() override;
  HidAttributes Attributes() const override;
  std::vector<uint8_t> ReportDescriptor() const override;

 private:
  // Waits for the end of an OUT transfer at `until`: Ok, Aborted, or Failed when the product
  // left meanwhile.
  HidIoStatus WaitForTransferLocked(std::unique_lock<std::mutex>& lock, int64_t until,
                                    uint64_t abortGeneration);

  std::shared_ptr<SimHub> hub_;
  std::shared_ptr<SimProduct> product_;
  std::shared_ptr<SimConnectionState> state_;
};

}  // namespace korvalen::sim
