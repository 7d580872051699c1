#pragma once
// One row of the settings window's update list: the component's name in a tick box, its current
// and new versions, and its state as a language text with the state's colours.

#include <string>

#include "net/UpdateCheck.h"
#include "uilib/controls/UIListContainerElement.h"

namespace DuiLib {
class CCheckBoxUI;
}

namespace korvalen {

class CUpdateInfoListItemUI : public DuiLib::CListContainerElementUI {
 public:
  static constexpr char kLayoutFile[] = "XML/CustomControlXML/device_Update_list_item.xml";
  static constexpr int kHeight = 50;
  static constexpr DuiLib::ARGB kHoverBorderColour = 0xFF0099FF;

  std::string GetClass() const override { return "UpdateInfoListItemUI"; }
  void* GetInterface(std::string_view name) override;
  void DoEvent(DuiLib::TEventUI& event) override;

  void SetRowName(const std::string& name);
  std::string RowName() const;
  void SetCurrentVersion(const std::string& text);
  // Hidden when empty.
  void SetNewVersion(const std::string& text);
  // Setting the state the row already has changes nothing.
  void SetState(UpdateRowState state);
  UpdateRowState State() const { return m_state; }
  void SetProgress(int percent);

  DuiLib::CCheckBoxUI* TickBox() const;
  bool IsTicked() const;
  void SetTicked(bool ticked);
  void SetTickEnabled(bool enabled);

 private:
  DuiLib::CControlUI* Child(const char* name) const;
  void ApplyState();

  UpdateRowState m_state = UpdateRowState::NotChecked;
  bool m_stateShown = false;
  bool m_hover = false;
};

}  // namespace korvalen
