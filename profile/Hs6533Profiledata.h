#pragma once
// The headset's profile document: the common sections plus the audio settings, the equaliser
// curves of the presets and the user's custom equaliser curves.

#include <cstdint>
#include <string>
#include <vector>

#include "profile/BasicProfiledata.h"
#include "profile/HeadsetSystemSettings.h"

namespace korvalen {

class CHs6533Profiledata : public CBasicProfiledata {
 public:
  static constexpr int32_t kEqBandCount = 10;
  static constexpr int32_t kCustomEqType = 13;

  // Group of "EQHzValueInfo" that holds equaliser type `eqType`: the type itself for 1..12,
  // none (-1) for the custom type 13, and 1 for any other type.
  static int32_t EqGroupOf(int32_t eqType);

  HeadsetSystemSettings GetSystemSettings();
  void SetSystemSettings(const HeadsetSystemSettings& settings);

  // Ten band values of the preset curve; a missing group or band is written as 0 and read as 0.
  // The custom type reads an empty list and is never written.
  std::vector<int32_t> GetEqValues(int32_t eqType);
  void SetEqValues(const std::vector<int32_t>& values, int32_t eqType);

  std::vector<std::string> GetCustomEqNames();
  void SetCustomEqNames(const std::vector<std::string>& names);

  // Ten band values of custom curve `index`; missing bands are written as 0 and read as 0. An
  // index outside 0..kMaxListIndex reads as ten zeros and changes nothing.
  std::vector<int32_t> GetCustomEqValues(int32_t index);
  void SetCustomEqValues(const std::vector<int32_t>& values, int32_t index);

 protected:
  HeadsetSystemSettings m_system;
};

}  // namespace korvalen
