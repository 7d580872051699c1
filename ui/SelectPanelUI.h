#pragma once
// The container of a device picture's key buttons. Dragging over its background draws no band
// but selects, when the button is released, every key button the band touched.

#include <string>

#include "uilib/controls/UIVerticalLayout.h"

namespace korvalen {

// Sent at the end of a rubber-band drag.
inline constexpr const char* kNotifyClickSelectEnd = "click_select_end";

class CSelectPanelUI : public DuiLib::CVerticalLayoutUI {
 public:
  // "SelectPanel".
  std::string GetClass() const override;
  void* GetInterface(std::string_view name) override;

  // The layout's own handling first, then the rubber band: press anchors it, moves while pressed
  // drag it, release marks every direct DeviceKeyButton child as selected or not by whether its
  // rectangle meets the band and sends "click_select_end". A press and release without a move
  // changes nothing.
  void DoEvent(DuiLib::TEventUI& event) override;

  // Window client coordinates; the rectangle is normalised (left <= right, top <= bottom).
  const DuiLib::POINT& GetAnchor() const { return m_anchor; }
  const DuiLib::POINT& GetCurrent() const { return m_current; }
  const DuiLib::RECT& GetSelectionRect() const { return m_selection; }
  bool IsPressed() const { return m_pressed; }
  bool IsDragging() const { return m_dragging; }

 private:
  DuiLib::POINT m_anchor;
  DuiLib::POINT m_current;
  bool m_pressed = false;
  bool m_dragging = false;
  DuiLib::RECT m_selection;
};

}  // namespace korvalen
