#pragma once
// The simulated keyboard's own lighting: the effect a keyboard runs from its onboard parameter
// block, drawn by the program's keyboard renderer, so that a dump of the simulated keyboard shows
// what a real one would light.

#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include "lighting/KeyboardRenderer.h"
#include "lighting/LightParams.h"
#include "sim/SimFirmwareLighting.h"

namespace korvalen {

class SimKeyboardLighting : public sim::ISimFirmwareLighting {
 public:
  // The longest stretch of time one call catches up on; the effects forget older steps anyway.
  static constexpr uint64_t kCatchUpMs = 2000;

  // `modeCodes`: the device code of each mode index, as the program writes them.
  explicit SimKeyboardLighting(std::vector<int32_t> modeCodes);
  SimKeyboardLighting();

  // Reads the active onboard profile's block. The host-driven modes (music, external colour)
  // give nothing; a mode code no mode has, an effect list (the keyboard keeps none) or a block
  // beyond the memory gives a dark frame. 170 LEDs.
  std::optional<std::vector<uint8_t>> Frame(const sim::SimFirmwareMemory& memory,
                                            uint64_t nowMs) override;

 private:
  // True when a colour differs from the ones loaded before.
  bool LoadCustomColours(const sim::SimFirmwareMemory& memory, uint8_t group);
  void CatchUp(uint64_t nowMs);
  std::vector<uint8_t> ScaledFrame() const;

  std::mutex m_mutex;  // a dump may come from any thread
  std::vector<int32_t> m_modeCodes;
  KeyboardRenderer m_renderer;
  std::optional<LightParams> m_running;
  uint64_t m_lastMs = 0;
};

}  // namespace korvalen
