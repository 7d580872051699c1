/*
 * Registers factory creators under class names, so the UI library can build these objects from
 * layout markup by name. Seven classes are registered here with a lambda that returns a new
 * instance, and four more controls register themselves through their own functions.
 */
#include "app/DeviceControlClasses.h"

#include "device/MarovexHS6533Device.h"
#include "device/MarovexKeyboardDevice.h"
#include "device/MarovexMouseDevice.h"
#include "device/MarovexMousePadDevice.h"
#include "device/MarovexUSBDevice.h"
#include "ui/DeviceKeyButtonUI.h"
#include "ui/KeySetControlUI.h"
#include "ui/MagicControlUI.h"
#include "ui/SelectPanelUI.h"
#include "ui/ShootControlUI.h"
#include "ui/Voice6533ControlUI.h"
#include "uilib/core/UIControlFactory.h"

namespace korvalen {

// Must run before any layout that names these classes is loaded, or the factory has no creator for
// them.
void RegisterDeviceControlClasses() {
  auto* factory = DuiLib::CControlFactory::GetInstance();
  factory->RegistControl("CMarovexUSBDevice", [] { return new CMarovexUSBDevice; });
  factory->RegistControl("CMarovexKeyboardDevice", [] { return new CMarovexKeyboardDevice; });
  factory->RegistControl("CMarovexMouseDevice", [] { return new CMarovexMouseDevice; });
  factory->RegistControl("CMarovexMousePadDevice", [] { return new CMarovexMousePadDevice; });
  factory->RegistControl("CMarovexHS6533Device", [] { return new CMarovexHS6533Device; });
  factory->RegistControl("CDeviceKeyButtonUI", [] { return new CDeviceKeyButtonUI; });
  factory->RegistControl("CSelectPanelUI", [] { return new CSelectPanelUI; });
  // These four controls keep their registration beside their own code.
  RegisterKeySetControlClass();
  RegisterShootControlClass();
  RegisterVoice6533ControlClass();
  RegisterMagicControlClass();
}

}  // namespace korvalen
