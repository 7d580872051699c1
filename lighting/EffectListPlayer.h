#pragma once
// The player of a user light: a list of effect entries, each shown for its duration, one after
// the other and from the start again. It runs on every pass of a lighting thread and counts
// passes for its own timing.
//
// Not synchronised: the device runs and replaces it under its lighting lock.

#include <cstdint>
#include <vector>

#include "lighting/LedFrame.h"

namespace korvalen {

struct EffectListEntry {
  enum Mode : uint8_t { Breathing = 0, Static = 1, Blink = 2, Wave = 4, ColourCycle = 5 };

  uint8_t mode = 0;
  uint8_t brightness = 0;  // level; above 4 counts as 4
  uint8_t speed = 0;       // level; above 4 counts as 4
  uint8_t direction = 0;
  uint8_t multiColor = 0;
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  int32_t timeMs = 0;  // how long the entry is shown; 0 or less: one pass
  int32_t cycle = 0;   // kept from the file; the player does not use it

  bool operator==(const EffectListEntry&) const = default;
};

struct EffectListPlayerState {
  size_t index = 0;
  bool entryStarted = false;
  uint32_t entryStartMs = 0;
  uint32_t frameCounter = 0;
  uint8_t phase = 0;
  uint8_t hue = 0;          // wheel position of a breathing entry with the rainbow flag
  uint8_t stepCounter = 0;  // 0..8, moved on by static entries
  uint8_t blink = 0;
  uint8_t blinkHue = 0;
  uint32_t lastToggleMs = 0;

  bool operator==(const EffectListPlayerState&) const = default;
};

class EffectListPlayer {
 public:
  // Replaces the list and starts again at its first entry.
  void SetList(std::vector<EffectListEntry> entries);
  void Clear() { SetList({}); }
  void Restart() { m_state = {}; }
  const std::vector<EffectListEntry>& Entries() const { return m_entries; }
  const EffectListPlayerState& State() const { return m_state; }

  // One pass at nowMs: the current entry draws every LED of the frame (an empty list turns them
  // all off), and the next entry follows once the current one's duration has passed.
  void Step(uint32_t nowMs, LedFrame& frame);

 private:
  std::vector<EffectListEntry> m_entries;
  EffectListPlayerState m_state;
};

}  // namespace korvalen
