// Logical keys found in what the keyboard reports: positions by factory code, LEDs through the
// LED map, bounds on K and on LED indices, and the exchanged LEDs of keys 36 and 56.

#include <gtest/gtest.h>

#include <vector>

#include "device/KeyboardKeyTables.h"

namespace korvalen {
namespace {

// A tiny factory table: logical key i has code 20 00 (i + 1); keys from 60 on have code 0.
KeyCode SmallFactory(int key) {
  return key < 60 ? KeyCode{0x20, 0x00, static_cast<uint8_t>(key + 1)} : KeyCode{};
}

struct Keyboard {
  int k;
  std::vector<uint8_t> keyMap = std::vector<uint8_t>(512, 0xEE);
  std::vector<uint8_t> ledMap = std::vector<uint8_t>(170, kNoLed);
  void Put(int position, int logicalKey, uint8_t led) {
    const KeyCode c = SmallFactory(logicalKey);
    keyMap[3 * position] = c.type;
    keyMap[3 * position + 1] = c.param1;
    keyMap[3 * position + 2] = c.param2;
    ledMap[position] = led;
  }
  std::optional<KeyboardKeyTables> Build() const {
    return BuildKeyboardKeyTables(k, keyMap, ledMap, SmallFactory);
  }
};

TEST(KeyboardKeyTablesTest, FindsPositionsAndLedsOfTheLogicalKeys) {
  Keyboard kb{104};
  kb.Put(0, 5, 40);
  kb.Put(7, 2, 3);
  kb.Put(9, 5, 41);  // the same code again: the lower position wins
  kb.Put(103, 59, 103);
  const auto t = kb.Build();
  ASSERT_TRUE(t);
  EXPECT_EQ(t->keyMap.size(), 312u);
  EXPECT_EQ(t->ledMap.size(), 104u);
  EXPECT_EQ(t->PositionOf(5), 0);
  EXPECT_EQ(t->LedOf(5), 40);
  EXPECT_EQ(t->PositionOf(2), 7);
  EXPECT_EQ(t->LedOf(2), 3);
  EXPECT_EQ(t->PositionOf(59), 103);
  EXPECT_EQ(t->PositionOf(3), kNoKeyPosition);
  EXPECT_EQ(t->LedOf(3), kNoLed);
  EXPECT_EQ(t->LogicalKeyAt(7), 2);
  EXPECT_EQ(t->LogicalKeyAt(9), -1);
  EXPECT_EQ(t->LogicalKeyAt(104), -1);
  EXPECT_EQ(t->LogicalKeyAt(200), -1);
  EXPECT_EQ(t->PositionOf(126), kNoKeyPosition);
  EXPECT_EQ(t->LedOf(-1), kNoLed);
}

// An LED index at or past K would address bytes beyond the K × 3 of a colour group.
TEST(KeyboardKeyTablesTest, LedIndicesOutsideTheKeyCountAreDropped) {
  Keyboard kb{20};
  kb.Put(0, 1, 19);
  kb.Put(1, 2, 20);
  kb.Put(2, 3, 169);
  const auto t = kb.Build();
  ASSERT_TRUE(t);
  EXPECT_EQ(t->LedOf(1), 19);
  EXPECT_EQ(t->LedOf(2), kNoLed);
  EXPECT_EQ(t->LedOf(3), kNoLed);
  EXPECT_EQ(t->PositionOf(2), 1);
}

TEST(KeyboardKeyTablesTest, KeysThirtySixAndFiftySixExchangeTheirLeds) {
  Keyboard kb{60};
  kb.Put(10, 36, 12);
  kb.Put(11, 56, 13);
  auto t = kb.Build();
  ASSERT_TRUE(t);
  EXPECT_EQ(t->LedOf(36), 13);
  EXPECT_EQ(t->LedOf(56), 12);
  // Only one of them with an LED: the other gets it, the first has none.
  kb.ledMap[11] = kNoLed;
  t = kb.Build();
  ASSERT_TRUE(t);
  EXPECT_EQ(t->LedOf(36), kNoLed);
  EXPECT_EQ(t->LedOf(56), 12);
}

TEST(KeyboardKeyTablesTest, UnusableKeyCountsAndShortMapsGiveNoTables) {
  std::vector<uint8_t> map(512, 0), leds(170, 0);
  EXPECT_FALSE(BuildKeyboardKeyTables(0, map, leds, SmallFactory));
  EXPECT_FALSE(BuildKeyboardKeyTables(171, map, leds, SmallFactory));
  EXPECT_FALSE(BuildKeyboardKeyTables(170, std::span(map).first(509), leds, SmallFactory));
  EXPECT_FALSE(BuildKeyboardKeyTables(100, map, std::span(leds).first(99), SmallFactory));
  EXPECT_TRUE(BuildKeyboardKeyTables(170, map, leds, SmallFactory));
}

}  // namespace
}  // namespace korvalen
