// What the program tells a user whose product's node it may not open: the line of the device
// list and the commands that install the udev rule, with folder names a shell takes literally.

#include <gtest/gtest.h>

#include <cerrno>

#include "device/DeviceAccessProblem.h"

namespace korvalen {
namespace {

TEST(DeviceAccessProblem, HintLineNamesTheNode) {
  EXPECT_EQ(AccessHintLine("/dev/hidraw3"),
            "No permission to open /dev/hidraw3: install the udev rule and replug");
  EXPECT_EQ(AccessHintLine(""),
            "No permission to open the device: install the udev rule and replug");
}

TEST(DeviceAccessProblem, CommandsInstallTheShippedRuleReloadAndAskForAReplug) {
  EXPECT_EQ(AccessFixCommands("/usr/local/share/korvalen/"),
            "sudo install -m 644 /usr/local/share/korvalen/udev/70-korvalen.rules "
            "/etc/udev/rules.d/\n"
            "sudo udevadm control --reload-rules && sudo udevadm trigger "
            "--subsystem-match=hidraw\n"
            "Then unplug the product and plug it in again.");
}

// The program folder is wherever the user built or unpacked the program: any character may be
// in it, and the command must still name exactly that file.
TEST(DeviceAccessProblem, FolderIsQuotedForTheShellWhenItNeedsIt) {
  struct Case {
    const char* word;
    const char* shell;
  };
  const Case cases[] = {
      {"/opt/korvalen-1.2_b/", "/opt/korvalen-1.2_b/"},
      {"", "''"},
      {"/home/a b/", "'/home/a b/'"},
      {"/home/it's/", "'/home/it'\\''s/'"},
      {"/tmp/$(reboot)/", "'/tmp/$(reboot)/'"},
      {"/tmp/x;rm -rf ~/", "'/tmp/x;rm -rf ~/'"},
      {"/tmp/`id`\n/", "'/tmp/`id`\n/'"},
      {"/home/\xE7\x94\xA8\xE6\x88\xB7/", "'/home/\xE7\x94\xA8\xE6\x88\xB7/'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(ShellWord(c.word), c.shell);
  }
  EXPECT_NE(AccessFixCommands("/home/a b/").find("'/home/a b/udev/70-korvalen.rules'"),
            std::string::npos);
}

TEST(DeviceAccessProblem, ProblemCarriesNodeErrnoHintAndCommands) {
  const DeviceAccessProblem problem = MakeDeviceAccessProblem("/dev/hidraw7", EACCES, "/p/");
  EXPECT_EQ(problem.node, "/dev/hidraw7");
  EXPECT_EQ(problem.systemError, EACCES);
  EXPECT_EQ(problem.hint, AccessHintLine("/dev/hidraw7"));
  EXPECT_EQ(problem.commands, AccessFixCommands("/p/"));
}

}  // namespace
}  // namespace korvalen
