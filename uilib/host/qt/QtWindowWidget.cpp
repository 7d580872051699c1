#include "uilib/host/qt/QtWindowWidget.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <QWindow>
#include <algorithm>

#include "uilib/core/UIWindow.h"
#include "uilib/host/qt/QtKeyMap.h"
#include "uilib/host/qt/QtNativeEdit.h"
#include "uilib/host/qt/QtRenderContext.h"

namespace DuiLib {

namespace {

constexpr WPARAM kSizeRestored = 0;
constexpr WPARAM kSizeMinimized = 1;
constexpr WPARAM kSizeMaximized = 2;

WPARAM KeyState(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
  WPARAM state = 0;
  if (buttons & Qt::LeftButton) state |= MK_LBUTTON;
  if (buttons & Qt::RightButton) state |= MK_RBUTTON;
  if (modifiers & Qt::ShiftModifier) state |= MK_SHIFT;
  if (modifiers & Qt::ControlModifier) state |= MK_CONTROL;
  return state;
}

LPARAM PointParam(const QPoint& pt) {
  return MakeLParam(pt.x(), pt.y());
}

// Controls that show things without reacting to a press; over them the caption moves the window.
bool IsPassiveControl(CControlUI* control) {
  std::string name = ToLowerAscii(control->GetClass());
  if (name.size() > 2 && name.compare(name.size() - 2, 2, "ui") == 0) name.resize(name.size() - 2);
  if (name.size() > 1 && name[0] == 'c' && control->GetClass()[1] >= 'A' &&
      control->GetClass()[1] <= 'Z') {
    name.erase(0, 1);
  }
  static const char* const kPassive[] = {
      "control",          "label",     "text",        "container",   "verticallayout",
      "horizontallayout", "tablayout", "stacklayout", "childlayout", "gifanim"};
  return std::any_of(std::begin(kPassive), std::end(kPassive),
                     [&](const char* passive) { return name == passive; });
}

}  // namespace

QtWindowWidget::QtWindowWidget(CWindowWnd* owner, const TWindowCreateParams& params)
    : QWidget(nullptr), m_owner(owner), m_caption{} {
  Qt::WindowFlags flags = Qt::FramelessWindowHint;
  if (params.popup) {
    flags |= Qt::Popup;
  } else if (params.exStyle & WS_EX_TOOLWINDOW) {
    flags |= Qt::Tool;
  } else {
    flags |= Qt::Window;
  }
  if (params.exStyle & WS_EX_TOPMOST) flags |= Qt::WindowStaysOnTopHint;
  setWindowFlags(flags);
  // The program ends its loop itself (WM_QUIT); closing a window never ends it.
  setAttribute(Qt::WA_QuitOnClose, false);
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  setWindowTitle(QString::fromStdString(params.title));
  // Exactly what was asked, an empty size included: the library gives a window created without
  // a size the size of its layout.
  setGeometry(params.rc.left, params.rc.top, std::max(params.rc.right - params.rc.left, 0),
              std::max(params.rc.bottom - params.rc.top, 0));

  m_hoverTimer.setSingleShot(true);
  m_hoverTimer.setInterval(kHoverMs);
  connect(&m_hoverTimer, &QTimer::timeout, this, [this] {
    Send(WM_MOUSEHOVER, KeyState(QApplication::mouseButtons(), QApplication::keyboardModifiers()),
         PointParam(m_lastMouse));
  });
  connect(qApp, &QApplication::focusChanged, this, &QtWindowWidget::OnFocusChanged);
  m_frameTimer.setSingleShot(true);
  connect(&m_frameTimer, &QTimer::timeout, this, [this] {
    if (m_pendingWhole)
      update();
    else if (!m_pendingPaint.isEmpty())
      UpdateArea(m_pendingPaint.boundingRect());
    m_pendingWhole = false;
    m_pendingPaint = QRegion();
  });
}

QtWindowWidget::~QtWindowWidget() {
  Detach();
}

void QtWindowWidget::Detach() {
  m_owner = nullptr;
  m_hoverTimer.stop();
  m_frameTimer.stop();
  EndNativeEdit();
  SetMouseCapture(false);
}

LRESULT QtWindowWidget::Send(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (m_owner == nullptr) return 0;
  return m_owner->Dispatch(msg, wParam, lParam);
}

void QtWindowWidget::SetMouseCapture(bool capture) {
  if (capture == m_captured) return;
  if (capture) {
    if (!isVisible()) return;  // Qt cannot grab for a hidden window
    grabMouse();
  } else {
    releaseMouse();
  }
  m_captured = capture;
}

void QtWindowWidget::BeginNativeEdit(const TNativeEditRequest& request) {
  EndNativeEdit();
  m_edit = new QtNativeEdit(this, request);
  m_edit->show();
  m_edit->setFocus(Qt::OtherFocusReason);
}

void QtWindowWidget::EndNativeEdit() {
  if (!m_edit) return;
  QtNativeEdit* edit = m_edit.data();
  m_edit.clear();
  const bool hadFocus = edit->hasFocus();
  edit->Detach();
  // Keep the focus in this window rather than letting Qt pass it along the focus chain.
  if (hadFocus && m_owner != nullptr) setFocus(Qt::OtherFocusReason);
  edit->hide();
  // The edit may be inside one of its own signal handlers right now.
  edit->deleteLater();
}

QtNativeEdit* QtWindowWidget::GetNativeEdit() const {
  return m_edit.data();
}

bool QtWindowWidget::HasFocusInside(QWidget* widget) const {
  return widget != nullptr && (widget == this || isAncestorOf(widget));
}

void QtWindowWidget::OnFocusChanged(QWidget* oldWidget, QWidget* newWidget) {
  const bool wasInside = HasFocusInside(oldWidget);
  const bool isInside = HasFocusInside(newWidget);
  // Moving between this window and its own edit overlay is no focus change of the window.
  if (wasInside == isInside) return;
  QWidget* other = isInside ? oldWidget : newWidget;
  HWND otherWindow = nullptr;
  if (other != nullptr) {
    if (auto* otherTop = qobject_cast<QtWindowWidget*>(other->window())) {
      otherWindow = otherTop->GetOwner();
    }
  }
  Send(isInside ? WM_SETFOCUS : WM_KILLFOCUS, reinterpret_cast<WPARAM>(otherWindow), 0);
}

bool QtWindowWidget::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      ++m_inputDepth;
      const bool handled = QWidget::event(event);
      --m_inputDepth;
      return handled;
    }
    case QEvent::WindowActivate:
      Send(WM_ACTIVATE, 1, 0);
      // Qt leaves an activated window without keyboard focus when it never had a focus widget;
      // the library expects the active window to get the keys.
      if (m_owner != nullptr && !HasFocusInside(QApplication::focusWidget())) {
        setFocus(Qt::ActiveWindowFocusReason);
      }
      break;
    case QEvent::WindowDeactivate:
      Send(WM_ACTIVATE, 0, 0);
      break;
    default:
      break;
  }
  return QWidget::event(event);
}

