#pragma once
// Finds the supported products among the HID interfaces: one pass lists the interfaces while a
// slot is free, claims a slot for each recognised one, and frees the slots whose interface is
// gone. The discovery thread runs passes every 100 ms; tests call RunPass directly.

#include <functional>
#include <mutex>

#include "device/DeviceIdentity.h"
#include "hid/HidDevice.h"

namespace korvalen {

class CDeviceDiscovery {
 public:
  // Announcements to the main window, made synchronously (the pass waits for the handler).
  struct Callbacks {
    std::function<void(int slotIndex)> slotFound;  // message 3090
    std::function<void(int slotIndex)> slotLost;   // message 3091
    std::function<void()> firstPassDone;           // the product message, once
  };

  explicit CDeviceDiscovery(Callbacks callbacks);

  // One pass. False when listing the interfaces failed: the thread then ends.
  bool RunPass();

  // The slot list is shared with the UI thread, which reads it while handling an announcement.
  DeviceSlotList Slots() const;
  DeviceIdentity Slot(int index) const;
  bool AnySlotFree() const;
  bool FirstPassDone() const { return m_firstPassAnnounced; }

 private:
  void ClaimNewInterfaces();
  void DropLostInterfaces();

  Callbacks m_callbacks;
  mutable std::recursive_mutex m_mutex;
  DeviceSlotList m_slots;
  CHidDevice m_probe;
  bool m_firstPassAnnounced = false;
};

}  // namespace korvalen
