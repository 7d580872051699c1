#pragma once
// The notification-area icon of a window, over QSystemTrayIcon. Clicks reach the owner window
// as UIMSG_TRAYICON messages, the way a tray callback message would.

#include <QSystemTrayIcon>
#include <memory>

#include "uilib/core/UIHost.h"

namespace DuiLib {

class QtTrayIcon : public ITrayIcon {
 public:
  explicit QtTrayIcon(HWND owner);
  ~QtTrayIcon() override;

  void SetToolTip(const std::string& tip) override;
  void SetIconFile(const std::string& path) override;
  void Show(bool show) override;
  bool IsShown() const override;

  // The Qt object behind the icon (tests trigger its activation signal).
  QSystemTrayIcon* GetQtIcon() const { return m_icon.get(); }

 private:
  void OnActivated(QSystemTrayIcon::ActivationReason reason);

  HWND m_owner;
  std::unique_ptr<QSystemTrayIcon> m_icon;
  bool m_shown = false;
};

}  // namespace DuiLib
