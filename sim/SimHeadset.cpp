/*
 * Creates a headset whose only product sends every output report to ApplyHeadsetReport on the
 * headset's LED state and never answers. Leds reads that state under the hub's lock, which is held
 * when the handler runs.
 */
#include "sim/SimHeadset.h"

#include "sim/SimProductCatalog.h"

namespace korvalen::sim {

std::shared_ptr<SimHeadset> SimHeadset::Create(std::shared_ptr<SimHub> hub, int serial) {
  std::shared_ptr<SimHeadset> headset(new SimHeadset(hub));
  // A weak pointer, because the headset owns the product that owns this handler; a strong one
  // would make a cycle. Once the headset is gone, reports are dropped.
  std::weak_ptr<SimHeadset> weak = headset;
  auto handler = [weak](InterfaceRole, const std::vector<uint8_t>& report) {
    if (auto self = weak.lock()) ApplyHeadsetReport(self->leds_, report);
    return std::vector<std::vector<uint8_t>>{};
  };
  headset->product_ = std::make_shared<SimProduct>(
      hub, "headset-" + std::to_string(serial),
      HidAttributes{kVendorHeadset, kProductHeadset, 0x0100}, HeadsetCollections(),
      std::move(handler), SimLink::Cable, "sim-hs");
  std::lock_guard lock(hub->mutex);
  // The hub only refers to the product; bumping listingChanges makes the new product visible to
  // listing.
  hub->products.push_back(headset->product_);
  ++hub->listingChanges;
  return headset;
}

SimHeadsetLeds SimHeadset::Leds() const {
  std::lock_guard lock(hub_->mutex);
  return leds_;
}

}  // namespace korvalen::sim
