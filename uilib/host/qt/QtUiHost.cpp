/*
 * Implements the Qt host by handing the event loop, posting, clock and modal calls to the
 * QtHostLoop member and timers to the QtTimerPool member. The rest wraps Qt services (screen,
 * cursor, file dialog, application fonts, tray icons, host windows) in the library's types. The
 * constructor needs a QApplication and stops Qt from quitting when the last window closes, so only
 * QuitLoop ends RunLoop. A modal loop runs nested inside m_loop with the parent window's widget
 * disabled until it returns.
 */
#include "uilib/host/qt/QtUiHost.h"

#include <QApplication>
#include <QCursor>
#include <QFileDialog>
#include <QFontDatabase>
#include <QPointer>
#include <QScreen>
#include <stdexcept>

#include "uilib/core/UIWindow.h"
#include "uilib/host/qt/QtHostWindow.h"
#include "uilib/host/qt/QtTrayIcon.h"

namespace DuiLib {

QtUiHost::QtUiHost() {
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
    throw std::logic_error("QtUiHost needs a QApplication");
  }
  // Windows come and go (tray mode hides them all); only WM_QUIT ends the program.
  QApplication::setQuitOnLastWindowClosed(false);
}

QtUiHost::~QtUiHost() = default;

std::unique_ptr<IHostWindow> QtUiHost::CreateHostWindow(CWindowWnd* owner,
                                                        const TWindowCreateParams& params) {
  return std::make_unique<QtHostWindow>(owner, params);
}

uint64_t QtUiHost::NowMs() {
  return m_loop.NowMs();
}

uint64_t QtUiHost::StartHostTimer(uint32_t intervalMs, std::function<void()> callback) {
  return m_timers.Start(intervalMs, std::move(callback));
}

void QtUiHost::KillHostTimer(uint64_t handle) {
  m_timers.Kill(handle);
}

void QtUiHost::PostToUi(std::function<void()> task) {
  m_loop.Post(std::move(task));
}

bool QtUiHost::IsUiThread() const {
  return m_loop.IsUiThread();
}

int QtUiHost::RunLoop() {
  return m_loop.Run();
}

void QtUiHost::QuitLoop(int exitCode) {
  m_loop.Quit(exitCode);
}

void QtUiHost::RunModalLoop(CWindowWnd* window) {
  // A modal loop is not started once m_loop reports a quit pending, so QuitLoop is not held up by
  // a new modal window.
  if (window == nullptr || !IsWindow(window) || m_loop.QuitPending()) return;
  // The owner takes no input while its modal window is open.
  QPointer<QtWindowWidget> owner = QtHostWindow::WidgetOf(window->GetParent());
  // Only an owner this call disabled is re-enabled; one already disabled, say by an outer modal
  // loop, stays disabled.
  const bool disableOwner = owner && owner->isEnabled();
  if (disableOwner) owner->setEnabled(false);
  m_loop.RunModal(window);
  if (disableOwner && owner) owner->setEnabled(true);
}

void QtUiHost::EndModalLoop(CWindowWnd* window) {
  m_loop.EndModal(window);
}

POINT QtUiHost::GetCursorPos() {
  QPoint p = QCursor::pos();
  return POINT{p.x(), p.y()};
}

SIZE QtUiHost::GetScreenSize() {
  QScreen* screen = QGuiApplication::primaryScreen();
  // Without a primary screen the size is zero by zero.
  if (screen == nullptr) return SIZE{};
  const QSize size = screen->geometry().size();
  return SIZE{size.width(), size.height()};
}

std::unique_ptr<ITrayIcon> QtUiHost::CreateTrayIcon(HWND owner) {
  return std::make_unique<QtTrayIcon>(owner);
}

std::optional<std::string> QtUiHost::ShowFileDialog(HWND owner, const TFileDialogRequest& request) {
  QFileDialog dialog(QtHostWindow::WidgetOf(owner), QString::fromStdString(request.title),
                     QString::fromStdString(request.directory));
  dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  QStringList filters;
  for (const auto& [description, pattern] : request.filters) {
    // "*.a;*.b" lists several patterns; Qt separates them with spaces.
    QString patterns = QString::fromStdString(pattern);
    // "*.png;*.jpg" with description "Images" becomes the filter "Images (*.png *.jpg)".
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    filters << QStringLiteral("%1 (%2)").arg(QString::fromStdString(description), patterns);
  }
  if (!filters.isEmpty()) dialog.setNameFilters(filters);
  if (!request.defaultName.empty()) dialog.selectFile(QString::fromStdString(request.defaultName));
  // Cancelling or closing the dialog yields nullopt; otherwise only the first selected file is
  // returned.
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty()) return std::nullopt;
  return files.front().toStdString();
}

int QtUiHost::AddFontFromData(const std::vector<uint8_t>& data) {
  if (data.empty()) return 0;
  const QByteArray bytes(reinterpret_cast<const char*>(data.data()),
                         static_cast<qsizetype>(data.size()));
  const int id = QFontDatabase::addApplicationFontFromData(bytes);
  // Qt gives -1 on failure and ids from 0; adding one makes 0 mean failure, so id 0 becomes handle
  // 1, and RemoveFont and FontFamilies subtract the one again.
  return id < 0 ? 0 : id + 1;
}

void QtUiHost::RemoveFont(int handle) {
  // Handles of 0 or below, the failure value included, are ignored.
  if (handle > 0) QFontDatabase::removeApplicationFont(handle - 1);
}

std::vector<std::string> QtUiHost::FontFamilies(int handle) {
  std::vector<std::string> families;
  if (handle <= 0) return families;
  for (const QString& family : QFontDatabase::applicationFontFamilies(handle - 1)) {
    families.push_back(family.toStdString());
  }
  return families;
}

}  // namespace DuiLib
