#pragma once
// Test double of the program bus. Buses that share one FakeBusNetwork behave like programs on
// one session bus: the first claim owns the name, a raise reaches the owner's handler, and
// broadcasts are collected on the network.

#include <memory>
#include <utility>
#include <vector>

#include "platform/IProgramBus.h"
#include "platform/ProgramBusDispatch.h"

namespace korvalen {

class FakeProgramBus;

struct FakeBusNetwork {
  bool available = true;
  FakeProgramBus* owner = nullptr;
  // Every lighting-control broadcast (wParam, lParam) sent by any bus on the network.
  std::vector<std::pair<uintptr_t, intptr_t>> broadcasts;
};

class FakeProgramBus : public IProgramBus {
 public:
  explicit FakeProgramBus(
      std::shared_ptr<FakeBusNetwork> network = std::make_shared<FakeBusNetwork>());
  ~FakeProgramBus() override;

  InstanceClaim ClaimSingleInstance() override;
  bool RaiseRunningInstance() override;
  void SetMessageHandler(MessageHandler handler) override;
  void SetDeviceSummary(const DeviceSummary& summary) override;
  bool BroadcastLightingControl(uintptr_t wParam, intptr_t lParam) override;

  // What outside programs would call on this instance.
  ProgramBusDispatcher& Incoming() { return dispatcher_; }
  const std::shared_ptr<FakeBusNetwork>& Network() const { return network_; }

  int claimCalls = 0;
  int raiseCalls = 0;
  std::vector<std::pair<uintptr_t, intptr_t>> broadcasts;

 private:
  std::shared_ptr<FakeBusNetwork> network_;
  ProgramBusDispatcher dispatcher_;
};

}  // namespace korvalen
