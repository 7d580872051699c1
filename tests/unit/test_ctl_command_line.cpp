// korvalenctl's command line: which request each line makes, and which lines are usage errors.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ctl/CtlCommandLine.h"

namespace korvalen::ctl {
namespace {

// Splits a line into arguments at single spaces and drops empty pieces, so Split("a  b") gives
// {"a", "b"} and Split("") gives an empty vector. No argument it returns can hold a space, which
// is why cases that need one are written as brace lists.
std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> out;
  size_t at = 0;
  while (at < line.size()) {
    const size_t space = line.find(' ', at);
    const size_t end = space == std::string::npos ? line.size() : space;
    // A run of spaces gives end == at, so the empty piece between two spaces is skipped rather
    // than pushed.
    if (end > at) out.push_back(line.substr(at, end - at));
    // Steps past the space. When no space was found, end is line.size() and at becomes one past
    // it, which ends the loop.
    at = end + 1;
  }
  return out;
}

// One line that must parse, with the request fields it must yield. Device, profile, name and path
// default to empty, so a case that lists only the action also checks that all four stay empty.
struct Good {
  std::vector<std::string> args;
  CtlAction action;
  // Aggregate initialisation fills these in order, so {args, action, "mouse", "", "New"} sets
  // device "mouse", an empty profile and name "New". An explicit empty string is how a case states
  // that the optional NAME was left out.
  std::string device = {}, profile = {}, name = {}, path = {};
};

TEST(CtlCommandLineTest, GoodLinesMakeTheirRequest) {
  // Each optional-NAME command appears with and without the name, to check which slot a lone
  // argument lands in: "rename New" fills name, while "copy Day" and "export Day /t/a.json" fill
  // profile.
  const std::vector<Good> cases = {
      {Split("devices"), CtlAction::Devices},
      {Split("summary"), CtlAction::Summary},
      {Split("--version"), CtlAction::Version},
      {Split("profile mouse list"), CtlAction::ProfileList, "mouse"},
      {Split("profile keyboard select Night"), CtlAction::ProfileSelect, "keyboard", "Night"},
      {Split("profile headset add"), CtlAction::ProfileAdd, "headset"},
      {Split("profile mousepad copy"), CtlAction::ProfileCopy, "mousepad", ""},
      {Split("profile mousepad copy Day"), CtlAction::ProfileCopy, "mousepad", "Day"},
      {Split("profile mouse rename New"), CtlAction::ProfileRename, "mouse", "", "New"},
      {Split("profile mouse rename Old New"), CtlAction::ProfileRename, "mouse", "Old", "New"},
      {Split("profile mouse delete"), CtlAction::ProfileDelete, "mouse", ""},
      {Split("profile mouse delete Old"), CtlAction::ProfileDelete, "mouse", "Old"},
      {Split("profile mouse reset 2"), CtlAction::ProfileReset, "mouse", "2"},
      {Split("profile mouse import a.json"), CtlAction::ProfileImport, "mouse", "", "", "a.json"},
      {Split("profile mouse export a.json"), CtlAction::ProfileExport, "mouse", "", "", "a.json"},
      {Split("profile mouse export Day /t/a.json"), CtlAction::ProfileExport, "mouse", "Day", "",
       "/t/a.json"},
      // After "--" an argument that looks like an option is a name.
      {{"profile", "mouse", "rename", "--", "-x-", "--json"},
       CtlAction::ProfileRename,
       "mouse",
       "-x-",
       "--json"},
      {{"profile", "mouse", "select", "Two words"}, CtlAction::ProfileSelect, "mouse", "Two words"},
      {Split("light keyboard"), CtlAction::LightGet, "keyboard"},
      {Split("light keyboard modes"), CtlAction::LightModes, "keyboard"},
      {Split("light mouse sync"), CtlAction::LightSync, "mouse"},
      {Split("light headset frame"), CtlAction::LightFrame, "headset"},
      {Split("light keyboard --speed 3"), CtlAction::LightSet, "keyboard"},
      {Split("light on"), CtlAction::LightControl},
      {Split("sim products"), CtlAction::SimProducts},
      {Split("sim dump mouse"), CtlAction::SimDumps},
      {Split("sim dump mouse frame"), CtlAction::SimDump},
      {Split("sim unplug mouse-cable"), CtlAction::SimApply},
      {Split("key keyboard list"), CtlAction::KeyList, "keyboard"},
      {Split("key keyboard save"), CtlAction::KeySave, "keyboard"},
      {Split("key mouse list"), CtlAction::KeyList, "mouse"},
      {Split("macro keyboard list"), CtlAction::MacroList, "keyboard"},
      {Split("macro keyboard import m.mac"), CtlAction::MacroImport, "keyboard", "", "", "m.mac"},
      {Split("macro keyboard export M1 /t/m.mac"), CtlAction::MacroExport, "keyboard", "", "",
       "/t/m.mac"},
      {Split("macro keyboard delete M1"), CtlAction::MacroDelete, "keyboard"},
      {Split("keyboard settings"), CtlAction::KeyboardSettingsGet, "keyboard"},
      {Split("keyboard settings --six-key on"), CtlAction::KeyboardSettingsSet, "keyboard"},
      {Split("mouse settings"), CtlAction::MouseSettingsGet, "mouse"},
      {Split("mouse settings --report-rate 1000"), CtlAction::MouseSettingsSet, "mouse"},
      {Split("key mouse set left default"), CtlAction::KeySet, "mouse"},
  };
  for (const Good& c : cases) {
    std::string line;
    // The joined line carries a trailing space and serves only as the trace label, so a failing
    // case names its arguments.
    for (const std::string& a : c.args) line += a + " ";
    SCOPED_TRACE(line);
    const CtlParseResult r = ParseCommandLine(c.args);
    // ASSERT ends this case before the field checks would compare a request that was never filled.
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.request.action, c.action);
    EXPECT_EQ(r.request.device, c.device);
    EXPECT_EQ(r.request.profile, c.profile);
    EXPECT_EQ(r.request.name, c.name);
    EXPECT_EQ(r.request.path, c.path);
    // No case passes --json as an option, so this also shows that a "--json" after "--" is taken
    // as a name and does not set the flag.
    EXPECT_FALSE(r.request.json);
  }
}

