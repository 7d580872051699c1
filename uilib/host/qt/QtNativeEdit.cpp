#include "uilib/host/qt/QtNativeEdit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPalette>
#include <QPointer>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

#include "uilib/host/qt/QtRenderContext.h"

namespace DuiLib {

QtNativeEdit::QtNativeEdit(QWidget* parent, const TNativeEditRequest& request)
    : QLineEdit(parent), m_onChange(request.onChange) {
  setFrame(false);
  setGeometry(request.rc.left, request.rc.top, request.rc.right - request.rc.left,
              request.rc.bottom - request.rc.top);
  setFont(QtRenderContext::MakeFont(request.font));
  QPalette pal = palette();
  const QColor text = QColor::fromRgba(request.textColor);
  const QColor base = QColor::fromRgba(request.bkColor);
  pal.setColor(QPalette::Text, text);
  pal.setColor(QPalette::Base, base);
  pal.setColor(QPalette::Window, base);
  setPalette(pal);
  setAutoFillBackground(true);
  if (request.maxChars > 0) setMaxLength(request.maxChars);
  if (request.numberOnly) {
    // Digits only, like a number-style edit box: no sign, no separators.
    setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this));
  }
  if (request.password) setEchoMode(QLineEdit::Password);
  // The validator applies to typing only; the starting text is shown as given (within the length
  // limit).
  setText(QString::fromStdString(request.text));
  selectAll();

  connect(this, &QLineEdit::textEdited, this, [this](const QString& value) {
    if (m_detached) return;
    m_committed = false;
    if (m_onChange) m_onChange(value.toStdString(), false, false);
  });
  connect(this, &QLineEdit::returnPressed, this, [this] { Commit(true); });
  connect(this, &QLineEdit::editingFinished, this, [this] { Commit(false); });
}

void QtNativeEdit::Detach() {
  m_detached = true;
  disconnect(this, nullptr, this, nullptr);
}

void QtNativeEdit::keyPressEvent(QKeyEvent* event) {
  QLineEdit::keyPressEvent(event);
  // QLineEdit passes Return and Escape on to its parent; a native edit box keeps its keys, or
  // the library would see Return twice (the commit and a key press on the edit control).
  event->accept();
}

void QtNativeEdit::focusOutEvent(QFocusEvent* event) {
  QPointer<QtNativeEdit> self(this);
  QLineEdit::focusOutEvent(event);  // may emit editingFinished, which commits
  if (!self || m_detached) return;
  // A context menu of the edit itself is no end of editing.
  if (event->reason() != Qt::PopupFocusReason) Commit(false);
}

void QtNativeEdit::Commit(bool returnPressed) {
  if (m_detached) return;
  // Return emits returnPressed then editingFinished, and losing the focus afterwards may emit it
  // again: one commit per editing round is enough.
  if (m_committed && !returnPressed) return;
  m_committed = true;
  if (!m_onChange) return;
  // The callback may end the edit; keep what it needs alive for the call.
  auto onChange = m_onChange;
  onChange(text().toStdString(), true, returnPressed);
}

}  // namespace DuiLib
