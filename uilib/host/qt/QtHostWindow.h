#pragma once
// The native window of a library window under Qt. The library owns this object; the QWidget it
// drives is handed back to Qt when the window goes, since Qt may still be delivering an event to
// it at that moment.

#include <QPointer>

#include "uilib/core/UIHost.h"
#include "uilib/host/qt/QtWindowWidget.h"

namespace DuiLib {

class QtHostWindow : public IHostWindow {
 public:
  QtHostWindow(CWindowWnd* owner, const TWindowCreateParams& params);
  ~QtHostWindow() override;
  QtHostWindow(const QtHostWindow&) = delete;
  QtHostWindow& operator=(const QtHostWindow&) = delete;

  void SetTitle(const std::string& title) override;
  void SetBounds(const RECT& rc) override;
  RECT GetBounds() const override;
  void Show(bool show, bool activate) override;
  bool IsVisible() const override;
  void Minimize() override;
  void Restore() override;
  void BringToFront() override;
  void SetTopmost(bool topmost) override;
  void Invalidate(const RECT& rc) override;
  void SetIconFile(const std::string& path) override;
  void SetCaptionRect(const RECT& rc) override;
  void BeginNativeEdit(const TNativeEditRequest& request) override;
  void EndNativeEdit() override;
  void SetMouseCapture(bool capture) override;
  void Destroy() override;

  // The widget, or nullptr once the window is destroyed.
  QtWindowWidget* GetWidget() const { return m_widget.data(); }
  // The widget of a library window hosted by Qt, or nullptr.
  static QtWindowWidget* WidgetOf(HWND hwnd);

 private:
  QPointer<QtWindowWidget> m_widget;
};

}  // namespace DuiLib