TEST(CtlCommandLineTest, JsonAndHelpMayStandAnywhere) {
  // Each C string is copied into a std::string. The three lines place --json before the command,
  // between the command and the device, and last.
  for (const std::string line :
       {"--json profile mouse list", "profile --json mouse list", "profile mouse list --json"}) {
    const CtlParseResult r = ParseCommandLine(Split(line));
    ASSERT_TRUE(r.ok) << line << ": " << r.error;
    EXPECT_TRUE(r.request.json) << line;
    EXPECT_EQ(r.request.action, CtlAction::ProfileList) << line;
  }
  // A line that must ask for help, and the topic it must carry; the topic is empty for the general
  // help.
  struct HelpCase {
    std::string line, topic;
  };
  // The topic is the command word wherever --help stands. "light mouse --brightness --help" still
  // gives "light" even though --brightness gets no value, and "--help devices" gives "devices".
  for (const HelpCase& c : std::vector<HelpCase>{{"--help", ""},
                                                 {"-h", ""},
                                                 {"profile --help", "profile"},
                                                 {"light mouse --brightness --help", "light"},
                                                 {"sim dump --help", "sim"},
                                                 {"--help devices", "devices"}}) {
    const CtlParseResult r = ParseCommandLine(Split(c.line));
    ASSERT_TRUE(r.ok) << c.line << ": " << r.error;
    EXPECT_EQ(r.request.action, CtlAction::Help) << c.line;
    EXPECT_EQ(r.request.topic, c.topic) << c.line;
  }
}

TEST(CtlCommandLineTest, LightOptionsSendOnlyTheGivenKeysInTheirApiForm) {
  // Mixes the "--key value" and "--key=value" forms and uses --color, which the expectation shows
  // is stored under the key "colour".
  const CtlParseResult r = ParseCommandLine(
      Split("light mousepad --mode static --brightness=04 --color #ff8000 --rainbow OFF "
            "--direction left --speed 0"));
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.request.action, CtlAction::LightSet);
  // Each value comes back normalised: "04" as "4", "#ff8000" as "FF8000" with the hash dropped and
  // the letters upper-cased, and "OFF" as "off".
  EXPECT_EQ(r.request.light, (CtlLightSetting{{"mode", "static"},
                                              {"brightness", "4"},
                                              {"colour", "FF8000"},
                                              {"rainbow", "off"},
                                              {"direction", "left"},
                                              {"speed", "0"}}));
  // With one option given, the setting holds only that key, so light values the user did not name
  // are left out rather than sent empty.
  const CtlParseResult one = ParseCommandLine(Split("light mouse --colour 00aa11"));
  ASSERT_TRUE(one.ok);
  EXPECT_EQ(one.request.light, (CtlLightSetting{{"colour", "00AA11"}}));
  // "light off" parses as lighting control, with the on flag cleared.
  const CtlParseResult off = ParseCommandLine(Split("light off"));
  ASSERT_TRUE(off.ok);
  EXPECT_FALSE(off.request.on);
}

