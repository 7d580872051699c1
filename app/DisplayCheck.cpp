#include "app/DisplayCheck.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <string_view>

namespace korvalen {

namespace {

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// "xcb:dpi=96" names the plug-in "xcb"; names are compared without case, as Qt does.
std::string PluginName(std::string_view entry) {
  std::string name(entry.substr(0, entry.find(':')));
  const auto notSpace = [](unsigned char c) { return !std::isspace(c); };
  name.erase(name.begin(), std::find_if(name.begin(), name.end(), notSpace));
  name.erase(std::find_if(name.rbegin(), name.rend(), notSpace).base(), name.end());
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return name;
}

bool Reachable(const std::string& plugin, const DisplayEnvironment& env) {
  if (plugin == "xcb") return !env.display.empty();
  if (plugin.rfind("wayland", 0) == 0) return !env.waylandDisplay.empty();
  return true;  // offscreen, minimal, vnc, linuxfb, eglfs and the ones only Qt knows
}

}  // namespace

DisplayEnvironment DisplayEnvironmentOfProcess() {
  return DisplayEnvironment{Variable("WAYLAND_DISPLAY"), Variable("DISPLAY"),
                            Variable("QT_QPA_PLATFORM")};
}

DisplayVerdict CheckDisplay(const DisplayEnvironment& env) {
  // Qt tries the plug-ins of a list ("wayland;xcb") in order and takes the first that starts.
  std::string_view list = env.qpaPlatform;
  bool named = false;
  while (!list.empty()) {
    const size_t end = list.find(';');
    const std::string plugin = PluginName(list.substr(0, end));
    list = end == std::string_view::npos ? std::string_view() : list.substr(end + 1);
    if (plugin.empty()) continue;
    named = true;
    if (Reachable(plugin, env)) return DisplayVerdict::Available;
  }
  if (named) return DisplayVerdict::Missing;
  return env.display.empty() && env.waylandDisplay.empty() ? DisplayVerdict::Missing
                                                           : DisplayVerdict::Available;
}

std::string NoDisplayMessage() {
  return "korvalen: no display (neither WAYLAND_DISPLAY nor DISPLAY is set); "
         "use --headless to run without a window";
}

}  // namespace korvalen
