/*
 * Keeps a process-wide registry of live windows, each tagged with a fresh serial, and routes
 * messages to them through the UI host. SendMessage and PostMessage queue work with PostToUi when
 * called off the UI thread, and each queued task compares the serial before dispatching, so a
 * destroyed window, or a new one at the same address, is not reached. CWindowWnd creates its host
 * window, registers itself, then dispatches WM_CREATE; DestroyWindow sends WM_DESTROY, unregisters
 * (releasing waiting senders), ends any modal loop and calls OnFinalMessage last. WindowImplBase
 * passes each message through the custom handler, its own handlers, the paint manager's filters
 * and finally the base class.
 */
#include "uilib/core/UIWindow.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>

#include "common/DebugLog.h"

namespace DuiLib {

namespace {

// A cross-thread SendMessage waiting for the UI thread.
struct PendingSend {
  // Guards done, started, cancelled and result, which the sending thread and the UI task both
  // touch.
  std::mutex mutex;
  std::condition_variable cv;
  bool done = false;
  bool started = false;    // the UI thread is handling it
  bool cancelled = false;  // the sender gave up first
  LRESULT result = 0;
  void Finish(LRESULT r) {
    std::lock_guard lock(mutex);
    // A second Finish keeps the first result: if UnregisterWindow already released the sender with
    // 0, a later run of the task changes nothing.
    if (done) return;
    result = r;
    done = true;
    cv.notify_all();
  }
};

// Guarded by its one mutex; pending holds senders still waiting on a window so UnregisterWindow
// can release them.
struct WindowRegistry {
  std::mutex mutex;
  // Each window gets a new serial when it registers, so work queued for a window that is gone
  // never reaches a later window that happens to live at the same address.
  std::map<HWND, uint64_t> windows;
  // Starts at 1 so that 0 can mean no window in SerialOf.
  uint64_t nextSerial = 1;
  // A multimap because several threads may wait on one window at once.
  std::multimap<HWND, std::shared_ptr<PendingSend>> pending;
};

WindowRegistry& Registry() {
  // A function-local static is built on first use, and C++ makes that initialisation thread-safe.
  static WindowRegistry registry;
  return registry;
}

void RegisterWindow(HWND hwnd) {
  std::lock_guard lock(Registry().mutex);
  // A window at an address that already had one gets a new serial: a window with serial 3
  // destroyed and replaced at the same address gets 4, and tasks holding 3 skip it.
  Registry().windows[hwnd] = Registry().nextSerial++;
}

// The serial of a live window, 0 when hwnd is no window.
uint64_t SerialOf(HWND hwnd) {
  std::lock_guard lock(Registry().mutex);
  auto it = Registry().windows.find(hwnd);
  return it == Registry().windows.end() ? 0 : it->second;
}

// Forgets the window and releases every sender still waiting on it.
void UnregisterWindow(HWND hwnd) {
  // Waiters are collected under the registry lock but finished after it is released, so no
  // PendingSend mutex is taken while the registry mutex is held.
  std::vector<std::shared_ptr<PendingSend>> waiting;
  {
    std::lock_guard lock(Registry().mutex);
    Registry().windows.erase(hwnd);
    auto range = Registry().pending.equal_range(hwnd);
    for (auto it = range.first; it != range.second; ++it) waiting.push_back(it->second);
    Registry().pending.erase(range.first, range.second);
  }
  for (auto& p : waiting) p->Finish(0);
}

// Removes the one entry for p; does nothing if UnregisterWindow already took it.
void ForgetPending(HWND hwnd, const std::shared_ptr<PendingSend>& p) {
  std::lock_guard lock(Registry().mutex);
  auto range = Registry().pending.equal_range(hwnd);
  for (auto it = range.first; it != range.second; ++it) {
    if (it->second == p) {
      Registry().pending.erase(it);
      return;
    }
  }
}

}  // namespace

bool IsWindow(HWND hwnd) {
  if (!hwnd) return false;
  std::lock_guard lock(Registry().mutex);
  return Registry().windows.count(hwnd) > 0;
}

namespace {

// Sends from any thread. With `keepWaiting`, the sender gives up once it returns false (checked
// every 10 ms); a message given up before the UI thread reached it is then never handled.
bool SendFromAnyThread(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam,
                       const std::function<bool()>& keepWaiting, LRESULT* out) {
  IUiHost* host = GetUiHost();
  // Zeroed first, so every false return leaves 0 in out.
  if (out) *out = 0;
  if (!host || !IsWindow(hwnd)) return false;
  // On the UI thread the message is dispatched directly: queueing and then waiting would block the
  // very thread that must run the task.
  if (host->IsUiThread()) {
    LRESULT r = hwnd->Dispatch(msg, wParam, lParam);
    if (out) *out = r;
    return true;
  }
  auto pending = std::make_shared<PendingSend>();
  uint64_t serial = 0;
  {
    // Reading the serial and adding the pending entry under one lock means UnregisterWindow either
    // sees this sender and releases it, or the window is already gone and false is returned here.
    std::lock_guard lock(Registry().mutex);
    auto it = Registry().windows.find(hwnd);
    if (it == Registry().windows.end()) return false;
    serial = it->second;
    Registry().pending.emplace(hwnd, pending);
  }
  // The task holds pending by shared_ptr, so the state lives until both the sender and the task
  // are done with it.
  host->PostToUi([hwnd, serial, msg, wParam, lParam, pending] {
    // Once handling starts the sender waits for its result, even when the handler destroys the
    // window: only senders whose message was never handled are released with 0.
    ForgetPending(hwnd, pending);
    {
      // Checked and set under the same mutex the sender holds while deciding to give up, so
      // exactly one side wins: either the sender cancels or the handler runs.
      std::lock_guard lock(pending->mutex);
      if (pending->cancelled) return;
      pending->started = true;
    }
    // A different serial means the window was destroyed or replaced after queueing: the result is
    // 0 and nothing is dispatched.
    LRESULT r = SerialOf(hwnd) == serial ? hwnd->Dispatch(msg, wParam, lParam) : 0;
    pending->Finish(r);
  });
  std::unique_lock lock(pending->mutex);
  if (!keepWaiting) {
    // Without keepWaiting the sender blocks until Finish is called, by the task or by
    // UnregisterWindow.
    pending->cv.wait(lock, [&] { return pending->done; });
  } else {
    while (!pending->done) {
      // wait_for returns the predicate's value, so true means the result is in.
      if (pending->cv.wait_for(lock, std::chrono::milliseconds(10), [&] { return pending->done; }))
        break;
      // Only a message not yet started can be abandoned. The pending entry stays registered until
      // the task or UnregisterWindow removes it.
      if (!pending->started && !keepWaiting()) {
        pending->cancelled = true;
        return false;
      }
    }
  }
  if (out) *out = pending->result;
  return true;
}

}  // namespace

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  // The bool is ignored; any failure yields 0 because out was zeroed.
  SendFromAnyThread(hwnd, msg, wParam, lParam, nullptr, &result);
  return result;
}

