// The keyboard renderer's constant tables and the wave planes: spot values of each table, the
// bounded lookups past their ends, the step thresholds by mode and speed, the grid cells of LEDs,
// and the three wave operations on hand-worked planes.

#include <gtest/gtest.h>

#include <set>

#include "lighting/KeyboardLightTables.h"
#include "lighting/LightWaves.h"

namespace korvalen {
namespace {

using T = KeyboardLightTables;

TEST(KeyboardLightTablesTest, CurvesHaveTheirShapes) {
  EXPECT_EQ(T::kPulseCurve[0], 22);
  EXPECT_EQ(T::kPulseCurve[29], 140);
  EXPECT_EQ(T::kPulseCurve[47], 255);
  EXPECT_EQ(T::kPulseCurve[48], 255);  // the same 48 values back down
  EXPECT_EQ(T::kPulseCurve[95], 22);
  EXPECT_EQ(T::kDecayCurve[0], 0);
  EXPECT_EQ(T::kDecayCurve[18], 175);
  EXPECT_EQ(T::kDecayCurve[24], 255);
  EXPECT_EQ(T::kDecayCurve[87], 1);
  for (int i = 88; i < T::kDecayLength; ++i) EXPECT_EQ(T::kDecayCurve[i], 0) << i;
}

TEST(KeyboardLightTablesTest, ListsEndWhereTheirExplicitPartEnds) {
  EXPECT_EQ(T::kKeyOrder[0], 15);
  EXPECT_EQ(T::kKeyOrder[67], 255);
  EXPECT_EQ(T::kKeyOrder[95], 55);
  EXPECT_EQ(T::kKeyOrder[96], 170);
  EXPECT_EQ(T::kKeyOrder[169], 170);
  EXPECT_EQ(T::kSnake[16], 17);
  EXPECT_EQ(T::kSnake[66], 170);
  EXPECT_EQ(T::kSnake[109], 105);
  EXPECT_EQ(T::kSnake[110], 170);
  EXPECT_EQ(T::kSnake[125], 170);
  EXPECT_EQ(T::kSnake[126], 0);
  EXPECT_EQ(T::kSparkleCandidates[29], 125);
  EXPECT_EQ(T::kSparkleCandidates[110], 77);
  EXPECT_EQ(T::kSparkleCandidates[111], 170);
  EXPECT_EQ(T::kSparkleIndex[110], 63);
  EXPECT_EQ(T::kSparkleIndex[111], 0);
  for (uint8_t pick : T::kSparkleIndex) EXPECT_LT(pick, T::kSparkleLength);
  EXPECT_EQ(T::kSeedGrid[81], 62);
  EXPECT_EQ(T::kSeedGrid[86], 55);
  EXPECT_EQ(T::kSeedGrid[113], 115);
  EXPECT_EQ(T::kSeedGrid[114], 0);
  EXPECT_EQ(T::kSeedLevels[137], 32);
  EXPECT_EQ(T::kRings[11][2], 41);
  EXPECT_EQ(T::kRings[11][3], 170);
  EXPECT_EQ(T::kSweep[2][3], 170);
  EXPECT_EQ(T::kSweep[51][8], 120);
  EXPECT_EQ(T::kSweep[51][9], 170);
  EXPECT_EQ(T::kRain[0][2], 255);
  EXPECT_EQ(T::kRain[17][4], 53);
  EXPECT_EQ(T::kRainPairs[15][1], 53);
}

TEST(KeyboardLightTablesTest, LookupsPastTheEndNameNoLed) {
  EXPECT_EQ(T::SnakeAt(169), 0);
  EXPECT_EQ(T::SnakeAt(170), T::kNoLedValue);
  EXPECT_EQ(T::SnakeAt(-1), T::kNoLedValue);
  EXPECT_EQ(T::SeedGridAt(160), 0);
  EXPECT_EQ(T::SeedGridAt(161), T::kNoLedValue);
  EXPECT_EQ(T::SeedLevelAt(137), 32);
  EXPECT_FALSE(T::SeedLevelAt(138).has_value());
  EXPECT_EQ(T::GridAt(10, 2), 51);
  EXPECT_EQ(T::GridAt(19, 0), 170);
  EXPECT_EQ(T::GridAt(10, 6), T::kNoLedValue);
  EXPECT_EQ(T::GridAt(23, 0), T::kNoLedValue);
  EXPECT_EQ(T::GridAt(-1, 0), T::kNoLedValue);
}

TEST(KeyboardLightTablesTest, StepTicksByModeAndSpeed) {
  struct Case {
    uint8_t mode, speed, ticks;
  };
  const Case cases[] = {
      {1, 0, 5},  {1, 4, 1},    {5, 2, 3},  {12, 0, 12},  {12, 1, 8},
      {12, 4, 1}, {15, 0, 4},   {15, 3, 4}, {15, 4, 0},   {17, 4, 0},
      {26, 0, 5}, {27, 1, 4},   {30, 3, 2}, {12, 250, 1},  // a speed read back as 4 − byte wraps:
                                                           // counted as 4
      {1, 5, 1},  {15, 255, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(T::StepTicks(c.mode, c.speed), c.ticks) << int(c.mode) << "/" << int(c.speed);
}

TEST(KeyboardLightTablesTest, KeysAndGridCells) {
  EXPECT_TRUE(T::IsKey(51));
  EXPECT_TRUE(T::IsKey(62));
  EXPECT_FALSE(T::IsKey(125));  // in a ring, not a key
  EXPECT_FALSE(T::IsKey(16));
  EXPECT_FALSE(T::IsKey(170));
  EXPECT_FALSE(T::IsKey(255));
  int keys = 0;
  for (int led = 0; led < 170; ++led) keys += T::IsKey(led) ? 1 : 0;
  EXPECT_EQ(keys, 95);

  struct Case {
    int led, column, row;
  };
  for (const Case& c : {Case{51, 10, 2}, Case{84, 0, 4}, Case{0, 1, 0}, Case{95, 14, 4},
                        Case{112, 14, 5}, Case{55, 13, 3}, Case{115, 18, 5}}) {
    const auto cell = T::CellOf(c.led);
    ASSERT_TRUE(cell.has_value()) << c.led;
    EXPECT_EQ(cell->column, c.column) << c.led;
    EXPECT_EQ(cell->row, c.row) << c.led;
  }
  for (int led : {62, 16, 125, 170, 255, -1}) EXPECT_FALSE(T::CellOf(led).has_value()) << led;
}

// No list value addresses an LED past the frame: each is an LED or a value that is skipped.
TEST(KeyboardLightTablesTest, EveryValueIsAnLedOrSkipped) {
  std::set<int> values;
  auto add = [&](const auto& table) {
    for (uint8_t v : table) values.insert(v);
  };
  add(T::kKeyOrder);
  add(T::kSnake);
  add(T::kSparkleCandidates);
  add(T::kSeedGrid);
  for (const auto& r : T::kRings) add(r);
  for (const auto& r : T::kSweep) add(r);
  for (const auto& r : T::kRain) add(r);
  for (const auto& r : T::kRainPairs) add(r);
  for (const auto& c : T::kLedGrid) add(c);
  for (int v : values) EXPECT_TRUE(v < 170 || v == 170 || v == 255) << v;
}

TEST(LightWavesTest, AdvanceSpreadsEachPlaneDiagonally) {
  LightWavePlanes w;
  w.SetCell(10, 2);  // bit 2 = 0x04 in column 10 of every plane
  AdvanceWaves(w);
  // Plane 0: own bits up, the right neighbour's bits as they are.
  EXPECT_EQ(w.plane[0][10], 0x02);
  EXPECT_EQ(w.plane[0][9], 0x04);
  EXPECT_EQ(w.plane[0][11], 0x00);
  // Plane 1: up, from the left.
  EXPECT_EQ(w.plane[1][10], 0x02);
  EXPECT_EQ(w.plane[1][11], 0x04);
  EXPECT_EQ(w.plane[1][9], 0x00);
  // Plane 2: down, from the left.
  EXPECT_EQ(w.plane[2][10], 0x08);
  EXPECT_EQ(w.plane[2][11], 0x04);
  // Plane 3: down, from the right.
  EXPECT_EQ(w.plane[3][10], 0x08);
  EXPECT_EQ(w.plane[3][9], 0x04);
  // Bits shifted past bit 7 or the edge columns go.
  LightWavePlanes edge;
  edge.plane[2][22] = 0x80;
  edge.plane[0][0] = 0x01;
  AdvanceWaves(edge);
  EXPECT_EQ(edge, LightWavePlanes{});
}

TEST(LightWavesTest, SlideClearsTwoPlanesAndMovesTheOthers) {
  LightWavePlanes w;
  w.SetCell(0, 1);
  w.SetCell(22, 3);
  SlideWaves(w);
  for (int c = 0; c < 23; ++c) {
    EXPECT_EQ(w.plane[0][c], 0);
    EXPECT_EQ(w.plane[2][c], 0);
  }
  EXPECT_EQ(w.plane[1][1], 0x02);
  EXPECT_EQ(w.plane[1][0], 0x00);
  EXPECT_EQ(w.plane[1][22], 0x00);  // column 22's bits left the grid on the right
  EXPECT_EQ(w.plane[3][21], 0x08);
  EXPECT_EQ(w.plane[3][0], 0x00);  // column 0's bits left on the left
}

TEST(LightWavesTest, WavefrontsLightGridRowsOnly) {
  KeyboardEffectState s;
  LightRandom random;
  random.SetSource([] { return 100u; });
  s.waves.plane[1][9] = 0x21;   // rows 0 and 5
  s.waves.plane[2][9] = 0xC0;   // bits 6 and 7: rows without LEDs
  s.waves.plane[0][20] = 0x01;  // a column of 170s
  LightWavefronts(s, true, random);
  for (int led = 0; led < 170; ++led) {
    const bool lit = led == 6 || led == 81;
    EXPECT_EQ(s.level[led], lit ? 255 : 0) << led;
    EXPECT_EQ(s.hue[led], lit ? 100 : 0) << led;
  }
  // Without the rainbow the hues stay.
  KeyboardEffectState plain;
  plain.hue[6] = 7;
  plain.waves.SetCell(9, 0);
  LightWavefronts(plain, false, random);
  EXPECT_EQ(plain.level[6], 255);
  EXPECT_EQ(plain.hue[6], 7);
}

TEST(LightWavesTest, KeyCellsAndResetState) {
  LightWavePlanes w;
  EXPECT_TRUE(SetWaveCellOf(w, 51));
  EXPECT_EQ(w.ColumnBits(10), 0x04);
  EXPECT_FALSE(SetWaveCellOf(w, 62));  // no grid cell
  EXPECT_FALSE(SetWaveCellOf(w, 200));
  EXPECT_EQ(w.ColumnBits(-1), 0);
  EXPECT_EQ(w.ColumnBits(23), 0);

  KeyboardEffectState s;
  s.p1 = 9;
  s.waveTick = 3;
  s.level[4] = s.hue[4] = s.phase[4] = 1;
  s.glow[4] = s.held[4] = 1;
  s.waves = w;
  s.base.phase = 5;
  ResetEffectState(s);
  EXPECT_EQ(s.p1, 0);
  EXPECT_EQ(s.waveTick, 0);
  EXPECT_EQ(s.level[4] + s.hue[4] + s.phase[4], 0);
  EXPECT_EQ(s.waves, LightWavePlanes{});
  EXPECT_EQ(s.base.phase, 0);
  // A held key keeps its glow across a mode change.
  EXPECT_EQ(s.glow[4], 1);
  EXPECT_EQ(s.held[4], 1);
}

}  // namespace
}  // namespace korvalen
