#pragma once
// The test host: no display, a virtual clock, and everything delivered on the calling thread.
// Timers fire only when a test advances time; posted work runs when the test pumps (and inside
// modal loops, which a scripted driver closes).

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "uilib/core/UIHost.h"
#include "uilib/host/headless/RecordingRenderContext.h"

namespace DuiLib {

class CHeadlessWindow;
class CHeadlessTrayIcon;

class CHeadlessHost : public IUiHost {
 public:
  CHeadlessHost();
  ~CHeadlessHost() override;

  // Virtual clock: fires due timers in time order, running posted work between them.
  void AdvanceTime(uint64_t ms);
  // Runs posted work until none is left (work posted meanwhile included). Returns tasks run.
  int RunPending();
  // Pumps posted work until the predicate holds or `maxWaitMs` of real time passed (for tests
  // whose other threads send messages). Returns whether the predicate held.
  bool PumpUntil(const std::function<bool()>& predicate, int maxWaitMs = 5000);
  // Posted work not yet run; safe from any thread (tests wait for another thread's post).
  size_t PendingTaskCount();

  // Called when a window starts its modal loop; the driver clicks or closes it.
  void SetModalDriver(std::function<void(CWindowWnd*)> driver) { m_modalDriver = std::move(driver); }
  // Answers for the next file dialogs, first in first out; none left gives no file.
  void QueueFileDialogAnswer(std::optional<std::string> answer);
  const std::vector<TFileDialogRequest>& FileDialogRequests() const { return m_fileRequests; }
  void SetScreenSize(SIZE size) { m_screen = size; }

  // Windows the host created and still has, oldest first.
  std::vector<CHeadlessWindow*> Windows() const;
  CHeadlessWindow* WindowOf(CWindowWnd* owner) const;
  // Paints a window into a recording context.
  CRecordingRenderContext Paint(CWindowWnd* owner);
  const std::vector<CHeadlessTrayIcon*>& TrayIcons() const { return m_trays; }
  int LoadedFontCount() const { return static_cast<int>(m_fonts.size()); }
  bool LoopRunning() const { return m_loopDepth > 0; }
  int LastExitCode() const { return m_exitCode; }

  std::unique_ptr<IHostWindow> CreateHostWindow(CWindowWnd* owner,
                                                const TWindowCreateParams& params) override;
  uint64_t NowMs() override { return m_now; }
  uint64_t StartHostTimer(uint32_t intervalMs, std::function<void()> callback) override;
  void KillHostTimer(uint64_t handle) override;
  void PostToUi(std::function<void()> task) override;
  bool IsUiThread() const override { return std::this_thread::get_id() == m_uiThread; }
  int RunLoop() override;
  void QuitLoop(int exitCode) override;
  void RunModalLoop(CWindowWnd* window) override;
  void EndModalLoop(CWindowWnd* window) override;
  SIZE GetScreenSize() override { return m_screen; }
  POINT GetCursorPos() override { return m_cursor; }
  void SetCursorPos(POINT pt) { m_cursor = pt; }
  std::unique_ptr<ITrayIcon> CreateTrayIcon(HWND owner) override;
  std::optional<std::string> ShowFileDialog(HWND owner, const TFileDialogRequest& request) override;
  int AddFontFromData(const std::vector<uint8_t>& data) override;
  void RemoveFont(int handle) override;
  std::vector<std::string> FontFamilies(int handle) override;

  void ForgetWindow(CHeadlessWindow* window);
  void ForgetTray(CHeadlessTrayIcon* tray);

 private:
  struct Timer {
    uint64_t id;
    uint32_t interval;
    uint64_t due;
    std::function<void()> callback;
  };

