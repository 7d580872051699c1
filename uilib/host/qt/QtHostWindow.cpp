/*
 * Drives one QtWindowWidget for a library window, held through a QPointer, so each method does
 * nothing once the widget is gone. The constructor links an owned window to its owner's native
 * window. Destroy detaches the widget and leaves its deletion to Qt's event loop. The destructor
 * calls Destroy, and a second call finds no widget. Bounds convert between RECT edges and Qt's
 * position plus size.
 */
#include "uilib/host/qt/QtHostWindow.h"

#include <QIcon>
#include <QWindow>
#include <algorithm>

#include "uilib/core/UIWindow.h"

namespace DuiLib {

QtHostWindow::QtHostWindow(CWindowWnd* owner, const TWindowCreateParams& params)
    : m_widget(new QtWindowWidget(owner, params)) {
  // An owned window stays above its owner without Qt taking over its lifetime.
  if (QtWindowWidget* parent = WidgetOf(params.parent)) {
    // winId makes both widgets create native windows, so windowHandle is non-null and the
    // transient parent can be set.
    m_widget->winId();
    parent->winId();
    if (m_widget->windowHandle() && parent->windowHandle()) {
      m_widget->windowHandle()->setTransientParent(parent->windowHandle());
    }
  }
}

QtHostWindow::~QtHostWindow() {
  Destroy();
}

QtWindowWidget* QtHostWindow::WidgetOf(HWND hwnd) {
  // A parent or owner handle may outlive its window; only live windows are asked.
  if (!IsWindow(hwnd)) return nullptr;
  // The cast gives nullptr for a host window that is not Qt's, so such a parent is treated as
  // none.
  auto* host = dynamic_cast<QtHostWindow*>(hwnd->GetHostWindow());
  return host != nullptr ? host->GetWidget() : nullptr;
}

void QtHostWindow::Destroy() {
  if (!m_widget) return;
  QtWindowWidget* widget = m_widget.data();
  // Cleared first, so any call made while the widget is being detached and hidden already sees no
  // widget.
  m_widget.clear();
  widget->Detach();
  widget->hide();
  widget->deleteLater();
}

void QtHostWindow::SetTitle(const std::string& title) {
  if (m_widget) m_widget->setWindowTitle(QString::fromStdString(title));
}

void QtHostWindow::SetBounds(const RECT& rc) {
  if (!m_widget) return;
  // Negative extents clamp to zero: {10,10,5,30} becomes a 0 by 20 widget at (10,10).
  m_widget->setGeometry(rc.left, rc.top, std::max(rc.right - rc.left, 0),
                        std::max(rc.bottom - rc.top, 0));
}

RECT QtHostWindow::GetBounds() const {
  if (!m_widget) return RECT{};
  const QRect g = m_widget->geometry();
  return RECT{g.x(), g.y(), g.x() + g.width(), g.y() + g.height()};
}

void QtHostWindow::Show(bool show, bool activate) {
  if (!m_widget) return;
  if (!show) {
    m_widget->hide();
    return;
  }
  // Set on every show, so a window once shown without activation activates again when asked.
  m_widget->setAttribute(Qt::WA_ShowWithoutActivating, !activate);
  m_widget->show();
  if (activate) {
    m_widget->raise();
    m_widget->activateWindow();
  }
}

bool QtHostWindow::IsVisible() const {
  return m_widget && m_widget->isVisible();
}

void QtHostWindow::Minimize() {
  if (m_widget) m_widget->showMinimized();
}

void QtHostWindow::Restore() {
  if (m_widget) m_widget->showNormal();
}

void QtHostWindow::BringToFront() {
  if (!m_widget) return;
  m_widget->setAttribute(Qt::WA_ShowWithoutActivating, false);
  m_widget->show();
  m_widget->raise();
  m_widget->activateWindow();
}

void QtHostWindow::SetTopmost(bool topmost) {
  if (!m_widget) return;
  // Returns when the flag already matches, so the native window is not re-created for nothing.
  if (m_widget->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == topmost) return;
  const bool visible = m_widget->isVisible();
  // Changing window flags re-creates the native window hidden; show it again where it was.
  const QRect geometry = m_widget->geometry();
  m_widget->setWindowFlag(Qt::WindowStaysOnTopHint, topmost);
  if (visible) {
    // The caller's no-activate setting is saved and put back around the re-show, so only this show
    // skips activation.
    const bool noActivate = m_widget->testAttribute(Qt::WA_ShowWithoutActivating);
    m_widget->setAttribute(Qt::WA_ShowWithoutActivating, true);
    m_widget->setGeometry(geometry);
    m_widget->show();
    m_widget->setAttribute(Qt::WA_ShowWithoutActivating, noActivate);
  }
}

void QtHostWindow::Invalidate(const RECT& rc) {
  if (!m_widget) return;
  const CDuiRect r(rc);
  m_widget->RequestPaint(r.IsEmpty() ? QRect() : QRect(r.left, r.top, r.GetWidth(), r.GetHeight()));
}

void QtHostWindow::SetIconFile(const std::string& path) {
  if (m_widget) m_widget->setWindowIcon(QIcon(QString::fromStdString(path)));
}

void QtHostWindow::SetCaptionRect(const RECT& rc) {
  if (m_widget) m_widget->SetCaptionRect(rc);
}

void QtHostWindow::BeginNativeEdit(const TNativeEditRequest& request) {
  if (m_widget) m_widget->BeginNativeEdit(request);
}

void QtHostWindow::EndNativeEdit() {
  if (m_widget) m_widget->EndNativeEdit();
}

void QtHostWindow::SetMouseCapture(bool capture) {
  if (m_widget) m_widget->SetMouseCapture(capture);
}

}  // namespace DuiLib
