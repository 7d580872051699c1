/*
 * Turns the argument words of korvalenctl into a CtlParseResult. The result is one of three kinds:
 * ok with a CtlRequest naming one CtlAction; a usage error carrying the usage lines of the command
 * concerned; or a badValue refusal, with no usage, for an unknown device or an out-of-range value.
 * ParseCommandLine first removes the global flags, then picks the command from the first remaining
 * word and hands the words after it to a per-command parser. Those parsers check shape: how many
 * positional words, which option names, hex colours and one-digit ranges. Most value ranges are
 * left to the program. kUsage feeds both the short usage on failure and the long help.
 */
#include "ctl/CtlCommandLine.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <span>
#include <utility>

#include "ctl/CtlHeadsetCommand.h"
#include "ctl/CtlMusicCommand.h"
#include "ctl/CtlUpdateCommand.h"
#include "platform/DeviceBusNames.h"

namespace korvalen::ctl {

namespace {

// One command form. topic is the command word and sub the sub-command, empty when there is none.
// line is the syntax printed after the program name, and what is the explanation HelpOf adds below
// it.
struct UsageLine {
  const char* topic;
  const char* sub;
  const char* line;
  const char* what;
};

// Output follows this order. UsageLines filters by topic and sub, so the topic and sub a parser
// passes to Fail must match these strings. Otherwise the usage falls back to every line of the
// topic.
constexpr UsageLine kUsage[] = {
    {"devices", "", "[--json] devices",
     "one line per product family: presence, connection, battery, current profile"},
    {"profile", "list", "[--json] profile <device> list", "the profiles; * marks the selected one"},
    {"profile", "select", "profile <device> select NAME",
     "switches to a profile (by name, else by its position)"},
    {"profile", "add", "profile <device> add", "adds a profile, selects it and prints its name"},
    {"profile", "copy", "profile <device> copy [NAME]",
     "copies a profile (the selected one without NAME)"},
    {"profile", "rename", "profile <device> rename [NAME] NEW",
     "renames a profile (the selected one without NAME)"},
    {"profile", "delete", "profile <device> delete [NAME]", "deletes a profile"},
    {"profile", "reset", "profile <device> reset [NAME]", "puts a profile back to factory values"},
    {"profile", "import", "profile <device> import FILE", "adds the profile in FILE"},
    {"profile", "export", "profile <device> export [NAME] FILE", "writes a profile to FILE"},
    {"light", "get", "[--json] light <device>", "the current light setting"},
    {"light", "modes", "[--json] light <device> modes", "the modes the product offers"},
    {"light", "set",
     "light <device> [--mode M] [--brightness 0-4] [--speed 0-4] [--direction left|right] "
     "[--colour RRGGBB] [--rainbow on|off]",
     "changes only the values given (--color is the same as --colour)"},
    {"light", "control", "light on|off", "the lighting control switch of the window"},
    {"light", "sync", "light <device> sync",
     "gives every connected product this product's effect in its own mode"},
    {"light", "frame", "[--json] light <device> frame",
     "the product's current frame: LED, colour RRGGBB, level 0-255"},
    {"light", "keys",
     "[--json] light keyboard keys [--group 0-4] [KEY=RRGGBB...] [--all RRGGBB | --off]",
     "per-key colours of a colour group (the current one without --group); without colours "
     "it lists them"},
    {"key", "list", "[--json] key <device> list",
     "the keys: name, assignment code (* when not the default), what the key does"},
    {"key", "set", "key <device> set KEY ASSIGNMENT",
     "gives KEY a new assignment in the selected profile (A, F5, Ctrl+C, RShift+A, media_play, "
     "system_sleep, mouse_key_left, mouse_key_DPI_add, custem_copy, macro:NAME, "
     "macro:NAME,repeat=3, hscroll:right,count=3, vscroll:down, fire:interval=10,count=5, gun:1, "
     "default, none, TT-P1-P2)"},
    {"key", "save", "key <device> save",
     "writes the macros the keys use and the key map to the product"},
    {"macro", "list", "[--json] macro <device> list", "the macros"},
    {"macro", "import", "macro <device> import FILE", "adds the macro in FILE and prints its name"},
    {"macro", "export", "macro <device> export NAME FILE", "writes a macro to FILE"},
    {"macro", "delete", "macro <device> delete NAME",
     "deletes a macro (by name or position); keys that play it get their default"},
    {"macro", "events", "[--json] macro <device> events NAME",
     "the macro's events, one per line (\"A down 50\", \"mouse left up 0\")"},
    {"macro", "create", "macro <device> create NAME EVENTS",
     "a new macro from EVENTS, e.g. \"A down 50, A up 30, mouse left down 20, mouse left up\"; "
     "assign it with key <device> set KEY macro:NAME"},
    {"keyboard", "settings",
     "[--json] keyboard settings [--polling-rate 0-3] [--win-lock on|off] [--w-flag on|off] "
     "[--six-key on|off] [--repeat-rate N] [--repeat-delay 0-3]",
     "changes only the values given; without options prints them"},
    {"recoil", "show", "[--json] recoil <device> show GUN",
     "the 30 bullets of gun GUN (0 to 3): \"X left|right Y up|down DELAY\""},
    {"recoil", "import", "recoil <device> import GUN FILE",
     "FILE becomes gun GUN's recoil pattern; a damaged file changes nothing"},
    {"recoil", "export", "recoil <device> export GUN FILE", "writes gun GUN's pattern to FILE"},
    {"recoil", "write", "recoil <device> write", "writes the four guns' patterns to the mouse"},
    {"mouse", "settings",
     "[--json] mouse settings [--report-rate 125|250|500|1000|2000] [--active-stage 0-4] "
     "[--stageN-cpi CPI] [--stageN-colour RRGGBB] [--stageN-enabled on|off]",
     "resolution stages N (0-4) and report rate; changes only the values given, each written "
     "to the mouse; without options prints them"},
    {"power", "", "[--json] power <device>",
     "battery, charging and link the product last reported; the mousepad adds its phone"},
    {"mouse", "system",
     "[--json] mouse system [--pointer-speed N] [--pointer-precision on|off] [--wheel-lines N] "
     "[--scroll-page on|off] [--double-click MS]",
     "the mouse's system settings page: changes only the values given; without options prints "
     "them and whose desktop settings take them"},
    {"summary", "", "[--json] summary", "version, lighting control and the device summary block"},
    {"sim", "apply", "sim plug|unplug|switch-on|switch-off|sync-request <product>",
     "acts on a simulated product (program started with --simulate)"},
    {"sim", "power",
     "sim keyboard|mouse|mousepad battery 0-100 | charging on|off|full | phone "
     "on|off|iphone|samsung|other",
     "what a simulated product's status record reports (phone: mousepad only)"},
    {"sim", "products", "[--json] sim products", "the products the simulator takes"},
    {"sim", "dump", "[--json] sim dump <product> [WHAT]",
     "what can be dumped, or the JSON of what the product's firmware holds"},
    {"update", "check", "[--json] update check",
     "asks the update service about the application and each connected product's firmware"},
    {"headset", "show", "[--json] headset [show]",
     "microphone, side-tone, equaliser, voice changer, and which of them reach the headset"},
    {"headset", "mic", "headset mic [N] [--level N] [--mute on|off]",
     "microphone level (0-100) and mute"},
    {"headset", "sidetone", "headset sidetone [N] [--level N] [--mute on|off]",
     "side-tone (hearing your own voice) level (0-100) and mute"},
    {"headset", "eq",
     "headset eq preset 1-12 | custom | curve NAME | set G1 .. G10 | save NAME | delete NAME",
     "equaliser: a preset, the custom curve, a named custom curve, ten band gains (-20 to 20), "
     "or save the bands as a named curve (at most 20) or delete one"},
    {"headset", "voice", "headset voice off|1-4", "voice changer off, or on with effect 1-4"},
    {"music", "", "[--json] music keyboard [on|off | mode 0-6]",
     "music lighting from what the computer plays: on (light mode 29) or off (the mode before), "
     "the music mode; without more prints them and the output being recorded"},
    {"music", "style", "[--json] music keyboard style [1-4] [--name TEXT] [--colour R,G,B]",
     "the music styles: selects a style (1-4) and sets its name (empty: the default name) and "
     "colour (each 0-9); without more prints them"},
};

// A word absent here is refused as an unknown command before any parser sees it. With --help, a
// word from this list selects that topic's help.
constexpr const char* kCommands[] = {"devices",  "profile", "light",   "key",     "macro",
                                     "keyboard", "mouse",   "recoil",  "summary", "power",
                                     "sim",      "update",  "headset", "music"};
// Words that make "sim WORD <product>" a SimApply. They are tried only after products, dump and
// the power settings have had their turn.
constexpr const char* kSimActions[] = {"plug", "unplug", "switch-on", "switch-off", "sync-request"};
// As the second word of "sim <product> WORD VALUE", one of these makes the request a SimPower.
constexpr const char* kSimPowerSettings[] = {"battery", "charging", "phone"};

// One argument word left after the global flags. A literal word is never taken as an option.
struct Arg {
  std::string text;
  bool literal = false;  // came after "--"
};

// An option starts with '-' and has at least one more character. A lone "-" is a positional word,
// and so is any word after "--". A negative number such as "-3" counts as an option unless it
// follows "--".
bool IsOption(const Arg& a) {
  return !a.literal && a.text.size() > 1 && a.text[0] == '-';
}

// Exact, case-sensitive match against a list of C strings. std::begin and std::end let it take
// built-in arrays such as kCommands.
template <typename List>
bool Contains(const List& list, const std::string& item) {
  return std::any_of(std::begin(list), std::end(list),
                     [&](const char* entry) { return item == entry; });
}

// The kApiKinds names joined by ", ", used in error and help texts.
std::string DeviceChoices() {
  std::string out;
  for (const char* kind : kApiKinds) out += std::string(out.empty() ? "" : ", ") + kind;
  return out;
}

// An empty topic or sub matches every entry. The first matching line gets "usage: korvalenctl "
// and later ones an indent of the same width; the result is empty when nothing matches.
std::string UsageLines(const std::string& topic, const std::string& sub) {
  std::string out;
  for (const UsageLine& u : kUsage) {
    if (!topic.empty() && topic != u.topic) continue;
    if (!sub.empty() && sub != u.sub) continue;
    out +=
        (out.empty() ? "usage: korvalenctl " : "       korvalenctl ") + std::string(u.line) + "\n";
  }
  return out;
}

// A usage error: the message plus the usage lines for topic and sub. If that pair names no line,
// for example a mistyped sub-command, the whole topic's usage is used instead. An empty topic
// gives every command's usage.
CtlParseResult Fail(std::string error, const std::string& topic, const std::string& sub = "") {
  CtlParseResult r;
  r.error = std::move(error);
  r.usage = UsageLines(topic, sub);
  if (r.usage.empty()) r.usage = UsageLines(topic, "");
  return r;
}

// An error with badValue set and no usage text. It is used for words that are well formed but name
// no device or lie outside their range.
CtlParseResult Refuse(std::string error) {
  CtlParseResult r;
  r.error = std::move(error);
  r.badValue = true;
  return r;
}

CtlParseResult Done(CtlRequest request) {
  CtlParseResult r;
  r.ok = true;
  r.request = std::move(request);
  return r;
}

// Splits the arguments after the command into positional ones; any option is refused.
bool Positionals(const std::vector<Arg>& args, std::vector<std::string>* out, std::string* bad) {
  // Stops at the first option and returns its text in bad. out may already hold the words before
  // it; every caller abandons it on failure.
  for (const Arg& a : args) {
    if (IsOption(a)) {
      *bad = a.text;
      return false;
    }
    out->push_back(a.text);
  }
  return true;
}

// Device names must match a kApiKinds entry exactly, letter case included.
bool ValidDevice(const std::string& device) {
  return Contains(kApiKinds, device);
}

// A sub-command word, the action it selects, and the inclusive bounds on how many positional words
// may follow it.
struct Shape {
  const char* sub;
  CtlAction action;
  size_t min, max;
};

// The words are <device> <sub> ARGS, and options anywhere are refused. Example: "profile mouse
// rename Old New" gives rest {Old, New}, which passes rename's 1..2 bound and sets profile Old and
// name New. "profile mouse rename New" leaves profile empty, so the selected profile is meant.
CtlParseResult ParseProfile(CtlRequest request, const std::vector<Arg>& args) {
  std::vector<std::string> pos;
  std::string bad;
  if (!Positionals(args, &pos, &bad)) return Fail("unknown option: " + bad, "profile");
  if (pos.empty()) return Fail("missing device (" + DeviceChoices() + ")", "profile");
  request.device = pos[0];
  if (!ValidDevice(request.device)) {
    return Refuse(request.device + ": unknown device (" + DeviceChoices() + ")");
  }
  if (pos.size() < 2) return Fail("missing profile command", "profile");
  const std::string sub = pos[1];
  // The words after the sub-command. This is in range because pos has at least two entries here.
  const std::vector<std::string> rest(pos.begin() + 2, pos.end());
  static constexpr Shape kShapes[] = {
      {"list", CtlAction::ProfileList, 0, 0},     {"select", CtlAction::ProfileSelect, 1, 1},
      {"add", CtlAction::ProfileAdd, 0, 0},       {"copy", CtlAction::ProfileCopy, 0, 1},
      {"rename", CtlAction::ProfileRename, 1, 2}, {"delete", CtlAction::ProfileDelete, 0, 1},
      {"reset", CtlAction::ProfileReset, 0, 1},   {"import", CtlAction::ProfileImport, 1, 1},
      {"export", CtlAction::ProfileExport, 1, 2},
  };
  const Shape* shape = nullptr;
  for (const Shape& s : kShapes) {
    if (sub == s.sub) shape = &s;
  }
  if (!shape) return Fail("unknown profile command: " + sub, "profile");
  // Passing sub makes the usage show only this sub-command's line rather than the whole topic.
  if (rest.size() < shape->min) return Fail("missing argument for profile " + sub, "profile", sub);
  if (rest.size() > shape->max)
    return Fail("too many arguments for profile " + sub, "profile", sub);
  request.action = shape->action;
  switch (shape->action) {
    case CtlAction::ProfileSelect:
    case CtlAction::ProfileCopy:
    case CtlAction::ProfileDelete:
    case CtlAction::ProfileReset:
      // An optional NAME goes to profile. select always has one, since its bounds are 1..1.
      if (!rest.empty()) request.profile = rest[0];
      break;
    case CtlAction::ProfileRename:
      // With two words, the first is the profile and the last the new name. With one word, only
      // the new name is given.
      if (rest.size() == 2) request.profile = rest[0];
      request.name = rest.back();
      break;
    case CtlAction::ProfileImport:
    case CtlAction::ProfileExport:
      // FILE is always the last word; export may name the profile before it, while import's bound
      // of 1..1 leaves profile empty.
      if (rest.size() == 2) request.profile = rest[0];
      request.path = rest.back();
      // An empty FILE, for example an empty quoted argument, is a usage error rather than a
      // refusal.
      if (request.path.empty()) return Fail("FILE must not be empty", "profile", sub);
      break;
    default:
      break;
  }
  return Done(std::move(request));
}

// Lower-cases through std::tolower, which follows the current C locale. The cast to unsigned char
// keeps bytes above 127 from reaching it as negative values.
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Checks the syntax of one light value and puts it in the form the API takes; ranges are the
// program's to check.
bool LightValue(const std::string& key, const std::string& given, std::string* value,
                std::string* error) {
  // Example results: brightness "04" becomes "4", direction "Left" becomes "left", and colour
  // "#a0b1c2" becomes "A0B1C2". Any key other than mode, brightness, speed, direction and rainbow
  // is checked as a colour.
  if (key == "mode") {
    if (given.empty()) {
      *error = "--mode needs a mode name or number";
      return false;
    }
    *value = given;
    return true;
  }
  if (key == "brightness" || key == "speed") {
    // One to three digits, so std::stoi below can neither throw nor overflow. The 0-4 range is
    // left to the program, so "9" passes here.
    const bool digits = !given.empty() && given.size() <= 3 &&
                        std::all_of(given.begin(), given.end(),
                                    [](unsigned char c) { return std::isdigit(c) != 0; });
    if (!digits) {
      *error = "--" + key + " takes a number (0-4): " + given;
      return false;
    }
    *value = std::to_string(std::stoi(given));
    return true;
  }
  if (key == "direction" || key == "rainbow") {
    const std::string v = Lower(given);
    // Compared after lower-casing, so "ON" and "Right" pass and are stored lower-case.
    const bool ok = key == "direction" ? (v == "left" || v == "right") : (v == "on" || v == "off");
    if (!ok) {
      *error = "--" + key + (key == "direction" ? " takes left or right: " : " takes on or off: ") +
               given;
      return false;
    }
    *value = v;
    return true;
  }
  // colour
  std::string hex = given;
  // The leading '#' is optional; exactly six hex digits must remain.
  if (!hex.empty() && hex[0] == '#') hex.erase(0, 1);
  const bool ok = hex.size() == 6 && std::all_of(hex.begin(), hex.end(), [](unsigned char c) {
                    return std::isxdigit(c) != 0;
                  });
  if (!ok) {
    *error = "--colour takes RRGGBB (hexadecimal): " + given;
    return false;
  }
  // Upper-cased, so the stored form is the same however it was typed.
  for (char& c : hex) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  *value = hex;
  return true;
}

// "light <device> keys ...": the per-key colours.
CtlParseResult ParseLightKeys(CtlRequest request, const std::vector<Arg>& args) {
  // args[0] is the device, so the scan starts at 1. The first "keys" word is the sub-command, and
  // every other plain word must be KEY=RRGGBB. Example: "light keyboard keys --group 2 Esc=ff0000"
  // gives colourGroup 2 and keyColours {Esc: FF0000}, hence KeyColoursSet. "light keyboard keys"
  // alone gives KeyColoursGet.
  bool sawKeys = false, off = false;
  std::optional<std::string> all;
  for (size_t i = 1; i < args.size(); ++i) {
    if (!IsOption(args[i])) {
      const std::string& text = args[i].text;
      if (!sawKeys && text == "keys") {
        sawKeys = true;
        continue;
      }
      // The last '=' splits the word, so a key name may itself contain '='. A word without '=', or
      // starting with it, is a usage error.
      const size_t eq = text.rfind('=');
      if (eq == std::string::npos || eq == 0)
        return Fail("expected KEY=RRGGBB, not: " + text, "light", "keys");
      std::string value, error;
      if (!LightValue("colour", text.substr(eq + 1), &value, &error))
        return Refuse(request.device + ": " + text.substr(0, eq) + ": " + error);
      // emplace fails for a key already present, so a repeated key is an error rather than an
      // overwrite.
      if (!request.keyColours.emplace(text.substr(0, eq), value).second)
        return Fail(text.substr(0, eq) + " given twice", "light", "keys");
      continue;
    }
    std::string option = args[i].text, given;
    bool hasValue = false;
    // An option takes its value either after '=' or as the next word.
    if (const size_t eq = option.find('='); eq != std::string::npos) {
      given = option.substr(eq + 1);
      option.resize(eq);
      hasValue = true;
    }
    if (option == "--off") {
      if (hasValue) return Fail("--off takes no value", "light", "keys");
      off = true;
      continue;
    }
    if (option != "--group" && option != "--all")
      return Fail("unknown option: " + option, "light", "keys");
    if (!hasValue) {
      // The next word is consumed as the value even when it looks like an option.
      if (i + 1 >= args.size()) return Fail(option + " needs a value", "light", "keys");
      given = args[++i].text;
    }
    if (option == "--all") {
      std::string value, error;
      if (!LightValue("colour", given, &value, &error))
        return Refuse(request.device + ": --all: " + error);
      all = value;
    } else if (given.size() != 1 || given[0] < '0' || given[0] > '4') {
      return Refuse(request.device + ": --group takes 0 to 4, not " + given);
    } else {
      request.colourGroup = given[0] - '0';
    }
  }
  // Checked after the loop, so the order of --all and --off makes no difference.
  if (off && all) return Fail("--all and --off exclude each other", "light", "keys");
  // --off is handled as --all with black.
  if (off) all = "000000";
  // The colour for all keys is stored under the "*" entry, beside any named keys given with it.
  if (all) request.keyColours["*"] = *all;
  request.action = request.keyColours.empty() ? CtlAction::KeyColoursGet : CtlAction::KeyColoursSet;
  return Done(std::move(request));
}

CtlParseResult ParseLight(CtlRequest request, const std::vector<Arg>& args) {
  // The first word is either on/off, for the window's lighting control, or a device name. An
  // option in that place is a usage error.
  if (args.empty() || IsOption(args[0])) {
    return Fail("missing device or on|off (" + DeviceChoices() + ")", "light");
  }
  const std::string first = args[0].text;
  if (first == "on" || first == "off") {
    // on and off take nothing after them. The message says whether the extra word was an option or
    // a plain word.
    if (args.size() > 1) {
      return Fail((IsOption(args[1]) ? "unknown option: " : "unexpected argument: ") + args[1].text,
                  "light", "control");
    }
    request.action = CtlAction::LightControl;
    request.on = first == "on";
    return Done(std::move(request));
  }
  request.device = first;
  if (!ValidDevice(first)) {
    return Refuse(first + ": unknown device (" + DeviceChoices() + ", or on|off)");
  }
  // Looks for "keys" as the first plain word after the device. It steps over the values of --group
  // and --all, so "light keyboard --group 1 keys" still reaches ParseLightKeys, which rescans all
  // of args.
  for (size_t i = 1; i < args.size(); ++i) {
    if (IsOption(args[i])) {
      if (args[i].text == "--group" || args[i].text == "--all") ++i;  // its value
      continue;
    }
    if (args[i].text == "keys") return ParseLightKeys(std::move(request), args);
    // Any other first plain word ends the search; the general light parse below handles it.
    break;
  }
  static constexpr const char* kKeys[] = {"mode",      "brightness", "speed",
                                          "direction", "colour",     "rainbow"};
  std::vector<std::string> pos;
  for (size_t i = 1; i < args.size(); ++i) {
    if (!IsOption(args[i])) {
      pos.push_back(args[i].text);
      continue;
    }
    std::string option = args[i].text, given;
    bool hasValue = false;
    const size_t eq = option.find('=');
    if (eq != std::string::npos) {
      given = option.substr(eq + 1);
      option.resize(eq);
      hasValue = true;
    }
    // key is the option name without its dashes; a single-dash option gets an empty key and fails
    // as unknown. Example: "--color=0f0f0f" gives key "colour" and value "0F0F0F".
    std::string key = option.substr(2);
    if (option.rfind("--", 0) != 0) key.clear();
    if (key == "color") key = "colour";
    if (!Contains(kKeys, key)) return Fail("unknown option: " + option, "light", "set");
    if (!hasValue) {
      if (i + 1 >= args.size()) return Fail(option + " needs a value", "light", "set");
      given = args[++i].text;
    }
    // Checked against the stored name, so --color and --colour together count as given twice.
    if (request.light.count(key)) return Fail(option + " given twice", "light", "set");
    std::string value, error;
    if (!LightValue(key, given, &value, &error)) return Refuse(request.device + ": " + error);
    request.light[key] = value;
  }
  // A plain word after the device must be modes, sync or frame, must stand alone, and must come
  // without light options. For example, "light mouse modes --speed 2" is refused.
  if (!pos.empty()) {
    static constexpr std::pair<const char*, CtlAction> kSubs[] = {{"modes", CtlAction::LightModes},
                                                                  {"sync", CtlAction::LightSync},
                                                                  {"frame", CtlAction::LightFrame}};
    const auto* sub = std::find_if(std::begin(kSubs), std::end(kSubs),
                                   [&](const auto& s) { return pos[0] == s.first; });
    if (sub == std::end(kSubs)) return Fail("unexpected argument: " + pos[0], "light");
    if (pos.size() > 1) return Fail("too many arguments for light " + pos[0], "light", sub->first);
    if (!request.light.empty())
      return Fail("light " + pos[0] + " takes no options", "light", sub->first);
    request.action = sub->second;
    return Done(std::move(request));
  }
  // With no sub-command, options make a set and no options make a get. "light mouse" reads the
  // setting; "light mouse --brightness 3" changes only brightness.
  request.action = request.light.empty() ? CtlAction::LightGet : CtlAction::LightSet;
  return Done(std::move(request));
}

// "<command> <device> <sub> ARGS...": the device and the shape of the sub-command; `rest` gets
// the arguments after the sub-command.
CtlParseResult ParseDeviceCommand(CtlRequest request, const std::string& command,
                                  const std::vector<Arg>& args, std::span<const Shape> shapes,
                                  std::vector<std::string>* rest) {
  // Shared by key, macro and recoil. It makes the same device and sub-command checks as
  // ParseProfile and leaves the meaning of rest to the caller. rest is filled only once the
  // sub-command is known.
  std::vector<std::string> pos;
  std::string bad;
  if (!Positionals(args, &pos, &bad)) return Fail("unknown option: " + bad, command);
  if (pos.empty()) return Fail("missing device (" + DeviceChoices() + ")", command);
  request.device = pos[0];
  if (!ValidDevice(request.device)) {
    return Refuse(request.device + ": unknown device (" + DeviceChoices() + ")");
  }
  if (pos.size() < 2) return Fail("missing " + command + " command", command);
  const std::string sub = pos[1];
  const Shape* shape = nullptr;
  for (const Shape& s : shapes) {
    if (sub == s.sub) shape = &s;
  }
  if (!shape) return Fail("unknown " + command + " command: " + sub, command);
  rest->assign(pos.begin() + 2, pos.end());
  // The shape's bounds are inclusive, so a failure here points the usage at that single
  // sub-command.
  if (rest->size() < shape->min) {
    return Fail("missing argument for " + command + " " + sub, command, sub);
  }
  if (rest->size() > shape->max) {
    return Fail("too many arguments for " + command + " " + sub, command, sub);
  }
  request.action = shape->action;
  return Done(std::move(request));
}

CtlParseResult ParseKey(CtlRequest request, const std::vector<Arg>& args) {
  // Only set has arguments. Its 2..2 bounds guarantee rest[0] and rest[1] whenever the action is
  // KeySet.
  static constexpr Shape kShapes[] = {{"list", CtlAction::KeyList, 0, 0},
                                      {"set", CtlAction::KeySet, 2, 2},
                                      {"save", CtlAction::KeySave, 0, 0}};
  std::vector<std::string> rest;
  CtlParseResult r = ParseDeviceCommand(std::move(request), "key", args, kShapes, &rest);
  if (!r.ok || r.request.action != CtlAction::KeySet) return r;
  r.request.key = rest[0];
  r.request.assignment = rest[1];
  // Empty quoted words pass the count check, so they are caught here.
  if (r.request.key.empty() || r.request.assignment.empty()) {
    return Fail("KEY and ASSIGNMENT must not be empty", "key", "set");
  }
  return r;
}

CtlParseResult ParseMacro(CtlRequest request, const std::vector<Arg>& args) {
  // Every shape with a lower bound of at least one guarantees rest[0]. export and create have
  // exactly two words, so every index below stays in range.
  static constexpr Shape kShapes[] = {
      {"list", CtlAction::MacroList, 0, 0},     {"import", CtlAction::MacroImport, 1, 1},
      {"export", CtlAction::MacroExport, 2, 2}, {"delete", CtlAction::MacroDelete, 1, 1},
      {"events", CtlAction::MacroEvents, 1, 1}, {"create", CtlAction::MacroCreate, 2, 2}};
  std::vector<std::string> rest;
  CtlParseResult r = ParseDeviceCommand(std::move(request), "macro", args, kShapes, &rest);
  if (!r.ok) return r;
  CtlRequest& q = r.request;
  if (q.action == CtlAction::MacroImport) q.path = rest[0];
  if (q.action == CtlAction::MacroExport) {
    q.macro = rest[0];
    q.path = rest[1];
  }
  if (q.action == CtlAction::MacroDelete || q.action == CtlAction::MacroEvents) q.macro = rest[0];
  if (q.action == CtlAction::MacroCreate) {
    q.macro = rest[0];
    q.events = rest[1];
  }
  // Only import and export carry a FILE. Every action except list and import needs a NAME.
  const bool file = q.action == CtlAction::MacroImport || q.action == CtlAction::MacroExport;
  if (file && q.path.empty()) return Fail("FILE must not be empty", "macro");
  if ((q.action == CtlAction::MacroExport || q.action == CtlAction::MacroDelete ||
       q.action == CtlAction::MacroEvents || q.action == CtlAction::MacroCreate) &&
      q.macro.empty()) {
    return Fail("NAME must not be empty", "macro");
  }
  return r;
}

CtlParseResult ParseRecoil(CtlRequest request, const std::vector<Arg>& args) {
  // show, import and export all begin with GUN. write has no words and returns before GUN is read.
  static constexpr Shape kShapes[] = {{"show", CtlAction::RecoilShow, 1, 1},
                                      {"import", CtlAction::RecoilImport, 2, 2},
                                      {"export", CtlAction::RecoilExport, 2, 2},
                                      {"write", CtlAction::RecoilWrite, 0, 0}};
  std::vector<std::string> rest;
  CtlParseResult r = ParseDeviceCommand(std::move(request), "recoil", args, kShapes, &rest);
  if (!r.ok || r.request.action == CtlAction::RecoilWrite) return r;
  CtlRequest& q = r.request;
  const std::string& gun = rest[0];
  // GUN is a single digit from 0 to 3. "4" or "01" gives a badValue refusal that names the device.
  if (gun.size() != 1 || gun[0] < '0' || gun[0] > '3')
    return Refuse(q.device + ": GUN takes 0 to 3, not " + gun);
  q.gun = gun[0] - '0';
  // import and export have exactly two words, the second of which is FILE.
  if (q.action != CtlAction::RecoilShow) {
    q.path = rest[1];
    if (q.path.empty()) return Fail("FILE must not be empty", "recoil");
  }
  return r;
}

// The "--key value" or "--key=value" settings after a settings command, each key once: `known`
// gives the key's stored name (a spelling may map to another) or nothing for an unknown key.
// Nothing when they all parse, else the failure to report.
std::optional<CtlParseResult> ParseSettingOptions(
    const std::vector<Arg>& args, const std::string& command,
    const std::function<std::optional<std::string>(const std::string&)>& known,
    std::map<std::string, std::string>* out) {
  // Starts at 1 because args[0] is the settings word; every later word must be an option. Example
  // with the keyboard keys: "--win-lock on --polling-rate=2" gives {win-lock: on, polling-rate:
  // 2}.
  for (size_t i = 1; i < args.size(); ++i) {
    if (!IsOption(args[i])) return Fail("unexpected argument: " + args[i].text, command);
    std::string option = args[i].text, value;
    bool hasValue = false;
    if (const size_t eq = option.find('='); eq != std::string::npos) {
      value = option.substr(eq + 1);
      option.resize(eq);
      hasValue = true;
    }
    // Only "--" options are looked up. A single-dash option is unknown whatever follows the dash.
    const std::optional<std::string> key =
        option.rfind("--", 0) == 0 ? known(option.substr(2)) : std::nullopt;
    if (!key) return Fail("unknown option: " + option, command);
    if (!hasValue) {
      if (i + 1 >= args.size()) return Fail(option + " needs a value", command);
      value = args[++i].text;
    }
    // Duplicates are found by stored name, so for the mouse "--stage1-color" and "--stage1-colour"
    // clash.
    if (out->count(*key)) return Fail(option + " given twice", command);
    // The program checks the values, with the same words as for any other client.
    (*out)[*key] = value;
  }
  return std::nullopt;
}

// A key of the list as it stands, or nothing.
template <size_t N>
std::function<std::optional<std::string>(const std::string&)> OneOf(const char* const (&keys)[N]) {
  // Captures the array by reference, so the array given must outlive the returned function, as the
  // callers' static constexpr lists do.
  return [&keys](const std::string& key) -> std::optional<std::string> {
    if (!Contains(keys, key)) return std::nullopt;
    return key;
  };
}

// The device is always keyboard. settings is the only sub-command, and no options means the
// settings are read.
CtlParseResult ParseKeyboard(CtlRequest request, const std::vector<Arg>& args) {
  if (args.empty() || IsOption(args[0])) return Fail("missing keyboard command", "keyboard");
  if (args[0].text != "settings") {
    return Fail("unknown keyboard command: " + args[0].text, "keyboard");
  }
  static constexpr const char* kKeys[] = {"polling-rate", "win-lock",    "w-flag",
                                          "six-key",      "repeat-rate", "repeat-delay"};
  request.device = "keyboard";
  // A failure is returned unchanged. On success keyboardSettings holds the raw value texts for the
  // program to check.
  if (auto failed = ParseSettingOptions(args, "keyboard", OneOf(kKeys), &request.keyboardSettings))
    return std::move(*failed);
  request.action = request.keyboardSettings.empty() ? CtlAction::KeyboardSettingsGet
                                                    : CtlAction::KeyboardSettingsSet;
  return Done(std::move(request));
}

// A key of `mouse settings` by its stored name ("color" is taken for "colour"), or nothing.
std::optional<std::string> MouseSettingKey(const std::string& key) {
  // Stage keys have the form stageN-what, with N from 0 to 4. "stage3-cpi" is kept and
  // "stage3-color" becomes "stage3-colour"; "stage5-cpi" and "stage3-dpi" are unknown. The minimum
  // size of 8 makes key[5] and key[6] readable and leaves at least one character after the dash.
  if (key == "report-rate" || key == "active-stage") return key;
  if (key.size() < 8 || key.compare(0, 5, "stage") != 0 || key[5] < '0' || key[5] > '4' ||
      key[6] != '-')
    return std::nullopt;
  const std::string what = key.substr(7);
  if (what == "color") return key.substr(0, 7) + "colour";
  if (what == "cpi" || what == "colour" || what == "enabled") return key;
  return std::nullopt;
}

CtlParseResult ParsePower(CtlRequest request, const std::vector<Arg>& args) {
  // Exactly one plain word, which must name a known device; options are refused.
  std::vector<std::string> pos;
  std::string bad;
  if (!Positionals(args, &pos, &bad)) return Fail("unknown option: " + bad, "power");
  if (pos.empty()) return Fail("missing device (" + DeviceChoices() + ")", "power");
  if (pos.size() > 1) return Fail("too many arguments for power", "power");
  request.device = pos[0];
  if (!ValidDevice(request.device))
    return Refuse(request.device + ": unknown device (" + DeviceChoices() + ")");
  request.action = CtlAction::Power;
  return Done(std::move(request));
}

// mouse settings (resolution stages, report rate) and mouse system (the system settings page).
CtlParseResult ParseMouse(CtlRequest request, const std::vector<Arg>& args) {
  // The first word must be settings or system; an option there is a usage error.
  if (args.empty() || IsOption(args[0])) return Fail("missing mouse command", "mouse");
  const bool system = args[0].text == "system";
  if (!system && args[0].text != "settings")
    return Fail("unknown mouse command: " + args[0].text, "mouse");
  static constexpr const char* kSystemKeys[] = {"pointer-speed", "pointer-precision", "wheel-lines",
                                                "scroll-page", "double-click"};
  request.device = "mouse";
  std::map<std::string, std::string>& changes =
      system ? request.mouseSystem : request.mouseSettings;
  // system selects both the key check and the map that receives the values. Both branches yield
  // the same std::function type.
  if (auto failed = ParseSettingOptions(args, "mouse",
                                        system ? OneOf(kSystemKeys) : MouseSettingKey, &changes))
    return std::move(*failed);
  if (system) {
    // The system page's values are words and numbers, taken in any letter case.
    for (auto& [key, value] : changes) value = Lower(value);
    request.action = changes.empty() ? CtlAction::MouseSystemGet : CtlAction::MouseSystemSet;
  } else {
    request.action = changes.empty() ? CtlAction::MouseSettingsGet : CtlAction::MouseSettingsSet;
  }
  return Done(std::move(request));
}

// The order of checks matters. products and dump are fixed words; then a second word from
// kSimPowerSettings makes the first word a product; only after that is the first word taken as a
// sim action. Example: "sim mouse battery 40" gives SimPower with product mouse, what battery and
// value 40.
CtlParseResult ParseSim(CtlRequest request, const std::vector<Arg>& args) {
  std::vector<std::string> pos;
  std::string bad;
  if (!Positionals(args, &pos, &bad)) return Fail("unknown option: " + bad, "sim");
  if (pos.empty()) return Fail("missing sim command", "sim");
  const std::string sub = pos[0];
  if (sub == "products") {
    if (pos.size() > 1) return Fail("too many arguments for sim products", "sim", "products");
    request.action = CtlAction::SimProducts;
    return Done(std::move(request));
  }
  if (sub == "dump") {
    if (pos.size() < 2) return Fail("missing product for sim dump", "sim", "dump");
    if (pos.size() > 3) return Fail("too many arguments for sim dump", "sim", "dump");
    request.product = pos[1];
    if (pos.size() == 3) request.what = pos[2];
    // With WHAT, the request dumps that item (SimDump); without it, the request lists what can be
    // dumped (SimDumps).
    request.action = pos.size() == 3 ? CtlAction::SimDump : CtlAction::SimDumps;
    return Done(std::move(request));
  }
  if (pos.size() >= 2 && Contains(kSimPowerSettings, pos[1])) {
    if (pos.size() < 3) return Fail("missing value for sim " + sub + " " + pos[1], "sim", "power");
    if (pos.size() > 3) return Fail("too many arguments for sim " + pos[1], "sim", "power");
    request.action = CtlAction::SimPower;
    request.product = sub;
    request.what = pos[1];
    // The value is lower-cased, so "ON" and "iPhone" reach the program as "on" and "iphone".
    request.value = Lower(pos[2]);
    return Done(std::move(request));
  }
  if (!Contains(kSimActions, sub)) return Fail("unknown sim command: " + sub, "sim");
  // A sim action takes exactly one product word.
  if (pos.size() < 2) return Fail("missing product for sim " + sub, "sim", "apply");
  if (pos.size() > 2) return Fail("too many arguments for sim " + sub, "sim", "apply");
  request.action = CtlAction::SimApply;
  request.simAction = sub;
  request.product = pos[1];
  return Done(std::move(request));
}

}  // namespace

// Global flags are removed wherever they stand before "--", so "profile --json mouse list" also
// asks for JSON. After "--" every word is kept and marked literal, flags included.
CtlParseResult ParseCommandLine(const std::vector<std::string>& args) {
  CtlRequest request;
  bool help = false, version = false, literal = false;
  std::vector<Arg> rest;
  for (const std::string& a : args) {
    if (!literal && a == "--") {
      literal = true;
    } else if (!literal && a == "--json") {
      request.json = true;
    } else if (!literal && (a == "--help" || a == "-h")) {
      help = true;
    } else if (!literal && a == "--version") {
      version = true;
    } else {
      rest.push_back({a, literal});
    }
  }
  // With no command: --help, alone or with --version, gives the full help; --version alone gives
  // the version; no words at all give a usage error with every command's usage.
  if (rest.empty()) {
    if (help || !version) {
      if (!help) return Fail("missing command", "");
      request.action = CtlAction::Help;
      return Done(std::move(request));
    }
    request.action = CtlAction::Version;
    return Done(std::move(request));
  }
  const Arg& command = rest[0];
  // A literal word starting with '-' is not an option here, so it falls through to the
  // unknown-command check.
  if (IsOption(command)) return Fail("unknown option: " + command.text, "");
  if (!Contains(kCommands, command.text)) return Fail("unknown command: " + command.text, "");
  // --help with a command ignores every later word and asks for that topic's help.
  if (help) {
    request.action = CtlAction::Help;
    request.topic = command.text;
    return Done(std::move(request));
  }
  if (version) return Fail("--version takes no command", "");
  const std::vector<Arg> after(rest.begin() + 1, rest.end());
  if (command.text == "profile") return ParseProfile(std::move(request), after);
  if (command.text == "light") return ParseLight(std::move(request), after);
  if (command.text == "sim") return ParseSim(std::move(request), after);
  if (command.text == "key") return ParseKey(std::move(request), after);
  if (command.text == "macro") return ParseMacro(std::move(request), after);
  if (command.text == "keyboard") return ParseKeyboard(std::move(request), after);
  if (command.text == "recoil") return ParseRecoil(std::move(request), after);
  if (command.text == "power") return ParsePower(std::move(request), after);
  if (command.text == "mouse") return ParseMouse(std::move(request), after);
  // update refuses options; ParseUpdate gets only the plain words.
  if (command.text == "update") {
    std::vector<std::string> pos;
    std::string bad;
    if (!Positionals(after, &pos, &bad)) return Fail("unknown option: " + bad, command.text);
    return ParseUpdate(std::move(request), pos);
  }
  if (command.text == "headset") {
    // headset words go to ParseHeadsetWords without the option check. Its error is shown with the
    // usage of the first word, or of show when there is none, which falls back to the whole
    // headset usage when that word is no sub-command.
    std::vector<std::string> words;
    for (const Arg& a : after) words.push_back(a.text);
    CtlHeadsetParse headset = ParseHeadsetWords(words);
    const std::string sub = words.empty() ? "show" : words[0];
    if (!headset.ok) return Fail(headset.error, "headset", sub);
    request.device = "headset";
    request.headset = std::move(headset.changes);
    // Changes make a set; no changes make a get.
    request.action = request.headset.empty() ? CtlAction::HeadsetGet : CtlAction::HeadsetSet;
    return Done(std::move(request));
  }
  if (command.text == "music") {
    // music words likewise skip the option check and are passed as they stand to
    // ParseMusicCommand.
    std::vector<std::string> words;
    for (const Arg& a : after) words.push_back(a.text);
    return ParseMusicCommand(std::move(request), words);
  }
  // devices, summary
  std::vector<std::string> pos;
  std::string bad;
  if (!Positionals(after, &pos, &bad)) return Fail("unknown option: " + bad, command.text);
  // devices and summary take no words; anything left over is a usage error.
  if (!pos.empty()) return Fail(command.text + " takes no arguments", command.text);
  request.action = command.text == "devices" ? CtlAction::Devices : CtlAction::Summary;
  return Done(std::move(request));
}

// Every usage line of a topic, or of every command when the topic is empty.
std::string UsageOf(const std::string& topic) {
  return UsageLines(topic, "");
}

// Usage comes first, then each matching line with its explanation indented below, then the device
// list. The product note is added for sim or the full help, and the options and exit status only
// for the full help. An unknown topic gives an empty usage and just the device list.
std::string HelpOf(const std::string& topic) {
  std::string out = UsageOf(topic) + "\n";
  for (const UsageLine& u : kUsage) {
    if (!topic.empty() && topic != u.topic) continue;
    out += "  " + std::string(u.line) + "\n      " + u.what + "\n";
  }
  out += "\n<device>: " + DeviceChoices() + "\n";
  if (topic.empty() || topic == "sim") {
    out +=
        "<product>: see 'korvalenctl sim products' (dump takes keyboard, mouse, mousepad or "
        "headset)\n";
  }
  if (topic.empty()) {
    out +=
        "\nOptions:\n"
        "  --json      machine-readable output of the commands that read\n"
        "  --help      this help, or a command's help (korvalenctl profile --help)\n"
        "  --version   the version of korvalenctl\n"
        "  --          every argument after it is taken as it stands\n"
        "\nExit status: 0 success, 1 the operation failed (or no KORVALEN runs), 2 usage error.\n";
  }
  return out;
}

}  // namespace korvalen::ctl