bool SendMessageWhile(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam,
                      const std::function<bool()>& keepWaiting, LRESULT* result) {
  return SendFromAnyThread(hwnd, msg, wParam, lParam, keepWaiting, result);
}

bool PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  IUiHost* host = GetUiHost();
  // Serial 0 covers both null and a pointer that is not a registered window.
  uint64_t serial = SerialOf(hwnd);
  if (!host || serial == 0) return false;
  // No result is awaited; the serial check drops the message if the window is gone by the time the
  // task runs.
  host->PostToUi([hwnd, serial, msg, wParam, lParam] {
    if (SerialOf(hwnd) == serial) hwnd->Dispatch(msg, wParam, lParam);
  });
  return true;
}

// ---- CWindowWnd -------------------------------------------------------------------------------

CWindowWnd::CWindowWnd() = default;

// Destruction without DestroyWindow unregisters (releasing senders with 0), stops timers and
// destroys the host window, but sends no WM_DESTROY and calls no OnFinalMessage.
CWindowWnd::~CWindowWnd() {
  if (m_bCreated) {
    UnregisterWindow(this);
    m_bCreated = false;
    IUiHost* host = GetUiHost();
    for (auto& [id, handle] : m_timers)
      if (host) host->KillHostTimer(handle);
    if (m_host) m_host->Destroy();
  }
}

HWND CWindowWnd::Create(HWND parent, const std::string& name, DWORD style, DWORD exStyle, int x,
                        int y, int cx, int cy) {
  return Create(parent, name, style, exStyle, RECT{x, y, x + cx, y + cy});
}

