/*
 * Assembles the HID collection lists of the simulated products from the report descriptors.
 * Keyboard and mouse put a boot collection on interface 0, numbered 0 so its path has no &col,
 * ahead of the four interface-1 collections. The mouse pad has interface 1 alone, and the headset
 * has one collection on interface 3 that serves as its command role.
 */
#include "sim/SimProductCatalog.h"

#include "sim/SimReportDescriptors.h"

namespace korvalen::sim {

namespace {

std::vector<SimCollectionSpec> CommandInterface() {
  return {
      {kCommandInterface, 1, InterfaceRole::Other, KeyboardBitmapDescriptor()},
      {kCommandInterface, 2, InterfaceRole::Other, SystemControlDescriptor()},
      {kCommandInterface, kEventCollection, InterfaceRole::Event, EventDescriptor()},
      {kCommandInterface, kCommandCollection, InterfaceRole::Command, CommandDescriptor()},
  };
}

}  // namespace

std::vector<SimCollectionSpec> KeyboardCollections() {
  std::vector<SimCollectionSpec> all = {{0, 0, InterfaceRole::Other, BootKeyboardDescriptor()}};
  for (auto& c : CommandInterface()) all.push_back(std::move(c));
  return all;
}

std::vector<SimCollectionSpec> MouseCollections() {
  std::vector<SimCollectionSpec> all = {{0, 0, InterfaceRole::Other, BootMouseDescriptor()}};
  for (auto& c : CommandInterface()) all.push_back(std::move(c));
  return all;
}

std::vector<SimCollectionSpec> MousePadCollections() {
  return CommandInterface();
}

std::vector<SimCollectionSpec> HeadsetCollections() {
  return {{kHeadsetInterface, 0, InterfaceRole::Command, HeadsetDescriptor()}};
}

}  // namespace korvalen::sim
