/*
 * Turns the words after "headset" into a map of setting keys to values, or an error, and carries a
 * request to the bus. A read prints the settings in a fixed key order, and any other action sends
 * the parsed map. Values pass through as text: only the number and shape of the words are checked
 * here. An empty map with ok set means show.
 */
#include "ctl/CtlHeadsetCommand.h"

#include "ctl/CtlCommands.h"
#include "ctl/CtlOutput.h"

namespace korvalen::ctl {

namespace {

CtlHeadsetParse Error(std::string text) {
  CtlHeadsetParse p;
  p.error = std::move(text);
  return p;
}

CtlHeadsetParse Changes(std::map<std::string, std::string> changes) {
  CtlHeadsetParse p;
  p.ok = true;
  p.changes = std::move(changes);
  return p;
}

// mic and sidetone: a bare level, --level N and --mute on|off.
CtlHeadsetParse ParseLevelAndMute(const std::vector<std::string>& words, const std::string& level,
                                  const std::string& mute) {
  std::map<std::string, std::string> changes;
  for (size_t i = 1; i < words.size(); ++i) {
    const std::string& w = words[i];
    if (w == "--level" || w == "--mute") {
      if (i + 1 >= words.size()) return Error(w + " needs a value");
      // A repeated option overwrites the earlier value, so the last one wins.
      changes[w == "--level" ? level : mute] = words[++i];
    } else if (w.rfind("--level=", 0) == 0) {
      changes[level] = w.substr(8);
    } else if (w.rfind("--mute=", 0) == 0) {
      changes[mute] = w.substr(7);
    } else if (!w.empty() && w[0] != '-' && !changes.count(level)) {
      changes[level] = w;
    } else {
      return Error("unexpected argument: " + w);
    }
  }
  // words[0] is the subcommand name, so "mic" alone reports "mic needs a level or --mute on|off".
  if (changes.empty()) return Error(words[0] + " needs a level or --mute on|off");
  return Changes(std::move(changes));
}

CtlHeadsetParse ParseEq(const std::vector<std::string>& words) {
  if (words.size() < 2)
    return Error("missing eq command (preset, custom, curve, set, save, delete)");
  const std::string& sub = words[1];
  // Preset, curve, save and delete all take exactly one word after the subcommand.
  auto one = [&words](const std::string& key) {
    if (words.size() != 3) return Error("eq " + words[1] + " takes one value");
    return Changes({{key, words[2]}});
  };
  if (sub == "preset") return one("eq");
  if (sub == "curve") return one("eq-curve");
  if (sub == "save") return one("eq-save");
  if (sub == "delete") return one("eq-delete");
  if (sub == "custom") {
    if (words.size() != 2) return Error("eq custom takes no value");
    return Changes({{"eq", "custom"}});
  }
  if (sub == "set") {
    // Twelve words are "eq", "set" and ten gains, joined with commas: "eq set 1 2 … 10" sends
    // eq-bands "1,2,…,10".
    if (words.size() != 12) return Error("eq set takes ten gains");
    std::string bands;
    for (size_t i = 2; i < words.size(); ++i) bands += (i > 2 ? "," : "") + words[i];
    return Changes({{"eq-bands", bands}});
  }
  return Error("unknown eq command: " + sub);
}

}  // namespace

CtlHeadsetParse ParseHeadsetWords(const std::vector<std::string>& words) {
  // "show" followed by more words does not match here and falls through to the unknown-command
  // error.
  if (words.empty() || (words.size() == 1 && words[0] == "show")) return Changes({});
  const std::string& what = words[0];
  if (what == "mic") return ParseLevelAndMute(words, "mic-level", "mic-mute");
  if (what == "sidetone") return ParseLevelAndMute(words, "sidetone", "sidetone-mute");
  if (what == "eq") return ParseEq(words);
  if (what == "voice") {
    if (words.size() != 2) return Error("voice takes off or 1-4");
    return Changes({{"voice", words[1]}});
  }
  return Error("unknown headset command: " + what);
}

std::string FormatHeadset(const std::map<std::string, std::string>& settings, bool json) {
  return FormatTextMap(settings,
                       {"mic-level", "mic-mute", "sidetone", "sidetone-mute", "eq", "eq-curve",
                        "eq-bands", "eq-curves", "voice", "library", "hardware"},
                       json);
}

int RunHeadset(const CtlRequest& request, ICtlBus& bus, std::ostream& out, std::ostream& err) {
  CtlStatus status;
  if (request.action == CtlAction::HeadsetGet) {
    std::map<std::string, std::string> settings;
    status = bus.GetHeadsetSettings(request.device, &settings);
    if (status.Ok()) {
      out << FormatHeadset(settings, request.json);
      return kExitOk;
    }
  } else {
    status = bus.SetHeadsetSettings(request.device, request.headset);
  }
  // A failed read also falls through to here. Any action but HeadsetGet is sent as a set, and the
  // device name becomes the subject of the failure message.
  return status.Ok() ? kExitOk : ReportFailure(status, request.device, err);
}

}  // namespace korvalen::ctl
