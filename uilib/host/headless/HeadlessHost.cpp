/*
 * Implements a display-less UI host for tests, where windows, tray icons, fonts and file dialogs
 * are plain records and the thread that built the host is the UI thread. Work from PostToUi waits
 * in a mutex-guarded queue until RunPending, PumpUntil, a loop or AdvanceTime drains it, and
 * timers run only when AdvanceTime moves the virtual clock. CHeadlessWindow stores what the
 * library sets on it and turns test input into messages dispatched to its owner. The host keeps
 * raw pointers to windows and trays, which their destructors remove with ForgetWindow and
 * ForgetTray.
 */
#include "uilib/host/headless/HeadlessHost.h"

#include <algorithm>
#include <chrono>

#include "common/DebugLog.h"
#include "uilib/core/UIWindow.h"

namespace DuiLib {

// The constructing thread is the one IsUiThread reports as the UI thread.
CHeadlessHost::CHeadlessHost() : m_uiThread(std::this_thread::get_id()) {}

CHeadlessHost::~CHeadlessHost() {
  // Clears the global host only while it is still this one.
  if (GetUiHost() == this) SetUiHost(nullptr);
}

std::unique_ptr<IHostWindow> CHeadlessHost::CreateHostWindow(CWindowWnd* owner,
                                                             const TWindowCreateParams& params) {
  auto window = std::make_unique<CHeadlessWindow>(this, owner, params);
  // Kept until the window object is deleted, destroyed or not; Windows and WindowOf skip destroyed
  // ones.
  m_windows.push_back(window.get());
  return window;
}

void CHeadlessHost::ForgetWindow(CHeadlessWindow* window) {
  m_windows.erase(std::remove(m_windows.begin(), m_windows.end(), window), m_windows.end());
}

void CHeadlessHost::ForgetTray(CHeadlessTrayIcon* tray) {
  m_trays.erase(std::remove(m_trays.begin(), m_trays.end(), tray), m_trays.end());
}

std::vector<CHeadlessWindow*> CHeadlessHost::Windows() const {
  std::vector<CHeadlessWindow*> out;
  for (auto* w : m_windows)
    if (!w->IsDestroyed()) out.push_back(w);
  return out;
}

CHeadlessWindow* CHeadlessHost::WindowOf(CWindowWnd* owner) const {
  for (auto* w : m_windows)
    if (w->Owner() == owner && !w->IsDestroyed()) return w;
  return nullptr;
}

CRecordingRenderContext CHeadlessHost::Paint(CWindowWnd* owner) {
  CRecordingRenderContext ctx;
  if (CHeadlessWindow* w = WindowOf(owner)) {
    RECT b = w->GetBounds();
    // Painted in client coordinates: bounds {100,50,500,350} give {0,0,400,300}. An owner with no
    // live window gets an empty recording.
    owner->DoPaint(ctx, RECT{0, 0, b.right - b.left, b.bottom - b.top});
  }
  return ctx;
}

uint64_t CHeadlessHost::StartHostTimer(uint32_t intervalMs, std::function<void()> callback) {
  uint64_t id = m_nextTimer++;
  // A zero interval becomes 1 ms, so a repeating timer cannot fire endlessly at one instant.
  uint32_t interval = std::max<uint32_t>(1, intervalMs);
  m_timers[id] = Timer{id, interval, m_now + interval, std::move(callback)};
  return id;
}

void CHeadlessHost::KillHostTimer(uint64_t handle) { m_timers.erase(handle); }

void CHeadlessHost::AdvanceTime(uint64_t ms) {
  uint64_t target = m_now + ms;
  // Work already posted runs before the first timer.
  RunPending();
  for (;;) {
    // Earliest due first, ties to the lower id. Timers id 1 every 10 ms and id 2 every 25 ms,
    // started at 0, fire under AdvanceTime(30) as 1 at 10, 1 at 20, 2 at 25, 1 at 30.
    auto next = std::min_element(m_timers.begin(), m_timers.end(), [](const auto& a, const auto& b) {
      return a.second.due < b.second.due || (a.second.due == b.second.due && a.first < b.first);
    });
    if (next == m_timers.end() || next->second.due > target) break;
    m_now = next->second.due;
    // Rescheduled before the callback, so a callback that kills its own timer removes the new due
    // time too.
    next->second.due += next->second.interval;
    // A copy, because the callback may erase the map entry and destroy the stored function while
    // it runs.
    auto callback = next->second.callback;  // the timer may be killed by its own callback
    callback();
    RunPending();
  }
  // The clock always ends at the target, even when no timer was due.
  m_now = target;
  RunPending();
}

void CHeadlessHost::PostToUi(std::function<void()> task) {
  std::lock_guard lock(m_queueMutex);
  m_queue.push_back(std::move(task));
}

int CHeadlessHost::RunPending() {
  int count = 0;
  for (;;) {
    std::function<void()> task;
    {
      std::lock_guard lock(m_queueMutex);
      if (m_queue.empty()) break;
      task = std::move(m_queue.front());
      // The task is popped and the lock released before it runs, so it can post more work and
      // other threads can post meanwhile.
      m_queue.pop_front();
    }
    task();
    ++count;
  }
  return count;
}

size_t CHeadlessHost::PendingTaskCount() {
  std::lock_guard lock(m_queueMutex);
  return m_queue.size();
}

bool CHeadlessHost::PumpUntil(const std::function<bool()>& predicate, int maxWaitMs) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxWaitMs);
  while (!predicate()) {
    // Sleeps 1 ms only when nothing ran, and checks the deadline only then, so a busy queue keeps
    // pumping.
    if (RunPending() == 0) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  return true;
}

