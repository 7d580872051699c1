#pragma once
// The program's own vocabulary for global keyboard and mouse input: the message numbers the
// recording handlers and the key capture act on, and the records they read.

#include <cstdint>

namespace korvalen {

// Keyboard messages.
inline constexpr uint32_t kWmKeyDown = 0x100;
inline constexpr uint32_t kWmKeyUp = 0x101;
inline constexpr uint32_t kWmSysKeyDown = 0x104;
inline constexpr uint32_t kWmSysKeyUp = 0x105;

// Mouse messages.
inline constexpr uint32_t kWmMouseMove = 0x200;
inline constexpr uint32_t kWmLButtonDown = 0x201;
inline constexpr uint32_t kWmLButtonUp = 0x202;
inline constexpr uint32_t kWmRButtonDown = 0x204;
inline constexpr uint32_t kWmRButtonUp = 0x205;
inline constexpr uint32_t kWmMButtonDown = 0x207;
inline constexpr uint32_t kWmMButtonUp = 0x208;
inline constexpr uint32_t kWmMouseWheel = 0x20A;
inline constexpr uint32_t kWmXButtonDown = 0x20B;
inline constexpr uint32_t kWmXButtonUp = 0x20C;

// X button numbers in the high 16 bits of mouseData.
inline constexpr uint32_t kXButton1 = 1;  // back
inline constexpr uint32_t kXButton2 = 2;  // forward

// Lock keys by virtual key: they keep working while input is captured.
inline constexpr uint32_t kVkCapital = 20;
inline constexpr uint32_t kVkNumLock = 144;
inline constexpr uint32_t kVkScroll = 145;

struct KeyInputEvent {
  uint32_t message = kWmKeyDown;  // kWmKeyDown, kWmKeyUp, kWmSysKeyDown or kWmSysKeyUp
  uint32_t vkCode = 0;            // 0 when the source does not know it
  uint32_t scanCode = 0;          // PC set-1 scan code, without the E0 prefix
  bool extended = false;          // the E0 prefix (bit 0 of the flags)
};

// The pointer position of a button event whose source cannot know it (the event nodes under
// Wayland): far outside every screen, so no control's rectangle contains it.
inline constexpr int32_t kPointerPositionUnknown = INT32_MIN;

struct MouseInputEvent {
  uint32_t message = kWmLButtonDown;  // a button message above; moves and wheel are not reported
  int32_t x = 0;  // pointer position in screen coordinates, or kPointerPositionUnknown
  int32_t y = 0;
  uint32_t mouseData = 0;  // X button number in the high 16 bits for kWmXButton*
};

inline bool IsKeyPress(uint32_t message) {
  return message == kWmKeyDown || message == kWmSysKeyDown;
}

}  // namespace korvalen
