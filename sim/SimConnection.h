#pragma once
// An open collection of a simulated product, as the program holds it.

#include <memory>

#include "hid/HidBackend.h"
#include "sim/SimConnectionState.h"
#include "sim/SimHub.h"
#include "sim/SimProduct.h"

namespace korvalen::sim {

class SimConnection : public IHidConnection {
 public:
  SimConnection(std::shared_ptr<SimHub> hub, std::shared_ptr<SimProduct> product,
                std::shared_ptr<SimConnectionState> state);

  // Waits on the backend's clock: a virtual clock is moved to the moment the next report is due,
  // or to the end of the time-out, instead of being waited for; with kHidInfinite the read waits
  // (in real time) until a report is queued, Abort() is called or the product is unplugged.
  HidIoResult Read(uint8_t* buffer, size_t length, int timeoutMs) override;
  HidIoResult Write(const uint8_t* buffer, size_t length, int timeoutMs) override;
  void Abort() override;
  HidAttributes Attributes() const override;
  std::vector<uint8_t> ReportDescriptor() const override;

 private:
  std::shared_ptr<SimHub> hub_;
  std::shared_ptr<SimProduct> product_;
  std::shared_ptr<SimConnectionState> state_;
};

}  // namespace korvalen::sim