  std::thread::id m_uiThread;
  uint64_t m_now = 0;
  uint64_t m_nextTimer = 1;
  std::map<uint64_t, Timer> m_timers;
  std::mutex m_queueMutex;
  std::deque<std::function<void()>> m_queue;
  std::function<void(CWindowWnd*)> m_modalDriver;
  std::deque<std::optional<std::string>> m_fileAnswers;
  std::vector<TFileDialogRequest> m_fileRequests;
  std::vector<CHeadlessWindow*> m_windows;
  std::vector<CHeadlessTrayIcon*> m_trays;
  std::map<int, size_t> m_fonts;
  int m_nextFont = 1;
  SIZE m_screen{1920, 1080};
  POINT m_cursor;
  int m_loopDepth = 0;
  bool m_quit = false;
  int m_exitCode = 0;
  std::vector<CWindowWnd*> m_modalWindows;  // windows whose modal loop runs, innermost last
  std::vector<CWindowWnd*> m_modalEnded;
};

class CHeadlessWindow : public IHostWindow {
 public:
  CHeadlessWindow(CHeadlessHost* host, CWindowWnd* owner, const TWindowCreateParams& params);
  ~CHeadlessWindow() override;

  void SetTitle(const std::string& title) override { m_title = title; }
  void SetBounds(const RECT& rc) override;
  RECT GetBounds() const override { return m_bounds; }
  void Show(bool show, bool activate) override;
  bool IsVisible() const override { return m_visible; }
  void Minimize() override { m_minimized = true; }
  void Restore() override {
    m_minimized = false;
    m_visible = true;
  }
  void BringToFront() override {
    m_visible = true;
    m_minimized = false;
    ++m_raiseCount;
  }
  void SetTopmost(bool topmost) override { m_topmost = topmost; }
  void Invalidate(const RECT&) override { ++m_invalidations; }
  void SetIconFile(const std::string& path) override { m_icon = path; }
  void SetCaptionRect(const RECT& rc) override { m_caption = rc; }
  void BeginNativeEdit(const TNativeEditRequest& request) override;
  void EndNativeEdit() override;
  void SetMouseCapture(bool) override {}
  void Destroy() override;

  CWindowWnd* Owner() const { return m_owner; }
  const std::string& Title() const { return m_title; }
  const TWindowCreateParams& Params() const { return m_params; }
  bool IsMinimized() const { return m_minimized; }
  bool IsTopmost() const { return m_topmost; }
  int RaiseCount() const { return m_raiseCount; }
  int Invalidations() const { return m_invalidations; }
  bool IsDestroyed() const { return m_destroyed; }
  const std::string& IconFile() const { return m_icon; }
  RECT CaptionRect() const { return m_caption; }
  // The native edit overlay currently shown, if any; tests type into it.
  const TNativeEditRequest* ActiveEdit() const { return m_edit ? &*m_edit : nullptr; }
  void TypeIntoEdit(const std::string& text, bool commit, bool pressReturn = false);

  // Input as the real host would deliver it (client coordinates).
  void Click(int x, int y);
  void MouseMove(int x, int y);
  void RightClick(int x, int y);
  void KeyDown(UINT vk);
  void Char(uint32_t ch);
  void Resize(int cx, int cy);

 private:
  CHeadlessHost* m_host;
  CWindowWnd* m_owner;
  TWindowCreateParams m_params;
  std::string m_title;
  RECT m_bounds;
  RECT m_caption;
  std::string m_icon;
  bool m_visible = false;
  bool m_minimized = false;
  bool m_topmost = false;
  bool m_destroyed = false;
  int m_raiseCount = 0;
  int m_invalidations = 0;
  std::optional<TNativeEditRequest> m_edit;
};

class CHeadlessTrayIcon : public ITrayIcon {
 public:
  CHeadlessTrayIcon(CHeadlessHost* host, HWND owner) : m_host(host), m_owner(owner) {}
  ~CHeadlessTrayIcon() override;
  void SetToolTip(const std::string& tip) override { m_tip = tip; }
  void SetIconFile(const std::string& path) override { m_icon = path; }
  void Show(bool show) override { m_shown = show; }
  bool IsShown() const override { return m_shown; }
  const std::string& ToolTip() const { return m_tip; }
  HWND Owner() const { return m_owner; }
  // What a click on the tray icon does: a callback message to the owner.
  void Activate(LPARAM event);

 private:
  CHeadlessHost* m_host;
  HWND m_owner;
  std::string m_tip;
  std::string m_icon;
  bool m_shown = false;
};

}  // namespace DuiLib