void QtWindowWidget::RequestPaint(const QRect& area) {
  const bool due = !m_sinceLastPaint.isValid() || m_sinceLastPaint.elapsed() >= kMinFrameMs;
  if (m_inputDepth > 0 && m_frameTimer.isActive()) {
    // Input goes first: paint what waited for the next frame together with it, now.
    m_frameTimer.stop();
    if (m_pendingWhole || area.isEmpty())
      update();
    else
      UpdateArea((m_pendingPaint + area).boundingRect());
    m_pendingWhole = false;
    m_pendingPaint = QRegion();
    return;
  }
  if ((due || m_inputDepth > 0) && !m_frameTimer.isActive()) {
    if (area.isEmpty())
      update();
    else
      UpdateArea(area);
    return;
  }
  if (area.isEmpty())
    m_pendingWhole = true;
  else
    m_pendingPaint += area;
  if (!m_frameTimer.isActive()) {
    const qint64 left = kMinFrameMs - m_sinceLastPaint.elapsed();
    m_frameTimer.start(static_cast<int>(std::max<qint64>(left, 1)));
  }
}

void QtWindowWidget::UpdateArea(const QRect& area) {
  // One rectangle around everything that waits: a region of many small rectangles (the keys of
  // the lighting preview) makes every fill of the paint clip against each of them, which costs
  // more than painting the space between them.
  m_dirtyBounds |= area;
  update(m_dirtyBounds);
}