TEST(CtlCommandLineTest, KeyMacroAndKeyboardArgumentsReachTheRequest) {
  // Brace lists keep "Num 7" and an assignment with spaces and commas as single arguments, which
  // Split could not do.
  const CtlParseResult set =
      ParseCommandLine({"key", "keyboard", "set", "Num 7", "macro:Open door,repeat=3"});
  ASSERT_TRUE(set.ok) << set.error;
  EXPECT_EQ(set.request.key, "Num 7");
  EXPECT_EQ(set.request.assignment, "macro:Open door,repeat=3");
  // A key or assignment that starts with "-" goes after "--".
  const CtlParseResult dash = ParseCommandLine({"key", "keyboard", "set", "--", "-", "Ctrl+-"});
  ASSERT_TRUE(dash.ok) << dash.error;
  EXPECT_EQ(dash.request.key, "-");
  EXPECT_EQ(dash.request.assignment, "Ctrl+-");

  // Here the macro is named by its position, "2", and the request carries it as text.
  const CtlParseResult exported = ParseCommandLine(Split("macro keyboard export 2 out.mac"));
  ASSERT_TRUE(exported.ok);
  EXPECT_EQ(exported.request.macro, "2");
  const CtlParseResult deleted = ParseCommandLine(Split("macro keyboard delete M1"));
  ASSERT_TRUE(deleted.ok);
  EXPECT_EQ(deleted.request.macro, "M1");
  // --json after the macro name still sets the json flag and is not read as an extra argument.
  const CtlParseResult events = ParseCommandLine(Split("macro keyboard events M1 --json"));
  ASSERT_TRUE(events.ok) << events.error;
  EXPECT_EQ(events.request.action, CtlAction::MacroEvents);
  EXPECT_EQ(events.request.macro, "M1");
  EXPECT_TRUE(events.request.json);
  // The events text reaches the request unchanged, commas and spaces included.
  const CtlParseResult created = ParseCommandLine(
      {"macro", "keyboard", "create", "Open door", "A down 50, A up 30, mouse left down"});
  ASSERT_TRUE(created.ok) << created.error;
  EXPECT_EQ(created.request.action, CtlAction::MacroCreate);
  EXPECT_EQ(created.request.macro, "Open door");
  EXPECT_EQ(created.request.events, "A down 50, A up 30, mouse left down");

  // Settings options land in keyboardSettings, keyed by the option name without its leading
  // dashes. --json is consumed as the global flag and is not stored as a setting.
  const CtlParseResult settings = ParseCommandLine(
      Split("keyboard settings --polling-rate 3 --win-lock=off --repeat-rate 20 --json"));
  ASSERT_TRUE(settings.ok) << settings.error;
  EXPECT_TRUE(settings.request.json);
  EXPECT_EQ(
      settings.request.keyboardSettings,
      (CtlKeyboardSettings{{"polling-rate", "3"}, {"win-lock", "off"}, {"repeat-rate", "20"}}));

  // Mouse settings use per-stage option names. --stage1-color is stored as "stage1-colour", the
  // same spelling rule as the light colour option.
  const CtlParseResult mouse = ParseCommandLine(
      Split("mouse settings --stage0-cpi 800 --stage1-color=00FF00 --stage4-enabled off "
            "--active-stage 1"));
  ASSERT_TRUE(mouse.ok) << mouse.error;
  // mouseSettings is compared against the same CtlKeyboardSettings type that keyboardSettings
  // uses.
  EXPECT_EQ(mouse.request.mouseSettings, (CtlKeyboardSettings{{"stage0-cpi", "800"},
                                                              {"stage1-colour", "00FF00"},
                                                              {"stage4-enabled", "off"},
                                                              {"active-stage", "1"}}));
}

// One line that must be rejected as a usage error, with a phrase its message must hold and a
// phrase its usage text must hold.
struct Bad {
  std::string line;
  std::string error;  // a part of the message
  std::string usage;  // a part of the usage line(s)
};

