#pragma once
// The per-LED override layer: the profile's light list gives LED i its own effect (breathing,
// static, blink, colour cycle or off), drawn over whatever the running effect put there. An LED
// without a valid record keeps the running effect. Each record moves on its own phase, hue, blink
// state and step counter.
//
// Not synchronised: the device runs and replaces it under its lighting lock.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "lighting/LedFrame.h"

namespace korvalen {

struct LightListRecord {
  enum Mode : uint8_t { Breathing = 0, Static = 1, Blink = 2, ColourCycle = 3, Off = 4 };

  uint8_t mode = 0;
  uint8_t brightness = 0;  // level; above 4 counts as 4
  uint8_t speed = 0;       // level; above 4 counts as 4
  uint8_t direction = 0;
  uint8_t multiColor = 0;  // the colour comes from the wheel at the record's hue
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  uint8_t valid = 0;  // 0: the LED follows the running effect

  bool operator==(const LightListRecord&) const = default;
};

// Where one record's own effect stands.
struct LightListRecordState {
  uint8_t phase = 0;
  uint8_t hue = 0;
  uint8_t blink = 0;
  uint32_t blinkIntervalMs = 0;
  uint32_t blinkStampMs = 0;
  uint32_t counter = 0;

  bool operator==(const LightListRecordState&) const = default;
};

class LightList {
 public:
  // Replaces the records; every record starts afresh.
  void Set(std::vector<LightListRecord> records);
  void Clear() { Set({}); }
  const std::vector<LightListRecord>& Records() const { return m_records; }
  const std::vector<LightListRecordState>& States() const { return m_states; }
  // True when some record is valid, so the layer changes the frame.
  bool HasValidRecords() const { return m_validCount > 0; }

  // Moves every valid record on by one pass at nowMs and draws it over its LED. Records past the
  // end of the frame are skipped.
  void Run(uint32_t nowMs, LedFrame& frame);

 private:
  std::vector<LightListRecord> m_records;
  std::vector<LightListRecordState> m_states;
  size_t m_validCount = 0;
};

// One record's pass: its new state and the LED entry it draws, or nothing for an unknown mode
// (the LED keeps what the running effect drew).
bool StepLightListRecord(const LightListRecord& record, LightListRecordState& state, uint32_t nowMs,
                         uint32_t* entry);

}  // namespace korvalen
