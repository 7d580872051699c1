#pragma once
// The keyboard's profile document: the common sections plus the keyboard form of
// "SystemStages" and the per-key colour groups of "CustomLightMode".

#include <cstdint>
#include <vector>

#include "profile/BasicProfiledata.h"
#include "profile/KeyboardSystemSettings.h"
#include "profile/RgbaColor.h"

namespace korvalen {

class CKeyboardProfiledata : public CBasicProfiledata {
 public:
  KeyboardSystemSettings GetSystemSettings();
  void SetSystemSettings(const KeyboardSystemSettings& settings);

  // `count` colours of group `group`. A missing group, or a missing entry of it, is written
  // into the document as zeros and returned as zeros. A group outside 0..kMaxListIndex reads
  // as zeros and changes nothing.
  std::vector<RgbaColor> GetCustomColors(int32_t group, int32_t count);
  // Replaces group `group` by `colors`; a group outside 0..kMaxListIndex is ignored.
  void SetCustomColors(const std::vector<RgbaColor>& colors, int32_t group);

  int32_t GetCustomGroupIndex();
  void SetCustomGroupIndex(int32_t group);

 protected:
  KeyboardSystemSettings m_system;
  std::vector<RgbaColor> m_customColors;
  int32_t m_customGroupIndex = 0;
};

}  // namespace korvalen
