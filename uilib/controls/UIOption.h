#pragma once
// A button with a selected state. Options sharing a "group" in one window are exclusive:
// selecting one deselects the others, and a click never deselects a grouped option.
//
// "selectchanged" (wParam = the new state) is sent, when triggerEvent is set, by an option whose
// state changed, except by grouped options being deselected because another of the group was
// selected: for a group, only the newly selected option reports.
//
// "bindtablayoutname" and "bindtabindex" tie the option to a tab layout: selecting the option
// shows that page.

#include "uilib/controls/UIButton.h"

namespace DuiLib {

class COptionUI : public CButtonUI {
 public:
  std::string GetClass() const override;
  void* GetInterface(std::string_view name) override;

  const CDuiString& GetGroup() const { return m_sGroupName; }
  virtual void SetGroup(const std::string& group);
  bool IsSelected() const { return m_bSelected; }
  virtual void Selected(bool selected, bool triggerEvent = true);
  // Sends "click", then selects (grouped) or toggles (ungrouped).
  bool Activate() override;

  void SetSelectedImage(const std::string& image);
  void SetSelectedBkColor(ARGB color);
  ARGB GetSelectedBkColor() const { return m_dwSelectedBkColor; }
  void SetSelectedTextColor(ARGB color);
  ARGB GetSelectedTextColor() const { return m_dwSelectedTextColor; }
  void SetBindTab(const std::string& tabLayoutName, int index);
  int GetBindTabIndex() const { return m_iBindTabIndex; }
  const CDuiString& GetBindTabLayoutName() const { return m_sBindTabLayoutName; }

  void SetAttribute(std::string_view name, std::string_view value) override;
  void PaintStatusImage(IRenderContext& ctx) override;
  void PaintText(IRenderContext& ctx) override;

 protected:
  void SelectBoundTab(bool triggerEvent);
  // True when the layout gives the selected state neither an image nor colours.
  bool UsesDefaultSelectedLook() const;

  bool m_bSelected = false;
  CDuiString m_sGroupName;
  CDuiString m_sSelectedImage;
  CDuiString m_sSelectedHotImage;
  CDuiString m_sSelectedPushedImage;
  CDuiString m_sSelectedForeImage;
  ARGB m_dwSelectedBkColor = 0;
  ARGB m_dwSelectedHotBkColor = 0;
  ARGB m_dwSelectedTextColor = 0;
  CDuiString m_sBindTabLayoutName;
  int m_iBindTabIndex = -1;
};

}  // namespace DuiLib
