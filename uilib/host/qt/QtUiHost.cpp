#include "uilib/host/qt/QtUiHost.h"

#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QFileDialog>
#include <QFontDatabase>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <algorithm>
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
  m_clock.start();
}

QtUiHost::~QtUiHost() {
  for (auto& slot : m_slots) slot->timer->stop();
  m_timers.clear();  // the timers are children of m_context and go with it
  m_freeSlots.clear();
}

std::unique_ptr<IHostWindow> QtUiHost::CreateHostWindow(CWindowWnd* owner,
                                                        const TWindowCreateParams& params) {
  return std::make_unique<QtHostWindow>(owner, params);
}

uint64_t QtUiHost::NowMs() {
  return static_cast<uint64_t>(m_clock.elapsed());
}

uint64_t QtUiHost::StartHostTimer(uint32_t intervalMs, std::function<void()> callback) {
  const uint64_t handle = m_nextTimer++;
  std::shared_ptr<TimerSlot> slot;
  if (!m_freeSlots.empty()) {
    slot = std::move(m_freeSlots.back());
    m_freeSlots.pop_back();
  } else {
    slot = std::make_shared<TimerSlot>();
    slot->timer = new QTimer(&m_context);
    slot->timer->setSingleShot(false);
    std::weak_ptr<TimerSlot> weak = slot;
    QObject::connect(slot->timer, &QTimer::timeout, slot->timer, [weak] {
      auto live = weak.lock();
      if (!live) return;
      // A copy: the callback may kill or re-arm its own timer while it runs.
      std::shared_ptr<std::function<void()>> callback = live->callback;
      if (callback && *callback) (*callback)();
    });
    m_slots.push_back(slot);
  }
  slot->callback = std::make_shared<std::function<void()>>(std::move(callback));
  // A zero interval would spin the loop; window timers have a floor too.
  slot->timer->setInterval(static_cast<int>(std::clamp<uint32_t>(intervalMs, 1, INT32_MAX)));
  slot->timer->start();
  m_timers.emplace(handle, std::move(slot));
  return handle;
}

void QtUiHost::KillHostTimer(uint64_t handle) {
  auto it = m_timers.find(handle);
  if (it == m_timers.end()) return;
  std::shared_ptr<TimerSlot> slot = std::move(it->second);
  m_timers.erase(it);
  slot->timer->stop();
  slot->callback.reset();
  m_freeSlots.push_back(std::move(slot));
}

void QtUiHost::PostToUi(std::function<void()> task) {
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr || !task) return;
  QMetaObject::invokeMethod(app, std::move(task), Qt::QueuedConnection);
}

bool QtUiHost::IsUiThread() const {
  QCoreApplication* app = QCoreApplication::instance();
  return app != nullptr && QThread::currentThread() == app->thread();
}

int QtUiHost::RunLoop() {
  if (m_quitPending) {
    m_quitPending = false;
    return m_quitCode;
  }
  ++m_loopDepth;
  const int code = QApplication::exec();
  --m_loopDepth;
  return code;
}

void QtUiHost::QuitLoop(int exitCode) {
  if (!IsUiThread()) {
    PostToUi([this, exitCode] { QuitLoop(exitCode); });
    return;
  }
  if (m_loopDepth == 0) {
    // Quit asked before the loop runs: the loop ends as soon as it starts, as a queued quit
    // message would make it.
    m_quitPending = true;
    m_quitCode = exitCode;
    for (const ModalLoop& entry : m_modalLoops) entry.loop->exit(exitCode);
    return;
  }
  // Also leaves any modal loop running inside the main one.
  QCoreApplication::exit(exitCode);
}

void QtUiHost::RunModalLoop(CWindowWnd* window) {
  if (window == nullptr || !IsWindow(window) || m_quitPending) return;
  QEventLoop loop;
  m_modalLoops.push_back(ModalLoop{window, &loop});
  // The owner takes no input while its modal window is open.
  QPointer<QtWindowWidget> owner = QtHostWindow::WidgetOf(window->GetParent());
  const bool disableOwner = owner && owner->isEnabled();
  if (disableOwner) owner->setEnabled(false);
  loop.exec();
  if (disableOwner && owner) owner->setEnabled(true);
  m_modalLoops.erase(std::remove_if(m_modalLoops.begin(), m_modalLoops.end(),
                                    [&](const ModalLoop& entry) { return entry.loop == &loop; }),
                     m_modalLoops.end());
}

void QtUiHost::EndModalLoop(CWindowWnd* window) {
  for (const ModalLoop& entry : m_modalLoops) {
    if (entry.window == window) entry.loop->exit(0);
  }
}

POINT QtUiHost::GetCursorPos() {
  QPoint p = QCursor::pos();
  return POINT{p.x(), p.y()};
}

SIZE QtUiHost::GetScreenSize() {
  QScreen* screen = QGuiApplication::primaryScreen();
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
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    filters << QStringLiteral("%1 (%2)").arg(QString::fromStdString(description), patterns);
  }
  if (!filters.isEmpty()) dialog.setNameFilters(filters);
  if (!request.defaultName.empty()) dialog.selectFile(QString::fromStdString(request.defaultName));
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
  return id < 0 ? 0 : id + 1;
}

void QtUiHost::RemoveFont(int handle) {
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
