/*
 * Holds the fixed zone tables of the mouse, mouse pad and headset and hands them out as spans over
 * static storage, so the returned views stay valid for the whole program.
 */
#include "lighting/ZoneTables.h"

namespace korvalen {

namespace {

constexpr std::array<LightZone, 7> kMouseZones = {
    {{0, -1, 13}, {1, -1, 12}, {2, -1, 11}, {3, -1, 10}, {4, -1, 9}, {5, -1, 8}, {6, 14, 7}}};

constexpr std::array<LightZone, 7> kPadZones = {
    {{1, 14, -1}, {2, 13, -1}, {3, 12, -1}, {4, 11, -1}, {5, 10, -1}, {6, 9, -1}, {7, 8, -1}}};

constexpr std::array<LightZone, 7> kHeadsetZones = {
    {{0, 12, -1}, {1, 11, -1}, {2, 10, -1}, {3, 9, -1}, {4, 8, -1}, {5, 7, -1}, {6, -1, -1}}};

// Built at compile time: entry i is LED i alone, with its other two slots -1, which the effects
// skip.
constexpr std::array<LightZone, 13> kHeadsetLeds = [] {
  std::array<LightZone, 13> leds{};
  for (int i = 0; i < 13; ++i) leds[static_cast<size_t>(i)] = {static_cast<int8_t>(i), -1, -1};
  return leds;
}();

}  // namespace

ZoneTable MouseZoneTable() {
  return kMouseZones;
}

ZoneTable PadZoneTable() {
  return kPadZones;
}

ZoneTable HeadsetZoneTable() {
  return kHeadsetZones;
}

ZoneTable HeadsetLedTable() {
  return kHeadsetLeds;
}

}  // namespace korvalen
