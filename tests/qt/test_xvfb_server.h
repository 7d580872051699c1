#pragma once
// An X server of the test's own: Xvfb on a free display, started and stopped by the test, and
// xdotool run against it. Tests skip when either program is missing.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

// Xlib last, its macros undone: they would rename names in the code that includes this.
#include <X11/Xlib.h>
#undef None
#undef Status
#undef Bool

namespace korvalen_qt_test {

// The full path of `name` on PATH; empty when it is not there.
inline std::string FindProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= dirs.size()) {
    const size_t end = dirs.find(':', start);
    const std::string dir = dirs.substr(start, end == std::string::npos ? end : end - start);
    const std::string full = dir + "/" + name;
    if (!dir.empty() && ::access(full.c_str(), X_OK) == 0) return full;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return {};
}

// Starts Xvfb on a free display; the display name, or empty when it did not come up. Its
// messages go to `log`.
inline std::string StartXvfb(const std::string& xvfb, const char* log, const char* screen,
                             pid_t* pid) {
  int fds[2];
  if (::pipe(fds) != 0) return {};
  *pid = ::fork();
  if (*pid == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);  // a test that dies takes its server along
    ::close(fds[0]);
    const std::string fd = std::to_string(fds[1]);
    const int out = ::open(log, O_WRONLY | O_CREAT | O_APPEND, 0600);
    ::dup2(out, STDERR_FILENO);
    ::execl(xvfb.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen, "-nolisten",
            "tcp", "-noreset", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(fds[1]);
  // Xvfb writes the display number once it accepts connections. Without -noreset it would
  // restart, refusing clients for a moment, each time the last client leaves.
  std::string number;
  for (int i = 0; i < 200 && number.find('\n') == std::string::npos; ++i) {
    pollfd written{fds[0], POLLIN, 0};
    if (::poll(&written, 1, 100) <= 0) continue;  // nothing yet, or a signal came
    char buffer[32];
    const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
    if (n == 0) break;  // the server ended
    if (n > 0) number.append(buffer, static_cast<size_t>(n));
  }
  ::close(fds[0]);
  if (number.find('\n') == std::string::npos) return {};
  const std::string display = ":" + std::to_string(std::atoi(number.c_str()));
  // Ready when a client gets in.
  for (int i = 0; i < 200; ++i) {
    if (Display* probe = XOpenDisplay(display.c_str())) {
      XCloseDisplay(probe);
      return display;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return {};
}

inline void StopXvfb(pid_t* pid) {
  if (*pid <= 0) return;
  ::kill(*pid, SIGTERM);
  ::waitpid(*pid, nullptr, 0);
  *pid = -1;
}

// Runs xdotool with `args` on `display`; true when it succeeded.
inline bool RunXdotool(const std::string& xdotool, const std::string& display,
                       const std::vector<std::string>& args) {
  const pid_t child = ::fork();
  if (child == 0) {
    ::setenv("DISPLAY", display.c_str(), 1);
    std::vector<char*> argv{const_cast<char*>("xdotool")};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(xdotool.c_str(), argv.data());
    ::_exit(127);
  }
  int status = 0;
  return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace korvalen_qt_test
