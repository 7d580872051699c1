#pragma once
// Translation of Qt key codes to the virtual-key numbers the library's window messages carry.

#include "uilib/core/UIBase.h"

namespace DuiLib {

// The virtual-key code for a Qt::Key value, or 0 when the key has none. Letters and digits map
// to their upper-case ASCII codes.
UINT QtKeyToVirtualKey(int qtKey);

}  // namespace DuiLib
