/*
 * Chooses how pointer settings are changed in the current desktop session, and provides one
 * implementation per choice. DesktopProbes::System wires probe functions to the real environment,
 * PATH, gsettings and X display. ChooseDesktopMouseSettings uses those probes to pick GNOME, KDE,
 * X11 or none, and records the tools it found in a DesktopChoice. CreateDesktopMouseSettings turns
 * that choice into a GNOME, KDE, X11 or no-op backend. The GNOME and KDE backends express every
 * change as a command line handed to a DesktopCommandRunner, which SpawningRunner provides by
 * starting the command on a detached thread. Because the probes and the runner are passed in as
 * functions, the selection and the command lines can be checked without running anything.
 */
#include "platform/linux/DesktopMouseSettings.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <thread>

#include "common/DebugLog.h"

// The process environment, passed to posix_spawnp so child programs inherit it.
extern char** environ;

namespace korvalen {

namespace {

constexpr const char* kGnomeMouseSchema = "org.gnome.desktop.peripherals.mouse";
constexpr const char* kGnomeDaemonMouseSchema = "org.gnome.settings-daemon.peripherals.mouse";

// Splits a colon-separated list such as XDG_CURRENT_DESKTOP and matches whole entries only:
// "ubuntu:GNOME" contains "GNOME", but "GNOME-Classic" alone does not.
bool Contains(const std::string& list, const std::string& item) {
  std::stringstream in(list);
  std::string part;
  while (std::getline(in, part, ':'))
    if (part == item) return true;
  return false;
}

// The pointers point into the strings inside args, so args must outlive argv and must not be
// changed in between. The trailing nullptr ends the list, as exec-style calls require.
std::vector<char*> Argv(std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  return argv;
}

// Runs argv and gives what it wrote to stdout; false when it could not run or failed.
bool RunAndRead(std::vector<std::string> args, std::string* out) {
  // The child's stdout goes to the write end of the pipe, and the parent reads from the read end.
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
  // The child's stderr is pointed at /dev/null, so the tool's messages do not reach this program's
  // output.
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", 0, 0);
  std::vector<char*> argv = Argv(args);
  pid_t pid = 0;
  // posix_spawnp searches PATH for argv[0] and returns an error number, where nonzero means the
  // program did not start.
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must close its own write end before reading; otherwise read never sees end-of-file
  // once the child exits.
  close(pipeEnds[1]);
  if (spawned != 0) {
    close(pipeEnds[0]);
    return false;
  }
  char buffer[512];
  ssize_t n = 0;
  while ((n = read(pipeEnds[0], buffer, sizeof buffer)) > 0) out->append(buffer, size_t(n));
  close(pipeEnds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  // Counts as success only on a normal exit with status 0; a child killed by a signal gives false.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Empty PATH entries are skipped rather than treated as the current directory; a match must be
// executable.
bool ProgramOnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  if (!path) return false;
  std::stringstream in(path);
  std::string folder;
  while (std::getline(in, folder, ':'))
    if (!folder.empty() && access((folder + "/" + program).c_str(), X_OK) == 0) return true;
  return false;
}

// Applies settings through gsettings commands; each result is only what the runner reports.
class GnomeMouseSettings : public IDesktopMouseSettings {
 public:
  GnomeMouseSettings(DesktopChoice choice, DesktopCommandRunner run)
      : choice_(std::move(choice)), run_(std::move(run)) {}
  std::string Name() const override { return "GNOME"; }
  bool Offers(DesktopMouseSetting s) const override {
    if (s == DesktopMouseSetting::WheelLines) return false;  // GNOME keeps no such setting
    // Offered only when ChooseDesktopMouseSettings found a schema that has a double-click key.
    if (s == DesktopMouseSetting::DoubleClickTime) return !choice_.doubleClickSchema.empty();
    return true;
  }
  bool SetPointerSpeed(int position, int minimum, int maximum) override {
    char value[32];
    // The fraction is written with three decimals, so 0.25 becomes "0.250".
    std::snprintf(value, sizeof value, "%.3f", PointerSpeedFraction(position, minimum, maximum));
    return run_({"gsettings", "set", kGnomeMouseSchema, "speed", value});
  }
  bool SetPointerPrecision(bool on) override {
    // Precision on selects the adaptive (accelerated) profile; off selects flat.
    return run_({"gsettings", "set", kGnomeMouseSchema, "accel-profile", on ? "adaptive" : "flat"});
  }
  bool SetWheelLines(int) override { return false; }
  bool SetDoubleClickTime(int milliseconds) override {
    if (choice_.doubleClickSchema.empty()) return false;
    return run_({"gsettings", "set", choice_.doubleClickSchema, "double-click",
                 std::to_string(milliseconds)});
  }
  bool OpenSettingsPanel(int which) override {
    // A value of 0 opens the keyboard panel; any other value opens the mouse panel.
    return run_({"gnome-control-center", which == 0 ? "keyboard" : "mouse"});
  }

 private:
  DesktopChoice choice_;
  DesktopCommandRunner run_;
};

// Writes KDE config keys through the kwriteconfig tool found at selection time, and claims to
// offer every setting.
class KdeMouseSettings : public IDesktopMouseSettings {
 public:
  KdeMouseSettings(DesktopChoice choice, DesktopCommandRunner run)
      : choice_(std::move(choice)), run_(std::move(run)) {}
  std::string Name() const override { return "KDE"; }
  bool Offers(DesktopMouseSetting) const override { return true; }
  bool SetPointerSpeed(int position, int minimum, int maximum) override {
    char value[32];
    std::snprintf(value, sizeof value, "%.3f", PointerSpeedFraction(position, minimum, maximum));
    return Write("kcminputrc", "Mouse", "XLbInptPointerAcceleration", value);
  }
  bool SetPointerPrecision(bool on) override {
    // The key stores the opposite of precision, so on writes "false".
    return Write("kcminputrc", "Mouse", "XLbInptAccelProfileFlat", on ? "false" : "true");
  }
  bool SetWheelLines(int lines) override {
    return Write("kdeglobals", "KDE", "WheelScrollLines", std::to_string(lines));
  }
  bool SetDoubleClickTime(int milliseconds) override {
    return Write("kdeglobals", "KDE", "DoubleClickInterval", std::to_string(milliseconds));
  }
  bool OpenSettingsPanel(int which) override {
    // Without a settings program found at selection time, nothing is run and the call reports
    // failure.
    if (choice_.settingsProgram.empty()) return false;
    return run_({choice_.settingsProgram, which == 0 ? "kcm_keyboard" : "kcm_mouse"});
  }

 private:
  // Builds one writer command of the form tool --file F --group G --key K value.
  bool Write(const char* file, const char* group, const char* key, const std::string& value) {
    return run_({choice_.writeConfig, "--file", file, "--group", group, "--key", key, value});
  }
  DesktopChoice choice_;
  DesktopCommandRunner run_;
};

// Only the X server's pointer acceleration: the speed, nothing else.
class X11MouseSettings : public IDesktopMouseSettings {
 public:
  // The X11 backend supports only the pointer speed, which it sets through the injected
  // acceleration setter.
  explicit X11MouseSettings(PointerAccelerationSetter set) : set_(std::move(set)) {}
  std::string Name() const override { return "X11"; }
  bool Offers(DesktopMouseSetting s) const override {
    return s == DesktopMouseSetting::PointerSpeed;
  }
  bool SetPointerSpeed(int position, int minimum, int maximum) override {
    // -1..1 becomes an acceleration of 1/2 .. 2 (tenths).
    const double fraction = PointerSpeedFraction(position, minimum, maximum);
    // Worked values: fraction 0 gives 10/10, 1 gives 20/10, -1 gives 5/10, and 0.5 gives
    // round(14.14) = 14/10.
    const int numerator = static_cast<int>(std::lround(10.0 * std::pow(2.0, fraction)));
    return set_(numerator, 10);
  }
  bool SetPointerPrecision(bool) override { return false; }
  bool SetWheelLines(int) override { return false; }
  bool SetDoubleClickTime(int) override { return false; }
  bool OpenSettingsPanel(int) override { return false; }

 private:
  PointerAccelerationSetter set_;
};

// The fallback when no backend fits: it has an empty name, offers nothing, and every call returns
// false.
class NoDesktopMouseSettings : public IDesktopMouseSettings {
 public:
  std::string Name() const override { return {}; }
  bool Offers(DesktopMouseSetting) const override { return false; }
  bool SetPointerSpeed(int, int, int) override { return false; }
  bool SetPointerPrecision(bool) override { return false; }
  bool SetWheelLines(int) override { return false; }
  bool SetDoubleClickTime(int) override { return false; }
  bool OpenSettingsPanel(int) override { return false; }
};

}  // namespace

DesktopProbes DesktopProbes::System() {
  DesktopProbes p;
  p.environment = [](const std::string& name) {
    const char* value = std::getenv(name.c_str());
    return std::string(value ? value : "");
  };
  p.hasProgram = ProgramOnPath;
  // gsettings list-keys prints one key per line, so the key must match a whole line. If the
  // command fails, for example for an unknown schema, the answer is false.
  p.hasGSettingsKey = [](const std::string& schema, const std::string& key) {
    std::string keys;
    if (!RunAndRead({"gsettings", "list-keys", schema}, &keys)) return false;
    std::stringstream in(keys);
    std::string line;
    while (std::getline(in, line))
      if (line == key) return true;
    return false;
  };
  p.x11Display = X11DisplayOpens;
  return p;
}

// Tries GNOME, then KDE, then X11, and takes the first whose tools are present; reason records
// which one won.
DesktopChoice ChooseDesktopMouseSettings(const DesktopProbes& probes) {
  DesktopChoice choice;
  const std::string desktop = probes.environment("XDG_CURRENT_DESKTOP");
  const std::string session = probes.environment("XDG_SESSION_TYPE");
  // A GNOME session without gsettings or without the speed key falls through to the KDE and X11
  // checks.
  if (Contains(desktop, "GNOME") && probes.hasProgram("gsettings") &&
      probes.hasGSettingsKey(kGnomeMouseSchema, "speed")) {
    choice.kind = DesktopKind::Gnome;
    // Newer GNOME keeps the double-click time beside the speed, older in its settings daemon.
    for (const char* schema : {kGnomeMouseSchema, kGnomeDaemonMouseSchema}) {
      if (probes.hasGSettingsKey(schema, "double-click")) {
        choice.doubleClickSchema = schema;
        break;
      }
    }
    choice.reason = "pointer settings: GNOME (gsettings)";
    return choice;
  }
  if (Contains(desktop, "KDE")) {
    // kwriteconfig6 is preferred to kwriteconfig5 when both exist.
    for (const char* tool : {"kwriteconfig6", "kwriteconfig5"}) {
      if (probes.hasProgram(tool)) {
        choice.writeConfig = tool;
        break;
      }
    }
    for (const char* program : {"systemsettings", "systemsettings5"}) {
      if (probes.hasProgram(program)) {
        choice.settingsProgram = program;
        break;
      }
    }
    // KDE is chosen only if a config writer was found; the settings program is optional. Without a
    // writer, selection falls through to X11.
    if (!choice.writeConfig.empty()) {
      choice.kind = DesktopKind::Kde;
      choice.reason = "pointer settings: KDE (" + choice.writeConfig + ")";
      return choice;
    }
  }
  // An unset or "x11" session type passes the first test, but DISPLAY must also be set and the
  // display must actually open.
  if (session != "wayland" && !probes.environment("DISPLAY").empty() && probes.x11Display()) {
    choice.kind = DesktopKind::X11;
    choice.reason = "pointer settings: X server acceleration only";
    return choice;
  }
  // No backend fits, so the choice carries only this reason.
  choice.reason =
      "pointer settings: this session offers none (no GNOME or KDE settings, no X "
      "display)";
  return choice;
}

// The runner reports success as soon as the thread is started, before the program has run. A
// failure to start or a nonzero exit is only logged.
DesktopCommandRunner SpawningRunner() {
  return [](const std::vector<std::string>& args) {
    if (args.empty()) return false;
    // A short-lived thread waits for the program, so the window never does.
    std::thread([args = std::vector<std::string>(args)]() mutable {
      std::vector<char*> argv = Argv(args);
      pid_t pid = 0;
      if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        DebugLog("desktop settings: %s could not be started", args[0].c_str());
        return;
      }
      int status = 0;
      waitpid(pid, &status, 0);
      if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        DebugLog("desktop settings: %s failed", args[0].c_str());
    }).detach();
    return true;
  };
}

// The runner is used only by GNOME and KDE and the x11 setter only by X11; each backend gets its
// own copy of the choice.
std::unique_ptr<IDesktopMouseSettings> CreateDesktopMouseSettings(const DesktopChoice& choice,
                                                                  DesktopCommandRunner runner,
                                                                  PointerAccelerationSetter x11) {
  switch (choice.kind) {
    case DesktopKind::Gnome:
      return std::make_unique<GnomeMouseSettings>(choice, std::move(runner));
    case DesktopKind::Kde:
      return std::make_unique<KdeMouseSettings>(choice, std::move(runner));
    case DesktopKind::X11:
      return std::make_unique<X11MouseSettings>(std::move(x11));
    // None, like any kind not handled above, produces the no-op backend.
    case DesktopKind::None:
      break;
  }
  return std::make_unique<NoDesktopMouseSettings>();
}

}  // namespace korvalen
