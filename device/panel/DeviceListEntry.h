#pragma once
// What a device object needs from its entry in the device list: the entry owns the timers that
// drive the device (frame output, readiness, sync requests, power polling).

#include <cstdint>

namespace korvalen {

// Timer ids of the list entry; each calls the device operation named beside it.
constexpr uint32_t kTimerLightFrame = 1000;     // SendLightFrame
constexpr uint32_t kTimerDeviceReady = 1001;    // IsWirelessLinkUp, then OnDeviceReady
constexpr uint32_t kTimerSyncRequest = 1002;    // OnSyncRequest
constexpr uint32_t kTimer1003 = 1003;           // OnTimer1003
constexpr uint32_t kTimer1004 = 1004;           // OnTimer1004
constexpr uint32_t kTimerPowerPoll = 1005;      // PollPowerState
constexpr uint32_t kTimerWirelessWatch = 1007;  // wireless link supervision

class IDeviceListEntry {
 public:
  virtual ~IDeviceListEntry() = default;
  // Arms one of the entry's timers; re-arming replaces the pending one. Always called on the UI
  // thread: a device worker thread hands the call over to the UI thread first. An entry that is
  // destroyed before its device clears the link (SetListEntry(nullptr)).
  virtual void ArmTimer(uint32_t timerId, uint32_t elapseMs) = 0;
};

}  // namespace korvalen
