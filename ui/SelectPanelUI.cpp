/*
 * Adds rubber-band selection to a vertical layout. DoEvent tracks press, drag and release in two
 * flags and three geometry fields. On release it sets each direct key-button child selected or
 * not, and notifies through the paint manager.
 */
#include "ui/SelectPanelUI.h"

#include <algorithm>

#include "ui/DeviceKeyButtonUI.h"
#include "uilib/core/UIManager.h"
#include "uilib/core/UIString.h"

namespace korvalen {

std::string CSelectPanelUI::GetClass() const {
  return "SelectPanel";
}

void* CSelectPanelUI::GetInterface(std::string_view name) {
  if (DuiLib::EqualsNoCase(name, "SelectPanel")) return static_cast<CSelectPanelUI*>(this);
  return CVerticalLayoutUI::GetInterface(name);
}

void CSelectPanelUI::DoEvent(DuiLib::TEventUI& event) {
  CVerticalLayoutUI::DoEvent(event);
  switch (event.Type) {
    case DuiLib::UIEVENT_BUTTONDOWN:
      if (IsEnabled()) {
        m_pressed = true;
        m_anchor = event.ptMouse;
      }
      break;
    case DuiLib::UIEVENT_MOUSEMOVE:
      if (m_pressed) m_dragging = true;
      if (m_dragging) {
        m_current = event.ptMouse;
        // The band is normalised, so anchor (50,40) and pointer (10,70) give {10,40,50,70}.
        m_selection =
            DuiLib::RECT{std::min(m_anchor.x, m_current.x), std::min(m_anchor.y, m_current.y),
                         std::max(m_anchor.x, m_current.x), std::max(m_anchor.y, m_current.y)};
        NeedUpdate();
      }
      break;
    case DuiLib::UIEVENT_BUTTONUP:
      m_pressed = false;
      if (m_dragging) {
        m_dragging = false;
        m_anchor = m_current;
        // Children are recognised by class name before the static_cast. Each such button is set
        // again, so those outside the band end up unselected.
        for (int i = 0; i < GetCount(); ++i) {
          DuiLib::CControlUI* child = GetItemAt(i);
          if (child->GetClass() != "DeviceKeyButton") continue;
          auto* button = static_cast<CDeviceKeyButtonUI*>(child);
          button->SetBandSelected(
              DuiLib::CDuiRect(button->GetPos()).Intersect(m_selection, nullptr) ? 1 : 0);
        }
        NeedUpdate();
        if (m_pManager) m_pManager->SendNotify(this, kNotifyClickSelectEnd);
      }
      break;
    default:
      break;
  }
}

}  // namespace korvalen
