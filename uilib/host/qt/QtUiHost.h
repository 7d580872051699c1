#pragma once
// The Qt 6 host of the UI library: native windows are QWidgets, the loop is the application's
// event loop, timers are QTimers. Needs a QApplication that outlives it, on the UI thread.

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <map>
#include <memory>
#include <vector>

#include "uilib/core/UIHost.h"

class QEventLoop;
class QTimer;

namespace DuiLib {

class QtUiHost : public IUiHost {
 public:
  // Throws std::logic_error when no QApplication exists.
  QtUiHost();
  ~QtUiHost() override;
  QtUiHost(const QtUiHost&) = delete;
  QtUiHost& operator=(const QtUiHost&) = delete;

  std::unique_ptr<IHostWindow> CreateHostWindow(CWindowWnd* owner,
                                                const TWindowCreateParams& params) override;

  uint64_t NowMs() override;
  // Repeats every intervalMs until KillHostTimer, like a window timer.
  uint64_t StartHostTimer(uint32_t intervalMs, std::function<void()> callback) override;
  void KillHostTimer(uint64_t handle) override;

  void PostToUi(std::function<void()> task) override;
  bool IsUiThread() const override;

  int RunLoop() override;
  void QuitLoop(int exitCode) override;
  void RunModalLoop(CWindowWnd* window) override;
  void EndModalLoop(CWindowWnd* window) override;

  SIZE GetScreenSize() override;
  POINT GetCursorPos() override;
  std::unique_ptr<ITrayIcon> CreateTrayIcon(HWND owner) override;
  std::optional<std::string> ShowFileDialog(HWND owner, const TFileDialogRequest& request) override;
  int AddFontFromData(const std::vector<uint8_t>& data) override;
  void RemoveFont(int handle) override;
  std::vector<std::string> FontFamilies(int handle) override;

  size_t ActiveTimerCount() const { return m_timers.size(); }
  // QTimer objects made so far; a killed timer is kept and re-armed for the next request.
  size_t CreatedTimerCount() const { return m_slots.size(); }
  int ModalDepth() const { return static_cast<int>(m_modalLoops.size()); }

 private:
  struct ModalLoop {
    CWindowWnd* window;
    QEventLoop* loop;
  };

  // One QTimer and the callback it runs now. The callback is swapped, never the connection, so
  // a timer can be killed (even from its own callback) and armed again without a new object.
  struct TimerSlot {
    QTimer* timer = nullptr;
    std::shared_ptr<std::function<void()>> callback;
  };

  QElapsedTimer m_clock;
  QObject m_context;  // parent of the timers; its thread is the UI thread
  uint64_t m_nextTimer = 1;
  std::map<uint64_t, std::shared_ptr<TimerSlot>> m_timers;
  std::vector<std::shared_ptr<TimerSlot>> m_slots;
  std::vector<std::shared_ptr<TimerSlot>> m_freeSlots;
  std::vector<ModalLoop> m_modalLoops;
  bool m_quitPending = false;  // QuitLoop before RunLoop started
  int m_quitCode = 0;
  int m_loopDepth = 0;
};

}  // namespace DuiLib
