#pragma once
// The mouse pad 320F:1004: lighting and phone charging, one product on its cable.

#include <memory>

#include "sim/SimCommandPeripheral.h"

namespace korvalen::sim {

class SimMousePad : public SimCommandPeripheral {
 public:
  static std::shared_ptr<SimMousePad> Create(std::shared_ptr<SimHub> hub, int serial);

  SimProduct& Product() { return *product_; }
  void Plug() { product_->Plug(); }
  void Unplug() { product_->Unplug(); }
  // A phone lies down on the charging surface (1 iPhone, 2 Samsung, 3 other, 0 none).
  void SetPhone(uint8_t phoneType);

 private:
  using SimCommandPeripheral::SimCommandPeripheral;
  SimProduct* EventLinkLocked() override;

  std::shared_ptr<SimProduct> product_;
};

}  // namespace korvalen::sim
