// The keyboard's macro memory image: header, offsets, event records, and the overflow count.

#include <gtest/gtest.h>

#include <vector>

#include "device/KeyboardMacroImage.h"

namespace korvalen {
namespace {

using Bytes = std::vector<uint8_t>;

TEST(KeyboardMacroImageTest, OneMacroWithThreeEvents) {
  const std::vector<std::vector<MacroEvent>> macros = {
      {{.type = 1, .button = 0x04, .down = true, .delay = 0x0123},
       {.type = 1, .button = 0x04, .down = false, .delay = 50},
       {.type = 0x85, .button = 0x01, .down = true, .delay = 0}}};
  // 34 bytes: 16 of header, 2 for the single offset, 4 for the macro's event count and 4 for each
  // of the three events.
  EXPECT_EQ(MacroImageLength(macros), 34u);
  // Each event is delay low, delay high, type with 0x80 set when down, then button: delay 0x0123
  // gives 23 01, type 1 down gives 81, and type 0x85 stays 85. Offset 18 points just past the
  // header and the offset table.
  const Bytes expected = {0xAA, 0x55, 34,   0,    1,  0, 0,    0,    0, 0, 0,    0,
                          0,    0,    0,    0,  // header
                          18,   0,              // offset
                          3,    0,    0,    0,  // block
                          0x23, 0x01, 0x81, 0x04, 50, 0, 0x01, 0x04, 0, 0, 0x85, 0x01};
  EXPECT_EQ(BuildMacroImage(macros), expected);
}

TEST(KeyboardMacroImageTest, TwoMacrosFollowTheirOffsets) {
  const std::vector<std::vector<MacroEvent>> macros = {
      {{.type = 2, .button = 1, .down = true, .delay = 10}},
      {{.type = 3, .button = 7, .down = false, .delay = 0},
       {.type = 3, .button = 8, .down = true, .delay = 0xFFFF}}};
  const Bytes image = BuildMacroImage(macros);
  // 16 header, 4 for two offsets, 8 for macro 0 and 12 for macro 1: 40, the length that bytes 2-3
  // hold, and blocks start at 20 and 28.
  ASSERT_EQ(image.size(), 16u + 12 + 12);
  EXPECT_EQ(Bytes(image.begin() + 2, image.begin() + 6), (Bytes{40, 0, 2, 0}));
  EXPECT_EQ(Bytes(image.begin() + 16, image.begin() + 20), (Bytes{20, 0, 28, 0}));
  EXPECT_EQ(Bytes(image.begin() + 20, image.begin() + 28), (Bytes{1, 0, 0, 0, 10, 0, 0x82, 1}));
  EXPECT_EQ(Bytes(image.begin() + 28, image.end()),
            (Bytes{2, 0, 0, 0, 0, 0, 0x03, 7, 0xFF, 0xFF, 0x83, 8}));
}

TEST(KeyboardMacroImageTest, EmptyListIsTheHeaderAlone) {
  EXPECT_EQ(BuildMacroImage({}), (Bytes{0xAA, 0x55, 16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(KeyboardMacroImageTest, OverflowCountsEventsToRemovePlusOne) {
  // Excess bytes divided by 4, rounded down, plus one: 300 is 44 over, 11 events, so 12; 257 gives
  // 0 + 1; an exact fit gives 0.
  EXPECT_EQ(MacroOverflowCount(300, 256), 12);
  EXPECT_EQ(MacroOverflowCount(257, 256), 1);
  EXPECT_EQ(MacroOverflowCount(256, 256), 0);
  EXPECT_EQ(MacroOverflowCount(16, 0), 5);
}

}  // namespace
}  // namespace korvalen
