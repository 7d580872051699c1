#include "platform/linux/SpawnProgramLauncher.h"

#include <spawn.h>
#include <sys/wait.h>

#include <thread>

#include "common/DebugLog.h"

extern char** environ;

namespace korvalen {

bool SpawnProgramLauncher::Start(const std::vector<std::string>& args) {
  if (args.empty()) return false;
  std::vector<std::string> copy = args;
  std::vector<char*> argv;
  for (std::string& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
    DebugLog("%s could not be started\n", args[0].c_str());
    return false;
  }
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
  return true;
}

}  // namespace korvalen