HWND CWindowWnd::Create(HWND parent, const std::string& name, DWORD style, DWORD exStyle,
                        const RECT& rc) {
  IUiHost* host = GetUiHost();
  // A second Create on a created window returns the existing handle and changes nothing.
  if (!host || m_bCreated) return GetHWND();
  m_hParent = parent;
  m_sTitle = name;
  m_dwStyle = style;
  m_dwExStyle = exStyle;
  TWindowCreateParams params;
  params.title = name;
  params.className = GetWindowClassName();
  params.style = style;
  params.exStyle = exStyle;
  params.rc = rc;
  params.parent = parent;
  params.popup = IsPopupWindow();
  m_host = host->CreateHostWindow(this, params);
  if (!m_host) {
    korvalen::DebugLog("window %s not created: the host gave no window\n", name.c_str());
    return nullptr;
  }
  // Marked created and registered before WM_CREATE, so handlers can use m_host, timers, IsWindow
  // and SendMessage on this window.
  m_bCreated = true;
  RegisterWindow(this);
  // A WM_CREATE result of -1 aborts creation: the window is destroyed, OnFinalMessage included,
  // and null is returned.
  if (Dispatch(WM_CREATE, 0, 0) == -1) {
    DestroyWindow();
    return nullptr;
  }
  // m_bCreated is checked again because a WM_CREATE handler may have destroyed the window without
  // returning -1.
  if (m_bCreated && (style & WS_VISIBLE)) ShowWindow(true, true);
  return GetHWND();
}

void CWindowWnd::ShowWindow(bool show, bool takeFocus) {
  if (!m_bCreated) return;
  // OnShowing runs on every show request, not only the first.
  if (show) OnShowing();
  m_host->Show(show, takeFocus);
}

UINT CWindowWnd::ShowModal() {
  IUiHost* host = GetUiHost();
  if (!m_bCreated || !host) return static_cast<UINT>(-1);
  m_bModal = true;
  m_nModalResult = 0;
  // The window may delete itself when it closes, so the result is written out to here.
  UINT result = 0;
  // Points at this call's local; Close and DestroyWindow write the result through it, and
  // DestroyWindow clears it.
  m_pModalResultOut = &result;
  ShowWindow(true, true);
  host->RunModalLoop(this);
  return result;
}

void CWindowWnd::Close(UINT result) {
  if (!m_bCreated) return;
  m_nModalResult = result;
  // The result is stored now, but the window is only destroyed when the posted WM_CLOSE is
  // handled, so Close returns with the window still alive.
  if (m_pModalResultOut) *m_pModalResultOut = result;
  PostMessage(this, WM_CLOSE, result, 0);
}

void CWindowWnd::CenterWindow() {
  if (!m_bCreated) return;
  IUiHost* host = GetUiHost();
  RECT rc = m_host->GetBounds();
  int w = rc.right - rc.left;
  int h = rc.bottom - rc.top;
  RECT area{0, 0, 0, 0};
  if (m_hParent && IsWindow(m_hParent)) {
    area = m_hParent->GetWindowRect();
  } else if (host) {
    SIZE s = host->GetScreenSize();
    area = RECT{0, 0, s.cx, s.cy};
  }
  // A 400x300 window on a 1920x1080 screen lands at x = (1920 - 400) / 2 = 760, y = (1080 - 300) /
  // 2 = 390; an area smaller than the window gives negative offsets, clamped to 0 below.
  int x = area.left + ((area.right - area.left) - w) / 2;
  int y = area.top + ((area.bottom - area.top) - h) / 2;
  if (x < 0) x = 0;
  if (y < 0) y = 0;
  m_host->SetBounds(RECT{x, y, x + w, y + h});
}

void CWindowWnd::SetIcon(UINT resourceId) {
  // Resource 5 gives the resource path followed by "icon5.png".
  SetIconFile(CPaintManagerUI::GetResourcePath() + "icon" + std::to_string(resourceId) + ".png");
}

void CWindowWnd::SetIconFile(const std::string& path) {
  if (m_bCreated) m_host->SetIconFile(path);
}

