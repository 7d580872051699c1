#pragma once
// The QWidget behind a library window: a frameless top-level window that paints through the
// window's DoPaint and turns Qt input into the window messages the library handles.

#include <QElapsedTimer>
#include <QPointer>
#include <QRegion>
#include <QTimer>
#include <QWidget>

#include "uilib/core/UIHost.h"

namespace DuiLib {

class QtNativeEdit;

class QtWindowWidget : public QWidget {
  Q_OBJECT

 public:
  QtWindowWidget(CWindowWnd* owner, const TWindowCreateParams& params);
  ~QtWindowWidget() override;

  // Cuts the link to the library window: from here on no message goes out. The library window
  // may be gone by the time Qt is done with this widget.
  void Detach();
  CWindowWnd* GetOwner() const { return m_owner; }

  void SetCaptionRect(const RECT& rc) { m_caption = rc; }
  void SetMouseCapture(bool capture);
  void BeginNativeEdit(const TNativeEditRequest& request);
  void EndNativeEdit();
  QtNativeEdit* GetNativeEdit() const;

  // How long the pointer must rest before WM_MOUSEHOVER.
  static constexpr int kHoverMs = 400;
  // Shortest time between two paints: animated previews invalidate every few milliseconds,
  // far more often than a screen shows frames.
  static constexpr int kMinFrameMs = 16;

  // Schedules a repaint of `area` (the whole widget when empty). Requests that come sooner than
  // kMinFrameMs after the last paint are gathered and painted together, except those made while
  // the user's input is handled: what a click or a key changed is painted at once.
  void RequestPaint(const QRect& area);

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void UpdateArea(const QRect& area);
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void changeEvent(QEvent* event) override;
  // Tab belongs to the library's controls, not to Qt's focus chain.
  bool focusNextPrevChild(bool next) override { return false; }

 private:
  LRESULT Send(UINT msg, WPARAM wParam, LPARAM lParam);
  bool HasFocusInside(QWidget* widget) const;
  void OnFocusChanged(QWidget* oldWidget, QWidget* newWidget);
  // A left press here moves the window: inside the caption and over no control that reacts.
  bool IsCaptionDragPoint(const QPoint& pos) const;
  void StartCaptionDrag(QMouseEvent* event);
  WPARAM SizeKind() const;

  CWindowWnd* m_owner;
  RECT m_caption;
  QPointer<QtNativeEdit> m_edit;
  QTimer m_hoverTimer;
  QPoint m_lastMouse;
  bool m_dragging = false;
  QPoint m_dragOffset;
  bool m_captured = false;
  bool m_wasMinimized = false;
  QElapsedTimer m_sinceLastPaint;
  QRect m_dirtyBounds;   // asked for since the last paint
  int m_inputDepth = 0;  // > 0 while an input event is being handled
  QTimer m_frameTimer;
  QRegion m_pendingPaint;
  bool m_pendingWhole = false;
};

}  // namespace DuiLib
