// korvalenctl's commands on a fake bus: the calls each command makes, what it prints (text and
// JSON), and how a failed call reaches the user.

#include <gtest/gtest.h>
#include <json/json.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ctl/CtlCommands.h"
#include "ctl/CtlDeviceSummary.h"
#include "ctl/CtlOutput.h"

namespace korvalen::ctl {
namespace {

// Answers from canned data and records every call as "Method arg arg".
class FakeCtlBus : public ICtlBus {
 public:
  // Every call in order, formatted by Answer as the method name followed by its argument text.
  // Tests clear it between cases or read its last entry.
  std::vector<std::string> calls;
  // A method name (or "Method kind") whose call fails with this status.
  std::map<std::string, CtlStatus> failures;

  // Properties per kind, returned by DeviceProperties. Its operator[] inserts an empty entry for a
  // kind no test set, so an unset family answers with no properties rather than failing.
  std::map<std::string, CtlProperties> devices;
  // Answer of ProgramProperties, read by the summary command.
  CtlProperties program;
  // Raw block returned by DeviceSummary, built in tests with SummaryBlock.
  std::vector<uint8_t> summary;
  std::vector<CtlProfileEntry> profiles;
  std::vector<CtlLightMode> modes;
  CtlLightSetting light;
  std::vector<std::string> products, dumps;
  // returnedName is reported back as the new name by the add, copy, import and create calls. It is
  // "Profile 2" unless a test sets another.
  std::string dump, returnedName = "Profile 2";
  std::vector<CtlKeyEntry> keys;
  std::vector<CtlMacroEntry> macros;
  // Shared by two methods: both MacroEvents and RecoilBullets answer with this list.
  std::vector<std::string> macroEvents;
  CtlKeyboardSettings keyboardSettings;
  // Packed per-LED values returned by LightFrame; the frame test shows how the command splits
  // them.
  std::vector<uint32_t> frame;
  std::map<std::string, std::string> keyColours;

