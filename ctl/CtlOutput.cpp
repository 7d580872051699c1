/*
 * Renders the answers korvalenctl gets from the bus, either as aligned text columns or as indented
 * JSON through jsoncpp. Each Format function takes one kind of answer and the json flag.
 * String-to-string maps share FormatTextMap with a per-command key order, while lists build their
 * own rows. Helpers in the anonymous namespace turn the variant property values of device states
 * into text, flags or JSON and pad the columns.
 */
#include "ctl/CtlOutput.h"

#include <json/json.h>

#include <cctype>
#include <cstdio>
#include <sstream>

namespace korvalen::ctl {

namespace {

// Writes two-space indents and non-ASCII text as UTF-8 rather than escapes, and adds a trailing
// newline so every JSON answer ends a line.
std::string Write(const Json::Value& root) {
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "  ";
  builder["emitUTF8"] = true;
  return Json::writeString(builder, root) + "\n";
}

// Keeps each property's type in JSON: booleans and integers stay unquoted, and anything else is
// taken as text.
Json::Value ToJson(const CtlProperty& value) {
  if (const bool* b = std::get_if<bool>(&value)) return Json::Value(*b);
  if (const int64_t* i = std::get_if<int64_t>(&value)) return Json::Value(Json::Int64(*i));
  return Json::Value(std::get<std::string>(value));
}

// Only the first letter is lowered: "CurrentProfile" becomes "currentProfile".
std::string LowerCamel(std::string name) {
  if (!name.empty()) name[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
  return name;
}

// A missing key gives an empty string, which OrDash then shows as "-". Integers and booleans are
// spelled out as text.
std::string Text(const CtlProperties& p, const std::string& key) {
  auto it = p.find(key);
  if (it == p.end()) return {};
  if (const std::string* s = std::get_if<std::string>(&it->second)) return *s;
  if (const int64_t* i = std::get_if<int64_t>(&it->second)) return std::to_string(*i);
  return std::get<bool>(it->second) ? "true" : "false";
}

// True only for a present boolean true; a missing key or the string "true" counts as false.
bool Flag(const CtlProperties& p, const std::string& key) {
  auto it = p.find(key);
  return it != p.end() && std::holds_alternative<bool>(it->second) && std::get<bool>(it->second);
}

// A value that already fills or exceeds the width still gets one space, so columns never run
// together: Padded("keyboard", 9) is "keyboard " and Padded("headset", 9) adds two spaces.
std::string Padded(const std::string& s, size_t width) {
  return s.size() >= width ? s + " " : s + std::string(width - s.size(), ' ');
}

std::string OrDash(const std::string& s) {
  return s.empty() ? "-" : s;
}

}  // namespace

std::string FormatTextMap(const std::map<std::string, std::string>& map,
                          const std::vector<const char*>& order, bool json) {
  if (json) {
    // JSON ignores the order; jsoncpp writes object members sorted by name.
    Json::Value root(Json::objectValue);
    for (const auto& [key, value] : map) root[key] = value;
    return Write(root);
  }
  std::string out;
  // Works on a copy, so printed keys can be erased and whatever remains is printed afterwards.
  std::map<std::string, std::string> rest = map;
  // Ordered keys come first when present, and the rest follow in the map's alphabetical order, so
  // keys missing from the order still appear.
  for (const char* key : order) {
    auto it = rest.find(key);
    if (it == rest.end()) continue;
    out += it->first + ": " + it->second + "\n";
    rest.erase(it);
  }
  for (const auto& [key, value] : rest) out += key + ": " + value + "\n";
  return out;
}

std::string FormatDevices(const std::vector<CtlDeviceState>& devices, bool json) {
  if (json) {
    Json::Value root(Json::arrayValue);
    for (const auto& [kind, properties] : devices) {
      Json::Value entry(Json::objectValue);
      entry["kind"] = kind;
      // Property names are lowered at the first letter, and ToJson keeps each value's type.
      for (const auto& [name, value] : properties) entry[LowerCamel(name)] = ToJson(value);
      root.append(std::move(entry));
    }
    return Write(root);
  }
  std::string out;
  for (const auto& [kind, p] : devices) {
    std::string battery = "-";
    auto it = p.find("Battery");
    // Only a non-negative integer is shown as a percentage; a negative or non-integer battery
    // prints "-".
    if (it != p.end() && std::holds_alternative<int64_t>(it->second) &&
        std::get<int64_t>(it->second) >= 0) {
      battery = std::to_string(std::get<int64_t>(it->second)) + "%";
    }
    // Columns are 9, 8 and 9 characters wide, so a present mouse with no connection text, battery
    // 80 and profile 1 prints "mouse    present -        battery 80%  profile 1".
    std::string line = Padded(kind, 9) + Padded(Flag(p, "Present") ? "present" : "absent", 8) +
                       Padded(OrDash(Text(p, "Connection")), 9) + "battery " + Padded(battery, 5) +
                       "profile " + OrDash(Text(p, "CurrentProfile"));
    const bool denied = Text(p, "Access") == "denied";
    if (denied) line += "  access denied";
    out += line + "\n";
    if (!denied) continue;
    // The access hint follows a denied device, with each non-empty line indented by two spaces and
    // empty lines kept bare.
    std::istringstream hint(Text(p, "AccessHint"));
    for (std::string row; std::getline(hint, row);) out += (row.empty() ? "" : "  ") + row + "\n";
  }
  return out;
}

std::string FormatProfiles(const std::vector<CtlProfileEntry>& profiles, bool json) {
  if (json) {
    Json::Value root(Json::arrayValue);
    int position = 1;
    for (const CtlProfileEntry& p : profiles) {
      Json::Value entry(Json::objectValue);
      // Positions count from 1 in list order, matching the text form.
      entry["position"] = position++;
      entry["name"] = p.name;
      entry["identifier"] = p.identifier;
      entry["selected"] = p.selected;
      root.append(std::move(entry));
    }
    return Write(root);
  }
  std::string out;
  int position = 1;
  for (const CtlProfileEntry& p : profiles) {
    // The selected profile is marked with "* ", so it prints as "* 1  Default".
    out += std::string(p.selected ? "* " : "  ") + Padded(std::to_string(position++), 3) + p.name +
           "\n";
  }
  return out;
}

std::string FormatLight(const CtlLightSetting& setting, bool json) {
  static const std::vector<const char*> kOrder = {"mode",      "mode-number", "brightness", "speed",
                                                  "direction", "colour",      "rainbow"};
  return FormatTextMap(setting, kOrder, json);
}

std::string FormatKeyboardSettings(const CtlKeyboardSettings& settings, bool json) {
  static const std::vector<const char*> kOrder = {"polling-rate", "win-lock",    "w-flag",
                                                  "six-key",      "repeat-rate", "repeat-delay"};
  return FormatTextMap(settings, kOrder, json);
}

std::string FormatMouseSettings(const CtlKeyboardSettings& settings, bool json) {
  // Built once: report-rate and active-stage, then cpi, position, colour and enabled for stage0
  // through stage4, 22 keys in all.
  static const std::vector<std::string> kNames = [] {
    std::vector<std::string> names = {"report-rate", "active-stage"};
    for (int s = 0; s < 5; ++s)
      for (const char* what : {"cpi", "position", "colour", "enabled"})
        names.push_back("stage" + std::to_string(s) + "-" + what);
    return names;
  }();
  // Holds c_str pointers into kNames. They stay valid because kNames is static, is built first as
  // it is declared earlier, and is never changed afterwards.
  static const std::vector<const char*> kOrder = [] {
    std::vector<const char*> order;
    for (const std::string& name : kNames) order.push_back(name.c_str());
    return order;
  }();
  return FormatTextMap(settings, kOrder, json);
}

std::string FormatPower(const std::map<std::string, std::string>& power, bool json) {
  static const std::vector<const char*> kOrder = {"battery", "charging", "link", "phone"};
  return FormatTextMap(power, kOrder, json);
}

std::string FormatMouseSystem(const std::map<std::string, std::string>& settings, bool json) {
  static const std::vector<const char*> kOrder = {"pointer-speed", "pointer-precision",
                                                  "wheel-lines",   "scroll-page",
                                                  "double-click",  "desktop"};
  return FormatTextMap(settings, kOrder, json);
}

std::string FormatKeys(const std::vector<CtlKeyEntry>& keys, bool json) {
  if (json) {
    Json::Value root(Json::arrayValue);
    for (const CtlKeyEntry& k : keys) {
      Json::Value entry(Json::objectValue);
      entry["name"] = k.name;
      entry["text"] = k.text;
      entry["code"] = k.code;
      entry["default"] = k.defaultCode;
      root.append(std::move(entry));
    }
    return Write(root);
  }
  std::string out;
  for (const CtlKeyEntry& k : keys) {
    // A changed code is marked with "*", and an unchanged one gets a space so the columns still
    // line up.
    const std::string code = k.code + (k.code == k.defaultCode ? " " : "*");
    out += Padded(k.name, 14) + Padded(code, 10) + k.text + "\n";
  }
  return out;
}

std::string FormatMacros(const std::vector<CtlMacroEntry>& macros, bool json) {
  if (json) {
    Json::Value root(Json::arrayValue);
    for (size_t i = 0; i < macros.size(); ++i) {
      Json::Value entry(Json::objectValue);
      // Positions count from 1, as in the text form.
      entry["position"] = static_cast<Json::UInt64>(i + 1);
      entry["name"] = macros[i].name;
      entry["identifier"] = macros[i].identifier;
      root.append(std::move(entry));
    }
    return Write(root);
  }
  std::string out;
  for (size_t i = 0; i < macros.size(); ++i)
    out += Padded(std::to_string(i + 1), 3) + macros[i].name + "\n";
  return out;
}

std::string FormatLightModes(const std::vector<CtlLightMode>& modes, bool json) {
  if (json) {
    Json::Value root(Json::arrayValue);
    for (const CtlLightMode& m : modes) {
      Json::Value entry(Json::objectValue);
      entry["number"] = m.number;
      entry["name"] = m.name;
      root.append(std::move(entry));
    }
    return Write(root);
  }
  std::string out;
  for (const CtlLightMode& m : modes) out += Padded(std::to_string(m.number), 4) + m.name + "\n";
  return out;
}

std::string FormatLightFrame(const std::vector<uint32_t>& frame, bool json) {
  // Each entry holds a colour in its upper 24 bits and a level in its low byte: 0xFF800040 prints
  // colour "FF8000" and level 64. The shift leaves at most six hex digits, which fit the
  // eight-byte buffer with its terminator.
  auto colour = [](uint32_t entry) {
    char text[8];
    std::snprintf(text, sizeof text, "%06X", static_cast<unsigned>(entry >> 8));
    return std::string(text);
  };
  if (json) {
    Json::Value root(Json::arrayValue);
    for (size_t i = 0; i < frame.size(); ++i) {
      Json::Value entry(Json::objectValue);
      entry["led"] = static_cast<Json::UInt>(i);
      entry["colour"] = colour(frame[i]);
      entry["level"] = frame[i] & 0xFF;
      root.append(std::move(entry));
    }
    return Write(root);
  }
  std::string out;
  for (size_t i = 0; i < frame.size(); ++i)
    out += Padded(std::to_string(i), 5) + colour(frame[i]) + "  " +
           std::to_string(frame[i] & 0xFF) + "\n";
  return out;
}

std::string FormatKeyColours(const std::map<std::string, std::string>& colours, bool json) {
  if (json) {
    Json::Value root(Json::objectValue);
    for (const auto& [key, colour] : colours) root[key] = colour;
    return Write(root);
  }
  size_t width = 0;
  // The widest key sets the column, plus two spaces: with keys "a" and "space", "a" is padded to
  // seven characters.
  for (const auto& entry : colours) width = std::max(width, entry.first.size());
  std::string out;
  for (const auto& [key, colour] : colours) out += Padded(key, width + 2) + colour + "\n";
  return out;
}

std::string FormatSummary(const std::string& version, bool lightingControl,
                          const CtlDecodedSummary& summary, bool json) {
  // Prints vendor and product as at least four uppercase hex digits each, so 1 and 2607 give
  // "0001:0A2F".
  auto id = [](const CtlSummaryRow& r) {
    char text[32];
    std::snprintf(text, sizeof text, "%04X:%04X", static_cast<unsigned>(r.vendorId) & 0xFFFFFFFFu,
                  static_cast<unsigned>(r.productId) & 0xFFFFFFFFu);
    return std::string(text);
  };
  if (json) {
    Json::Value root(Json::objectValue);
    root["version"] = version;
    root["lightingControl"] = lightingControl;
    Json::Value block(Json::objectValue);
    block["size"] = static_cast<Json::UInt64>(summary.size);
    block["version"] = SummaryVersionText(summary);
    block["kindCount"] = summary.kindCount;
    Json::Value kinds(Json::arrayValue);
    for (const CtlSummaryRow& r : summary.rows) {
      Json::Value row(Json::objectValue);
      row["id"] = id(r);
      row["vendorId"] = r.vendorId;
      row["productId"] = r.productId;
      row["deviceType"] = r.deviceType;
      kinds.append(std::move(row));
    }
    block["kinds"] = std::move(kinds);
    root["deviceSummary"] = std::move(block);
    return Write(root);
  }
  // The products line shows the count the block states, which can be larger than the number of
  // rows listed below when the block holds fewer.
  std::string out = "version           " + version + "\n" + "lighting control  " +
                    (lightingControl ? "on" : "off") + "\n" + "summary version   " +
                    SummaryVersionText(summary) + "\n" + "products          " +
                    std::to_string(summary.kindCount) + "\n";
  for (const CtlSummaryRow& r : summary.rows) {
    out += "  " + id(r) + "  type " + std::to_string(r.deviceType) + "\n";
  }
  return out;
}

std::string FormatNames(const std::vector<std::string>& names, bool json) {
  if (json) {
    Json::Value root(Json::arrayValue);
    for (const std::string& n : names) root.append(n);
    return Write(root);
  }
  std::string out;
  for (const std::string& n : names) out += n + "\n";
  return out;
}

std::string FormatName(const std::string& name, bool json) {
  // The text form is the bare name on its own line, while JSON wraps it in an object under "name".
  if (!json) return name + "\n";
  Json::Value root(Json::objectValue);
  root["name"] = name;
  return Write(root);
}

}  // namespace korvalen::ctl
