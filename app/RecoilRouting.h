#pragma once
// The main window's routing of the mouse's recoil page (app/MainWndRecoil.cpp): each returns
// true when the notification was one of the page's, and acts only while the mouse is the active
// device.

#include <string>

namespace DuiLib {
struct TNotifyUI;
}

namespace korvalen {

class CMainWnd;
class CMarovexUSBDevice;
class CMarovexMouseDevice;
class CShootControlUI;

// The recoil panel ("ShootControlItem") of a device's page, or null.
CShootControlUI* RecoilPanelOf(CMarovexUSBDevice* device);
// The window's active device when it is the mouse (family type 2), else null.
CMarovexMouseDevice* ActiveRecoilMouse(const CMainWnd& window);

bool OnRecoilClick(CMainWnd& window, const std::string& name);
bool OnRecoilNotify(CMainWnd& window, DuiLib::TNotifyUI& msg);

}  // namespace korvalen
