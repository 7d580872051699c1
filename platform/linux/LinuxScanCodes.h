#pragma once
// Linux key codes (the kernel's KEY_* numbers; X keycodes are the same plus 8) translated to the
// PC set-1 scan code, extended flag and virtual-key code that the key tables and the recording
// expect of a keyboard hook.

#include <cstdint>
#include <optional>

namespace korvalen {

struct Set1Key {
  uint8_t scanCode = 0;  // without the E0 prefix
  bool extended = false;
  uint8_t vkCode = 0;  // 0 where the key has no single virtual-key code
};

// X servers and Wayland compositors number keys as the kernel does, moved up by 8.
inline constexpr uint32_t kXKeycodeOffset = 8;

// The set-1 key of kernel key code `linuxCode`; nullopt for codes a PC keyboard does not send.
std::optional<Set1Key> LinuxKeyToSet1(uint32_t linuxCode);
// The same for an X (or xkb) keycode.
std::optional<Set1Key> XKeycodeToSet1(uint32_t xKeycode);

}  // namespace korvalen
