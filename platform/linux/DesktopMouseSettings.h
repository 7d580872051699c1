#pragma once
// The desktop pointer settings of a Linux session: GNOME's GSettings keys through gsettings,
// KDE's kcminputrc and kdeglobals through kwriteconfig, or only the X server's pointer
// acceleration. Which one serves is chosen from the session once; a setting the chosen desktop
// has no key for is not offered.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/IDesktopMouseSettings.h"

namespace korvalen {

enum class DesktopKind { None, Gnome, Kde, X11 };

struct DesktopChoice {
  DesktopKind kind = DesktopKind::None;
  // GNOME: the schema whose "double-click" key the session has ("" when none has it).
  std::string doubleClickSchema;
  // KDE: "kwriteconfig5" or "kwriteconfig6"; the settings program to open.
  std::string writeConfig;
  std::string settingsProgram;
  // One line for the log: what serves, or why nothing does.
  std::string reason;
};

// What the choice asks of the system; tests replace them.
struct DesktopProbes {
  std::function<std::string(const std::string& name)> environment;
  std::function<bool(const std::string& program)> hasProgram;  // found on PATH
  std::function<bool(const std::string& schema, const std::string& key)> hasGSettingsKey;
  std::function<bool()> x11Display;  // the X display opens
  static DesktopProbes System();
};

DesktopChoice ChooseDesktopMouseSettings(const DesktopProbes& probes);

// Runs a program with its arguments (never through a shell); the real one does not wait for it.
using DesktopCommandRunner = std::function<bool(const std::vector<std::string>& argv)>;
DesktopCommandRunner SpawningRunner();

// X server pointer acceleration as numerator / denominator; the real one talks to $DISPLAY.
using PointerAccelerationSetter = std::function<bool(int numerator, int denominator)>;
PointerAccelerationSetter X11AccelerationSetter();
bool X11DisplayOpens();

std::unique_ptr<IDesktopMouseSettings> CreateDesktopMouseSettings(
    const DesktopChoice& choice, DesktopCommandRunner runner = SpawningRunner(),
    PointerAccelerationSetter x11 = X11AccelerationSetter());

}  // namespace korvalen
