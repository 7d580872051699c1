#pragma once
// The keyboard and the mouse: one device with one memory, reached over its cable (its own USB
// product) or through its 2.4 GHz receiver (another USB product). While the cable is in, the
// device talks over the cable and the receiver loses it, unless SetRadioWhileCabled(true).

#include <memory>

#include "sim/SimCommandPeripheral.h"

namespace korvalen::sim {

class SimWirelessPeripheral : public SimCommandPeripheral {
 public:
  SimProduct& Cable() { return *cable_; }
  SimProduct& Receiver() { return *receiver_; }

  void PlugCable() { cable_->Plug(); }
  void UnplugCable() { cable_->Unplug(); }
  void PlugReceiver() { receiver_->Plug(); }
  void UnplugReceiver() { receiver_->Unplug(); }

  // A device switched off (or out of range) leaves its receiver alone: the receiver answers every
  // command with code AA and passes no notifications. Switched on and in range by default.
  void SetSwitchedOn(bool on);
  bool IsSwitchedOn() const;
  void SetInRange(bool inRange);
  void SetRadioWhileCabled(bool on);
  // Whether a command sent to the receiver reaches the device now.
  bool ReceiverReachesDevice() const;

 protected:
  SimWirelessPeripheral(std::shared_ptr<SimHub> hub, SimFirmwareMemory memory);
  // Makes both products; called once right after construction. Their firmware threads are
  // named `threadName` and `threadName` + "-rx".
  void MakeProducts(const std::string& family, const std::string& threadName, int serial,
                    uint16_t cableProductId, uint16_t receiverProductId, uint16_t version,
                    const std::vector<SimCollectionSpec>& collections);

  std::vector<uint8_t> AnswerLocked(int link, const std::vector<uint8_t>& request) override;
  SimProduct* EventLinkLocked() override;
  bool ReachableLocked() const;

  enum Link { kCableLink = 0, kReceiverLink = 1 };
  std::shared_ptr<SimProduct> cable_;
  std::shared_ptr<SimProduct> receiver_;
  bool switchedOn_ = true;
  bool inRange_ = true;
  bool radioWhileCabled_ = false;
};

// Keyboard 320F:8989 on its cable, 320F:505E through its receiver.
class SimKeyboard : public SimWirelessPeripheral {
 public:
  static std::shared_ptr<SimKeyboard> Create(std::shared_ptr<SimHub> hub, int serial);
  // A key at a key position goes down or up; the device reports it.
  bool PressKey(uint8_t position);
  bool ReleaseKey(uint8_t position);

 private:
  using SimWirelessPeripheral::SimWirelessPeripheral;
};

// Mouse 320F:221C on its cable, 320F:221D through its receiver.
class SimMouse : public SimWirelessPeripheral {
 public:
  static std::shared_ptr<SimMouse> Create(std::shared_ptr<SimHub> hub, int serial);
  // The user picked a resolution stage with the mouse's button: the active profile's block takes
  // it and the device reports profile and stage.
  bool SelectDpiStage(uint8_t stage);

 private:
  using SimWirelessPeripheral::SimWirelessPeripheral;
};

}  // namespace korvalen::sim
