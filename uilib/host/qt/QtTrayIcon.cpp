#include "uilib/host/qt/QtTrayIcon.h"

#include <QIcon>

#include "uilib/core/UIWindow.h"

namespace DuiLib {

QtTrayIcon::QtTrayIcon(HWND owner) : m_owner(owner), m_icon(std::make_unique<QSystemTrayIcon>()) {
  QObject::connect(m_icon.get(), &QSystemTrayIcon::activated, m_icon.get(),
                   [this](QSystemTrayIcon::ActivationReason reason) { OnActivated(reason); });
}

QtTrayIcon::~QtTrayIcon() {
  m_icon->disconnect();
  m_icon->hide();
}

void QtTrayIcon::SetToolTip(const std::string& tip) {
  m_icon->setToolTip(QString::fromStdString(tip));
}

void QtTrayIcon::SetIconFile(const std::string& path) {
  m_icon->setIcon(QIcon(QString::fromStdString(path)));
}

void QtTrayIcon::Show(bool show) {
  m_shown = show;
  // Without a tray on the desktop Qt keeps the request and shows the icon once one appears.
  m_icon->setVisible(show);
}

bool QtTrayIcon::IsShown() const {
  return m_shown;
}

void QtTrayIcon::OnActivated(QSystemTrayIcon::ActivationReason reason) {
  LPARAM event = 0;
  switch (reason) {
    case QSystemTrayIcon::Trigger:
      event = TRAY_LBUTTONUP;
      break;
    case QSystemTrayIcon::Context:
      event = TRAY_RBUTTONUP;
      break;
    case QSystemTrayIcon::DoubleClick:
      event = TRAY_LBUTTONDBLCLK;
      break;
    default:
      return;
  }
  // Posted, not sent: the owner may open a menu or close itself in response.
  if (m_owner != nullptr) PostMessage(m_owner, UIMSG_TRAYICON, 0, event);
}

}  // namespace DuiLib