int CHeadlessHost::RunLoop() {
  // Without a display nothing arrives from outside: run what is queued and return once idle or
  // asked to quit. Tests drive time themselves with AdvanceTime.
  ++m_loopDepth;
  // Reset on entry, so a QuitLoop issued before RunLoop does not end it.
  m_quit = false;
  while (!m_quit && RunPending() > 0) {
  }
  --m_loopDepth;
  return m_exitCode;
}

void CHeadlessHost::QuitLoop(int exitCode) {
  m_quit = true;
  m_exitCode = exitCode;
}

void CHeadlessHost::RunModalLoop(CWindowWnd* window) {
  ++m_loopDepth;
  m_modalWindows.push_back(window);
  // The driver runs once, before any pumping.
  if (m_modalDriver) m_modalDriver(window);
  // Counts rounds in which no queued work ran; it is not reset.
  int idleRounds = 0;
  while (IsWindow(window)) {
    if (std::find(m_modalEnded.begin(), m_modalEnded.end(), window) != m_modalEnded.end()) break;
    if (RunPending() > 0) continue;
    if (++idleRounds > 1) {
      // The test driver left the window open; close it rather than hang the test.
      korvalen::DebugLog("headless modal window %s left open by the test; closed\n",
                         window->GetWindowClassName().c_str());
      window->DestroyWindow();
      break;
    }
    // First idle round: Close posts WM_CLOSE and stores -1 as the modal result, and the next round
    // runs it. If the window is still open after a second idle round, it is destroyed above.
    window->Close(static_cast<UINT>(-1));
  }
  // Dropping the entry keeps a later modal loop for a window at the same address from ending at
  // once.
  m_modalEnded.erase(std::remove(m_modalEnded.begin(), m_modalEnded.end(), window),
                     m_modalEnded.end());
  // Nested loops return innermost first, so the back is the window this call pushed.
  m_modalWindows.pop_back();
  --m_loopDepth;
}

void CHeadlessHost::EndModalLoop(CWindowWnd* window) {
  // Only a window in a modal loop counts: a plain window closed earlier may have had the same
  // address as a later modal one, and must not end its loop.
  if (std::find(m_modalWindows.begin(), m_modalWindows.end(), window) != m_modalWindows.end())
    m_modalEnded.push_back(window);
}

std::unique_ptr<ITrayIcon> CHeadlessHost::CreateTrayIcon(HWND owner) {
  auto tray = std::make_unique<CHeadlessTrayIcon>(this, owner);
  m_trays.push_back(tray.get());
  return tray;
}

CHeadlessTrayIcon::~CHeadlessTrayIcon() { m_host->ForgetTray(this); }

// Posted, so the owner sees it on the next pump; PostMessage drops it if the owner is not a live
// window.
void CHeadlessTrayIcon::Activate(LPARAM event) { PostMessage(m_owner, UIMSG_TRAYICON, 0, event); }

std::optional<std::string> CHeadlessHost::ShowFileDialog(HWND, const TFileDialogRequest& request) {
  // Every request is recorded, whether or not an answer is queued.
  m_fileRequests.push_back(request);
  // With no answer queued the result is nullopt, the same as a queued nullopt.
  if (m_fileAnswers.empty()) return std::nullopt;
  auto answer = m_fileAnswers.front();
  m_fileAnswers.pop_front();
  return answer;
}

