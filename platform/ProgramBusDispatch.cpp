/*
 * Turns each bus call into one window message for the installed handler, with the message numbers
 * registered once at construction. One mutex guards the handler and the summary block, and
 * delivery is synchronous, so anything lParam points at lives through the whole handler call.
 */
#include "platform/ProgramBusDispatch.h"

#include <algorithm>

namespace korvalen {

ProgramBusDispatcher::ProgramBusDispatcher() : messages_(RegisterProgramMessages()) {}

void ProgramBusDispatcher::SetDeviceSummary(const DeviceSummary& summary) {
  std::lock_guard lock(mutex_);
  summary_ = summary;
}

DeviceSummary ProgramBusDispatcher::DeviceSummaryAnswer() const {
  std::lock_guard lock(mutex_);
  return summary_;
}

void ProgramBusDispatcher::SetHandler(IProgramBus::MessageHandler handler) {
  std::lock_guard lock(mutex_);
  handler_ = std::move(handler);
}

intptr_t ProgramBusDispatcher::Deliver(uint32_t msg, uintptr_t wParam, intptr_t lParam) {
  IProgramBus::MessageHandler handler;
  {
    std::lock_guard lock(mutex_);
    // The handler is copied under the lock and the copy is called outside it, so a SetHandler made
    // during the call does not destroy the running function; with no handler the result is 0.
    handler = handler_;
  }
  // Called without the lock: the handler may replace itself or send further messages.
  return handler ? handler(msg, wParam, lParam) : 0;
}

void ProgramBusDispatcher::Raise() {
  Deliver(messages_.product, 0, 1);
}

void ProgramBusDispatcher::SetLightingControl(int32_t wParam, int32_t lParam) {
  // wParam is zero-extended and lParam sign-extended: a wire value of -1 becomes wParam 0xFFFFFFFF
  // but lParam -1.
  Deliver(messages_.lightingControlSet, WParamFromWire(wParam), LParamFromWire(lParam));
}

void ProgramBusDispatcher::SettingsMessage(int32_t wParam, int32_t lParam) {
  Deliver(messages_.settingsForward, WParamFromWire(wParam), LParamFromWire(lParam));
}

bool ProgramBusDispatcher::GameMessage(std::string_view name, int32_t wParam, int32_t lParam) {
  if (!IsGameMessageName(name)) return false;
  // The registry is process-wide, so this matches the number RegisterGameMessages gives for the
  // same name.
  Deliver(RegisterWindowMessage(name), WParamFromWire(wParam), LParamFromWire(lParam));
  return true;
}

bool ProgramBusDispatcher::ExternalColour(const std::vector<int32_t>& values) {
  if (values.empty()) return false;
  // Eight values give count 6 and cbData 24, and lpData points into the caller's vector, which
  // stays valid until Deliver returns.
  const size_t count = std::min(values.size(), kExternalColourValues);
  ProgramCopyData data;
  data.dwData = kCopyDataExternalColour;
  data.cbData = static_cast<uint32_t>(count * sizeof(int32_t));
  data.lpData = values.data();
  Deliver(kCopyDataMessage, 0, reinterpret_cast<intptr_t>(&data));
  return true;
}

}  // namespace korvalen