void CWindowWnd::ResizeClient(int cx, int cy) {
  if (!m_bCreated) return;
  RECT rc = m_host->GetBounds();
  // A negative size keeps that dimension, so ResizeClient() with its -1 defaults leaves the bounds
  // unchanged.
  if (cx >= 0) rc.right = rc.left + cx;
  if (cy >= 0) rc.bottom = rc.top + cy;
  m_host->SetBounds(rc);
}

void CWindowWnd::MoveWindow(const RECT& rc) {
  if (m_bCreated) m_host->SetBounds(rc);
}

RECT CWindowWnd::GetWindowRect() const {
  return m_bCreated ? m_host->GetBounds() : RECT{};
}

bool CWindowWnd::IsWindowVisible() const {
  return m_bCreated && m_host->IsVisible();
}

void CWindowWnd::SetTitle(const std::string& title) {
  m_sTitle = title;
  if (m_bCreated) m_host->SetTitle(title);
}

bool CWindowWnd::SetTimer(UINT id, UINT elapseMs) {
  IUiHost* host = GetUiHost();
  if (!m_bCreated || !host) return false;
  // Setting an id that is already running replaces its timer rather than adding a second one.
  KillTimer(id);
  HWND self = this;
  m_timers[id] = host->StartHostTimer(elapseMs, [self, id] {
    // The host timer outlives nothing but this map entry, so the callback checks IsWindow before
    // dispatching.
    if (IsWindow(self)) self->Dispatch(WM_TIMER, id, 0);
  });
  return true;
}

bool CWindowWnd::KillTimer(UINT id) {
  auto it = m_timers.find(id);
  if (it == m_timers.end()) return false;
  // Without a host the id is still forgotten.
  if (IUiHost* host = GetUiHost()) host->KillHostTimer(it->second);
  m_timers.erase(it);
  return true;
}

LRESULT CWindowWnd::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
  return HandleMessage(msg, wParam, lParam);
}

LRESULT CWindowWnd::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CLOSE:
      DestroyWindow();
      return 0;
    case WM_SYSCOMMAND:
      if (!m_bCreated) return 0;
      // The low four bits of the command are masked off before matching the SC_ codes.
      switch (wParam & 0xFFF0) {
        case SC_MINIMIZE:
          m_host->Minimize();
          break;
        case SC_RESTORE:
          m_host->Restore();
          break;
        case SC_CLOSE:
          // SC_CLOSE posts WM_CLOSE instead of destroying the window inside the message being
          // handled.
          PostMessage(this, WM_CLOSE, 0, 0);
          break;
        default:
          break;
      }
      return 0;
    default:
      return 0;
  }
}

void CWindowWnd::DestroyWindow() {
  // m_bDestroying stops a nested DestroyWindow, for example from a WM_DESTROY handler.
  if (!m_bCreated || m_bDestroying) return;
  m_bDestroying = true;
  IUiHost* host = GetUiHost();
  // Timers are killed first so no WM_TIMER arrives during teardown.
  for (auto& [id, handle] : m_timers)
    if (host) host->KillHostTimer(handle);
  m_timers.clear();
  HandleMessage(WM_DESTROY, 0, 0);
  m_host->Destroy();
  // Unregistered only after the WM_DESTROY handler, so handlers still see IsWindow true; this also
  // releases waiting senders with 0.
  UnregisterWindow(this);
  m_bCreated = false;
  m_bDestroying = false;
  // Hands ShowModal the value from Close, or 0 if the window was destroyed without Close.
  if (m_pModalResultOut) *m_pModalResultOut = m_nModalResult;
  m_pModalResultOut = nullptr;
  // Called for every destroyed window; the host decides whether a modal loop for it is running.
  if (host) host->EndModalLoop(this);
  // Nothing after this line may touch members.
  OnFinalMessage(this);  // may delete this
}

// ---- WindowImplBase ---------------------------------------------------------------------------

WindowImplBase::~WindowImplBase() {
  m_pm.RemoveNotifier(this);
  m_pm.RemovePreMessageFilter(this);
}

