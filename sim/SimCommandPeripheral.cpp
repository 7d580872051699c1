/*
 * Serves one device's firmware memory to every product it is reached through, with all access
 * under the hub's single mutex. Public methods take that lock, and the *Locked methods expect the
 * caller to hold it. MakeProduct registers a product whose handler passes command reports to
 * AnswerLocked. Notifications go out through whichever product the subclass's EventLinkLocked
 * names at that moment.
 */
#include "sim/SimCommandPeripheral.h"

#include "sim/SimCommandFirmware.h"
#include "sim/SimEventCodes.h"
#include "sim/SimProductCatalog.h"

namespace korvalen::sim {

SimCommandPeripheral::SimCommandPeripheral(std::shared_ptr<SimHub> hub, SimFirmwareMemory memory)
    : hub_(std::move(hub)), memory_(std::move(memory)) {}

SimFirmwareMemory SimCommandPeripheral::Memory() const {
  std::lock_guard lock(hub_->mutex);
  return memory_;
}

void SimCommandPeripheral::UpdateMemory(const std::function<void(SimFirmwareMemory&)>& change) {
  std::lock_guard lock(hub_->mutex);
  change(memory_);
}

bool SimCommandPeripheral::SendEvent(uint16_t code, int delayMs) {
  std::lock_guard lock(hub_->mutex);
  return SendEventLocked(code, delayMs);
}

bool SimCommandPeripheral::SwitchOnboardProfile(uint8_t profile) {
  std::lock_guard lock(hub_->mutex);
  // With an empty parameter area nothing is stored, but the notification is still sent.
  if (!memory_.params.empty()) memory_.params[0] = profile;
  return SendEventLocked(EventProfileChanged(profile), 0);
}

void SimCommandPeripheral::SetEventReleaseReports(bool on) {
  std::lock_guard lock(hub_->mutex);
  releaseReports_ = on;
}

bool SimCommandPeripheral::SendEventLocked(uint16_t code, int delayMs) {
  SimProduct* link = EventLinkLocked();
  if (link == nullptr) return false;
  link->SendLocked(InterfaceRole::Event, EventReport(code), delayMs);
  // The release report gets the same delay, so it becomes due together with the notification it
  // follows.
  if (releaseReports_) link->SendLocked(InterfaceRole::Event, EventReport(0), delayMs);
  return true;
}

std::shared_ptr<SimProduct> SimCommandPeripheral::MakeProduct(
    const std::string& name, uint16_t productId, uint16_t version,
    std::vector<SimCollectionSpec> collections, int link, SimLink bus,
    const std::string& threadName) {
  // A weak pointer keeps the product's handler from holding the peripheral alive. Once the
  // peripheral is gone, the handler answers nothing.
  std::weak_ptr<SimCommandPeripheral> weak = weak_from_this();
  auto handler = [weak, link](InterfaceRole role, const std::vector<uint8_t>& report) {
    std::vector<std::vector<uint8_t>> answers;
    auto self = weak.lock();
    // Reports on any other interface role, or after the peripheral is destroyed, get an empty
    // answer list.
    if (self && role == InterfaceRole::Command) answers.push_back(self->AnswerLocked(link, report));
    return answers;
  };
  HidAttributes attributes{kVendorPeripherals, productId, version};
  auto product = std::make_shared<SimProduct>(hub_, name, attributes, std::move(collections),
                                              std::move(handler), bus, threadName);
  // The lock is taken only after the product is built. `listingChanges` records that the hub's
  // product list grew.
  std::lock_guard lock(hub_->mutex);
  hub_->products.push_back(product);
  ++hub_->listingChanges;
  return product;
}

// The base ignores which link a request came through, so every link shares one memory.
std::vector<uint8_t> SimCommandPeripheral::AnswerLocked(int, const std::vector<uint8_t>& request) {
  return AnswerCommand(memory_, request);
}

}  // namespace korvalen::sim
