#pragma once
// Short names for the program's threads, so that top -H, perf and the CPU benchmark can tell
// where the time goes. The kernel keeps 15 bytes of a name; longer ones are cut.

#include <string>
#include <string_view>

namespace korvalen {

// Names the calling thread.
void SetCurrentThreadName(std::string_view name);
// The calling thread's name as the kernel has it.
std::string CurrentThreadName();

}  // namespace korvalen
