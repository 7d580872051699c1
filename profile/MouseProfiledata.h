#pragma once
// The mouse's profile document: the common sections plus resolution stages, system settings
// with the report rate, and the sensor correction presets.

#include <cstdint>
#include <vector>

#include "profile/BasicProfiledata.h"
#include "profile/CorrectionPreset.h"
#include "profile/DpiStage.h"
#include "profile/MouseSystemSettings.h"

namespace korvalen {

class CMouseProfiledata : public CBasicProfiledata {
 public:
  // Stored stage i replaces entry i of the kept list, or is appended; entries beyond the
  // stored ones keep their values. Without stored stages the kept list is returned as it is.
  std::vector<DpiStage> GetDpiStages();
  void SetDpiStages(const std::vector<DpiStage>& stages);

  int32_t GetStageActive();
  void SetStageActive(int32_t stage);

  MouseSystemSettings GetSystemSettings();
  void SetSystemSettings(const MouseSystemSettings& settings);

  // Only read: the presets come from the default profile.
  std::vector<CorrectionPreset> GetCorrectionPresets();

 protected:
  std::vector<DpiStage> m_dpiStages;
  int32_t m_stageActive = 0;
  MouseSystemSettings m_system;
  std::vector<CorrectionPreset> m_correctionPresets;
};

}  // namespace korvalen
