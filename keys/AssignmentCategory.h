#pragma once
// The function categories of the key assignment panel. The numbers are stored as the user data
// of the skin's function items and double as page indices of its tab layout, so they are fixed.

namespace korvalen {

enum class AssignmentCategory : int {
  Default = 0,
  MouseButton = 1,
  HorizontalScroll = 2,
  VerticalScroll = 3,
  Dpi = 4,
  RepeatedClick = 5,
  Keyboard = 6,
  Media = 7,
  System = 8,
  Macro = 9,
  GunKey = 10,
  Combination = 11,
};

inline constexpr int kAssignmentCategoryCount = 12;

}  // namespace korvalen
