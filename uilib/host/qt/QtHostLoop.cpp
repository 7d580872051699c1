/*
 * Wraps QCoreApplication's event loop with a nesting count, a pending-quit flag and a list of
 * nested QEventLoops tagged by window. A quit reaches whatever loops exist. Once the main loop
 * runs, QCoreApplication::exit ends it. Before that, the modal loops are exited directly and the
 * code is kept for the next Run.
 */
#include "uilib/host/qt/QtHostLoop.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <algorithm>

namespace DuiLib {

QtHostLoop::QtHostLoop() {
  m_clock.start();
}

uint64_t QtHostLoop::NowMs() const {
  return static_cast<uint64_t>(m_clock.elapsed());
}

void QtHostLoop::Post(std::function<void()> task) {
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr || !task) return;
  // Queued even on the UI thread, so the task always runs later from the event loop and never
  // inside the caller.
  QMetaObject::invokeMethod(app, std::move(task), Qt::QueuedConnection);
}

bool QtHostLoop::IsUiThread() const {
  QCoreApplication* app = QCoreApplication::instance();
  return app != nullptr && QThread::currentThread() == app->thread();
}

int QtHostLoop::Run() {
  if (m_quitPending) {
    // The pending quit is used up here, so a second Run enters the loop normally.
    m_quitPending = false;
    return m_quitCode;
  }
  ++m_loopDepth;
  const int code = QCoreApplication::exec();
  --m_loopDepth;
  return code;
}

void QtHostLoop::Quit(int exitCode) {
  if (!IsUiThread()) {
    Post([this, exitCode] { Quit(exitCode); });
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

void QtHostLoop::RunModal(CWindowWnd* window) {
  if (m_quitPending) return;
  QEventLoop loop;
  m_modalLoops.push_back(ModalLoop{window, &loop});
  loop.exec();
  m_modalLoops.erase(std::remove_if(m_modalLoops.begin(), m_modalLoops.end(),
                                    [&](const ModalLoop& entry) { return entry.loop == &loop; }),
                     m_modalLoops.end());
}

void QtHostLoop::EndModal(CWindowWnd* window) {
  for (const ModalLoop& entry : m_modalLoops) {
    // Exits every nested loop of this window with code 0; loops of other windows keep running.
    if (entry.window == window) entry.loop->exit(0);
  }
}

}  // namespace DuiLib