TEST(CtlCommandLineTest, BadLinesAreUsageErrorsWithTheirUsageLine) {
  // The cases cover every command family. The error and usage fields are matched as substrings, so
  // a case checks only the phrase it names. For example, "--color given twice" for a line that
  // gives --colour and then --color shows that the two spellings count as one option.
  const std::vector<Bad> cases = {
      {"", "missing command", "korvalenctl [--json] devices"},
      {"frobnicate", "unknown command: frobnicate", "usage: korvalenctl"},
      {"--verbose devices", "unknown option: --verbose", "devices"},
      {"devices extra", "devices takes no arguments", "devices"},
      {"summary --all", "unknown option: --all", "summary"},
      {"devices --version", "--version takes no command", "usage"},
      {"profile", "missing device", "profile <device> list"},
      {"profile mouse", "missing profile command", "profile <device> select NAME"},
      {"profile mouse switch", "unknown profile command: switch", "profile <device>"},
      {"profile mouse select", "missing argument for profile select",
       "profile <device> select NAME"},
      {"profile mouse select a b", "too many arguments for profile select", "select NAME"},
      {"profile mouse list x", "too many arguments for profile list", "list"},
      {"profile mouse rename", "missing argument for profile rename", "rename [NAME] NEW"},
      {"profile mouse rename a b c", "too many arguments", "rename [NAME] NEW"},
      {"profile mouse import", "missing argument for profile import", "import FILE"},
      {"profile mouse export a b c", "too many arguments", "export [NAME] FILE"},
      {"profile mouse delete --force", "unknown option: --force", "profile"},
      {"light", "missing device or on|off", "light on|off"},
      {"light on now", "unexpected argument: now", "light on|off"},
      {"light mouse --glow 3", "unknown option: --glow", "--brightness 0-4"},
      {"light mouse --mode", "--mode needs a value", "--mode M"},
      {"light mouse --colour 123456 --color 654321", "--color given twice", "--colour"},
      {"light mouse modes --mode static", "light modes takes no options", "modes"},
      {"light mouse modes all", "too many arguments for light modes", "modes"},
      {"light mouse sync --speed 2", "light sync takes no options", "sync"},
      {"light mouse frame now", "too many arguments for light frame", "frame"},
      {"light keyboard keys Esc", "expected KEY=RRGGBB, not: Esc", "keys"},
      {"light keyboard keys --all 000000 --off", "--all and --off exclude each other", "keys"},
      {"light keyboard keys --glow", "unknown option: --glow", "keys"},
      {"light keyboard keys Esc=000000 Esc=FFFFFF", "Esc given twice", "keys"},
      {"light keyboard keys --group", "--group needs a value", "keys"},
      {"light mouse brighter", "unexpected argument: brighter", "light"},
      {"sim", "missing sim command", "sim plug|unplug"},
      {"sim eject mouse", "unknown sim command: eject", "sim"},
      {"sim plug", "missing product for sim plug", "sim plug|unplug"},
      {"sim plug a b", "too many arguments for sim plug", "sim plug"},
      {"sim products x", "too many arguments for sim products", "sim products"},
      {"sim dump", "missing product for sim dump", "sim dump <product> [WHAT]"},
      {"sim dump a b c", "too many arguments for sim dump", "sim dump"},
      {"sim mouse battery", "missing value for sim mouse battery", "battery 0-100"},
      {"power", "missing device", "power <device>"},
      {"mouse", "missing mouse command", "mouse system"},
      {"mouse system --wheel-lines", "--wheel-lines needs a value", "mouse system"},
      {"mouse system --speed 3", "unknown option: --speed", "mouse system"},
      {"sim mousepad phone on now", "too many arguments for sim phone", "phone"},
      {"key", "missing device", "key <device> list"},
      {"key keyboard", "missing key command", "key <device> set KEY ASSIGNMENT"},
      {"key keyboard press A", "unknown key command: press", "key <device>"},
      {"key keyboard set A", "missing argument for key set", "set KEY ASSIGNMENT"},
      {"key keyboard set A B C", "too many arguments for key set", "set KEY ASSIGNMENT"},
      {"key keyboard list --all", "unknown option: --all", "key"},
      {"macro keyboard", "missing macro command", "macro <device> import FILE"},
      {"macro keyboard export M1", "missing argument for macro export", "export NAME FILE"},
      {"macro keyboard delete", "missing argument for macro delete", "delete NAME"},
      {"macro keyboard events", "missing argument for macro events", "events NAME"},
      {"macro keyboard create M1", "missing argument for macro create", "create NAME EVENTS"},
      {"keyboard", "missing keyboard command", "keyboard settings"},
      {"keyboard lights", "unknown keyboard command: lights", "keyboard settings"},
      {"keyboard settings --turbo on", "unknown option: --turbo", "--polling-rate 0-3"},
      {"keyboard settings --six-key", "--six-key needs a value", "--six-key on|off"},
      {"keyboard settings --w-flag on --w-flag off", "--w-flag given twice", "keyboard"},
      {"keyboard settings now", "unexpected argument: now", "keyboard settings"},
      {"recoil mouse", "missing recoil command", "recoil <device> import GUN FILE"},
      {"recoil mouse import 1", "missing argument for recoil import", "import GUN FILE"},
      {"recoil mouse show", "missing argument for recoil show", "show GUN"},
      {"recoil mouse write now", "too many arguments for recoil write", "recoil <device> write"},
      {"mouse", "missing mouse command", "mouse settings"},
      {"mouse settings --stage5-cpi 800", "unknown option: --stage5-cpi", "--stageN-cpi"},
      {"mouse settings --report-rate", "--report-rate needs a value", "mouse settings"},
      {"mouse settings --stage0-cpi 1 --stage0-cpi 2", "--stage0-cpi given twice", "mouse"},
  };
  for (const Bad& c : cases) {
    SCOPED_TRACE(c.line);
    // The empty line splits to no arguments at all, which is the "missing command" case.
    const CtlParseResult r = ParseCommandLine(Split(c.line));
    ASSERT_FALSE(r.ok);
    // find rather than equality lets the message carry extra context around the expected phrase.
    EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
    // rfind(prefix, 0) == 0 is a starts-with test, because it tries a match only at position 0.
    EXPECT_EQ(r.usage.rfind("usage: korvalenctl ", 0), 0u) << r.usage;
    EXPECT_NE(r.usage.find(c.usage), std::string::npos) << r.usage;
  }
  // An empty FILE would name the working directory.
  EXPECT_FALSE(ParseCommandLine({"profile", "mouse", "import", ""}).ok);
}

