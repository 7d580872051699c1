/*
 * Builds the message for a product whose node the user may not open: a one-line hint naming the
 * node, and shell commands that install the udev rule from the program folder and reload it.
 * MakeDeviceAccessProblem joins the two, and ShellWord guards the rule path inside the install
 * command.
 */
#include "device/DeviceAccessProblem.h"

namespace korvalen {

std::string AccessHintLine(std::string_view node) {
  std::string line = "No permission to open ";
  // An empty node name reads as "the device".
  line += node.empty() ? std::string_view("the device") : node;
  line += ": install the udev rule and replug";
  return line;
}

std::string ShellWord(std::string_view word) {
  auto plain = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' ||
           c == '.' || c == '-' || c == '_' || c == '+' || c == ',' || c == ':' || c == '@' ||
           c == '%';
  };
  // An empty word is quoted too, giving '' so the shell still sees one argument.
  bool quote = word.empty();
  for (char c : word) quote = quote || !plain(c);
  if (!quote) return std::string(word);
  std::string quoted = "'";
  for (char c : word) {
    if (c == '\'') {
      // A single quote cannot stand inside single quotes, so it closes the quote, adds an escaped
      // quote and reopens: it's becomes 'it'\''s'.
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  quoted += '\'';
  return quoted;
}

std::string AccessFixCommands(std::string_view programFolder) {
  std::string rule(programFolder);
  rule += "udev/";
  rule += kUdevRuleFile;
  std::string text = "sudo install -m 644 " + ShellWord(rule) + " /etc/udev/rules.d/\n";
  text += "sudo udevadm control --reload-rules && sudo udevadm trigger --subsystem-match=hidraw\n";
  text += "Then unplug the product and plug it in again.";
  return text;
}

DeviceAccessProblem MakeDeviceAccessProblem(std::string node, int systemError,
                                            std::string_view programFolder) {
  DeviceAccessProblem problem;
  problem.hint = AccessHintLine(node);
  problem.commands = AccessFixCommands(programFolder);
  problem.node = std::move(node);
  problem.systemError = systemError;
  return problem;
}

}  // namespace korvalen
