#pragma once
// Finds the supported products among the HID interfaces: one pass lists the interfaces while a
// slot is free, claims a slot for each recognised one, and frees the slots whose interface is
// gone. The discovery thread runs passes every 100 ms; tests call RunPass directly.
//
// An interface the user may not open (no udev rule yet) still claims its slot, so that the window
// can list the product and say what is missing. Each pass tries such a slot again; once it opens
// (the rule was applied without a replug) the slot is announced lost, and the next pass finds the
// interface anew like any other.

#include <functional>
#include <mutex>
#include <set>

#include "device/DeviceIdentity.h"
#include "hid/HidBackend.h"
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
  void RecheckDeniedInterfaces();
  void ReleaseAndAnnounce(int slotIndex);
  uint64_t ListingGenerationNow() const;
  // Listing reads every node's descriptor: it is skipped while the backend reports no change,
  // unless a candidate could not be opened, a slot was freed, or a while has passed (a system
  // whose udev announces nothing still finds new products).
  bool ListingMayHaveChanged() const;

  Callbacks m_callbacks;
  mutable std::recursive_mutex m_mutex;
  DeviceSlotList m_slots;
  std::set<int> m_deniedSlots;  // claimed although their interface could not be opened
  CHidDevice m_probe;
  bool m_firstPassAnnounced = false;
  static constexpr int kPassesBetweenListings = 20;
  uint64_t m_listedGeneration = 0;
  int m_passesSinceListing = 0;
  bool m_relist = false;
};

}  // namespace korvalen
