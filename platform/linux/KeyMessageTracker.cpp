#include "platform/linux/KeyMessageTracker.h"

#include <linux/input-event-codes.h>

#include "platform/linux/LinuxScanCodes.h"

namespace korvalen {

bool KeyMessageTracker::IsDown(uint32_t linuxCode) const {
  return linuxCode < kCodeCount && down_.test(linuxCode);
}

std::optional<KeyInputEvent> KeyMessageTracker::Change(uint32_t linuxCode, bool press) {
  // The Alt state before the change decides a release, the state after it a press: Alt's own
  // press and release both count as system keys.
  const bool altBefore = IsDown(KEY_LEFTALT) || IsDown(KEY_RIGHTALT);
  if (linuxCode < kCodeCount) down_.set(linuxCode, press);
  const bool altAfter = IsDown(KEY_LEFTALT) || IsDown(KEY_RIGHTALT);
  const bool ctrl = IsDown(KEY_LEFTCTRL) || IsDown(KEY_RIGHTCTRL);

  const std::optional<Set1Key> key = LinuxKeyToSet1(linuxCode);
  if (!key) return std::nullopt;
  const bool system = linuxCode == KEY_F10 || ((press ? altAfter : altBefore) && !ctrl);
  KeyInputEvent event;
  if (press)
    event.message = system ? kWmSysKeyDown : kWmKeyDown;
  else
    event.message = system ? kWmSysKeyUp : kWmKeyUp;
  event.vkCode = key->vkCode;
  event.scanCode = key->scanCode;
  event.extended = key->extended;
  return event;
}

}  // namespace korvalen
