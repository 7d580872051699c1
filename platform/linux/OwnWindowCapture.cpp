#include "platform/linux/OwnWindowCapture.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include "platform/linux/LinuxScanCodes.h"

namespace korvalen {
namespace {

bool IsLockKey(uint32_t vk) {
  return vk == kVkCapital || vk == kVkNumLock || vk == kVkScroll;
}

}  // namespace

OwnWindowCapture::OwnWindowCapture(std::string limitation) : limitation_(std::move(limitation)) {}

OwnWindowCapture::~OwnWindowCapture() {
  Stop();
}

CaptureStatus OwnWindowCapture::Status() const {
  return {CaptureSource::OwnWindow, false, limitation_};
}

bool OwnWindowCapture::Start(HookMode mode, IInputSink* sink) {
  Stop();
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || !sink || mode == HookMode::None) return false;
  app->installEventFilter(this);
  installed_ = true;
  sink_ = sink;
  mode_ = mode;
  return true;
}

void OwnWindowCapture::Stop() {
  if (installed_) {
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
    installed_ = false;
  }
  sink_ = nullptr;
  mode_ = HookMode::None;
}

bool OwnWindowCapture::eventFilter(QObject* watched, QEvent* event) {
  // Every input event reaches the window first and its widgets after; taking it at the window
  // sees it once.
  if (!sink_ || !watched->isWindowType()) return false;
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
      return OnKey(event);
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
      OnButton(event);
      return false;
    default:
      return false;
  }
}

bool OwnWindowCapture::OnKey(QEvent* event) {
  const auto* key = static_cast<QKeyEvent*>(event);
  const bool press = event->type() == QEvent::KeyPress;
  // A held key repeats as release and press pairs under X11; the releases are not real.
  if (!press && key->isAutoRepeat()) return mode_ == HookMode::KeyCapture;
  const quint32 keycode = key->nativeScanCode();
  if (keycode < kXKeycodeOffset) return false;
  const auto input = keys_.Change(keycode - kXKeycodeOffset, press);
  if (!input) return false;
  const bool swallow = mode_ == HookMode::KeyCapture && !IsLockKey(input->vkCode);
  sink_->OnKeyInput(*input);
  return swallow;
}

void OwnWindowCapture::OnButton(QEvent* event) {
  if (!IsRecordingMode(mode_)) return;
  const auto* mouse = static_cast<QMouseEvent*>(event);
  const bool press = event->type() != QEvent::MouseButtonRelease;
  MouseInputEvent out;
  switch (mouse->button()) {
    case Qt::LeftButton:
      out.message = press ? kWmLButtonDown : kWmLButtonUp;
      break;
    case Qt::RightButton:
      out.message = press ? kWmRButtonDown : kWmRButtonUp;
      break;
    case Qt::MiddleButton:
      out.message = press ? kWmMButtonDown : kWmMButtonUp;
      break;
    case Qt::BackButton:
      out.message = press ? kWmXButtonDown : kWmXButtonUp;
      out.mouseData = kXButton1 << 16;
      break;
    case Qt::ForwardButton:
      out.message = press ? kWmXButtonDown : kWmXButtonUp;
      out.mouseData = kXButton2 << 16;
      break;
    default:
      return;
  }
  const QPoint at = mouse->globalPosition().toPoint();
  out.x = at.x();
  out.y = at.y();
  sink_->OnMouseInput(out);
}

}  // namespace korvalen
