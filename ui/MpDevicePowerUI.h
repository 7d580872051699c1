#pragma once
// The power panel beside each device panel: battery level, charging state, wireless link and,
// for the mouse pad, the phone on its charging surface.

#include <array>
#include <string>

#include "device/panel/DevicePowerPanel.h"
#include "uilib/controls/UIHorizontalLayout.h"

namespace korvalen {

class CMpDevicePowerUI : public DuiLib::CHorizontalLayoutUI, public IDevicePowerPanel {
 public:
  std::string GetClass() const override { return "MpDevicePowerUI"; }
  void* GetInterface(std::string_view name) override;
  void DoEvent(DuiLib::TEventUI& event) override;

  void SetKind(int kindType, int variant);
  int KindType() const { return m_kindType; }
  void ShowPowerLayout(bool on) override;
  void ShowPowerState(const uint8_t* record, size_t length) override;

 private:
  DuiLib::CControlUI* Control(int slot);

  int m_kindType = 0;
  int m_variant = 0;
  std::array<DuiLib::CControlUI*, 6> m_controls{};
};

void RegisterPowerPanelClass();

}  // namespace korvalen
