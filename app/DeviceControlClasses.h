#pragma once
// Registers the device objects and the device panel's own controls with the UI library's control
// factory, under their class names ("CMarovexKeyboardDevice", "CDeviceKeyButtonUI", ...) and
// their tags ("MarovexKeyboardDevice", "DeviceKeyButton", ...).

namespace korvalen {

void RegisterDeviceControlClasses();

}  // namespace korvalen
