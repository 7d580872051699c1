#pragma once
// Constant tables of the keyboard's lighting effects. LED numbers are the keyboard's own
// (21 × matrix row + matrix column); wherever a table holds an LED, a value of 170 or more means
// no LED and is skipped. Every lookup below is bounded: a position past a table's end answers
// "no LED" (or the table's last meaningful value where said), never memory past it.

#include <array>
#include <cstdint>
#include <optional>

namespace korvalen {

struct KeyboardLightTables {
  static constexpr int kLedCount = 170;
  static constexpr uint8_t kNoLedValue = 170;  // first value that names no LED
  static constexpr int kGridColumns = 23;
  static constexpr int kGridRows = 6;
  static constexpr int kWheelModulus = 192;
  static constexpr int kPulseLength = 96;
  static constexpr int kDecayLength = 192;
  static constexpr int kSeedLevelCount = 138;
  static constexpr int kSeedGridGroup = 7;  // the seed grid is read as 23 groups of 7
  static constexpr int kSeedGridLength = 161;
  static constexpr int kKeyOrderLength = 170;
  static constexpr int kKeyOrderSpan = 126;  // the part most modes walk
  static constexpr int kRingCount = 12;
  static constexpr int kRingWidth = 12;
  static constexpr int kSnakeLength = 170;
  static constexpr int kSparkleLength = 126;
  static constexpr int kSweepSteps = 52;
  static constexpr int kSweepWidth = 12;
  static constexpr int kRainSteps = 20;
  static constexpr int kRainWidth = 6;
  static constexpr int kRainPairCount = 16;

  using Grid = std::array<std::array<uint8_t, kGridRows>, kGridColumns>;

  static const std::array<uint8_t, kPulseLength> kPulseCurve;
  static const std::array<uint8_t, kDecayLength> kDecayCurve;
  static const std::array<uint8_t, kSeedLevelCount> kSeedLevels;
  static const Grid kLedGrid;  // [column][row], row 0 on top
  static const std::array<uint8_t, kSeedGridLength> kSeedGrid;
  static const std::array<uint8_t, kKeyOrderLength> kKeyOrder;
  static const std::array<std::array<uint8_t, kRingWidth>, kRingCount> kRings;
  static const std::array<uint8_t, kSnakeLength> kSnake;
  static const std::array<uint8_t, kSparkleLength> kSparkleCandidates;
  static const std::array<uint8_t, kSparkleLength> kSparkleIndex;
  static const std::array<std::array<uint8_t, kSweepWidth>, kSweepSteps> kSweep;
  static const std::array<std::array<uint8_t, kRainWidth>, kRainSteps> kRain;
  static const std::array<std::array<uint8_t, 2>, kRainPairCount> kRainPairs;

  static constexpr bool IsLed(int value) { return value >= 0 && value < kNoLedValue; }

  // Ticks between two steps of a mode at a speed level. Levels above 4 count as 4 (a speed read
  // back as 4 − byte wraps for bytes above 4).
  static uint8_t StepTicks(uint8_t mode, uint8_t speed);

  // Bounded reads: past the end they give kNoLedValue (LED tables) or nullopt (seed levels).
  static uint8_t SnakeAt(int position);
  static uint8_t SeedGridAt(int position);
  static std::optional<uint8_t> SeedLevelAt(int position);
  static uint8_t GridAt(int column, int row);  // kNoLedValue outside the grid

  // True when the key order list holds the LED.
  static bool IsKey(int led);

  struct Cell {
    int column;
    int row;
  };
  // The first grid cell (column by column, top row first) that holds the LED.
  static std::optional<Cell> CellOf(int led);
};

}  // namespace korvalen
