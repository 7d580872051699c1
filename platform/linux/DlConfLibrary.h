#pragma once
// Loads the headset chip's configuration library, a shared library in the program's "SDK" folder,
// and resolves its exports by name. A library once loaded stays loaded for the life of the
// process and a second load of the same file reuses it.

#include <memory>
#include <string>

#include "common/IConfLibrary.h"

namespace korvalen {

// "SDK/x64/vista/osConfLib.so" in a 64-bit build, "SDK/x86/vista/osConfLib.so" in a 32-bit one.
std::string ConfLibRelativePath();

// The library below `programFolder` (ending with "/"); null when the file is missing, cannot be
// loaded or lacks one of the exports the program calls (the reason goes to the debug log).
std::shared_ptr<IConfLibrary> LoadConfLibrary(const std::string& programFolder);

}  // namespace korvalen
