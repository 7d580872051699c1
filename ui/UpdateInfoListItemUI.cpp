/*
 * Implements one row of the update list. Every child control is looked up by name through the
 * manager on each call, so a row not yet attached to a manager, or lacking a child, silently does
 * nothing. SetState records the state and ApplyState turns it, through LookOf, into the status
 * text, tick-box enablement, colours and progress and done marks.
 */
#include "ui/UpdateInfoListItemUI.h"

#include <cstdio>

#include "uilib/controls/UICheckBox.h"
#include "uilib/core/UIManager.h"

namespace korvalen {

using namespace DuiLib;

namespace {

// tickEnabled: whether the user may tick the row. progress: show the busy mark and percentage.
// done: show the finished mark.
struct StateLook {
  bool tickEnabled;
  ARGB text;
  ARGB disabledText;
  bool progress;
  bool done;
};

StateLook LookOf(UpdateRowState state) {
  constexpr ARGB kWhite = 0xFFFFFFFF, kGrey = 0xFF666666, kBlue = 0xFF0099FF,
                 kDarkBlue = 0xFF0078C8;
  // Only NeedsUpdate, NeedsUpdate2 and UpdateFailed leave the tick box enabled. Downloading and
  // Updating show progress, and Downloaded shows the done mark.
  switch (state) {
    case UpdateRowState::NotChecked:
      return {false, kWhite, kGrey, false, false};
    case UpdateRowState::NeedsUpdate:
    case UpdateRowState::NeedsUpdate2:
    case UpdateRowState::UpdateFailed:
      return {true, kBlue, kDarkBlue, false, false};
    case UpdateRowState::DownloadWaiting:
      return {false, kBlue, kDarkBlue, false, false};
    case UpdateRowState::Downloading:
    case UpdateRowState::Updating:
      return {false, kBlue, kDarkBlue, true, false};
    case UpdateRowState::Downloaded:
      return {false, kBlue, kDarkBlue, false, true};
    case UpdateRowState::UpToDate:
      return {false, kWhite, kGrey, false, false};
  }
  // Reached only for a value outside the listed enumerators; it looks like NotChecked.
  return {false, kWhite, kGrey, false, false};
}

}  // namespace

void* CUpdateInfoListItemUI::GetInterface(std::string_view name) {
  // Unlike the panels, this match is exact and case-sensitive.
  if (name == "UpdateInfoListItem") return this;
  return CListContainerElementUI::GetInterface(name);
}

CControlUI* CUpdateInfoListItemUI::Child(const char* name) const {
  // const_cast because FindSubControlByName takes a non-const parent.
  return m_pManager
             ? m_pManager->FindSubControlByName(const_cast<CUpdateInfoListItemUI*>(this), name)
             : nullptr;
}

CCheckBoxUI* CUpdateInfoListItemUI::TickBox() const {
  CControlUI* c = Child("check_name_select");
  return c ? static_cast<CCheckBoxUI*>(c->GetInterface("CheckBox")) : nullptr;
}

bool CUpdateInfoListItemUI::IsTicked() const {
  CCheckBoxUI* box = TickBox();
  return box && box->GetCheck();
}

void CUpdateInfoListItemUI::SetTicked(bool ticked) {
  if (CCheckBoxUI* box = TickBox()) box->SetCheck(ticked, false);
}

void CUpdateInfoListItemUI::SetTickEnabled(bool enabled) {
  if (CCheckBoxUI* box = TickBox()) box->SetEnabled(enabled);
}

void CUpdateInfoListItemUI::SetRowName(const std::string& name) {
  if (CCheckBoxUI* box = TickBox()) box->SetText(name);
}

std::string CUpdateInfoListItemUI::RowName() const {
  CCheckBoxUI* box = TickBox();
  return box ? std::string(box->GetText()) : std::string();
}

void CUpdateInfoListItemUI::SetCurrentVersion(const std::string& text) {
  if (CControlUI* c = Child("OldRev")) c->SetText(text);
}

void CUpdateInfoListItemUI::SetNewVersion(const std::string& text) {
  if (CControlUI* c = Child("updateRev")) {
    c->SetText(text);
    c->SetVisible(!text.empty());
  }
}

void CUpdateInfoListItemUI::SetState(UpdateRowState state) {
  // m_stateShown lets the first call apply even when the state equals the initial NotChecked.
  if (m_stateShown && state == m_state) return;
  m_state = state;
  m_stateShown = true;
  ApplyState();
}

void CUpdateInfoListItemUI::ApplyState() {
  const StateLook look = LookOf(m_state);
  if (CControlUI* text = Child("update_status_text")) {
    text->SetResourceText(true);
    text->SetText(UpdateRowStateText(m_state));
  }
  if (CCheckBoxUI* box = TickBox()) {
    // Overrides any earlier SetTickEnabled, so enablement always follows the state afterwards.
    box->SetEnabled(look.tickEnabled);
    box->SetTextColor(look.text);
    // The selected colour equals the normal one, so ticking a row does not recolour its name.
    box->SetSelectedTextColor(look.text);
    box->SetDisabledTextColor(look.disabledText);
  }
  if (CControlUI* c = Child("update_status_ing")) c->SetVisible(look.progress);
  if (CControlUI* c = Child("update_progress_value")) c->SetVisible(look.progress);
  if (CControlUI* c = Child("update_status_ok")) c->SetVisible(look.done);
  Invalidate();
}

void CUpdateInfoListItemUI::SetProgress(int percent) {
  char text[32];
  // The percent sign is passed as an argument, so 42 becomes "42%". Values are not clamped, so 150
  // shows "150%".
  std::snprintf(text, sizeof text, "%d%s", percent, "%");
  if (CControlUI* c = Child("update_progress_value")) c->SetText(text);
}

void CUpdateInfoListItemUI::DoEvent(TEventUI& event) {
  switch (event.Type) {
    case UIEVENT_MOUSEENTER:
      m_hover = true;
      // The frame marks a row the user may still tick.
      if (!IsTicked()) {
        SetBorderSize(1);
        SetBorderColor(kHoverBorderColour);
      }
      break;
    case UIEVENT_MOUSELEAVE:
      m_hover = false;
      SetBorderSize(0);
      break;
    case UIEVENT_CONTEXTMENU:
      // The context menu becomes a menu notification and is not passed on to the base class.
      if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_MENU);
      return;
    default:
      break;
  }
  CListContainerElementUI::DoEvent(event);
}

}  // namespace korvalen