void CHeadlessHost::QueueFileDialogAnswer(std::optional<std::string> answer) {
  m_fileAnswers.push_back(std::move(answer));
}

int CHeadlessHost::AddFontFromData(const std::vector<uint8_t>& data) {
  // Only the size is kept; the data is not parsed. Handles start at 1, so 0 means failure.
  if (data.size() < 12) return 0;  // too short to be a font file
  int handle = m_nextFont++;
  m_fonts[handle] = data.size();
  return handle;
}

void CHeadlessHost::RemoveFont(int handle) { m_fonts.erase(handle); }

std::vector<std::string> CHeadlessHost::FontFamilies(int handle) {
  if (!m_fonts.count(handle)) return {};
  // Handle 2 reports the family "Headless 2".
  return {"Headless " + std::to_string(handle)};
}

// ---- CHeadlessWindow --------------------------------------------------------------------------

CHeadlessWindow::CHeadlessWindow(CHeadlessHost* host, CWindowWnd* owner,
                                 const TWindowCreateParams& params)
    : m_host(host), m_owner(owner), m_params(params), m_title(params.title), m_bounds(params.rc) {}

CHeadlessWindow::~CHeadlessWindow() { m_host->ForgetWindow(this); }

void CHeadlessWindow::SetBounds(const RECT& rc) {
  // Only a size change sends WM_SIZE: moving {0,0,400,300} to {50,50,450,350} sends nothing.
  bool resized = (rc.right - rc.left) != (m_bounds.right - m_bounds.left) ||
                 (rc.bottom - rc.top) != (m_bounds.bottom - m_bounds.top);
  m_bounds = rc;
  if (resized && !m_destroyed)
    m_owner->Dispatch(WM_SIZE, 0, MakeLParam(rc.right - rc.left, rc.bottom - rc.top));
}

void CHeadlessWindow::Show(bool show, bool) {
  m_visible = show;
  // Showing clears minimized; hiding leaves it as it was.
  if (show) m_minimized = false;
}

void CHeadlessWindow::BeginNativeEdit(const TNativeEditRequest& request) { m_edit = request; }

void CHeadlessWindow::EndNativeEdit() { m_edit.reset(); }

void CHeadlessWindow::TypeIntoEdit(const std::string& text, bool commit, bool pressReturn) {
  if (!m_edit) return;
  // Copied before the call, because the callback may end the edit and reset m_edit.
  auto callback = m_edit->onChange;
  // Stored before the callback, so ActiveEdit already shows the new text inside it.
  m_edit->text = text;
  if (callback) callback(text, commit, pressReturn);
}

void CHeadlessWindow::Destroy() {
  // Only marked: the object stays alive, owned by the CWindowWnd, until that owner releases it.
  m_destroyed = true;
  m_visible = false;
  m_edit.reset();
}

// The owner may destroy itself, and with it this object, in any of the messages: only locals
// are used after the first one.
void CHeadlessWindow::Click(int x, int y) {
  CWindowWnd* owner = m_owner;
  owner->Dispatch(WM_MOUSEMOVE, 0, MakeLParam(x, y));
  // IsWindow ends the sequence once a handler destroyed the owner, for example a button that
  // closes the window on mouse down.
  if (IsWindow(owner)) owner->Dispatch(WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(x, y));
  if (IsWindow(owner)) owner->Dispatch(WM_LBUTTONUP, 0, MakeLParam(x, y));
}

void CHeadlessWindow::MouseMove(int x, int y) {
  m_owner->Dispatch(WM_MOUSEMOVE, 0, MakeLParam(x, y));
}

void CHeadlessWindow::RightClick(int x, int y) {
  CWindowWnd* owner = m_owner;
  owner->Dispatch(WM_RBUTTONDOWN, MK_RBUTTON, MakeLParam(x, y));
  if (IsWindow(owner)) owner->Dispatch(WM_RBUTTONUP, 0, MakeLParam(x, y));
}

void CHeadlessWindow::KeyDown(UINT vk) { m_owner->Dispatch(WM_KEYDOWN, vk, 0); }

void CHeadlessWindow::Char(uint32_t ch) { m_owner->Dispatch(WM_CHAR, ch, 0); }

void CHeadlessWindow::Resize(int cx, int cy) {
  // Keeps the top-left corner: bounds starting at {10,10} with Resize(200,100) become
  // {10,10,210,110}.
  SetBounds(RECT{m_bounds.left, m_bounds.top, m_bounds.left + cx, m_bounds.top + cy});
}

}  // namespace DuiLib