void QtWindowWidget::paintEvent(QPaintEvent* event) {
  m_dirtyBounds = QRect();
  m_sinceLastPaint.start();
  if (m_owner == nullptr) return;
  QPainter painter(this);
  QtRenderContext ctx(painter);
  const QRect r = event->rect();
  m_owner->DoPaint(ctx, RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()});
  // Clearing an area the window paints over anyway cost a tenth of a lighting preview frame.
  setAttribute(Qt::WA_OpaquePaintEvent, m_owner->PaintsOpaque());
}

WPARAM QtWindowWidget::SizeKind() const {
  if (isMinimized()) return kSizeMinimized;
  if (isMaximized()) return kSizeMaximized;
  return kSizeRestored;
}

bool QtWindowWidget::IsCaptionDragPoint(const QPoint& pos) const {
  // The caption comes as the layouts write it: left and right are distances from the window's
  // sides, top and bottom are rows ("0,0,0,40" is the full width, 40 pixels high).
  const QRect area(QPoint(m_caption.left, m_caption.top),
                   QPoint(width() - m_caption.right - 1, m_caption.bottom - 1));
  if (area.isEmpty() || !area.contains(pos)) return false;
  auto* impl = dynamic_cast<WindowImplBase*>(m_owner);
  if (impl == nullptr) return true;
  CControlUI* control = impl->GetPaintManager().FindControl(POINT{pos.x(), pos.y()});
  return control == nullptr || IsPassiveControl(control);
}

void QtWindowWidget::StartCaptionDrag(QMouseEvent* event) {
  m_hoverTimer.stop();
  // The window manager moves the window where it can; elsewhere (no WM, offscreen) follow the
  // pointer until the button goes up.
  if (windowHandle() != nullptr && windowHandle()->startSystemMove()) return;
  m_dragging = true;
  m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
}

void QtWindowWidget::mousePressEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  if (windowType() == Qt::Popup && !rect().contains(pos)) {
    QWidget::mousePressEvent(event);  // a press outside a pop-up closes it
    return;
  }
  const WPARAM keys = KeyState(event->buttons(), event->modifiers());
  if (event->button() == Qt::LeftButton) {
    if (IsCaptionDragPoint(pos)) {
      StartCaptionDrag(event);
      return;
    }
    Send(WM_LBUTTONDOWN, keys, PointParam(pos));
  } else if (event->button() == Qt::RightButton) {
    Send(WM_RBUTTONDOWN, keys, PointParam(pos));
  }
}

void QtWindowWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  const WPARAM keys = KeyState(event->buttons(), event->modifiers());
  if (event->button() == Qt::LeftButton) {
    if (IsCaptionDragPoint(pos)) {
      StartCaptionDrag(event);
      return;
    }
    Send(WM_LBUTTONDBLCLK, keys, PointParam(pos));
  } else if (event->button() == Qt::RightButton) {
    Send(WM_RBUTTONDOWN, keys, PointParam(pos));
  }
}

void QtWindowWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (m_dragging && event->button() == Qt::LeftButton) {
    m_dragging = false;
    return;  // the press never reached the library either
  }
  const QPoint pos = event->position().toPoint();
  const WPARAM keys = KeyState(event->buttons(), event->modifiers());
  if (event->button() == Qt::LeftButton) {
    Send(WM_LBUTTONUP, keys, PointParam(pos));
  } else if (event->button() == Qt::RightButton) {
    Send(WM_RBUTTONUP, keys, PointParam(pos));
  }
}

