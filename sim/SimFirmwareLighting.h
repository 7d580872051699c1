#pragma once
// The effect a simulated product's firmware draws itself from the settings the host wrote. The
// simulation knows the memory, not the effects; the program that runs the simulation supplies
// them.

#include <cstdint>
#include <optional>
#include <vector>

#include "sim/SimFirmwareMemory.h"

namespace korvalen::sim {

class ISimFirmwareLighting {
 public:
  virtual ~ISimFirmwareLighting() = default;
  // The frame the product shows in its own modes at `nowMs`: 3 bytes (red, green, blue, already
  // scaled by the brightness) per LED, indexed by LED number. Nothing when the product's current
  // mode is host-driven (the host's frame is what it shows). `memory` is a snapshot; the call
  // may come from any thread.
  virtual std::optional<std::vector<uint8_t>> Frame(const SimFirmwareMemory& memory,
                                                    uint64_t nowMs) = 0;
};

}  // namespace korvalen::sim
