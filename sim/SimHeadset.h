#pragma once
// The headset 0C76:1630: its HID interface only takes the LED output reports.

#include <memory>

#include "sim/SimHeadsetFirmware.h"
#include "sim/SimHub.h"
#include "sim/SimProduct.h"

namespace korvalen::sim {

class SimHeadset : public std::enable_shared_from_this<SimHeadset> {
 public:
  static std::shared_ptr<SimHeadset> Create(std::shared_ptr<SimHub> hub, int serial);

  SimProduct& Product() { return *product_; }
  void Plug() { product_->Plug(); }
  void Unplug() { product_->Unplug(); }
  SimHeadsetLeds Leds() const;

 private:
  explicit SimHeadset(std::shared_ptr<SimHub> hub) : hub_(std::move(hub)) {}

  std::shared_ptr<SimHub> hub_;
  std::shared_ptr<SimProduct> product_;
  SimHeadsetLeds leds_;  // guarded by the hub's lock
};

}  // namespace korvalen::sim