void QtWindowWidget::mouseMoveEvent(QMouseEvent* event) {
  if (m_dragging) {
    if (event->buttons() & Qt::LeftButton) {
      move(event->globalPosition().toPoint() - m_dragOffset);
      return;
    }
    m_dragging = false;  // the release happened outside our sight
  }
  m_lastMouse = event->position().toPoint();
  Send(WM_MOUSEMOVE, KeyState(event->buttons(), event->modifiers()), PointParam(m_lastMouse));
  if (m_owner != nullptr) m_hoverTimer.start();
}

void QtWindowWidget::wheelEvent(QWheelEvent* event) {
  const int delta = event->angleDelta().y();
  if (delta == 0) return;  // horizontal scrolling has no message here
  const int clamped = std::clamp(delta, -32768, 32767);
  const WPARAM wParam = (KeyState(event->buttons(), event->modifiers()) & 0xFFFF) |
                        (static_cast<WPARAM>(static_cast<uint16_t>(clamped)) << 16);
  Send(WM_MOUSEWHEEL, wParam, PointParam(event->position().toPoint()));
}

void QtWindowWidget::keyPressEvent(QKeyEvent* event) {
  const UINT vk = QtKeyToVirtualKey(event->key());
  // lParam: repeat count 1, bit 30 when the key was already down.
  const LPARAM lParam = 1 | (event->isAutoRepeat() ? (1 << 30) : 0);
  if (vk != 0) {
    Send(WM_KEYDOWN, vk, lParam);
    if (m_owner == nullptr) return;
  }
  for (char32_t ch : event->text().toUcs4()) {
    if (ch == 0 || ch == 0x7F) continue;  // Delete is a key, not a character
    Send(WM_CHAR, ch, lParam);
    if (m_owner == nullptr) return;
  }
}

void QtWindowWidget::keyReleaseEvent(QKeyEvent* event) {
  const UINT vk = QtKeyToVirtualKey(event->key());
  if (vk == 0 || event->isAutoRepeat()) return;
  Send(WM_KEYUP, vk, static_cast<LPARAM>(1u | (1u << 30) | (1u << 31)));
}

void QtWindowWidget::leaveEvent(QEvent* event) {
  m_hoverTimer.stop();
  Send(WM_MOUSELEAVE, 0, 0);
}

void QtWindowWidget::resizeEvent(QResizeEvent* event) {
  Send(WM_SIZE, SizeKind(), MakeLParam(width(), height()));
}

void QtWindowWidget::moveEvent(QMoveEvent* event) {
  const QPoint origin = mapToGlobal(QPoint(0, 0));
  Send(WM_MOVE, 0, MakeLParam(origin.x(), origin.y()));
}

void QtWindowWidget::closeEvent(QCloseEvent* event) {
  if (m_owner == nullptr) {
    event->accept();
    return;
  }
  // The library decides: its WM_CLOSE handling destroys the window, or keeps it.
  event->ignore();
  Send(WM_CLOSE, 0, 0);
}

void QtWindowWidget::showEvent(QShowEvent* event) {
  if (!event->spontaneous()) Send(WM_SHOWWINDOW, 1, 0);
}

void QtWindowWidget::hideEvent(QHideEvent* event) {
  m_hoverTimer.stop();
  if (m_captured) SetMouseCapture(false);
  if (!event->spontaneous()) Send(WM_SHOWWINDOW, 0, 0);
}

void QtWindowWidget::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange) return;
  if (isMinimized()) {
    m_wasMinimized = true;
    // The size stays what it was: the library lays out over lParam and has nothing to show
    // in a zero-sized window.
    Send(WM_SIZE, kSizeMinimized, MakeLParam(width(), height()));
  } else if (m_wasMinimized) {
    // Coming back from the task bar keeps the size, so Qt sends no resize; the library still
    // needs to hear that the window has its area again.
    m_wasMinimized = false;
    Send(WM_SIZE, SizeKind(), MakeLParam(width(), height()));
  }
}

}  // namespace DuiLib
