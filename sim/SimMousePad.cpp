/*
 * Creates the mouse pad from its factory memory with one cable product. SetPhone writes the phone
 * type into status byte 5 and derives byte 1 from it. The event link exists only while the product
 * is plugged.
 */
#include "sim/SimMousePad.h"

#include "sim/SimFirmwareDefaults.h"
#include "sim/SimProductCatalog.h"

namespace korvalen::sim {

std::shared_ptr<SimMousePad> SimMousePad::Create(std::shared_ptr<SimHub> hub, int serial) {
  std::shared_ptr<SimMousePad> pad(new SimMousePad(std::move(hub), MousePadFactoryMemory()));
  pad->product_ = pad->MakeProduct("mousepad-" + std::to_string(serial), kProductMousePad, 0x0103,
                                   MousePadCollections(), 0, SimLink::Cable, "sim-pad");
  return pad;
}

void SimMousePad::SetPhone(uint8_t phoneType) {
  std::lock_guard lock(hub_->mutex);
  memory_.status[5] = phoneType;
  // Any nonzero phone type sets charge state 1; type 0 sets 0.
  memory_.status[1] = phoneType == 0 ? 0 : 1;  // charging while a phone lies on it
}

SimProduct* SimMousePad::EventLinkLocked() {
  return product_->PluggedLocked() ? product_.get() : nullptr;
}

}  // namespace korvalen::sim
