#pragma once
// The own effects of the mouse, the mouse pad and the headset as pure steps over explicit state:
// the wave over zones (or single LEDs), the streamers (a ring of 23 cells whose first cells light
// LEDs or zones as it turns) and the mouse's glow. The levels are the key intensities of
// KeyStates, indexed by LED; hue and glow state are LedStates.

#include <cstdint>

#include "lighting/KeyStates.h"
#include "lighting/LedFrame.h"
#include "lighting/LedStates.h"
#include "lighting/LightParams.h"
#include "lighting/ZoneTables.h"

namespace korvalen {

// Wheel positions between neighbouring zones (rainbow), pulse positions between them (plain),
// and how far the plain wave's phase moves per step.
struct WaveSpacing {
  uint8_t rainbow;
  uint8_t plain;
  uint8_t plainStep;
};
inline constexpr WaveSpacing kZoneWaveSpacing{7, 7, 1};
inline constexpr WaveSpacing kHeadsetWaveSpacing{16, 10, 3};

// Rainbow: the phase turns one wheel position and zone z shows the wheel at phase + 1 + z
// spacings, at the brightness. Plain: the phase moves through the pulse curve and zone z shows
// the fixed colour at the pulse level there.
void StepWave(uint8_t& phase, const LightParams& params, ZoneTable zones,
              const WaveSpacing& spacing, LedFrame& frame);

// The streamer's ring turns one cell on every second step; `turnNext` says which step that is.
struct StreamerState {
  uint8_t turnNext = 0;

  bool operator==(const StreamerState&) const = default;
};
// Ring cells lit when a streamer starts (the rest of the 23 are dark).
inline constexpr int kStreamerSeedCells = 3;
void SeedStreamerRing(KeyStates& states);
// Cells of the ring that light something.
inline constexpr int kStreamerVisibleCells = 9;

// One streamer step. With `zones` empty each of the first 9 cells lights the LED of its index
// (LED streamer); otherwise cell i lights zone i, for the zones the table has (zone streamer).
// Then every LED of the frame fades by one step of curve `fadeCurve`, and takes its colour:
// rainbow, zone (or LED) z is at wheel position phase + 12 (z + 1), and one the streamer has just
// left takes the colour of the neighbour it moved on to; plain, the fixed colour. Alpha follows
// the level.
void StepStreamer(uint8_t& phase, StreamerState& state, const LightParams& params, ZoneTable zones,
                  int fadeCurve, KeyStates& levels, LedFrame& frame);

// Rising LEDs gain 15 up to 255 and then fall; falling ones lose 15 down to 0. The colour is the
// LED's own hue on the wheel (rainbow) or the fixed colour; alpha follows the level.
void StepGlow(const LightParams& params, KeyStates& levels, LedStates& states, LedFrame& frame);

// A small uniform source of wheel positions for the glow's hues.
class HueRandom {
 public:
  explicit HueRandom(uint32_t seed = 0x2545F491u) : m_state(seed ? seed : 1) {}
  uint8_t NextHue();  // 0..191

 private:
  uint32_t m_state;
};

// Every LED of the first `ledCount` starts a glow: rising, fully lit, a random hue.
void TriggerGlow(KeyStates& levels, LedStates& states, int ledCount, HueRandom& random);

}  // namespace korvalen
