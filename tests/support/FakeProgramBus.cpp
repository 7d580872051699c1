/*
 * Each method first updates this bus's own counters or record, then acts on the shared network
 * only when it is available. Ownership of the single-instance name lives in the network, so a
 * raise from any bus runs the owner's dispatcher.
 */
#include "tests/support/FakeProgramBus.h"

namespace korvalen {

FakeProgramBus::FakeProgramBus(std::shared_ptr<FakeBusNetwork> network)
    : network_(std::move(network)) {}

FakeProgramBus::~FakeProgramBus() {
  // Frees the name on destruction, so a bus created afterwards can claim it instead of getting
  // AlreadyRunning.
  if (network_->owner == this) network_->owner = nullptr;
}

InstanceClaim FakeProgramBus::ClaimSingleInstance() {
  ++claimCalls;
  if (!network_->available) return InstanceClaim::Unavailable;
  if (network_->owner && network_->owner != this) return InstanceClaim::AlreadyRunning;
  network_->owner = this;
  return InstanceClaim::Owned;
}

bool FakeProgramBus::RaiseRunningInstance() {
  ++raiseCalls;
  if (!network_->available || !network_->owner) return false;
  network_->owner->dispatcher_.Raise();
  return true;
}

void FakeProgramBus::SetDeviceSummary(const DeviceSummary& summary) {
  dispatcher_.SetDeviceSummary(summary);
}

void FakeProgramBus::SetMessageHandler(MessageHandler handler) {
  dispatcher_.SetHandler(std::move(handler));
}

bool FakeProgramBus::BroadcastLightingControl(uintptr_t wParam, intptr_t lParam) {
  broadcasts.emplace_back(wParam, lParam);
  if (!network_->available) return false;
  network_->broadcasts.emplace_back(wParam, lParam);
  return true;
}

}  // namespace korvalen
