#pragma once
// Turns key changes of one source into the keyboard messages a keyboard hook reports, keeping
// which keys are down: Alt without Ctrl (and F10) make the "system" variants, and the capture
// backends need to know which keys are still held before they let a grab go.

#include <bitset>
#include <cstdint>
#include <optional>

#include "common/InputEvents.h"

namespace korvalen {

class KeyMessageTracker {
 public:
  // The event for kernel key code `linuxCode` going down (`press`, auto-repeat included) or up;
  // nullopt for keys without a set-1 code (the change is still tracked).
  std::optional<KeyInputEvent> Change(uint32_t linuxCode, bool press);
  bool IsDown(uint32_t linuxCode) const;
  bool AnyDown() const { return down_.any(); }
  void Clear() { down_.reset(); }

  static constexpr uint32_t kCodeCount = 256;

 private:
  std::bitset<kCodeCount> down_;
};

}  // namespace korvalen
