#pragma once
// Starts another program with an argument vector, never through a shell, and does not wait for
// it.

#include <string>
#include <vector>

namespace korvalen {

class IProgramLauncher {
 public:
  virtual ~IProgramLauncher() = default;
  // argv[0] is the program's path. False when it could not be started.
  virtual bool Start(const std::vector<std::string>& argv) = 0;
};

}  // namespace korvalen
