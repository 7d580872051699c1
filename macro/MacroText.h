#pragma once
// Macros as scripts write them: a comma-separated list of events, each
//   <key name> down|up [delay]          a key of the key code table ("A", "F5", "Num 7", "LCtrl")
//   mouse left|right|middle|forward|back down|up [delay]
//   move left|right|up|down <distance 0..255> [delay]
//   type <0..127> button <0..255> down|up [delay]   any other kind, as a device may know it
// with names compared without regard to letter case and the delay in milliseconds (0..65535,
// 0 when left out), for example "A down 50, A up 30, mouse left down 20, mouse left up".
// Buttons take the "mouse" word because "Left", "Right", "Up" and "Down" are keys too.

#include <string>
#include <string_view>
#include <vector>

#include "macro/MacroEvent.h"

namespace korvalen {

struct MacroTextParse {
  std::vector<MacroEvent> events;
  std::string error;  // the first fault, naming the event by its 1-based position
  bool ok() const { return error.empty(); }
};

// Checked whole: one bad event refuses the text. An empty text is a macro without events.
MacroTextParse ParseMacroText(std::string_view text);

// One event in the form the parser reads back.
std::string MacroEventText(const MacroEvent& event);

}  // namespace korvalen
