/*
 * Parses the words after "music" into a read or write request for one device, runs it over the bus
 * and prints the answer. Parsing fills CtlRequest.music with setting keys and chooses MusicGet or
 * MusicSet. A style read also sets what to "style", which RunMusic passes to FormatMusic so that
 * only style keys are printed. Shape errors come back with the music usage text, out-of-range
 * values as bad values without it.
 */
#include "ctl/CtlMusicCommand.h"

#include <json/json.h>

#include <algorithm>
#include <cctype>
#include <iterator>

#include "ctl/CtlCommands.h"
#include "platform/DeviceBusNames.h"

namespace korvalen::ctl {

namespace {

// Shape errors: the result carries the music usage text along with the message.
CtlParseResult Usage(std::string error) {
  CtlParseResult r;
  r.error = std::move(error);
  r.usage = UsageOf("music");
  return r;
}

// Value errors: flagged as badValue and given no usage text.
CtlParseResult BadValue(std::string error) {
  CtlParseResult r;
  r.error = std::move(error);
  r.badValue = true;
  return r;
}

// Exactly five characters, so "9,0,0" passes while "10,0,0" and "9, 0,0" fail.
bool IsStyleColour(const std::string& text) {
  // "R,G,B", each one digit 0..9.
  return text.size() == 5 && text[1] == ',' && text[3] == ',' &&
         std::isdigit(static_cast<unsigned char>(text[0])) &&
         std::isdigit(static_cast<unsigned char>(text[2])) &&
         std::isdigit(static_cast<unsigned char>(text[4]));
}

// The words after "style": [1-4] [--name TEXT] [--colour R,G,B].
CtlParseResult ParseStyle(CtlRequest request, const std::vector<std::string>& words) {
  // Index 0 is the device and index 1 is "style", so options start at 2.
  for (size_t i = 2; i < words.size(); ++i) {
    const std::string& w = words[i];
    // Both spellings of colour are accepted and stored under the same key.
    if (w == "--name" || w == "--colour" || w == "--color") {
      if (i + 1 >= words.size()) return Usage("missing value for " + w);
      const std::string& value = words[++i];
      if (w == "--name") {
        request.music["style-name"] = value;
      } else {
        if (!IsStyleColour(value))
          return BadValue("style colour: R,G,B each 0 to 9, not \"" + value + "\"");
        request.music["style-colour"] = value;
      }
    } else if (w.size() > 1 && w[0] == '-') {
      return Usage("unknown option: " + w);
    } else if (request.music.count("style") == 0 && i == 2) {
      if (w.size() != 1 || w[0] < '1' || w[0] > '4')
        return BadValue("music style: 1 to 4, not \"" + w + "\"");
      request.music["style"] = w;
    } else {
      return Usage("too many arguments for music style");
    }
  }
  // No changes means a read of the styles, and what is set only for that read. A set with only
  // --name sends style-name without a style key.
  request.action = request.music.empty() ? CtlAction::MusicGet : CtlAction::MusicSet;
  if (request.music.empty()) request.what = "style";
  CtlParseResult r;
  r.ok = true;
  r.request = std::move(request);
  return r;
}

}  // namespace

CtlParseResult ParseMusicCommand(CtlRequest request, const std::vector<std::string>& words) {
  // The style form is checked first, because the option loop below would otherwise reject its
  // --name and --colour.
  if (words.size() > 1 && words[1] == "style") {
    request.device = words[0];
    if (std::find(std::begin(kApiKinds), std::end(kApiKinds), request.device) ==
        std::end(kApiKinds))
      return BadValue(request.device + ": unknown device (keyboard, mouse, mousepad, headset)");
    return ParseStyle(std::move(request), words);
  }
  // Outside style there are no options, so any word starting with '-' and longer than one
  // character is a usage error, even before the device is checked.
  for (const std::string& w : words)
    if (w.size() > 1 && w[0] == '-') return Usage("unknown option: " + w);
  if (words.empty()) return Usage("missing device (keyboard)");
  request.device = words[0];
  if (std::find(std::begin(kApiKinds), std::end(kApiKinds), request.device) == std::end(kApiKinds))
    return BadValue(request.device + ": unknown device (keyboard, mouse, mousepad, headset)");
  // Just the device reads the settings that the text form prints as music, mode and capture.
  if (words.size() == 1) {
    request.action = CtlAction::MusicGet;
  } else if (words[1] == "on" || words[1] == "off") {
    if (words.size() > 2) return Usage("too many arguments for music " + words[1]);
    request.music["music"] = words[1];
    request.action = CtlAction::MusicSet;
  } else if (words[1] == "mode") {
    if (words.size() < 3) return Usage("missing music mode (0 to 6)");
    if (words.size() > 3) return Usage("too many arguments for music mode");
    const std::string& n = words[2];
    // Mode must be a single digit: "6" passes, while "7" and "06" fail.
    if (n.size() != 1 || n[0] < '0' || n[0] > '6')
      return BadValue("music mode: 0 to 6, not \"" + n + "\"");
    request.music["mode"] = n;
    request.action = CtlAction::MusicSet;
  } else {
    return Usage("unknown music command: " + words[1]);
  }
  CtlParseResult r;
  r.ok = true;
  r.request = std::move(request);
  return r;
}

std::string FormatMusic(const std::map<std::string, std::string>& settings, bool json,
                        bool styles) {
  if (json) {
    Json::Value root(Json::objectValue);
    for (const auto& [key, value] : settings)
      if (!styles || key.rfind("style", 0) == 0) root[key] = value;
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "  ";
    return Json::writeString(builder, root) + "\n";
  }
  std::string out;
  if (styles) {
    const auto selected = settings.find("style");
    if (selected != settings.end()) out += "style: " + selected->second + "\n";
    // A style with neither name nor colour is skipped. A missing colour, or a missing or empty
    // name, shows as "-", so style-colour-2 "9,0,0" alone prints "2: 9,0,0 -".
    for (char n = '1'; n <= '4'; ++n) {
      const auto name = settings.find(std::string("style-name-") + n);
      const auto colour = settings.find(std::string("style-colour-") + n);
      if (name == settings.end() && colour == settings.end()) continue;
      out += std::string(1, n) + ": " + (colour == settings.end() ? "-" : colour->second) + " " +
             (name == settings.end() || name->second.empty() ? "-" : name->second) + "\n";
    }
    return out;
  }
  // The text form lists only these three keys, in this order, and leaves any other key out.
  for (const char* key : {"music", "mode", "capture"}) {
    const auto it = settings.find(key);
    if (it == settings.end()) continue;
    out += std::string(key) + ": " + (it->second.empty() ? "-" : it->second) + "\n";
  }
  return out;
}

int RunMusic(const CtlRequest& r, ICtlBus& bus, std::ostream& out, std::ostream& err) {
  CtlStatus status;
  if (r.action == CtlAction::MusicGet) {
    std::map<std::string, std::string> settings;
    status = bus.GetMusicSettings(r.device, &settings);
    if (status.Ok()) {
      out << FormatMusic(settings, r.json, r.what == "style");
      out.flush();
      return kExitOk;
    }
  } else {
    status = bus.SetMusicSettings(r.device, r.music);
  }
  // A failed read also lands here and is reported with the device as subject.
  return status.Ok() ? kExitOk : ReportFailure(status, r.device, err);
}

}  // namespace korvalen::ctl
