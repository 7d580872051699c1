/*
 * Maps a slider position linearly onto -1..1.
 */
#include <algorithm>

#include "platform/IDesktopMouseSettings.h"

namespace korvalen {

double PointerSpeedFraction(int position, int minimum, int maximum) {
  // An empty or inverted range gives 0, which avoids a division by zero.
  if (maximum <= minimum) return 0.0;
  const int clamped = std::clamp(position, minimum, maximum);
  // Position 5 on 0..10 gives 0.0, and position 12 clamps to 10, which gives 1.0.
  return -1.0 + 2.0 * static_cast<double>(clamped - minimum) / (maximum - minimum);
}

}  // namespace korvalen