  // Each override forwards to Answer with its method name, its argument text, and a fill step that
  // copies canned data into the out-parameter.
  CtlStatus ProgramProperties(CtlProperties* out) override {
    return Answer("ProgramProperties", "", [&] { *out = program; });
  }
  CtlStatus SetLightingControl(bool on) override {
    // The flag is recorded as "true" or "false", so the calls read e.g. "SetLightingControl
    // false".
    return Answer("SetLightingControl", on ? "true" : "false");
  }
  CtlStatus DeviceSummary(std::vector<uint8_t>* out) override {
    return Answer("DeviceSummary", "", [&] { *out = summary; });
  }
  CtlStatus DeviceProperties(const std::string& kind, CtlProperties* out) override {
    return Answer("DeviceProperties", kind, [&] { *out = devices[kind]; });
  }
  CtlStatus ListProfiles(const std::string& kind, std::vector<CtlProfileEntry>* out) override {
    return Answer("ListProfiles", kind, [&] { *out = profiles; });
  }
  CtlStatus SelectProfile(const std::string& kind, const std::string& profile) override {
    return Answer("SelectProfile", kind + " " + profile);
  }
  CtlStatus AddProfile(const std::string& kind, std::string* name) override {
    return Answer("AddProfile", kind, [&] { *name = returnedName; });
  }
  CtlStatus CopyProfile(const std::string& kind, const std::string& profile,
                        std::string* name) override {
    return Answer("CopyProfile", kind + " " + profile, [&] { *name = returnedName; });
  }
  CtlStatus RenameProfile(const std::string& kind, const std::string& profile,
                          const std::string& newName) override {
    // The last two arguments are joined with "|" so that an empty profile stays visible: rename
    // with only NEW records "RenameProfile mouse |New".
    return Answer("RenameProfile", kind + " " + profile + "|" + newName);
  }
  CtlStatus DeleteProfile(const std::string& kind, const std::string& profile) override {
    return Answer("DeleteProfile", kind + " " + profile);
  }
  CtlStatus ResetProfile(const std::string& kind, const std::string& profile) override {
    return Answer("ResetProfile", kind + " " + profile);
  }
  CtlStatus ImportProfile(const std::string& kind, const std::string& path,
                          std::string* name) override {
    return Answer("ImportProfile", kind + " " + path, [&] { *name = returnedName; });
  }
  CtlStatus ExportProfile(const std::string& kind, const std::string& profile,
                          const std::string& path) override {
    return Answer("ExportProfile", kind + " " + profile + "|" + path);
  }
  CtlStatus LightModes(const std::string& kind, std::vector<CtlLightMode>* out) override {
    return Answer("LightModes", kind, [&] { *out = modes; });
  }
  CtlStatus GetLight(const std::string& kind, CtlLightSetting* out) override {
    return Answer("GetLight", kind, [&] { *out = light; });
  }
  CtlStatus SetLight(const std::string& kind, const CtlLightSetting& changes) override {
    std::string text = kind;
    // Changes are joined as key=value in the container's iteration order. Expected strings such as
    // "SetLight headset colour=FF0000 mode=3" depend on that order.
    for (const auto& [k, v] : changes) text += " " + k + "=" + v;
    return Answer("SetLight", text);
  }
  CtlStatus SyncLighting(const std::string& kind) override { return Answer("SyncLighting", kind); }
  CtlStatus LightFrame(const std::string& kind, std::vector<uint32_t>* out) override {
    return Answer("LightFrame", kind, [&] { *out = frame; });
  }
  CtlStatus GetKeyColours(const std::string& kind, int group,
                          std::map<std::string, std::string>* out) override {
    // The group is written with to_string, so a request without --group shows up as -1.
    return Answer("GetKeyColours", kind + " " + std::to_string(group), [&] { *out = keyColours; });
  }
  CtlStatus SetKeyColours(const std::string& kind, int group,
                          const std::map<std::string, std::string>& colours) override {
    std::string text = kind + " " + std::to_string(group);
    for (const auto& [k, v] : colours) text += " " + k + "=" + v;
    return Answer("SetKeyColours", text);
  }
  CtlStatus ListKeys(const std::string& kind, std::vector<CtlKeyEntry>* out) override {
    return Answer("ListKeys", kind, [&] { *out = keys; });
  }
  CtlStatus SetKey(const std::string& kind, const std::string& key,
                   const std::string& assignment) override {
    return Answer("SetKey", kind + " " + key + "|" + assignment);
  }
  CtlStatus SaveToKeyboard(const std::string& kind) override {
    return Answer("SaveToKeyboard", kind);
  }
  CtlStatus ListMacros(const std::string& kind, std::vector<CtlMacroEntry>* out) override {
    return Answer("ListMacros", kind, [&] { *out = macros; });
  }
  CtlStatus ImportMacro(const std::string& kind, const std::string& path,
                        std::string* name) override {
    return Answer("ImportMacro", kind + " " + path, [&] { *name = returnedName; });
  }
  CtlStatus ExportMacro(const std::string& kind, const std::string& macro,
                        const std::string& path) override {
    return Answer("ExportMacro", kind + " " + macro + "|" + path);
  }
  CtlStatus DeleteMacro(const std::string& kind, const std::string& macro) override {
    return Answer("DeleteMacro", kind + " " + macro);
  }
  CtlStatus MacroEvents(const std::string& kind, const std::string& macro,
                        std::vector<std::string>* out) override {
    return Answer("MacroEvents", kind + " " + macro, [&] { *out = macroEvents; });
  }
  CtlStatus CreateMacro(const std::string& kind, const std::string& name, const std::string& events,
                        std::string* created) override {
    return Answer("CreateMacro", kind + " " + name + "|" + events,
                  [&] { *created = returnedName; });
  }
  CtlStatus GetKeyboardSettings(const std::string& kind, CtlKeyboardSettings* out) override {
    return Answer("GetKeyboardSettings", kind, [&] { *out = keyboardSettings; });
  }
  CtlStatus SetKeyboardSettings(const std::string& kind,
                                const CtlKeyboardSettings& changes) override {
    std::string text = kind;
    for (const auto& [k, v] : changes) text += " " + k + "=" + v;
    return Answer("SetKeyboardSettings", text);
  }
  CtlStatus RecoilBullets(const std::string& kind, int gun,
                          std::vector<std::string>* out) override {
    return Answer("RecoilBullets", kind + " " + std::to_string(gun), [&] { *out = macroEvents; });
  }
  CtlStatus ImportRecoil(const std::string& kind, int gun, const std::string& path) override {
    return Answer("ImportRecoil", kind + " " + std::to_string(gun) + "|" + path);
  }
  CtlStatus ExportRecoil(const std::string& kind, int gun, const std::string& path) override {
    return Answer("ExportRecoil", kind + " " + std::to_string(gun) + "|" + path);
  }
  CtlStatus WriteRecoil(const std::string& kind) override { return Answer("WriteRecoil", kind); }
  CtlStatus Simulate(const std::string& action, const std::string& product) override {
    return Answer("Simulate", action + " " + product);
  }
  CtlStatus GetPower(const std::string& kind, std::map<std::string, std::string>* out) override {
    // Gives a fixed answer regardless of the kind.
    return Answer("GetPower", kind, [&] { *out = {{"battery", "50"}, {"phone", "samsung"}}; });
  }
  CtlStatus GetMouseSystemSettings(const std::string& kind,
                                   std::map<std::string, std::string>* out) override {
    return Answer("GetMouseSystemSettings", kind, [&] { *out = {{"pointer-speed", "7"}}; });
  }
  CtlStatus SetMouseSystemSettings(const std::string& kind,
                                   const std::map<std::string, std::string>& changes) override {
    std::string text = kind;
    for (const auto& [k, v] : changes) text += " " + k + "=" + v;
    return Answer("SetMouseSystemSettings", text);
  }
  CtlStatus SimPower(const std::string& product, const std::string& setting,
                     const std::string& value) override {
    return Answer("SimPower", product + " " + setting + " " + value);
  }
  CtlStatus SimProducts(std::vector<std::string>* out) override {
    return Answer("SimProducts", "", [&] { *out = products; });
  }
  CtlStatus SimDumps(const std::string& product, std::vector<std::string>* out) override {
    return Answer("SimDumps", product, [&] { *out = dumps; });
  }
  CtlStatus SimDump(const std::string& product, const std::string& what,
                    std::string* json) override {
    return Answer("SimDump", product + " " + what, [&] { *json = dump; });
  }

