#pragma once
// The host of the program run without a display (`--headless`, a login service or a machine
// without a desktop): the windows, tray icons and fonts of the headless test host, so nothing is
// drawn and Qt Gui is never started, on a real clock and the QCoreApplication's event loop, so
// the session bus keeps being served. No one is there to answer a modal window: it is closed at
// once, as with its cancel button, and logged; a file dialog gives no file.

#include <memory>

#include "uilib/core/UIHost.h"
#include "uilib/host/headless/HeadlessHost.h"
#include "uilib/host/qt/QtHostLoop.h"
#include "uilib/host/qt/QtTimerPool.h"

namespace DuiLib {

class QtHeadlessHost : public IUiHost {
 public:
  // What a modal window closed without an answer returns, as a message box's cancel button.
  static constexpr UINT kUnansweredResult = 0;

  // Throws std::logic_error when no QCoreApplication exists.
  QtHeadlessHost();
  ~QtHeadlessHost() override;
  QtHeadlessHost(const QtHeadlessHost&) = delete;
  QtHeadlessHost& operator=(const QtHeadlessHost&) = delete;

  std::unique_ptr<IHostWindow> CreateHostWindow(CWindowWnd* owner,
                                                const TWindowCreateParams& params) override;
  uint64_t NowMs() override { return m_loop.NowMs(); }
  uint64_t StartHostTimer(uint32_t intervalMs, std::function<void()> callback) override;
  void KillHostTimer(uint64_t handle) override;
  void PostToUi(std::function<void()> task) override;
  bool IsUiThread() const override { return m_loop.IsUiThread(); }
  int RunLoop() override;
  void QuitLoop(int exitCode) override;
  void RunModalLoop(CWindowWnd* window) override;
  void EndModalLoop(CWindowWnd* window) override;
  SIZE GetScreenSize() override { return m_surfaces.GetScreenSize(); }
  POINT GetCursorPos() override { return m_surfaces.GetCursorPos(); }
  std::unique_ptr<ITrayIcon> CreateTrayIcon(HWND owner) override;
  std::optional<std::string> ShowFileDialog(HWND owner, const TFileDialogRequest& request) override;
  int AddFontFromData(const std::vector<uint8_t>& data) override;
  void RemoveFont(int handle) override;
  std::vector<std::string> FontFamilies(int handle) override;

  // The windows and tray icons as the headless test host keeps them (tests look at them).
  const CHeadlessHost& Surfaces() const { return m_surfaces; }
  size_t ActiveTimerCount() const { return m_timers.ActiveCount(); }
  int ModalDepth() const { return m_loop.ModalDepth(); }

 private:
  CHeadlessHost m_surfaces;  // its own clock and queue stay unused
  QtHostLoop m_loop;
  QtTimerPool m_timers;
};

}  // namespace DuiLib
