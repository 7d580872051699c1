#pragma once
// The main window's routing of the headset's audio panels (app/MainWndHeadset.cpp): each returns
// true when the notification was one of the panels', and acts only while the headset is the
// active device.

#include <string>

namespace DuiLib {
struct TNotifyUI;
}

namespace korvalen {

class CMainWnd;
class CMarovexUSBDevice;
class CMarovexHS6533Device;

// The window's active device when it is the headset (type 7), else null.
CMarovexHS6533Device* ActiveHeadset(const CMainWnd& window);

bool OnHeadsetClick(CMainWnd& window, const std::string& name);
bool OnHeadsetNotify(CMainWnd& window, DuiLib::TNotifyUI& msg);

// Sends the headset's plain library messages to the window's message box.
void BindHeadsetMessages(CMainWnd& window, CMarovexUSBDevice* device);

}  // namespace korvalen
