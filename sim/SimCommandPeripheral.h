#pragma once
// A keyboard, mouse or mouse pad: its firmware memory, the command interpreter that serves it on
// every product the device is reached through, and the notifications it sends.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sim/SimFirmwareMemory.h"
#include "sim/SimHub.h"
#include "sim/SimProduct.h"

namespace korvalen::sim {

class SimCommandPeripheral : public std::enable_shared_from_this<SimCommandPeripheral> {
 public:
  virtual ~SimCommandPeripheral() = default;
  SimCommandPeripheral(const SimCommandPeripheral&) = delete;
  SimCommandPeripheral& operator=(const SimCommandPeripheral&) = delete;

  // A copy of the device's memory and firmware state.
  SimFirmwareMemory Memory() const;
  // Runs `change` on the memory under the simulator's lock; it must not call the simulator.
  void UpdateMemory(const std::function<void(SimFirmwareMemory&)>& change);

  // Sends a notification on the event interface of the link the device uses now, `delayMs`
  // from now; false when no link reaches the host.
  bool SendEvent(uint16_t code, int delayMs = 0);
  // The user switched the onboard profile on the device: address 0 of the parameter area takes
  // it and the device notifies the host.
  bool SwitchOnboardProfile(uint8_t profile);
  // Follows every notification with an empty report (usage 0), as a consumer control does when
  // the key is let go. Off by default.
  void SetEventReleaseReports(bool on);
  // The battery level in percent (above 100 taken as 100) and the charge state the status
  // record reports: 0 charged, 1 charging, 2 on battery.
  void SetBatteryLevel(uint8_t percent);
  void SetChargeState(uint8_t state);

 protected:
  SimCommandPeripheral(std::shared_ptr<SimHub> hub, SimFirmwareMemory memory);

  // Makes one of the products the device is reached through; `link` is handed to AnswerLocked,
  // `bus` and `threadName` go to the product.
  std::shared_ptr<SimProduct> MakeProduct(const std::string& name, uint16_t productId,
                                          uint16_t version,
                                          std::vector<SimCollectionSpec> collections, int link,
                                          SimLink bus, const std::string& threadName);
  // The answer to a command frame that arrived through product `link`.
  virtual std::vector<uint8_t> AnswerLocked(int link, const std::vector<uint8_t>& request);
  // The product whose event interface carries notifications now, or null.
  virtual SimProduct* EventLinkLocked() = 0;
  bool SendEventLocked(uint16_t code, int delayMs);

  std::shared_ptr<SimHub> hub_;
  SimFirmwareMemory memory_;  // guarded by the hub's lock
  bool releaseReports_ = false;
};

}  // namespace korvalen::sim
