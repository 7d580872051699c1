#pragma once
// IProgramLauncher through posix_spawn; a small thread reaps the child so it leaves no zombie.

#include "platform/IProgramLauncher.h"

namespace korvalen {

class SpawnProgramLauncher : public IProgramLauncher {
 public:
  bool Start(const std::vector<std::string>& argv) override;
};

}  // namespace korvalen
