/*
 * Maps the mouse's and mouse pad's mode bytes to their own effects, and gives each device kind the
 * tables those effects run over. Mouse and pad use one zone table for both wave and streamer. The
 * headset's wave runs over its 13 LEDs one by one with its wider spacing, while its streamer
 * lights the zones.
 */
#include "lighting/PeripheralModes.h"

#include <array>

namespace korvalen {

namespace {

using P = PeripheralEffect;

constexpr std::array<PeripheralModeRow, 3> kMouse = {
    {{0, P::Wave}, {5, P::ZoneStreamer}, {6, P::Glow}}};

constexpr std::array<PeripheralModeRow, 4> kPad = {
    {{0, P::Wave}, {5, P::Dark}, {6, P::LedStreamer}, {7, P::ZoneStreamer}}};

}  // namespace

PeripheralModeTable MousePeripheralModes() {
  return kMouse;
}

PeripheralModeTable PadPeripheralModes() {
  return kPad;
}

PeripheralLayout MousePeripheralLayout() {
  return {MouseZoneTable(), kZoneWaveSpacing, MouseZoneTable()};
}

PeripheralLayout PadPeripheralLayout() {
  return {PadZoneTable(), kZoneWaveSpacing, PadZoneTable()};
}

PeripheralLayout HeadsetPeripheralLayout() {
  return {HeadsetLedTable(), kHeadsetWaveSpacing, HeadsetZoneTable()};
}

// Linear search in which the first row with the mode wins; nullptr when no row has it.
const PeripheralModeRow* FindPeripheralMode(PeripheralModeTable table, uint8_t mode) {
  for (const PeripheralModeRow& row : table)
    if (row.mode == mode) return &row;
  return nullptr;
}

}  // namespace korvalen
