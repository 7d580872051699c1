#pragma once
// Messages between this program and other programs of the user's session: the single-instance
// rule, the wake-up of the running instance, the lighting-control switch, the game events, the
// external colour input and the device summary for the vendor's tool window.

#include <cstddef>
#include <cstdint>
#include <functional>

#include "platform/DeviceSummaryBlock.h"

namespace korvalen {

// What an incoming copy-data message points at (lParam of kCopyDataMessage). It is valid only
// during the handler call.
struct ProgramCopyData {
  uintptr_t dwData = 0;
  uint32_t cbData = 0;
  const void* lpData = nullptr;
};

constexpr uint32_t kCopyDataMessage = 0x004A;
// Copy-data tag of the external colour input: up to six int32 values, R, G, B first.
constexpr uintptr_t kCopyDataExternalColour = 2;
constexpr size_t kExternalColourValues = 6;

enum class InstanceClaim {
  Owned,           // this process is the single instance
  AlreadyRunning,  // another process owns it: raise it and exit
  Unavailable,     // no session bus; the rule cannot be checked, so run anyway
};

class IProgramBus {
 public:
  // Receives the incoming messages as window messages: Raise as the product message (0, 1), the
  // lighting-control switch as EBF17, the settings message as EBF15, game events as their
  // registered message, the external colour as kCopyDataMessage with a ProgramCopyData. Called on
  // the UI thread.
  using MessageHandler = std::function<intptr_t(uint32_t msg, uintptr_t wParam, intptr_t lParam)>;

  virtual ~IProgramBus() = default;

  // Owning the program's bus name is the single-instance rule.
  virtual InstanceClaim ClaimSingleInstance() = 0;
  // Asks the instance that owns the name to come to the front; false when nobody answered.
  virtual bool RaiseRunningInstance() = 0;
  // Replaces the handler; an empty one drops incoming messages.
  virtual void SetMessageHandler(MessageHandler handler) = 0;
  // The block the tool window's request is answered with.
  virtual void SetDeviceSummary(const DeviceSummary& summary) = 0;
  // Tells every listener that lighting control was switched (the EBF16 broadcast).
  virtual bool BroadcastLightingControl(uintptr_t wParam, intptr_t lParam) = 0;
};

}  // namespace korvalen