// Well-formed lines whose device or value nothing takes fail like a refused operation: exit 1,
// with a message that names the device and no usage text.
TEST(CtlCommandLineTest, UnknownDevicesAndBadValuesAreRefusedNotUsageErrors) {
  // Each case pairs a line with the prefix its error must start with. Device errors name the
  // device and may list the known families. Value errors name the device and then the option.
  // Range errors quote the rejected number: "--group 5" gives "takes 0 to 4, not 5". A negative
  // speed and a seven-digit colour are also value errors here, not usage errors.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"profile phone list", "phone: unknown device (keyboard, mouse, mousepad, headset)"},
      {"light lamp", "lamp: unknown device"},
      {"light mouse --brightness high", "mouse: --brightness takes a number"},
      {"light mouse --speed -1", "mouse: --speed takes a number"},
      {"light mouse --direction up", "mouse: --direction takes left or right"},
      {"light mouse --rainbow yes", "mouse: --rainbow takes on or off"},
      {"light mouse --colour red", "mouse: --colour takes RRGGBB"},
      {"light mouse --colour FF80001", "mouse: --colour takes RRGGBB"},
      {"key phone list", "phone: unknown device"},
      {"macro lamp list", "lamp: unknown device"},
      {"light keyboard keys Esc=red", "keyboard: Esc: --colour takes RRGGBB"},
      {"light keyboard keys --all 12345", "keyboard: --all: --colour takes RRGGBB"},
      {"light keyboard keys --group 5", "keyboard: --group takes 0 to 4, not 5"},
      {"recoil mouse show 4", "mouse: GUN takes 0 to 3, not 4"},
      {"recoil mouse import 12 a.shoot", "mouse: GUN takes 0 to 3, not 12"},
  };
  for (const auto& [line, error] : cases) {
    SCOPED_TRACE(line);
    const CtlParseResult r = ParseCommandLine(Split(line));
    ASSERT_FALSE(r.ok);
    // badValue separates these refusals from usage errors. The test's heading comment ties that
    // difference to the exit code and to printing no usage text.
    EXPECT_TRUE(r.badValue);
    EXPECT_EQ(r.error.rfind(error, 0), 0u) << r.error;
    EXPECT_TRUE(r.usage.empty()) << r.usage;
  }
}

TEST(CtlCommandLineTest, HelpOfACommandShowsOnlyItsLines) {
  // HelpOf with a command word returns only that command's lines: the profile help holds the
  // export syntax but no sim line.
  const std::string profile = HelpOf("profile");
  EXPECT_NE(profile.find("profile <device> export [NAME] FILE"), std::string::npos);
  EXPECT_EQ(profile.find("sim dump"), std::string::npos);
  // An empty topic gives the full help, which must name every command family, the global --json
  // and --version options, and the exit status section.
  const std::string all = HelpOf("");
  for (const char* part : {"devices", "profile <device> list", "light on|off", "summary",
                           "sim products", "--json", "--version", "Exit status"}) {
    EXPECT_NE(all.find(part), std::string::npos) << part;
  }
}

}  // namespace
}  // namespace korvalen::ctl
