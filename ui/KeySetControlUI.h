#pragma once
// The key assignment panel of a key page (keyboard and mouse): shows what the selected key does
// and builds the code the user chooses. The rules live in keys/KeySetPanelModel.h; this class
// copies the model's values to and from the skin's controls. The main window routes the user's
// actions and hands the built record to the device (app/MainWndKeySet.cpp).

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "common/InputEvents.h"
#include "keys/KeySetPanelModel.h"
#include "keys/ModifierOptions.h"
#include "profile/KeyAssignmentRecord.h"
#include "uilib/controls/UIHorizontalLayout.h"

namespace DuiLib {
class CComboUI;
class COptionUI;
class CTabLayoutUI;
}  // namespace DuiLib

namespace korvalen {

class CKeySetControlUI : public DuiLib::CHorizontalLayoutUI {
 public:
  CKeySetControlUI();

  // UI library identity: class "KeySetControlUI", interface "KeySetControl".
  std::string GetClass() const override;
  void* GetInterface(std::string_view name) override;

  // Looks up the panel's controls (once; later calls do nothing).
  void BindControls();
  // The macro combo holds `names`, none selected.
  void FillMacroNames(const std::vector<std::string>& names);
  void AddMacroItem(const std::string& name);
  // Nothing for -1 or an index beyond the items.
  void RemoveMacroItem(int index);
  // Nothing for -1, an index beyond the items or an empty text.
  void RenameMacroItem(int index, const std::string& text);

  // The record of the key being edited: its assignment becomes the current half and is shown.
  void ShowRecord(const KeyAssignmentRecord& record);
  // The default half is shown; the current one is kept until applied.
  void ShowDefault();
  void ShowCurrent();
  void SetCurrent(const KeyAssignmentHalf& half);
  void ShowAssignment(const KeyAssignmentHalf& half);
  // The controls' code as the current half, with the default: the record to store.
  KeyAssignmentRecord BuildAssignment();
  const KeyAssignmentHalf& Current() const { return m_current; }
  const KeyAssignmentHalf& Default() const { return m_default; }

  // Option n (0 none, 1 Ctrl, 2 Shift, 3 Alt, 4 Windows) alone selected; -1 selects none.
  void SelectModifier(int n);
  int GetModifier();
  void SetButtonsEnabled(bool on);

  // Category number of function item `item` (its user data); -1 when it has none.
  int CategoryOfItem(int item);
  // First function item of category `category`; -1 when the skin has none.
  int ItemOfCategory(int category);

  // ---- What the user's actions do to the panel itself ----
  // A function item was picked: its page is shown; the keyboard category starts without a key
  // and without a modifier.
  void OnCategorySelected();
  // A play mode was picked: the repeat count row shows for the repeat mode only.
  void OnPlayModeSelected();
  // A key event while the capture edit has the focus. Only presses count (a release would undo
  // a modifier just pressed); true when the key was taken.
  bool OnCaptureKey(const KeyInputEvent& event);
  // The capture edit names its key in the language now in force.
  void RetranslateKeyName();

 private:
  DuiLib::CControlUI* Find(std::string_view name);
  DuiLib::CComboUI* Combo(DuiLib::CControlUI* control) const;
  // The model's view of the controls, and back.
  KeySetControls ReadControls();
  void WriteControls(const KeySetControls& controls);
  void ShowCategoryPage(int category);
  int MacroCount() const;

  // Text id of the key the capture edit shows; empty when it shows none.
  std::string m_keyNameId;
  KeyAssignmentHalf m_current;
  KeyAssignmentHalf m_default;
  bool m_bound = false;

  DuiLib::CControlUI* m_layout = nullptr;
  DuiLib::CControlUI* m_functionCombo = nullptr;
  DuiLib::CControlUI* m_tabs = nullptr;
  DuiLib::CControlUI* m_defaultButton = nullptr;
  DuiLib::CControlUI* m_saveButton = nullptr;
  DuiLib::CControlUI* m_cancelButton = nullptr;
  DuiLib::CControlUI* m_writeButton = nullptr;
  DuiLib::CControlUI* m_mouseCombo = nullptr;
  DuiLib::CControlUI* m_swingCombo = nullptr;
  DuiLib::CControlUI* m_swingCount = nullptr;
  DuiLib::CControlUI* m_swingDelay = nullptr;
  DuiLib::CControlUI* m_swingSpeed = nullptr;
  DuiLib::CControlUI* m_wheelCombo = nullptr;
  DuiLib::CControlUI* m_wheelCount = nullptr;
  DuiLib::CControlUI* m_wheelDelay = nullptr;
  DuiLib::CControlUI* m_wheelSpeed = nullptr;
  DuiLib::CControlUI* m_dpiCombo = nullptr;
  DuiLib::CControlUI* m_fireInterval = nullptr;
  DuiLib::CControlUI* m_fireCount = nullptr;
  DuiLib::CControlUI* m_keyEdit = nullptr;
  std::array<DuiLib::CControlUI*, kModifierOptionCount> m_modifiers{};
  DuiLib::CControlUI* m_mediaCombo = nullptr;
  DuiLib::CControlUI* m_systemCombo = nullptr;
  DuiLib::CControlUI* m_macroCombo = nullptr;
  DuiLib::CControlUI* m_playModeCombo = nullptr;
  DuiLib::CControlUI* m_repeatLayout = nullptr;
  DuiLib::CControlUI* m_repeatEdit = nullptr;
  DuiLib::CControlUI* m_gunKeyCombo = nullptr;
  DuiLib::CControlUI* m_combinationCombo = nullptr;
};

// Registers "CKeySetControlUI" with the control factory.
void RegisterKeySetControlClass();

}  // namespace korvalen
