#pragma once
// The key assignment panel as plain values: what its combos, options and edits show, and the two
// translations between those values and an assignment code. The panel class only copies these
// values to and from its controls, so every rule of showing, building and capturing lives here
// and is tested without a window.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "keys/KeyCode.h"

namespace korvalen {

// One field per control of the panel; -1 is "no item selected". Combo fields are item indices in
// the order of the category tables (keys/CategoryTables.h).
struct KeySetControls {
  int category = -1;  // category number of the selected function item (AssignmentCategory)

  int mouseButton = -1;     // MouseButtonTable item
  int swingDirection = -1;  // horizontal scroll: 0 left, 1 right
  std::string swingCount, swingDelay, swingSpeed;
  int wheelDirection = -1;  // vertical scroll: 0 up, 1 down
  std::string wheelCount, wheelDelay, wheelSpeed;
  int dpi = -1;  // DpiFunctionTable item
  std::string fireInterval, fireCount;

  // The capture edit. Showing puts the name id of the key here (the panel shows its
  // translation); building only asks whether the edit shows anything.
  std::string keyName;
  int modifier = -1;  // option 0 none, 1 Ctrl, 2 Shift, 3 Alt, 4 Windows

  int media = -1;   // MediaTable item
  int system = -1;  // SystemTable item

  int macro = -1;            // macro index in macro.config
  int playMode = -1;         // 0 to 3 play modes, kRepeatPlayMode plays a number of times
  bool repeatShown = false;  // the repeat count row
  std::string repeatCount;

  int gunKey = -1;
  int combination = -1;  // CombinationTable item

  bool operator==(const KeySetControls&) const = default;
};

// The play mode item that asks for a repeat count (type 0x71).
inline constexpr int kRepeatPlayMode = 4;

// A number as an edit holds it: an optional sign and the leading decimal digits; anything else
// reads as 0. Values beyond the int range saturate.
int ReadEditNumber(std::string_view text);

// Fills the controls of the code's category and answers the category (-1 for a type the panel
// has no category for); controls of other categories keep what they showed. `isDefault` says the
// whole record half equals the key's default (category 0 then, whatever the type). `macroCount`
// is the number of macro items. A keyboard code naming no key clears `current` to (0x20, 0, 0),
// the key then having no function.
int ShowAssignmentCode(KeySetControls& controls, KeyCode code, bool isDefault, int macroCount,
                       KeyCode* current);

// The code the controls ask for. `current` is the code being edited (kept where the controls do
// not say otherwise), `defaultCode` the key's default.
KeyCode BuildAssignmentCode(const KeySetControls& controls, KeyCode current, KeyCode defaultCode,
                            int macroCount);

// A key captured in the capture edit (set-1 scan code and extended flag of a key press): the
// modifier option and the edit follow it and `current` becomes its keyboard code. False, with
// nothing changed, for a key that cannot be assigned.
bool CaptureKeyInto(KeySetControls& controls, KeyCode& current, uint8_t scanCode, bool extended);

}  // namespace korvalen
