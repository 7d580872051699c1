#pragma once
// The native line edit laid over an edit control while it has the focus. It reports every change
// and one commit per editing round: on Return, or when the focus leaves it.

#include <QLineEdit>

#include "uilib/core/UIHost.h"

namespace DuiLib {

class QtNativeEdit : public QLineEdit {
 public:
  QtNativeEdit(QWidget* parent, const TNativeEditRequest& request);

  // Stops all reports; the library has ended the edit and the widget is about to go.
  void Detach();
  bool IsDetached() const { return m_detached; }

 protected:
  void focusOutEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Commit(bool returnPressed);

  std::function<void(const std::string&, bool, bool)> m_onChange;
  bool m_detached = false;
  bool m_committed = false;  // no edit since the last commit
};

}  // namespace DuiLib
