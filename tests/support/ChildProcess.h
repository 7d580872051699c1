#pragma once
// Runs a piece of a test in a child process that a watchdog ends: a read that blocks forever
// must fail the test, not hang the suite.

#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace korvalen::testing {

// What `body` returns; -1 when the watchdog ended it after 20 s, -2 when no child could run.
inline int InChild(const std::function<int()>& body) {
  pid_t child = ::fork();
  if (child < 0) return -2;
  if (child == 0) {
    ::alarm(20);
    ::_exit(body());
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child) return -2;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace korvalen::testing
