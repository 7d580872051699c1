#pragma once
// The message text ids that tell the user why a recoil file operation or a write to the mouse
// did nothing; the window shows them and the bus API answers them.

#include <string>

#include "macro/RecoilGunFiles.h"

namespace korvalen {

enum class RecoilFileAction { Import, Export, Reset, Save };

// Empty when the operation succeeded.
std::string RecoilCopyMessageId(const RecoilCopyResult& result, RecoilFileAction action);
// For a RecoilWriteResult; empty when the write was handed to the mouse.
std::string RecoilWriteMessageId(int result);

}  // namespace korvalen
