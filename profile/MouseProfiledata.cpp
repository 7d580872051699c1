/*
 * Each getter reads its member from m_root through JsonMember, stores the result in the matching
 * m_ field and returns it. Each setter updates that field and writes into the section returned by
 * SectionForWrite. Missing or mistyped values read as zero or empty. DPI stages instead fall back
 * to the kept list.
 */
#include "profile/MouseProfiledata.h"

#include "profile/ProfileJson.h"

namespace korvalen {

std::vector<DpiStage> CMouseProfiledata::GetDpiStages() {
  const Json::Value& stored = JsonMember(JsonMember(m_root, "DPIStages"), "StageDPIs");
  // Without a stored array, the stages last set or read are returned unchanged.
  if (!stored.isArray()) return m_dpiStages;
  for (Json::ArrayIndex i = 0; i < stored.size(); ++i) {
    DpiStage stage = DpiStage::FromJson(stored[i]);
    // With 3 kept stages and 2 stored, stages 0 and 1 are overwritten and stage 2 stays.
    if (i < m_dpiStages.size()) {
      m_dpiStages[i] = stage;
    } else {
      m_dpiStages.push_back(stage);
    }
  }
  return m_dpiStages;
}

void CMouseProfiledata::SetDpiStages(const std::vector<DpiStage>& stages) {
  m_dpiStages = stages;
  Json::Value list(Json::arrayValue);
  for (const DpiStage& stage : stages) list.append(stage.ToJson());
  // The whole array is replaced, so the stored list then holds exactly stages.size() entries.
  JsonMemberForWrite(SectionForWrite("DPIStages"), "StageDPIs") = std::move(list);
}

int32_t CMouseProfiledata::GetStageActive() {
  m_stageActive = JsonInt32(JsonMember(JsonMember(m_root, "DPIStages"), "StageActive"));
  return m_stageActive;
}

void CMouseProfiledata::SetStageActive(int32_t stage) {
  m_stageActive = stage;
  JsonMemberForWrite(SectionForWrite("DPIStages"), "StageActive") = stage;
}

MouseSystemSettings CMouseProfiledata::GetSystemSettings() {
  m_system = MouseSystemSettings::FromJson(JsonMember(m_root, "SystemStages"),
                                           JsonMember(m_root, "ReportStages"));
  return m_system;
}

void CMouseProfiledata::SetSystemSettings(const MouseSystemSettings& settings) {
  m_system = settings;
  SectionForWrite("SystemStages") = settings.ToSystemStages();
  SectionForWrite("ReportStages") = settings.ToReportStages();
}

std::vector<CorrectionPreset> CMouseProfiledata::GetCorrectionPresets() {
  const Json::Value& list = JsonMember(m_root, "CorrectInfo");
  // Cleared first, so a missing or non-array "CorrectInfo" gives an empty list.
  m_correctionPresets.clear();
  if (list.isArray()) {
    for (const Json::Value& entry : list) {
      m_correctionPresets.push_back(CorrectionPreset::FromJson(entry));
    }
  }
  return m_correctionPresets;
}

}  // namespace korvalen
