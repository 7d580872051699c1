// Modifier bits run left Ctrl, Shift, Alt, Windows in bits 0 to 3 and the right-hand keys in
// bits 4 to 7, the order of the key code table's modifier rows.

#include "keys/ModifierOptions.h"

#include <bit>

#include "keys/KeyCodeTable.h"

namespace korvalen {

std::optional<int> ModifierOptionOfRow(int row) {
  if (row < 0 || row >= kModifierRowCount) return std::nullopt;
  return (row + 1) % kModifierOptionCount + (row + 1) / kModifierOptionCount;
}

std::optional<int> ModifierOptionOfBits(uint8_t param1) {
  if (!std::has_single_bit(static_cast<unsigned>(param1))) return std::nullopt;
  return ModifierOptionOfRow(std::countr_zero(static_cast<unsigned>(param1)));
}

uint8_t ModifierBitForOption(int option, uint8_t currentParam1) {
  if (option < 1 || option >= kModifierOptionCount) return 0;
  const uint8_t left = static_cast<uint8_t>(1u << (option - 1));
  const uint8_t right = static_cast<uint8_t>(left << 4);
  return currentParam1 == right ? right : left;
}

}  // namespace korvalen
