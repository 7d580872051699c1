#pragma once
// Registers the library's standard controls with CControlFactory under their class names
// ("CButtonUI") and layout tags ("Button"). Calling it again changes nothing.

namespace DuiLib {

void RegisterStandardControls();

}  // namespace DuiLib