 private:
  // Records the call, then looks for a failure first under "Method firstArg" and then under
  // "Method". Only when neither is found does it run fill and return success, so a failing call
  // leaves its out-parameter untouched.
  CtlStatus Answer(
      const std::string& method, const std::string& args,
      const std::function<void()>& fill = [] {}) {
    calls.push_back(args.empty() ? method : method + " " + args);
    // The first word of args is the kind or product. For "mousepad", find returns npos and substr
    // keeps the whole string. For "mouse Old|New" it keeps "mouse". Empty args give the key
    // "Method ", which no test sets.
    const std::string first = args.substr(0, args.find(' '));
    // The specific key is tried first, so one family can fail while the others answer. The devices
    // case keyed "DeviceProperties mousepad" relies on this.
    for (const std::string& key : {method + " " + first, method}) {
      auto it = failures.find(key);
      if (it != failures.end()) return it->second;
    }
    fill();
    return CtlStatus::Success();
  }
};

// Result of one run: the exit code and everything written to each stream. The code starts at -1 so
// that a value RunCtl never set stays visible.
struct CtlRun {
  int exit = -1;
  std::string out, err;
};

class CtlCommandsTest : public ::testing::Test {
 protected:
  // Runs RunCtl with fresh streams. connected_ is reset first and set by the bus factory, so a
  // test can tell whether this run asked for the bus at all. Every run in a test shares bus_, so
  // recorded calls and canned data carry over between runs.
  CtlRun Execute(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    connected_ = false;
    CtlRun r;
    r.exit = RunCtl(
        args,
        [this]() -> ICtlBus* {
          connected_ = true;
          return &bus_;
        },
        out, err);
    r.out = out.str();
    r.err = err.str();
    return r;
  }

  // A parse error becomes a non-fatal expectation that prints the errors and the text. The root is
  // still returned, so later checks on it fail rather than crash.
  static Json::Value Parse(const std::string& text) {
    Json::Value root;
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &root, &errors))
        << errors << "\n"
        << text;
    return root;
  }

  FakeCtlBus bus_;
  bool connected_ = false;
};

// Splits at any whitespace through stream extraction and drops empty words.
std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream in(line);
  for (std::string word; in >> word;) out.push_back(word);
  return out;
}

