#pragma once
// The sizes of the key tables, in one place, so that every loop over a key table is bounded by
// the table it reads. The on-screen keyboard has fewer logical keys than the keyboard has colour
// slots; a loop that walks the colour list must not index the logical-key tables past their end.

#include <cstddef>

namespace korvalen {

// Logical keys of the on-screen keyboard (key buttons "key_0" to "key_125"), with factory codes.
inline constexpr int kLogicalKeyCount = 126;
// Entries of the keyboard's per-key colour list and LED frame.
inline constexpr int kKeyColourCount = 170;
// Rows of the key code table.
inline constexpr int kKeyCodeRowCount = 142;
// Rows 0 to kCaptureRowCount - 1 of the key code table carry a scan code for key capture.
inline constexpr int kCaptureRowCount = 113;

}  // namespace korvalen
