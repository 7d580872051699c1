#pragma once
// The command line of korvalenctl: what to do, read from the arguments without touching the bus.
//
//   korvalenctl [--json] <command> ...   (--json and --help may stand anywhere before "--";
//                                         after "--" every argument is taken as it stands)

#include <map>
#include <string>
#include <vector>

#include "ctl/ICtlBus.h"

namespace korvalen::ctl {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

enum class CtlAction {
  Help,  // print the help of `topic` ("" = the whole program)
  Version,
  Devices,
  ProfileList,
  ProfileSelect,
  ProfileAdd,
  ProfileCopy,
  ProfileRename,
  ProfileDelete,
  ProfileReset,
  ProfileImport,
  ProfileExport,
  LightGet,
  LightModes,
  LightSet,
  LightControl,  // light on | light off
  LightSync,
  LightFrame,
  KeyColoursGet,
  KeyColoursSet,
  KeyList,
  KeySet,
  KeySave,
  MacroList,
  MacroImport,
  MacroExport,
  MacroDelete,
  MacroEvents,
  MacroCreate,
  KeyboardSettingsGet,
  KeyboardSettingsSet,
  RecoilShow,
  RecoilImport,
  RecoilExport,
  RecoilWrite,
  MouseSettingsGet,
  MouseSettingsSet,
  Power,           // power <device>
  MouseSystemGet,  // mouse system
  MouseSystemSet,  // mouse system --pointer-speed N ...
  Summary,
  SimApply,  // plug, unplug, switch-on, switch-off, sync-request
  SimProducts,
  SimDumps,
  SimDump,
  SimPower,     // battery N, charging on|off|full, phone on|off|iphone|samsung|other
  UpdateCheck,  // update check
  HeadsetGet,   // headset [show]
  HeadsetSet,   // headset mic|sidetone|eq|voice ...
  MusicGet,
  MusicSet,
};

struct CtlRequest {
  CtlAction action = CtlAction::Help;
  bool json = false;
  std::string topic;      // Help: "", or a command ("devices", "profile", "key", ...)
  std::string device;     // the API kind: "keyboard", "mouse", "mousepad", "headset"
  std::string profile;    // "" = the selected profile
  std::string name;       // ProfileRename: the new name
  std::string path;       // ProfileImport, ProfileExport, as given
  CtlLightSetting light;  // LightSet: only the keys given
  int colourGroup = -1;   // KeyColours*: the keyboard's colour group, -1 the current one
  std::map<std::string, std::string> keyColours;   // KeyColoursSet: key → RRGGBB, "*" every key
  bool on = false;                                 // LightControl
  std::string key;                                 // KeySet
  std::string assignment;                          // KeySet
  std::string macro;                               // MacroExport, MacroDelete, MacroEvents,
                                                   // MacroCreate (the new name)
  std::string events;                              // MacroCreate
  CtlKeyboardSettings keyboardSettings;            // KeyboardSettingsSet: only the keys given
  int gun = -1;                                    // RecoilShow, RecoilImport, RecoilExport
  CtlKeyboardSettings mouseSettings;               // MouseSettingsSet: only the keys given
  std::map<std::string, std::string> mouseSystem;  // MouseSystemSet: only the keys given
  std::string simAction;                           // SimApply
  std::string product;                             // SimApply, SimDumps, SimDump
  std::string what;                                // SimDump; SimPower: the setting;
                                                   // MusicGet: "style" prints the styles
  std::string value;                               // SimPower
  std::map<std::string, std::string> headset;      // HeadsetSet: the bus keys given
  std::map<std::string, std::string> music;        // MusicSet: "music" on|off, "mode" 0-6,
                                                   // "style", "style-name", "style-colour"
};

struct CtlParseResult {
  bool ok = false;
  CtlRequest request;  // when ok
  std::string error;   // when not: what is wrong ("unknown device: phone ...")
  std::string usage;   // when not: the usage line(s) of the command concerned
  // A well-formed command with a value no device takes (an unknown device, a bad colour): a
  // failed operation rather than a usage error.
  bool badValue = false;
};

CtlParseResult ParseCommandLine(const std::vector<std::string>& args);

// The usage lines of a topic ("" = every command), for errors and --help.
std::string UsageOf(const std::string& topic);
// The whole help text of a topic.
std::string HelpOf(const std::string& topic);

}  // namespace korvalen::ctl
