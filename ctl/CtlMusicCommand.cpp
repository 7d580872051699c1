#include "ctl/CtlMusicCommand.h"

#include <json/json.h>

#include <algorithm>
#include <iterator>

#include "ctl/CtlCommands.h"
#include "platform/DeviceBusNames.h"

namespace korvalen::ctl {

namespace {

CtlParseResult Usage(std::string error) {
  CtlParseResult r;
  r.error = std::move(error);
  r.usage = UsageOf("music");
  return r;
}

CtlParseResult BadValue(std::string error) {
  CtlParseResult r;
  r.error = std::move(error);
  r.badValue = true;
  return r;
}

}  // namespace

CtlParseResult ParseMusicCommand(CtlRequest request, const std::vector<std::string>& words) {
  for (const std::string& w : words)
    if (w.size() > 1 && w[0] == '-') return Usage("unknown option: " + w);
  if (words.empty()) return Usage("missing device (keyboard)");
  request.device = words[0];
  if (std::find(std::begin(kApiKinds), std::end(kApiKinds), request.device) == std::end(kApiKinds))
    return BadValue(request.device + ": unknown device (keyboard, mouse, mousepad, headset)");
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

std::string FormatMusic(const std::map<std::string, std::string>& settings, bool json) {
  if (json) {
    Json::Value root(Json::objectValue);
    for (const auto& [key, value] : settings) root[key] = value;
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "  ";
    return Json::writeString(builder, root) + "\n";
  }
  std::string out;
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
      out << FormatMusic(settings, r.json);
      out.flush();
      return kExitOk;
    }
  } else {
    status = bus.SetMusicSettings(r.device, r.music);
  }
  return status.Ok() ? kExitOk : ReportFailure(status, r.device, err);
}

}  // namespace korvalen::ctl
