#pragma once
// A product that is present but whose device node the user may not open, as on a machine
// without our udev rule: the node and the system's error, the one line the device list shows,
// and the commands that install the rule.

#include <string>
#include <string_view>

namespace korvalen {

inline constexpr std::string_view kUdevRuleFile = "70-korvalen.rules";

struct DeviceAccessProblem {
  std::string node;      // the node that could not be opened ("/dev/hidraw3")
  int systemError = 0;   // errno of the failed open: EACCES or EPERM
  std::string hint;      // one line for the device list
  std::string commands;  // what fixes it, one step per line, the replug last
};

// "No permission to open /dev/hidraw3: install the udev rule and replug".
std::string AccessHintLine(std::string_view node);

// The commands installing the rule shipped under `programFolder` (which ends with "/") and
// applying it, one per line, then the replug step.
std::string AccessFixCommands(std::string_view programFolder);

// One word for a POSIX shell: unchanged when it holds only characters no shell treats
// specially, else in single quotes.
std::string ShellWord(std::string_view word);

// The problem with its hint and commands.
DeviceAccessProblem MakeDeviceAccessProblem(std::string node, int systemError,
                                            std::string_view programFolder);

}  // namespace korvalen
