/*
 * Gives a button a selected state that a click sets or toggles, keeps options of one group
 * exclusive within the window, and can show a page of a named tab layout on selection. State
 * changes go through Selected. It updates the button state flags, deselects group mates found by
 * searching the whole control tree, selects the bound tab and then sends the notification. While
 * selected, painting switches to the selected images, or to a filled rounded shape when none
 * exists.
 */
#include "uilib/controls/UIOption.h"

#include <vector>

#include "uilib/controls/UIControlUtils.h"
#include "uilib/controls/UITabLayout.h"
#include "uilib/core/UIManager.h"
#include "uilib/core/UIString.h"

namespace DuiLib {

std::string COptionUI::GetClass() const {
  return "OptionUI";
}

void* COptionUI::GetInterface(std::string_view name) {
  if (EqualsNoCase(name, "Option")) return static_cast<COptionUI*>(this);
  return CButtonUI::GetInterface(name);
}

void COptionUI::SetGroup(const std::string& group) {
  m_sGroupName = group;
  Invalidate();
}

void COptionUI::Selected(bool selected, bool triggerEvent) {
  // Setting the current state again does nothing and sends nothing, so a second click on a
  // selected grouped option sends no second "selectchanged".
  if (m_bSelected == selected) return;
  m_bSelected = selected;
  if (selected)
    m_uButtonState |= UISTATE_SELECTED;
  else
    m_uButtonState &= ~UISTATE_SELECTED;
  Invalidate();
  // Without a manager only the state and look change; no group, tab or notification work is done.
  if (!m_pManager) return;

  if (selected && !m_sGroupName.empty() && m_pManager->GetRoot()) {
    // Collect first: deselecting runs program code that may change the tree.
    std::vector<COptionUI*> others;
    m_pManager->GetRoot()->FindControl(
        [this, &others](CControlUI* c, void*) -> CControlUI* {
          // Every control in the tree is visited, because the callback returns null and so the
          // search never stops early.
          auto* option = static_cast<COptionUI*>(c->GetInterface("Option"));
          if (option && option != this && option->IsSelected() &&
              option->GetGroup() == m_sGroupName)
            others.push_back(option);
          return nullptr;
        },
        nullptr, UIFIND_ALL);
    // Group mates are deselected without notification, so only this option reports the change.
    for (COptionUI* other : others) other->Selected(false, false);
  }
  if (selected) SelectBoundTab(triggerEvent);
  // A grouped option reports only being selected, while an ungrouped one reports both directions.
  if (triggerEvent && (selected || m_sGroupName.empty()))
    m_pManager->SendNotify(this, DUI_MSGTYPE_SELECTCHANGED, selected ? 1 : 0);
}

bool COptionUI::Activate() {
  // When the base activation fails, the selection is left unchanged.
  if (!CButtonUI::Activate()) return false;
  // A grouped option stays selected on a repeat click, while an ungrouped one flips.
  if (!m_sGroupName.empty())
    Selected(true);
  else
    Selected(!m_bSelected);
  return true;
}

void COptionUI::SetSelectedImage(const std::string& image) {
  m_sSelectedImage = image;
  Invalidate();
}
void COptionUI::SetSelectedBkColor(ARGB color) {
  m_dwSelectedBkColor = color;
  Invalidate();
}
void COptionUI::SetSelectedTextColor(ARGB color) {
  m_dwSelectedTextColor = color;
  Invalidate();
}

void COptionUI::SetBindTab(const std::string& tabLayoutName, int index) {
  m_sBindTabLayoutName = tabLayoutName;
  m_iBindTabIndex = index;
}

void COptionUI::SelectBoundTab(bool triggerEvent) {
  // Both a layout name and an index of 0 or more are needed; with either missing, nothing happens.
  if (m_iBindTabIndex < 0 || m_sBindTabLayoutName.empty() || !m_pManager) return;
  CControlUI* c = m_pManager->FindControl(m_sBindTabLayoutName);
  auto* tab = c ? static_cast<CTabLayoutUI*>(c->GetInterface("TabLayout")) : nullptr;
  if (tab) tab->SelectItem(m_iBindTabIndex, triggerEvent);
}

void COptionUI::SetAttribute(std::string_view name, std::string_view value) {
  std::string n = ToLowerAscii(name);
  std::string v(value);
  // "selected" from a layout goes through Selected without a notification. With a manager present,
  // it still deselects group mates and shows the bound tab.
  if (n == "group")
    SetGroup(v);
  else if (n == "selected")
    Selected(ParseBool(value), false);
  else if (n == "selectedimage")
    SetSelectedImage(v);
  else if (n == "selectedhotimage")
    m_sSelectedHotImage = v;
  else if (n == "selectedpushedimage")
    m_sSelectedPushedImage = v;
  else if (n == "selectedforeimage")
    m_sSelectedForeImage = v;
  else if (n == "selectedbkcolor")
    SetSelectedBkColor(ParseColor(value));
  else if (n == "selectedhotbkcolor")
    m_dwSelectedHotBkColor = ParseColor(value);
  else if (n == "selectedtextcolor")
    SetSelectedTextColor(ParseColor(value));
  else if (n == "bindtabindex")
    m_iBindTabIndex = ParseInt(value, -1);
  else if (n == "bindtablayoutname")
    m_sBindTabLayoutName = v;
  else
    CButtonUI::SetAttribute(name, value);
}

bool COptionUI::UsesDefaultSelectedLook() const {
  // A colour of 0 counts as unset, and an image counts only when its file is found.
  return m_dwSelectedBkColor == 0 && ExistingImagePath(m_pManager, m_sSelectedImage).empty();
}

void COptionUI::PaintStatusImage(IRenderContext& ctx) {
  if (!m_bSelected) {
    CButtonUI::PaintStatusImage(ctx);
    return;
  }
  // Missing hot or pushed selected images fall back to the plain selected image.
  const CDuiString& hot = m_sSelectedHotImage.empty() ? m_sSelectedImage : m_sSelectedHotImage;
  const CDuiString& pushed =
      m_sSelectedPushedImage.empty() ? m_sSelectedImage : m_sSelectedPushedImage;
  // When no selected image is drawn, a rounded shape is filled instead. A disabled option blends
  // the base toward the disabled surface, and hovering lightens it toward white unless a selected
  // hot colour is set.
  if (!PaintStateImages(ctx, m_sSelectedImage, hot, pushed, m_sDisabledImage)) {
    ARGB base = m_dwSelectedBkColor ? m_dwSelectedBkColor : theme::kAccent;
    ARGB hotColor =
        m_dwSelectedHotBkColor ? m_dwSelectedHotBkColor : BlendColor(base, 0xFFFFFFFF, 28);
    int radius = m_nBorderRound > 0 ? ScaleDpi(m_pManager, m_nBorderRound)
                                    : ScaleDpi(m_pManager, theme::kRadius);
    ARGB color = !IsEnabled()                     ? BlendColor(base, theme::kSurfaceDisabled, 160)
                 : (m_uButtonState & UISTATE_HOT) ? hotColor
                                                  : base;
    ctx.FillRoundRect(m_rcItem, radius, color);
  }
  // When given, the selected fore image replaces the normal fore image; it is drawn on top of
  // either the image or the fill.
  DrawImageAttr(ctx, m_pManager, m_rcItem,
                m_sSelectedForeImage.empty() ? m_sForeImage : m_sSelectedForeImage);
}

void COptionUI::PaintText(IRenderContext& ctx) {
  ARGB color = StateTextColor();
  // The selected text colour applies only when it is non-zero and the option is enabled, so a
  // disabled selected option keeps its state colour.
  if (m_bSelected && IsEnabled() && m_dwSelectedTextColor) color = m_dwSelectedTextColor;
  DrawLabelText(ctx, GetText(), color);
}

}  // namespace DuiLib
