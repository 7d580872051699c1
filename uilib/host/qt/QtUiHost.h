#pragma once
// The Qt 6 host of the UI library: native windows are QWidgets, the loop is the application's
// event loop, timers are QTimers. Needs a QApplication that outlives it, on the UI thread.

#include <memory>

#include "uilib/core/UIHost.h"
#include "uilib/host/qt/QtHostLoop.h"
#include "uilib/host/qt/QtTimerPool.h"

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

  size_t ActiveTimerCount() const { return m_timers.ActiveCount(); }
  // QTimer objects made so far; a killed timer is kept and re-armed for the next request.
  size_t CreatedTimerCount() const { return m_timers.CreatedCount(); }
  int ModalDepth() const { return m_loop.ModalDepth(); }

 private:
  QtHostLoop m_loop;
  QtTimerPool m_timers;
};

}  // namespace DuiLib
