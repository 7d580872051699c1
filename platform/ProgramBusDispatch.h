#pragma once
// Turns the calls that arrive over the program bus into the window messages the main window
// handles. Shared by the real bus and its test double so both deliver the same messages.

#include <cstdint>
#include <mutex>
#include <string_view>
#include <vector>

#include "platform/DeviceSummaryBlock.h"
#include "platform/IProgramBus.h"
#include "platform/RegisteredMessages.h"

namespace korvalen {

class ProgramBusDispatcher {
 public:
  ProgramBusDispatcher();

  void SetHandler(IProgramBus::MessageHandler handler);
  const ProgramMessages& Messages() const { return messages_; }

  // The product message with wParam 0, lParam 1: a second start wants us in front.
  void Raise();
  // EBF17 with the given values.
  void SetLightingControl(int32_t wParam, int32_t lParam);
  // EBF15 with the given values.
  void SettingsMessage(int32_t wParam, int32_t lParam);
  // The registered message of a game event; false (nothing delivered) for any other name.
  bool GameMessage(std::string_view name, int32_t wParam, int32_t lParam);
  // Copy data tagged kCopyDataExternalColour; at most six values are passed on, none is
  // ignored (false).
  bool ExternalColour(const std::vector<int32_t>& values);
  // The answer to the tool window's request: the block the program set (zeros until then).
  void SetDeviceSummary(const DeviceSummary& summary);
  DeviceSummary DeviceSummaryAnswer() const;

 private:
  intptr_t Deliver(uint32_t msg, uintptr_t wParam, intptr_t lParam);

  ProgramMessages messages_;
  mutable std::mutex mutex_;
  DeviceSummary summary_{};
  IProgramBus::MessageHandler handler_;
};

// Wire values are int32; the message words take them as a 32-bit program would.
inline uintptr_t WParamFromWire(int32_t value) {
  return static_cast<uintptr_t>(static_cast<uint32_t>(value));
}
inline intptr_t LParamFromWire(int32_t value) {
  return static_cast<intptr_t>(value);
}

}  // namespace korvalen
