#pragma once
// The UI thread's event loop as a host uses it: a monotonic clock, work posted from any thread,
// the main loop with its exit code, and nested modal loops that end per window. Needs only a
// QCoreApplication, so the windowed and the headless host share it.

#include <QElapsedTimer>
#include <cstdint>
#include <functional>
#include <vector>

class QEventLoop;

namespace DuiLib {

class CWindowWnd;

class QtHostLoop {
 public:
  QtHostLoop();
  QtHostLoop(const QtHostLoop&) = delete;
  QtHostLoop& operator=(const QtHostLoop&) = delete;

  // Milliseconds since the loop object was made, on a clock that never goes back.
  uint64_t NowMs() const;
  // Runs the task on the application's thread; safe from any thread. Dropped when no
  // application exists.
  void Post(std::function<void()> task);
  bool IsUiThread() const;

  // Runs the application's loop until Quit; returns its exit code.
  int Run();
  // Ends the main loop and every modal loop inside it; from another thread it is posted. Asked
  // before Run, the next Run returns at once with this code.
  void Quit(int exitCode);
  bool QuitPending() const { return m_quitPending; }

  // Runs a nested loop until EndModal(window) or Quit; returns at once when a quit is pending.
  void RunModal(CWindowWnd* window);
  // Ends the nested loops of this window only.
  void EndModal(CWindowWnd* window);
  int ModalDepth() const { return static_cast<int>(m_modalLoops.size()); }

 private:
  struct ModalLoop {
    CWindowWnd* window;
    QEventLoop* loop;
  };

  QElapsedTimer m_clock;
  std::vector<ModalLoop> m_modalLoops;
  bool m_quitPending = false;
  int m_quitCode = 0;
  int m_loopDepth = 0;
};

}  // namespace DuiLib
