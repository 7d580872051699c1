/*
 * Implements the key assignment editor. It binds its sub-controls by skin name once, then converts
 * between a KeyAssignmentHalf and the controls through a KeySetControls snapshot. Showing reads
 * the controls, lets ShowAssignmentCode fill the snapshot from a code, writes back only what
 * changed and switches to the category's tab page; building reads the controls and lets
 * BuildAssignmentCode make the code. ShowRecord sets m_current, the assignment being edited, and
 * m_default, the one the default button shows. Items of the function combo carry their category
 * number as user data, which links combo items to tab pages.
 */
#include "ui/KeySetControlUI.h"

#include <string>

#include "keys/AssignmentCategory.h"
#include "uilib/controls/UICombo.h"
#include "uilib/controls/UIListLabelElement.h"
#include "uilib/controls/UIOption.h"
#include "uilib/controls/UITabLayout.h"
#include "uilib/core/UIControlFactory.h"
#include "uilib/core/UIResourceManager.h"
#include "uilib/core/UIString.h"

namespace korvalen {

using namespace DuiLib;

namespace {

// The modifier options are this prefix plus 0 to kModifierOptionCount - 1, for example
// "key_ComBox_check_0".
constexpr const char* kModifierPrefix = "key_ComBox_check_";

KeyCode CodeOf(const KeyAssignmentHalf& half) {
  return {half.type, half.param1, half.param2};
}

void SetCode(KeyAssignmentHalf& half, KeyCode code) {
  // Only the three code fields are copied; other fields of the half keep their values.
  half.type = code.type;
  half.param1 = code.param1;
  half.param2 = code.param2;
}

// A whole decimal number, or -1.
int UserDataNumber(const std::string& text) {
  // At most nine digits keeps the value within int, since 999,999,999 fits. "12" gives 12, while
  // "", "-1" and "3a" give -1.
  if (text.empty() || text.size() > 9) return -1;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

void RegisterKeySetControlClass() {
  CControlFactory::GetInstance()->RegistControl("CKeySetControlUI",
                                                [] { return new CKeySetControlUI; });
}

CKeySetControlUI::CKeySetControlUI() = default;

std::string CKeySetControlUI::GetClass() const {
  return "KeySetControlUI";
}

void* CKeySetControlUI::GetInterface(std::string_view name) {
  if (EqualsNoCase(name, "KeySetControl")) return static_cast<CKeySetControlUI*>(this);
  return CHorizontalLayoutUI::GetInterface(name);
}

// ---- Controls ----------------------------------------------------------------------------------

CControlUI* CKeySetControlUI::Find(std::string_view name) {
  return FindSubControl(name);
}

CComboUI* CKeySetControlUI::Combo(CControlUI* control) const {
  // A missing control gives null.
  return control ? static_cast<CComboUI*>(control->GetInterface("Combo")) : nullptr;
}

void CKeySetControlUI::BindControls() {
  if (m_bound) return;
  // The flag is set before the lookups, so binding runs once. Controls not found at that time stay
  // null from then on, and every use checks for null.
  m_bound = true;
  m_layout = Find("keyset_layout");
  m_functionCombo = Find("keyset_function_combo");
  m_tabs = Find("function_switch_tablayout");
  m_defaultButton = Find("key_butt_keydefalut");
  m_saveButton = Find("key_butt_keysave");
  m_cancelButton = Find("key_butt_keycancel");
  m_writeButton = Find("key_butt_prosave");
  m_mouseCombo = Find("keyset_mousekey_combo");
  m_swingCombo = Find("keyset_mouseswing_combo");
  m_swingCount = Find("keyset_mouseswing_num_edit");
  m_swingDelay = Find("keyset_mouseswing_delay_edit");
  m_swingSpeed = Find("keyset_mouseswing_speed_edit");
  m_wheelCombo = Find("keyset_mousewheel_combo");
  m_wheelCount = Find("keyset_mousewheel_num_edit");
  m_wheelDelay = Find("keyset_mousewheel_delay_edit");
  m_wheelSpeed = Find("keyset_mousewheel_speed_edit");
  m_dpiCombo = Find("keyset_mousedpi_combo");
  m_fireInterval = Find("keyset_mousefire_interval_edit");
  m_fireCount = Find("keyset_mousefire_num_edit");
  m_keyEdit = Find("keyset_keyboard_text_edit");
  for (int n = 0; n < kModifierOptionCount; ++n)
    m_modifiers[static_cast<size_t>(n)] = Find(kModifierPrefix + std::to_string(n));
  m_mediaCombo = Find("keyset_media_combo");
  m_systemCombo = Find("keyset_system_combo");
  m_macroCombo = Find("keyset_macro_combo");
  m_playModeCombo = Find("keyset_macro_over_combo");
  m_repeatLayout = Find("keyset_macro_cycle_layout");
  m_repeatEdit = Find("keyset_macro_cycle_edit");
  m_gunKeyCombo = Find("keyset_gunkey_combo");
  m_combinationCombo = Find("keyset_combokey_combo");
}

// ---- Macro names -------------------------------------------------------------------------------

void CKeySetControlUI::FillMacroNames(const std::vector<std::string>& names) {
  BindControls();
  // After refilling, ClearSelection leaves no macro preselected.
  CComboUI* combo = Combo(m_macroCombo);
  if (!combo) return;
  combo->RemoveAll();
  for (const std::string& name : names) AddMacroItem(name);
  combo->ClearSelection();
}

void CKeySetControlUI::AddMacroItem(const std::string& name) {
  BindControls();
  CComboUI* combo = Combo(m_macroCombo);
  if (!combo) return;
  auto* item = new CListLabelElementUI;
  item->SetText(name);
  item->SetFixedHeight(30);
  combo->Add(item);
}

void CKeySetControlUI::RemoveMacroItem(int index) {
  BindControls();
  // Negative indices are ignored; the upper bound is left to RemoveAt.
  if (CComboUI* combo = Combo(m_macroCombo); combo && index >= 0) combo->RemoveAt(index);
}

void CKeySetControlUI::RenameMacroItem(int index, const std::string& text) {
  BindControls();
  CComboUI* combo = Combo(m_macroCombo);
  // Empty text is ignored and the old name stays.
  if (!combo || index < 0 || text.empty()) return;
  if (CControlUI* item = combo->GetItemAt(index)) item->SetText(text);
}

int CKeySetControlUI::MacroCount() const {
  // This does not bind, so before the first BindControls m_macroCombo is null and the count is 0.
  CComboUI* combo = Combo(m_macroCombo);
  return combo ? combo->GetCount() : 0;
}

// ---- Showing and building ----------------------------------------------------------------------

void CKeySetControlUI::ShowRecord(const KeyAssignmentRecord& record) {
  // Both halves are replaced before showing, so the default comparison in ShowAssignment uses the
  // new default.
  m_current = record.assignment;
  m_default = record.defaultAssignment;
  ShowAssignment(m_current);
}

void CKeySetControlUI::ShowDefault() {
  ShowAssignment(m_default);
}

void CKeySetControlUI::ShowCurrent() {
  ShowAssignment(m_current);
}

void CKeySetControlUI::SetCurrent(const KeyAssignmentHalf& half) {
  m_current = half;
}

void CKeySetControlUI::ShowAssignment(const KeyAssignmentHalf& half) {
  BindControls();
  KeySetControls controls = ReadControls();
  KeyCode current = CodeOf(m_current);
  const int category =
      ShowAssignmentCode(controls, CodeOf(half), half == m_default, MacroCount(), &current);
  SetCode(m_current, current);
  WriteControls(controls);
  ShowCategoryPage(category);
}

KeyAssignmentRecord CKeySetControlUI::BuildAssignment() {
  BindControls();
  // Besides the controls, the builder gets the current and default codes and the macro count. Only
  // the code fields of m_current change; the default goes back unchanged.
  const KeyCode code =
      BuildAssignmentCode(ReadControls(), CodeOf(m_current), CodeOf(m_default), MacroCount());
  SetCode(m_current, code);
  return {m_current, m_default};
}

void CKeySetControlUI::ShowCategoryPage(int category) {
  // A negative category, or one that no combo item carries, hides the whole layout.
  const int item = category < 0 ? -1 : ItemOfCategory(category);
  if (item < 0) {
    if (m_layout) m_layout->SetVisible(false);
    return;
  }
  if (m_layout) m_layout->SetVisible(true);
  if (CComboUI* combo = Combo(m_functionCombo)) combo->SelectItem(item, false, false);
  if (auto* tabs = m_tabs ? static_cast<CTabLayoutUI*>(m_tabs->GetInterface("TabLayout")) : nullptr)
    tabs->SelectItem(category, false);
}

KeySetControls CKeySetControlUI::ReadControls() {
  // Missing combos read as -1 and missing edits as "".
  auto sel = [this](CControlUI* control) {
    CComboUI* combo = Combo(control);
    return combo ? combo->GetCurSel() : -1;
  };
  auto text = [](CControlUI* control) {
    return control ? std::string(control->GetText()) : std::string();
  };
  KeySetControls c;
  c.category = CategoryOfItem(sel(m_functionCombo));
  c.mouseButton = sel(m_mouseCombo);
  c.swingDirection = sel(m_swingCombo);
  c.swingCount = text(m_swingCount);
  c.swingDelay = text(m_swingDelay);
  c.swingSpeed = text(m_swingSpeed);
  c.wheelDirection = sel(m_wheelCombo);
  c.wheelCount = text(m_wheelCount);
  c.wheelDelay = text(m_wheelDelay);
  c.wheelSpeed = text(m_wheelSpeed);
  c.dpi = sel(m_dpiCombo);
  c.fireInterval = text(m_fireInterval);
  c.fireCount = text(m_fireCount);
  c.keyName = text(m_keyEdit);
  c.modifier = GetModifier();
  c.media = sel(m_mediaCombo);
  c.system = sel(m_systemCombo);
  c.macro = sel(m_macroCombo);
  c.playMode = sel(m_playModeCombo);
  // The row follows the play mode; its own visibility also depends on the page being shown.
  c.repeatShown = c.playMode == kRepeatPlayMode;
  c.repeatCount = text(m_repeatEdit);
  c.gunKey = sel(m_gunKeyCombo);
  c.combination = sel(m_combinationCombo);
  return c;
}

void CKeySetControlUI::WriteControls(const KeySetControls& c) {
  // Setting only what differs avoids needless changes to controls that already match.
  auto select = [this](CControlUI* control, int index) {
    CComboUI* combo = Combo(control);
    if (!combo || combo->GetCurSel() == index) return;
    // An item the skin lacks leaves the combo without a selection.
    if (!combo->SelectItem(index, false, false)) combo->ClearSelection();
  };
  auto setText = [](CControlUI* control, const std::string& text) {
    if (control && control->GetText() != text) control->SetText(text);
  };
  select(m_mouseCombo, c.mouseButton);
  select(m_swingCombo, c.swingDirection);
  setText(m_swingCount, c.swingCount);
  setText(m_swingDelay, c.swingDelay);
  setText(m_swingSpeed, c.swingSpeed);
  select(m_wheelCombo, c.wheelDirection);
  setText(m_wheelCount, c.wheelCount);
  setText(m_wheelDelay, c.wheelDelay);
  setText(m_wheelSpeed, c.wheelSpeed);
  select(m_dpiCombo, c.dpi);
  setText(m_fireInterval, c.fireInterval);
  setText(m_fireCount, c.fireCount);
  // The model names the key by its text id; a text read back from the edit is shown as it is.
  const std::string shown = m_keyEdit ? std::string(m_keyEdit->GetText()) : std::string();
  // When ReadControls read "A" back from the edit and nothing changed, keyName equals the shown
  // text, so the edit and m_keyNameId stay. A new text id differs from its translation, so it is
  // stored and the translated text is shown. An empty keyName clears both.
  if (c.keyName.empty() || c.keyName != shown) {
    m_keyNameId = c.keyName;
    setText(m_keyEdit, c.keyName.empty() ? std::string()
                                         : CResourceManager::GetInstance()->GetText(c.keyName));
  }
  // The modifier options change only when the snapshot's choice differs from the checked option.
  if (c.modifier != GetModifier()) SelectModifier(c.modifier);
  select(m_mediaCombo, c.media);
  select(m_systemCombo, c.system);
  select(m_macroCombo, c.macro);
  select(m_playModeCombo, c.playMode);
  // The repeat row follows the snapshot rather than re-reading the play mode combo.
  if (m_repeatLayout) m_repeatLayout->SetVisible(c.repeatShown);
  setText(m_repeatEdit, c.repeatCount);
  select(m_gunKeyCombo, c.gunKey);
  select(m_combinationCombo, c.combination);
}

// ---- Modifier options and buttons --------------------------------------------------------------

void CKeySetControlUI::SelectModifier(int n) {
  BindControls();
  // -1, or any value outside 0 to kModifierOptionCount - 1, unchecks every option. No
  // notifications are sent.
  for (int i = 0; i < kModifierOptionCount; ++i) {
    CControlUI* control = m_modifiers[static_cast<size_t>(i)];
    auto* option = control ? static_cast<COptionUI*>(control->GetInterface("Option")) : nullptr;
    if (option) option->Selected(i == n, false);
  }
}

int CKeySetControlUI::GetModifier() {
  BindControls();
  for (int i = 0; i < kModifierOptionCount; ++i) {
    CControlUI* control = m_modifiers[static_cast<size_t>(i)];
    auto* option = control ? static_cast<COptionUI*>(control->GetInterface("Option")) : nullptr;
    // Gives the first checked option, or -1 when none is checked.
    if (option && option->IsSelected()) return i;
  }
  return -1;
}

void CKeySetControlUI::SetButtonsEnabled(bool on) {
  BindControls();
  // The default button is not in the list and keeps its state.
  for (CControlUI* button : {m_saveButton, m_cancelButton, m_writeButton})
    if (button) button->SetEnabled(on);
}

// ---- Function items ----------------------------------------------------------------------------

int CKeySetControlUI::CategoryOfItem(int item) {
  BindControls();
  CComboUI* combo = Combo(m_functionCombo);
  CControlUI* control = combo ? combo->GetItemAt(item) : nullptr;
  // The category is the item's user data read as a number; a missing item or non-numeric data
  // gives -1.
  return control ? UserDataNumber(control->GetUserData()) : -1;
}

int CKeySetControlUI::ItemOfCategory(int category) {
  BindControls();
  CComboUI* combo = Combo(m_functionCombo);
  if (!combo || category < 0) return -1;
  // This is a linear search that returns the first item carrying the category.
  for (int item = 0; item < combo->GetCount(); ++item)
    if (CategoryOfItem(item) == category) return item;
  return -1;
}

// ---- User actions ------------------------------------------------------------------------------

void CKeySetControlUI::OnCategorySelected() {
  BindControls();
  CComboUI* combo = Combo(m_functionCombo);
  const int category = combo ? CategoryOfItem(combo->GetCurSel()) : -1;
  // Switching to the keyboard category clears the key text, its id and the modifiers, so a new key
  // is captured from scratch.
  if (category == static_cast<int>(AssignmentCategory::Keyboard)) {
    m_keyNameId.clear();
    if (m_keyEdit) m_keyEdit->SetText("");
    SelectModifier(-1);
  }
  // An item without a category leaves the tab page as it is.
  if (auto* tabs = m_tabs ? static_cast<CTabLayoutUI*>(m_tabs->GetInterface("TabLayout")) : nullptr;
      tabs && category >= 0)
    tabs->SelectItem(category, false);
}

void CKeySetControlUI::OnPlayModeSelected() {
  BindControls();
  CComboUI* combo = Combo(m_playModeCombo);
  // The repeat row is visible only while the repeat play mode is selected; without a combo it is
  // hidden.
  if (m_repeatLayout) m_repeatLayout->SetVisible(combo && combo->GetCurSel() == kRepeatPlayMode);
}

void CKeySetControlUI::RetranslateKeyName() {
  BindControls();
  // A key name typed or captured without a text id is left as it is.
  if (m_keyEdit && !m_keyNameId.empty())
    m_keyEdit->SetText(CResourceManager::GetInstance()->GetText(m_keyNameId));
}

bool CKeySetControlUI::OnCaptureKey(const KeyInputEvent& event) {
  // Only key presses whose scan code fits in a byte are taken, because CaptureKeyInto receives a
  // uint8_t. Returning false leaves the event to the caller.
  if (!IsKeyPress(event.message) || event.scanCode > 0xFF) return false;
  BindControls();
  KeySetControls controls = ReadControls();
  KeyCode current = CodeOf(m_current);
  // When CaptureKeyInto refuses, neither the controls nor m_current change.
  if (!CaptureKeyInto(controls, current, static_cast<uint8_t>(event.scanCode), event.extended))
    return false;
  SetCode(m_current, current);
  WriteControls(controls);
  return true;
}

}  // namespace korvalen