TEST_F(CtlCommandsTest, EachCommandMakesItsCalls) {
  // Expected paths for relative arguments are prefixed with the working directory read here, so
  // "in/a.json" becomes cwd + "/in/a.json". Absolute paths are expected unchanged.
  const std::string cwd = std::filesystem::current_path().string();
  struct Case {
    std::string line;
    std::vector<std::string> calls;
  };
  // Each case lists, in order, the exact bus calls one line must make. "devices" queries the four
  // families in a fixed order, and "summary" reads the program properties before the block. An
  // omitted optional NAME reaches the bus as an empty argument, hence "CopyProfile mouse " with
  // its trailing space. For key colours, no --group sends -1, --group may stand before "keys",
  // --all is sent under the key "*", --off becomes "*=000000", and colours are upper-cased with
  // any "#" dropped.
  const std::vector<Case> cases = {
      {"devices",
       {"DeviceProperties keyboard", "DeviceProperties mouse", "DeviceProperties mousepad",
        "DeviceProperties headset"}},
      {"summary", {"ProgramProperties", "DeviceSummary"}},
      {"profile mouse list", {"ListProfiles mouse"}},
      {"profile mouse select Night", {"SelectProfile mouse Night"}},
      {"profile mouse add", {"AddProfile mouse"}},
      {"profile mouse copy", {"CopyProfile mouse "}},
      {"profile mouse rename New", {"RenameProfile mouse |New"}},
      {"profile mouse rename Old New", {"RenameProfile mouse Old|New"}},
      {"profile mouse delete 2", {"DeleteProfile mouse 2"}},
      {"profile mouse reset", {"ResetProfile mouse "}},
      // The program does not share our working directory: paths travel absolute.
      {"profile mouse import in/a.json", {"ImportProfile mouse " + cwd + "/in/a.json"}},
      {"profile mouse import /abs/a.json", {"ImportProfile mouse /abs/a.json"}},
      {"profile mouse export Day b.json", {"ExportProfile mouse Day|" + cwd + "/b.json"}},
      {"light headset", {"GetLight headset"}},
      {"light headset modes", {"LightModes headset"}},
      {"light mouse sync", {"SyncLighting mouse"}},
      {"light keyboard frame", {"LightFrame keyboard"}},
      {"light keyboard keys", {"GetKeyColours keyboard -1"}},
      {"light keyboard keys --group 2", {"GetKeyColours keyboard 2"}},
      {"light keyboard keys Esc=ff0000 --group=1 F1=#00FF00",
       {"SetKeyColours keyboard 1 Esc=FF0000 F1=00FF00"}},
      {"light keyboard --group 3 keys --all 102030 Esc=000000",
       {"SetKeyColours keyboard 3 *=102030 Esc=000000"}},
      {"light keyboard keys --off", {"SetKeyColours keyboard -1 *=000000"}},
      {"light headset --mode 3 --colour ff0000", {"SetLight headset colour=FF0000 mode=3"}},
      {"light on", {"SetLightingControl true"}},
      {"light off", {"SetLightingControl false"}},
      {"sim switch-off mouse", {"Simulate switch-off mouse"}},
      {"sim products", {"SimProducts"}},
      {"sim mouse battery 40", {"SimPower mouse battery 40"}},
      {"power mousepad", {"GetPower mousepad"}},
      {"mouse system", {"GetMouseSystemSettings mouse"}},
      {"mouse system --pointer-speed 12 --scroll-page=ON",
       {"SetMouseSystemSettings mouse pointer-speed=12 scroll-page=on"}},
      {"sim keyboard charging ON", {"SimPower keyboard charging on"}},
      {"sim mousepad phone samsung", {"SimPower mousepad phone samsung"}},
      {"sim dump mousepad", {"SimDumps mousepad"}},
      {"sim dump mousepad frame", {"SimDump mousepad frame"}},
      {"key keyboard list", {"ListKeys keyboard"}},
      {"key keyboard set F5 media_play", {"SetKey keyboard F5|media_play"}},
      {"key keyboard save", {"SaveToKeyboard keyboard"}},
      {"macro keyboard list", {"ListMacros keyboard"}},
      {"macro keyboard import m/a.mac", {"ImportMacro keyboard " + cwd + "/m/a.mac"}},
      {"macro keyboard export M1 b.mac", {"ExportMacro keyboard M1|" + cwd + "/b.mac"}},
      {"macro keyboard delete 2", {"DeleteMacro keyboard 2"}},
      {"macro keyboard events 2", {"MacroEvents keyboard 2"}},
      {"keyboard settings", {"GetKeyboardSettings keyboard"}},
      {"recoil mouse show 2", {"RecoilBullets mouse 2"}},
      {"recoil mouse import 0 r/a.shoot", {"ImportRecoil mouse 0|" + cwd + "/r/a.shoot"}},
      {"recoil mouse export 3 /abs/b.shoot", {"ExportRecoil mouse 3|/abs/b.shoot"}},
      {"recoil mouse write", {"WriteRecoil mouse"}},
      {"sim dump mouse recoil", {"SimDump mouse recoil"}},
      {"keyboard settings --win-lock on --repeat-delay 2",
       {"SetKeyboardSettings keyboard repeat-delay=2 win-lock=on"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Clearing here keeps each case's calls apart, since bus_ outlives every run.
    bus_.calls.clear();
    const CtlRun r = Execute(Split(c.line));
    EXPECT_EQ(r.exit, kExitOk) << r.err;
    EXPECT_EQ(r.err, "");
    // Comparing the whole vector checks both the calls made and that no others were made.
    EXPECT_EQ(bus_.calls, c.calls);
  }
}

TEST_F(CtlCommandsTest, UsageHelpAndVersionNeedNoBus) {
  // An unknown subcommand is a usage error. It exits with kExitUsage, prints nothing on stdout,
  // and writes the message to stderr with a "korvalenctl: " prefix, followed by the usage text
  // after a newline.
  CtlRun r = Execute(Split("profile mouse frobnicate"));
  EXPECT_EQ(r.exit, kExitUsage);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err.rfind("korvalenctl: unknown profile command: frobnicate", 0), 0u) << r.err;
  EXPECT_NE(r.err.find("\nusage: korvalenctl "), std::string::npos) << r.err;
  // The line is rejected before the factory is called, so no bus is requested.
  EXPECT_FALSE(connected_);

  // A device nothing answers to is a failed operation, refused before the bus is asked.
  r = Execute(Split("profile phone list"));
  // An unknown device exits with kExitFailed rather than kExitUsage, and prints exactly one
  // message line with no usage text.
  EXPECT_EQ(r.exit, kExitFailed);
  EXPECT_EQ(r.err, "korvalenctl: phone: unknown device (keyboard, mouse, mousepad, headset)\n");
  EXPECT_FALSE(connected_);

  // Help goes to stdout and exits with kExitOk.
  r = Execute(Split("light --help"));
  EXPECT_EQ(r.exit, kExitOk);
  EXPECT_EQ(r.out.rfind("usage: korvalenctl [--json] light <device>", 0), 0u) << r.out;
  EXPECT_FALSE(connected_);

  r = Execute(Split("--version"));
  EXPECT_EQ(r.exit, kExitOk);
  // The version text comes from the KORVALEN_VERSION macro.
  EXPECT_EQ(r.out, std::string("korvalenctl ") + KORVALEN_VERSION + "\n");
  EXPECT_FALSE(connected_);
}

TEST_F(CtlCommandsTest, FailedCallsNameTheSubjectAndTheCauseAndExitOne) {
  // noProgram is the whole stderr expected for the errors meaning that nothing owns the bus name:
  // ServiceUnknown, NameHasNoOwner and Disconnected. For these, the message text is ignored.
  const std::string noProgram = std::string(kNoRunningProgram) + "\n";
  struct Case {
    // failing is the failures key: a method name, or "Method kind" to fail one family only.
    std::string line, failing, errorName, message, expected;
  };
  // In the other cases stderr is "korvalenctl: " plus a subject and the message. The subject is
  // the device kind, or "lighting control", "summary" or "sim" for calls without one. An empty
  // message falls back to the error name. NoReply is reworded as KORVALEN not answering, and
  // UnknownObject from SimProducts becomes a hint to start with --simulate.
  const std::vector<Case> cases = {
      {"devices", "DeviceProperties", "org.freedesktop.DBus.Error.ServiceUnknown",
       "The name is not activatable", noProgram},
      {"profile mouse list", "ListProfiles", "org.freedesktop.DBus.Error.NameHasNoOwner", "x",
       noProgram},
      {"summary", "ProgramProperties", "org.freedesktop.DBus.Error.Disconnected",
       "Not connected to D-Bus server", noProgram},
      {"profile mouse select Night", "SelectProfile", "org.korvalen.KORVALEN.Error.NotPresent",
       "Mouse: not plugged in", "korvalenctl: mouse: Mouse: not plugged in\n"},
      {"profile keyboard delete", "DeleteProfile", "org.korvalen.KORVALEN.Error.LastProfile",
       "Keyboard: the only profile cannot be deleted",
       "korvalenctl: keyboard: Keyboard: the only profile cannot be deleted\n"},
      {"light mousepad --speed 9", "SetLight", "org.korvalen.KORVALEN.Error.InvalidArgument", "",
       "korvalenctl: mousepad: org.korvalen.KORVALEN.Error.InvalidArgument\n"},
      {"profile mouse add", "AddProfile", "org.freedesktop.DBus.Error.NoReply",
       "Did not receive a reply",
       "korvalenctl: mouse: KORVALEN did not answer (Did not receive a reply)\n"},
      // The devices command names the family whose properties could not be read.
      {"devices", "DeviceProperties mousepad", "org.freedesktop.DBus.Error.UnknownObject",
       "No such object path", "korvalenctl: mousepad: No such object path\n"},
      {"light off", "SetLightingControl", "org.korvalen.KORVALEN.Error.Failed", "busy",
       "korvalenctl: lighting control: busy\n"},
      {"summary", "DeviceSummary", "org.freedesktop.DBus.Error.UnknownMethod", "no such method",
       "korvalenctl: summary: no such method\n"},
      {"sim plug mouse-cable", "Simulate", "org.korvalen.KORVALEN.Error.InvalidArgument",
       "unknown product: mouse-cabel", "korvalenctl: sim: unknown product: mouse-cabel\n"},
      {"sim products", "SimProducts", "org.freedesktop.DBus.Error.UnknownObject", "No such object",
       "korvalenctl: sim: the running KORVALEN simulates no devices (start it with --simulate)\n"},
      {"sim dump mouse frame", "SimDump", "org.freedesktop.DBus.Error.ServiceUnknown", "",
       noProgram},
      {"key mouse list", "ListKeys", "org.korvalen.KORVALEN.Error.InvalidArgument",
       "the mouse has no keys", "korvalenctl: mouse: the mouse has no keys\n"},
      {"key keyboard save", "SaveToKeyboard", "org.korvalen.KORVALEN.Error.LimitReached",
       "macro memory full: 7 events too many",
       "korvalenctl: keyboard: macro memory full: 7 events too many\n"},
      {"macro keyboard delete x", "DeleteMacro", "org.korvalen.KORVALEN.Error.NoSuchMacro",
       "no macro \"x\"", "korvalenctl: keyboard: no macro \"x\"\n"},
      {"keyboard settings --six-key maybe", "SetKeyboardSettings",
       "org.korvalen.KORVALEN.Error.InvalidArgument", "bad six-key",
       "korvalenctl: keyboard: bad six-key\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Assigning replaces the whole map, so an earlier case's failure cannot leak into this one.
    bus_.failures = {{c.failing, CtlStatus::Error(c.errorName, c.message)}};
    const CtlRun r = Execute(Split(c.line));
    EXPECT_EQ(r.exit, kExitFailed);
    EXPECT_EQ(r.err, c.expected);
    // Stdout stays empty even when earlier calls succeeded. In devices with only mousepad failing,
    // no rows are printed for keyboard and mouse.
    EXPECT_EQ(r.out, "");
  }
}

TEST_F(CtlCommandsTest, NoBusAtAllIsNoRunningProgram) {
  std::ostringstream out, err;
  // A factory that returns null means no bus could be reached. The result is kExitFailed with the
  // same no-program message that a ServiceUnknown error gives.
  EXPECT_EQ(RunCtl(
                {"devices"}, [] { return static_cast<ICtlBus*>(nullptr); }, out, err),
            kExitFailed);
  EXPECT_EQ(err.str(), std::string(kNoRunningProgram) + "\n");
}

TEST_F(CtlCommandsTest, DevicesShowEveryFamilyAndTheHintOfADeniedOne) {
  // The keyboard has every property; battery 85 prints as "85%", and an empty Access adds nothing
  // to the row.
  bus_.devices["keyboard"] = {{"Kind", std::string("keyboard")},
                              {"Present", true},
                              {"Connection", std::string("receiver")},
                              {"Battery", int64_t{85}},
                              {"Access", std::string("")},
                              {"CurrentProfile", std::string("Night")}};
  // The mouse has no Kind and no Access. Present false prints "absent", and the empty connection,
  // battery -1 and empty profile each print as "-".
  bus_.devices["mouse"] = {{"Present", false},
                           {"Connection", std::string("")},
                           {"Battery", int64_t{-1}},
                           {"CurrentProfile", std::string("")}};
  // Access "denied" appends "access denied" to the mousepad row. Each line of AccessHint then
  // follows on its own line, indented by two spaces.
  bus_.devices["mousepad"] = {{"Present", true},
                              {"Connection", std::string("cable")},
                              {"Battery", int64_t{-1}},
                              {"Access", std::string("denied")},
                              {"AccessHint", std::string("Install the rule:\nsudo cp a b\n")},
                              {"CurrentProfile", std::string("Default")}};
  // The headset has only two properties, so its battery and profile print as "-".
  bus_.devices["headset"] = {{"Present", true}, {"Connection", std::string("cable")}};
  CtlRun r = Execute(Split("devices"));
  ASSERT_EQ(r.exit, kExitOk) << r.err;
  // Kind and connection are padded to their widest value, and the battery column to "85%", so the
  // rows line up.
  EXPECT_EQ(r.out,
            "keyboard present receiver battery 85%  profile Night\n"
            "mouse    absent  -        battery -    profile -\n"
            "mousepad present cable    battery -    profile Default  access denied\n"
            "  Install the rule:\n"
            "  sudo cp a b\n"
            "headset  present cable    battery -    profile -\n");

  r = Execute(Split("devices --json"));
  ASSERT_EQ(r.exit, kExitOk);
  // The JSON is an array in the fixed family order, with present as a bool and battery as a
  // number.
  const Json::Value root = Parse(r.out);
  ASSERT_TRUE(root.isArray());
  ASSERT_EQ(root.size(), 4u);
  EXPECT_EQ(root[0]["kind"].asString(), "keyboard");
  EXPECT_EQ(root[0]["battery"].asInt(), 85);
  EXPECT_TRUE(root[0]["present"].isBool());
  EXPECT_EQ(root[2]["access"].asString(), "denied");
  EXPECT_EQ(root[2]["accessHint"].asString(), "Install the rule:\nsudo cp a b\n");
  EXPECT_FALSE(root[1]["present"].asBool());
}

TEST_F(CtlCommandsTest, ProfileListAndReturnedNames) {
  // The second name holds non-ASCII bytes, which must pass through both text and JSON output
  // unchanged; its entry is the selected one.
  bus_.profiles = {{"Default", "id-1", false}, {"Nacht \xE6\x97\xA5", "id-2", true}};
  CtlRun r = Execute(Split("profile mouse list"));
  // Positions are 1-based in list order, and the selected profile starts with "* " where the
  // others have two spaces.
  EXPECT_EQ(r.out, "  1  Default\n* 2  Nacht \xE6\x97\xA5\n");
  r = Execute(Split("--json profile mouse list"));
  const Json::Value root = Parse(r.out);
  ASSERT_EQ(root.size(), 2u);
  EXPECT_EQ(root[1]["position"].asInt(), 2);
  EXPECT_EQ(root[1]["name"].asString(), "Nacht \xE6\x97\xA5");
  EXPECT_EQ(root[1]["identifier"].asString(), "id-2");
  EXPECT_TRUE(root[1]["selected"].asBool());
  EXPECT_FALSE(root[0]["selected"].asBool());

  // add prints the name the program returned.
  EXPECT_EQ(Execute(Split("profile mouse add")).out, "Profile 2\n");
  // --json given after the subcommand still yields a JSON object holding the returned name.
  EXPECT_EQ(Parse(Execute(Split("profile mouse copy --json")).out)["name"].asString(), "Profile 2");
}

TEST_F(CtlCommandsTest, LightSettingAndModes) {
  // Given in an arbitrary order, with an unknown key "extra".
  bus_.light = {{"rainbow", "off"},    {"colour", "FF8000"}, {"mode", "static"},
                {"mode-number", "3"},  {"brightness", "4"},  {"speed", "2"},
                {"direction", "left"}, {"extra", "x"}};
  CtlRun r = Execute(Split("light mouse"));
  // The text form prints the known keys in a fixed order (mode, mode-number, brightness, speed,
  // direction, colour, rainbow) and then the rest.
  EXPECT_EQ(r.out,
            "mode: static\nmode-number: 3\nbrightness: 4\nspeed: 2\ndirection: left\n"
            "colour: FF8000\nrainbow: off\nextra: x\n");
  Json::Value root = Parse(Execute(Split("light mouse --json")).out);
  EXPECT_EQ(root["colour"].asString(), "FF8000");
  // The JSON form keeps all eight keys, the unknown one included.
  EXPECT_EQ(root.size(), 8u);

  bus_.modes = {{1, "breathing"}, {3, "static"}, {12, "mode-12"}};
  // Mode numbers are left-aligned in a four-column field: "1   breathing", "12  mode-12".
  EXPECT_EQ(Execute(Split("light mouse modes")).out, "1   breathing\n3   static\n12  mode-12\n");
  root = Parse(Execute(Split("light mouse modes --json")).out);
  ASSERT_EQ(root.size(), 3u);
  EXPECT_EQ(root[2]["number"].asInt(), 12);
  EXPECT_EQ(root[2]["name"].asString(), "mode-12");

  bus_.keyColours = {{"Esc", "FF0000"}, {"Num 7", "000000"}};
  // Key names are padded to the widest one, so "Esc" gets four spaces and "Num 7" two.
  EXPECT_EQ(Execute(Split("light keyboard keys")).out, "Esc    FF0000\nNum 7  000000\n");
  root = Parse(Execute(Split("light keyboard keys --json")).out);
  EXPECT_EQ(root["Num 7"].asString(), "000000");

  // Each value holds RRGGBB in its top 24 bits and a level in its low 8. 0xFF800040 gives colour
  // FF8000 and level 0x40 = 64; 0x0A0B0CFF gives 0A0B0C and 255.
  bus_.frame = {0xFF800040, 0x000000FF, 0x0A0B0CFF};
  EXPECT_EQ(Execute(Split("light mouse frame")).out,
            "0    FF8000  64\n1    000000  255\n2    0A0B0C  255\n");
  root = Parse(Execute(Split("light mouse frame --json")).out);
  ASSERT_EQ(root.size(), 3u);
  EXPECT_EQ(root[0]["led"].asInt(), 0);
  EXPECT_EQ(root[0]["colour"].asString(), "FF8000");
  EXPECT_EQ(root[0]["level"].asInt(), 64);
}

TEST_F(CtlCommandsTest, KeysMacrosAndKeyboardSettings) {
  // The entries are name, text, code and default, as the JSON checks below show.
  bus_.keys = {{"Esc", "Esc", "20-00-29", "20-00-29"},
               {"F5", "media_play", "30-CD-00", "20-00-3E"}};
  // Names are padded to 14 columns. A code that differs from its default is followed by "*" (F5
  // has 30-CD-00 against 20-00-3E); an unchanged code is followed by a space.
  EXPECT_EQ(Execute(Split("key keyboard list")).out,
            "Esc           20-00-29  Esc\n"
            "F5            30-CD-00* media_play\n");
  Json::Value root = Parse(Execute(Split("key keyboard list --json")).out);
  ASSERT_EQ(root.size(), 2u);
  EXPECT_EQ(root[1]["name"].asString(), "F5");
  EXPECT_EQ(root[1]["code"].asString(), "30-CD-00");
  EXPECT_EQ(root[1]["default"].asString(), "20-00-3E");
  EXPECT_EQ(root[1]["text"].asString(), "media_play");

  bus_.macros = {{"Open door", "2026_01_01"}, {"macro_2", "2026_01_02"}};
  // Macros are listed by 1-based position and name; the identifier appears only in the JSON form.
  EXPECT_EQ(Execute(Split("macro keyboard list")).out, "1  Open door\n2  macro_2\n");
  root = Parse(Execute(Split("macro keyboard list --json")).out);
  ASSERT_EQ(root.size(), 2u);
  EXPECT_EQ(root[0]["position"].asInt(), 1);
  EXPECT_EQ(root[0]["name"].asString(), "Open door");
  EXPECT_EQ(root[0]["identifier"].asString(), "2026_01_01");
  // Setting returnedName makes import print exactly "door".
  bus_.returnedName = "door";
  EXPECT_EQ(Execute(Split("macro keyboard import door.mac")).out, "door\n");
  bus_.macroEvents = {"A down 50", "mouse left up 0"};
  EXPECT_EQ(Execute(Split("macro keyboard events door")).out, "A down 50\nmouse left up 0\n");
  root = Parse(Execute(Split("macro keyboard events door --json")).out);
  ASSERT_EQ(root.size(), 2u);
  EXPECT_EQ(root[1].asString(), "mouse left up 0");
  bus_.returnedName = "Knock";
  // A brace list keeps the event text as one argument. bus_.calls.back() works because this run
  // made the latest call.
  EXPECT_EQ(Execute({"macro", "keyboard", "create", "Knock", "A down 50, A up"}).out, "Knock\n");
  EXPECT_EQ(bus_.calls.back(), "CreateMacro keyboard Knock|A down 50, A up");

  // Printed in a fixed order (polling-rate, win-lock, w-flag, six-key, repeat-rate, repeat-delay),
  // whatever order these are given in.
  bus_.keyboardSettings = {{"repeat-delay", "1"}, {"six-key", "off"}, {"polling-rate", "3"},
                           {"win-lock", "on"},    {"w-flag", "off"},  {"repeat-rate", "20"}};
  EXPECT_EQ(Execute(Split("keyboard settings")).out,
            "polling-rate: 3\nwin-lock: on\nw-flag: off\nsix-key: off\nrepeat-rate: 20\n"
            "repeat-delay: 1\n");
  EXPECT_EQ(Parse(Execute(Split("keyboard settings --json")).out)["polling-rate"].asString(), "3");
}

// Builds a 1024-byte zero block and writes each value as a little-endian 32-bit word at byte 4*i.
// 0x320F becomes 0F 32 00 00, and -3 becomes FD FF FF FF through the unsigned cast. At most 256
// values fit.
std::vector<uint8_t> SummaryBlock(const std::vector<int32_t>& values) {
  std::vector<uint8_t> block(1024, 0);
  for (size_t i = 0; i < values.size(); ++i) {
    for (size_t b = 0; b < 4; ++b) block[4 * i + b] = uint8_t(uint32_t(values[i]) >> (8 * b));
  }
  return block;
}

TEST_F(CtlCommandsTest, SummaryDecodesTheBlock) {
  bus_.program = {{"Version", std::string("2.3.0.2")}, {"LightingControl", true}};
  bus_.summary = SummaryBlock({2, 3, 0, 2, 2, 0x320F, 0x8989, 1, 0x0C76, 0x1630, 4});
  CtlRun r = Execute(Split("summary"));
  ASSERT_EQ(r.exit, kExitOk) << r.err;
  // IDs print as four upper-case hex digits per part, joined by a colon.
  EXPECT_EQ(r.out,
            "version           2.3.0.2\n"
            "lighting control  on\n"
            "summary version   2.3.0.2\n"
            "products          2\n"
            "  320F:8989  type 1\n"
            "  0C76:1630  type 4\n");
  const Json::Value root = Parse(Execute(Split("summary --json")).out);
  EXPECT_EQ(root["version"].asString(), "2.3.0.2");
  EXPECT_TRUE(root["lightingControl"].asBool());
  const Json::Value& block = root["deviceSummary"];
  // size reports the block's length in bytes.
  EXPECT_EQ(block["size"].asInt(), 1024);
  EXPECT_EQ(block["version"].asString(), "2.3.0.2");
  ASSERT_EQ(block["kinds"].size(), 2u);
  EXPECT_EQ(block["kinds"][1]["vendorId"].asInt(), 0x0C76);
  EXPECT_EQ(block["kinds"][1]["productId"].asInt(), 0x1630);
  EXPECT_EQ(block["kinds"][1]["deviceType"].asInt(), 4);
  EXPECT_EQ(block["kinds"][1]["id"].asString(), "0C76:1630");
}

TEST(CtlDeviceSummaryTest, CountsBeyondTheBlockListOnlyWhatItHolds) {
  struct Case {
    std::vector<uint8_t> bytes;
    int32_t count;
    size_t rows;
  };
  // 256 words minus 5 header words leave room for (256-5)/3 = 83 full triples, so a count of 1000
  // lists 83 rows while kindCount still reports 1000. A negative count lists none. Twelve 0xFF
  // bytes give three words of -1, and the count word past them reads as 0.
  const std::vector<Case> cases = {
      {SummaryBlock({1, 2, 3, 4, 1000}), 1000, (256 - 5) / 3},
      {SummaryBlock({1, 2, 3, 4, -3}), -3, 0},
      {std::vector<uint8_t>(12, 0xFF), 0, 0},  // short: the missing values read as zero
      {{}, 0, 0},
  };
  for (const Case& c : cases) {
    const CtlDecodedSummary s = DecodeDeviceSummary(c.bytes);
    EXPECT_EQ(s.kindCount, c.count);
    EXPECT_EQ(s.rows.size(), c.rows);
    EXPECT_EQ(s.size, c.bytes.size());
  }
  // The version text prints all four words signed, so three -1 words and a missing fourth read as
  // zero give "-1.-1.-1.0".
  EXPECT_EQ(SummaryVersionText(DecodeDeviceSummary(std::vector<uint8_t>(12, 0xFF))), "-1.-1.-1.0");
}

TEST_F(CtlCommandsTest, SimListsAndDumpsPrintWhatTheSimulatorAnswers) {
  bus_.products = {"keyboard-cable", "headset"};
  // Products print one per line, or as a JSON array of strings.
  EXPECT_EQ(Execute(Split("sim products")).out, "keyboard-cable\nheadset\n");
  const Json::Value products = Parse(Execute(Split("sim products --json")).out);
  ASSERT_EQ(products.size(), 2u);
  EXPECT_EQ(products[1].asString(), "headset");

  bus_.dumps = {"leds", "state"};
  // sim dump with only a product lists the names of the dumps it offers.
  EXPECT_EQ(Execute(Split("sim dump headset")).out, "leds\nstate\n");
  bus_.dump = R"({"product":"headset","what":"state","plugged":true})";
  // The dump is JSON already, with or without --json.
  EXPECT_EQ(Execute(Split("sim dump headset state")).out, bus_.dump + "\n");
  EXPECT_EQ(Execute(Split("--json sim dump headset state")).out, bus_.dump + "\n");
}

}  // namespace
}  // namespace korvalen::ctl