LRESULT WindowImplBase::OnCreate(UINT, WPARAM, LPARAM, bool& handled) {
  handled = true;
  m_pm.Init(this, GetWindowClassName());
  CDialogBuilder builder;
  CControlUI* root = builder.Create(GetSkinFile(), this, &m_pm);
  if (!root) {
    korvalen::DebugLog("window %s: layout %s could not be built\n", GetWindowClassName().c_str(),
                       GetSkinFile().c_str());
    // Returning -1 makes Create destroy the window and return null.
    return -1;
  }
  m_pm.AttachDialog(root);
  m_pm.AddNotifier(this);
  m_pm.AddPreMessageFilter(this);
  RECT rc = m_host->GetBounds();
  SIZE init = m_pm.GetDPIObj()->Scale(m_pm.GetInitSize());
  // A zero-size create falls back to the layout's initial size after DPI scaling: rc
  // {100,100,100,100} with a scaled size of 600x450 becomes {100,100,700,550}.
  if ((rc.right - rc.left) <= 0 && init.cx > 0) rc.right = rc.left + init.cx;
  if ((rc.bottom - rc.top) <= 0 && init.cy > 0) rc.bottom = rc.top + init.cy;
  m_host->SetBounds(rc);
  m_pm.SetClientSize(SIZE{rc.right - rc.left, rc.bottom - rc.top});
  InitWindow();
  return 0;
}

LRESULT WindowImplBase::OnClose(UINT, WPARAM, LPARAM, bool& handled) {
  // Leaving WM_CLOSE unhandled lets it reach CWindowWnd::HandleMessage, which destroys the window.
  handled = false;
  return 0;
}

LRESULT WindowImplBase::OnDestroy(UINT, WPARAM, LPARAM, bool& handled) {
  handled = false;
  return 0;
}

LRESULT WindowImplBase::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  // Any handler may destroy the window, and one that deletes itself must not be touched again:
  // every later stage first checks that the window is still the one this message came to.
  uint64_t serial = SerialOf(this);
  // Serial 0, a message to an unregistered window, never counts as gone.
  auto gone = [this, serial] { return serial != 0 && SerialOf(this) != serial; };
  bool handled = false;
  LRESULT result = HandleCustomMessage(msg, wParam, lParam, handled);
  if (handled || gone()) return result;
  switch (msg) {
    case WM_CREATE:
      result = OnCreate(msg, wParam, lParam, handled);
      break;
    case WM_CLOSE:
      result = OnClose(msg, wParam, lParam, handled);
      break;
    case WM_DESTROY:
      result = OnDestroy(msg, wParam, lParam, handled);
      break;
    default:
      break;
  }
  if (handled || gone()) return result;
  if (m_pm.PreMessageHandler(msg, wParam, lParam, result) || gone()) return result;
  if (m_pm.MessageHandler(msg, wParam, lParam, result) || gone()) return result;
  return CWindowWnd::HandleMessage(msg, wParam, lParam);
}

LRESULT WindowImplBase::MessageHandler(UINT, WPARAM, LPARAM, bool& handled) {
  handled = false;
  return 0;
}

void WindowImplBase::Notify(TNotifyUI& msg) {
  // Clicks go to OnClick first; every notification then goes to NotifyPump.
  if (msg.sType == DUI_MSGTYPE_CLICK) OnClick(msg);
  NotifyPump(msg);
}

void WindowImplBase::OnClick(TNotifyUI& msg) {
  if (!msg.pSender) return;
  const CDuiString name = msg.pSender->GetName();
  if (EqualsNoCase(name, "closebtn")) {
    Close(0);
  } else if (EqualsNoCase(name, "minbtn")) {
    // On the UI thread this dispatches at once and ends in CWindowWnd's SC_MINIMIZE case.
    SendMessage(this, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  } else if (EqualsNoCase(name, "restorebtn")) {
    SendMessage(this, WM_SYSCOMMAND, SC_RESTORE, 0);
  }
}

void WindowImplBase::DoPaint(IRenderContext& ctx, const RECT& rcPaint) {
  m_pm.Paint(ctx, rcPaint);
}

bool WindowImplBase::PaintsOpaque() const {
  const CControlUI* root = m_pm.GetRoot();
  if (root == nullptr || !root->IsVisible()) return false;
  const ARGB c1 = root->GetBkColor(), c2 = root->GetBkColor2();
  // Alpha is the top byte: 0xFF202020 is opaque, 0x80FFFFFF is not; a second colour of 0 means no
  // gradient.
  return (c1 >> 24) == 0xFF && (c2 == 0 || (c2 >> 24) == 0xFF);
}

void WindowImplBase::OnShowing() {
  m_pm.UpdateLayout();
}

}  // namespace DuiLib
