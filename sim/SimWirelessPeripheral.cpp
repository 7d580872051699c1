/*
 * Gives the keyboard and the mouse two USB products, a cable one and a receiver one, over one
 * shared firmware memory, and decides under the hub's lock which link a command or an event uses.
 * The public setters take the hub's mutex themselves, while the methods ending in Locked expect
 * their caller to hold it already. A command on the receiver link is answered by the firmware only
 * while ReachableLocked holds, and otherwise by AnswerUnreachable.
 */
#include "sim/SimWirelessPeripheral.h"

#include "sim/SimCommandFirmware.h"
#include "sim/SimEventCodes.h"
#include "sim/SimFirmwareDefaults.h"
#include "sim/SimProductCatalog.h"

namespace korvalen::sim {

SimWirelessPeripheral::SimWirelessPeripheral(std::shared_ptr<SimHub> hub, SimFirmwareMemory memory)
    : SimCommandPeripheral(std::move(hub), std::move(memory)) {}

void SimWirelessPeripheral::MakeProducts(const std::string& family, const std::string& threadName,
                                         int serial, uint16_t cableProductId,
                                         uint16_t receiverProductId, uint16_t version,
                                         const std::vector<SimCollectionSpec>& collections) {
  // Both products share the name base, version and collections; serial 3 of the keyboard family
  // gives keyboard-3-cable and keyboard-3-receiver.
  const std::string base = family + "-" + std::to_string(serial);
  cable_ = MakeProduct(base + "-cable", cableProductId, version, collections, kCableLink,
                       SimLink::Cable, threadName);
  receiver_ = MakeProduct(base + "-receiver", receiverProductId, version, collections,
                          kReceiverLink, SimLink::Receiver, threadName + "-rx");
}

void SimWirelessPeripheral::SetSwitchedOn(bool on) {
  std::lock_guard lock(hub_->mutex);
  switchedOn_ = on;
}

bool SimWirelessPeripheral::IsSwitchedOn() const {
  std::lock_guard lock(hub_->mutex);
  return switchedOn_;
}

void SimWirelessPeripheral::SetInRange(bool inRange) {
  std::lock_guard lock(hub_->mutex);
  inRange_ = inRange;
}

void SimWirelessPeripheral::SetRadioWhileCabled(bool on) {
  std::lock_guard lock(hub_->mutex);
  radioWhileCabled_ = on;
}

bool SimWirelessPeripheral::ReceiverReachesDevice() const {
  std::lock_guard lock(hub_->mutex);
  return ReachableLocked();
}

// All four must hold: receiver plugged, device on, device in range, and either the cable out or
// the radio kept on while cabled; with both plugged and radioWhileCabled_ false the receiver loses
// the device.
bool SimWirelessPeripheral::ReachableLocked() const {
  return receiver_->PluggedLocked() && switchedOn_ && inRange_ &&
         (radioWhileCabled_ || !cable_->PluggedLocked());
}

std::vector<uint8_t> SimWirelessPeripheral::AnswerLocked(int link,
                                                         const std::vector<uint8_t>& request) {
  // Only the receiver link is checked; a command on the cable link always reaches the firmware.
  if (link == kReceiverLink && !ReachableLocked()) return AnswerUnreachable(request);
  return SimCommandPeripheral::AnswerLocked(link, request);
}

// The cable wins whenever it is plugged, even if the receiver also reaches the device; nullptr
// means no link can carry an event now.
SimProduct* SimWirelessPeripheral::EventLinkLocked() {
  if (cable_->PluggedLocked()) return cable_.get();
  if (ReachableLocked()) return receiver_.get();
  return nullptr;
}

std::shared_ptr<SimKeyboard> SimKeyboard::Create(std::shared_ptr<SimHub> hub, int serial) {
  std::shared_ptr<SimKeyboard> keyboard(new SimKeyboard(std::move(hub), KeyboardFactoryMemory()));
  keyboard->MakeProducts("keyboard", "sim-kbd", serial, kProductKeyboardCable,
                         kProductKeyboardReceiver, 0x0107, KeyboardCollections());
  return keyboard;
}

bool SimKeyboard::PressKey(uint8_t position) {
  return SendEvent(EventKeyPressed(position));
}

bool SimKeyboard::ReleaseKey(uint8_t position) {
  return SendEvent(EventKeyReleased(position));
}

std::shared_ptr<SimMouse> SimMouse::Create(std::shared_ptr<SimHub> hub, int serial) {
  std::shared_ptr<SimMouse> mouse(new SimMouse(std::move(hub), MouseFactoryMemory()));
  mouse->MakeProducts("mouse", "sim-mouse", serial, kProductMouseCable, kProductMouseReceiver,
                      0x0212, MouseCollections());
  return mouse;
}

bool SimMouse::SelectDpiStage(uint8_t stage) {
  std::lock_guard lock(hub_->mutex);
  // Byte 0 of params is taken as the active profile; its low four bits pick a 128-byte block whose
  // byte 12 takes the stage, so profile 2 writes params[268]. An empty or too short params skips
  // the write, but the event is still sent.
  const uint8_t profile = memory_.params.empty() ? 0 : memory_.params[0];
  const size_t at = 128 * size_t(profile & 0x0F) + 12;
  if (at < memory_.params.size()) memory_.params[at] = stage;
  return SendEventLocked(EventProfileAndValue(profile, stage), 0);
}

}  // namespace korvalen::sim
