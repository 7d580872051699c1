#pragma once
// The program's icon in the system tray. Clicks on it reach the owner window as UIMSG_TRAYICON
// with lParam TRAY_LBUTTONUP, TRAY_RBUTTONUP or TRAY_LBUTTONDBLCLK.

#include <memory>
#include <string>

#include "uilib/core/UIHost.h"
#include "uilib/core/UIString.h"

namespace DuiLib {

class CTrayIcon {
 public:
  CTrayIcon();
  ~CTrayIcon();
  CTrayIcon(const CTrayIcon&) = delete;
  CTrayIcon& operator=(const CTrayIcon&) = delete;

  // Shows the icon for `owner`; a relative icon file is looked up in the resource folder, then
  // in the program folder. Creating again replaces the previous icon. False without a host.
  bool CreateTrayIcon(HWND owner, const std::string& iconFile, const std::string& tip);
  void DeleteTrayIcon();
  bool SetTooltipText(const std::string& tip);
  CDuiString GetTooltipText() const { return m_sTip; }
  bool SetIcon(const std::string& iconFile);
  bool SetShowIcon();
  bool SetHideIcon();
  bool IsVisible() const;
  bool Enabled() const { return m_icon != nullptr; }
  HWND GetOwner() const { return m_hOwner; }

 private:
  std::unique_ptr<ITrayIcon> m_icon;
  HWND m_hOwner = nullptr;
  CDuiString m_sTip;
};

}  // namespace DuiLib
