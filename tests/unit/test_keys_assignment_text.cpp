// The assignment text of a key button for every code type, including the keyboard codes that are
// named piece by piece from their modifier and their key.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "keys/AssignmentText.h"
#include "keys/KeyTooltip.h"

namespace korvalen {
namespace {

std::string Shown(std::string_view id) {
  return "<" + std::string(id) + ">";
}

class KeysAssignmentText : public ::testing::Test {
 protected:
  const std::vector<std::string> macros{"Reload", "Jump", "Build", "Sprint", "Dash"};
  AssignmentTextContext context{Shown, macros, [](KeyCode code) -> std::optional<std::string> {
                                  if (code.type == 0xA0 && code.param1 == 0x02)
                                    return "mouse_key_smart_key";
                                  if (code.type == 0x16) return "mouse_key_DPI_shift";
                                  return std::nullopt;
                                }};
};

TEST_F(KeysAssignmentText, NamesEveryType) {
  struct Case {
    KeyCode code;
    std::optional<std::string> text;  // none: the key's text stays as it was
  };
  const Case cases[] = {
      // Keyboard codes with a row of their own, the type not compared.
      {{0x20, 0x00, 0x29}, "<keyboard_key_Esc>"},
      {{0x00, 0x00, 0x29}, "<keyboard_key_Esc>"},
      {{0x20, 0x20, 0x00}, "<keyboard_key_RShift>"},
      {{0x20, 0x00, 0x00}, "<close_text>"},
      {{0x00, 0x00, 0x00}, "<close_text>"},
      // Named piece by piece.
      {{0x20, 0x01, 0x06}, "<keyboard_key_LCtrl>+<keyboard_key_C>"},
      {{0x20, 0x05, 0x06}, "<keyboard_key_C>"},
      {{0x20, 0x40, 0x2C}, "<keyboard_key_RAlt>+<keyboard_key_Space>"},
      {{0x20, 0x10, 0x16}, "<keyboard_key_RCtrl>+<keyboard_key_S><custem_save>"},
      {{0x20, 0x10, 0x2E}, "<keyboard_key_RCtrl>+<keyboard_key_=><custem_magnify>"},
      {{0x20, 0x10, 0x14}, "<keyboard_key_RCtrl>+<keyboard_key_Q>"},
      {{0x00, 0x01, 0x06}, std::nullopt},  // no rows of type 0
      // Mouse functions.
      {{0x10, 0x01, 0x00}, "<mouse_key_left>"},
      {{0x10, 0x08, 0x00}, "<mouse_key_back>"},
      {{0x10, 0x10, 0x07}, "<mouse_key_forward>"},
      {{0x10, 0x03, 0x00}, std::nullopt},
      {{0x11, 0x23, 0x83}, "<mouse_key_right_Swing>"},
      {{0x11, 0x23, 0x03}, "<mouse_key_left_Swing>"},
      {{0x12, 0x23, 0xFD}, "<mouse_key_down_Swing>"},
      {{0x12, 0x23, 0x03}, "<mouse_key_up_Swing>"},
      {{0x13, 0x01, 0x00}, "<mouse_key_DPI_add>"},
      {{0x13, 0x03, 0x00}, "<mouse_key_DPI_loop>"},
      {{0x13, 0x04, 0x00}, std::nullopt},
      {{0x14, 0x20, 0x05}, "<mouse_key_fire_key>"},
      // Media and system, matched on both parameters.
      {{0x30, 0xB6, 0x00}, "<media_prev>"},
      {{0x30, 0x83, 0x01}, "<media_text>"},
      {{0x30, 0x83, 0x02}, std::nullopt},
      {{0x40, 0x02, 0x00}, "<system_sleep>"},
      {{0x40, 0x02, 0x01}, std::nullopt},
      // Macros by index, untranslated.
      {{0x70, 0x00, 0x02}, "Reload"},
      {{0x71, 0x04, 0x03}, "Dash"},
      {{0x70, 0x09, 0x00}, std::nullopt},
      {{0x71, 0x05, 0x00}, std::nullopt},
      // Special and M keys: the mouse's names first, then the key code table.
      {{0xA0, 0x01, 0x00}, "<keyboard_key_FN>"},
      {{0xA0, 0x1B, 0x00}, "<keyboard_key_GM>"},
      {{0xA0, 0x02, 0x07}, "<mouse_key_smart_key>"},
      {{0xA0, 0x03, 0x00}, std::nullopt},
      {{0xD0, 0xA2, 0x03}, "<keyboard_key_M3>"},
      {{0xD0, 0xA2, 0x06}, std::nullopt},
      // Left to the panel that set them, or to the mouse.
      {{0x15, 0x01, 0x00}, std::nullopt},
      {{0x21, 0x01, 0x00}, std::nullopt},
      {{0x50, 0x01, 0x00}, std::nullopt},
      {{0x60, 0x01, 0x00}, std::nullopt},
      {{0xB0, 0x01, 0x00}, std::nullopt},
      {{0xC0, 0x01, 0x00}, std::nullopt},
      {{0x16, 0x90, 0x01}, "<mouse_key_DPI_shift>"},
      {{0x22, 0x00, 0x01}, std::nullopt},
      // Anything else reads as switched off.
      {{0x72, 0x01, 0x00}, "关闭"},
      {{0x99, 0x00, 0x00}, "关闭"},
      {{0xFF, 0xFF, 0xFF}, "关闭"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.code.Pack());
    EXPECT_EQ(DescribeAssignment(c.code, context), c.text);
  }
}

// Matching a row on either parameter alone would name all eight modifier rows for a code with
// no key, and every key row for a code with no modifier.
TEST_F(KeysAssignmentText, CodesWithoutARowNameOnlyWhatTheyHold) {
  const KeyCode cases[] = {
      {0x20, 0x05, 0x00},  // two modifiers, no key
      {0x20, 0xFF, 0x00},
      {0x20, 0x00, 0xE8},  // a key the table does not know, no modifier
      {0x20, 0x03, 0xE8},
  };
  for (const KeyCode& code : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << code.Pack());
    EXPECT_EQ(DescribeAssignment(code, context), std::nullopt);
  }
  EXPECT_EQ(DescribeAssignment({0x20, 0x01, 0xE8}, context), "<keyboard_key_LCtrl>");
  EXPECT_EQ(DescribeAssignment({0x20, 0x06, 0x04}, context), "<keyboard_key_A>");
}

TEST_F(KeysAssignmentText, WorksWithoutTheOptionalSources) {
  const AssignmentTextContext bare{};
  EXPECT_EQ(DescribeAssignment({0x20, 0x00, 0x29}, bare), "keyboard_key_Esc");
  EXPECT_EQ(DescribeAssignment({0x70, 0x00, 0x00}, bare), std::nullopt);
  EXPECT_EQ(DescribeAssignment({0xA0, 0x02, 0x00}, bare), std::nullopt);
  EXPECT_EQ(DescribeAssignment({0x16, 0x90, 0x01}, bare), std::nullopt);
}

TEST(KeysTooltip, NamesTheFactoryKeyAndFlagsTheDefault) {
  // "Assignment" 2097193 on logical key 0 is Esc.
  const AssignmentTextContext context{Shown, {}, {}};
  const std::string esc = *DescribeAssignment(KeyCode::Unpack(2097193), context);
  KeyTooltip tip = MakeKeyTooltip(0, esc, Shown);
  EXPECT_EQ(tip.title, "<keyboard_key_Esc>");
  EXPECT_EQ(tip.text, "<keyboard_key_Esc><Key_Set><keyboard_key_Esc>");
  EXPECT_TRUE(tip.isDefault);

  tip = MakeKeyTooltip(0, "<KEYBOARD_KEY_ESC>", Shown);
  EXPECT_TRUE(tip.isDefault);

  tip = MakeKeyTooltip(43, "<keyboard_key_W>", Shown);
  EXPECT_EQ(tip.text, "<keyboard_key_Q><Key_Set><keyboard_key_W>");
  EXPECT_FALSE(tip.isDefault);

  // Keys without a factory name: the unused slots and indices outside the logical keys.
  for (int key : {16, 125, -1, 126, 169}) {
    SCOPED_TRACE(key);
    tip = MakeKeyTooltip(key, "<close_text>", Shown);
    EXPECT_EQ(tip.title, "");
    EXPECT_EQ(tip.text, "<Key_Set><close_text>");
    EXPECT_FALSE(tip.isDefault);
  }
}

}  // namespace
}  // namespace korvalen
