/*
 * Runs the per-window side of the UI library. Each CPaintManagerUI owns a window's root control,
 * indexes its controls by lower-cased name, tracks hover, click and focus, and turns host messages
 * into control events after passing them through filters. It sends notifications to its listeners
 * directly or queued for the UI thread. Timers and posted tasks go through the host, and they hold
 * a weak pointer to m_alive, which the destructor sets false so late callbacks do nothing. Fonts
 * and default attributes live per manager and in a process-wide shared table, and the manager's
 * own entries win. Managers join a global list on Init and leave it on destruction.
 */
#include "uilib/core/UIManager.h"

#include <algorithm>
#include <filesystem>

#include "common/DebugLog.h"
#include "uilib/core/UIContainer.h"
#include "uilib/core/UIHost.h"
#include "uilib/core/UIWindow.h"

namespace DuiLib {

namespace {

std::string g_instancePath;
std::string g_resourcePath;
// Managers that ran Init and are not yet destroyed; SetAllDPI walks this list.
std::vector<CPaintManagerUI*> g_managers;


// Shared fonts are common to every window, like the library's shared font table.
struct SharedFontTable {
  struct Entry {
    std::string face;
    int size;
    bool bold, underline, italic;
  };
  std::map<int, Entry> fonts;
  bool hasDefault = false;
  Entry defaultFont{"", 14, false, false, false};
  std::map<std::string, std::string> defaultAttrs;
};

// Built on first use, so it exists whenever any manager asks for it.
SharedFontTable& Shared() {
  static SharedFontTable table;
  return table;
}

}  // namespace

int CPaintManagerUI::s_resourceType = 1;

// ---- CDPI -------------------------------------------------------------------------------------

void CDPI::SetDPI(int dpi) { m_nDPI = std::clamp(dpi, 48, 192); }

int CDPI::Scale(int value) const {
  if (m_nDPI == 96) return value;
  // Rounds half away from zero in 64-bit arithmetic. At 144 DPI, 5 gives (720+48)/96 = 8 and -5
  // gives (-720-48)/96 = -8. At exactly 96 DPI values pass through unchanged.
  return static_cast<int>((static_cast<long long>(value) * m_nDPI + (value >= 0 ? 48 : -48)) / 96);
}
RECT CDPI::Scale(RECT rc) const {
  return RECT{Scale(rc.left), Scale(rc.top), Scale(rc.right), Scale(rc.bottom)};
}
SIZE CDPI::Scale(SIZE sz) const { return SIZE{Scale(sz.cx), Scale(sz.cy)}; }
POINT CDPI::Scale(POINT pt) const { return POINT{Scale(pt.x), Scale(pt.y)}; }

// ---- CNotifyPump -----------------------------------------------------------------------------

bool CNotifyPump::AddVirtualWnd(const std::string& name, CNotifyPump* pump) {
  std::string key = ToLowerAscii(name);
  // Names are case-insensitive, and an already registered name is not replaced.
  if (!pump || m_virtualWnds.count(key)) return false;
  m_virtualWnds[key] = pump;
  return true;
}

bool CNotifyPump::RemoveVirtualWnd(const std::string& name) {
  return m_virtualWnds.erase(ToLowerAscii(name)) > 0;
}

bool CNotifyPump::LoopDispatch(TNotifyUI& msg) { return OnPumpNotify(msg); }

void CNotifyPump::NotifyPump(TNotifyUI& msg) {
  // A message naming a registered virtual window goes only to that pump. An empty or unknown name
  // falls back to this pump's own handler.
  if (!msg.sVirtualWnd.empty()) {
    auto it = m_virtualWnds.find(ToLowerAscii(msg.sVirtualWnd));
    if (it != m_virtualWnds.end()) {
      it->second->LoopDispatch(msg);
      return;
    }
  }
  LoopDispatch(msg);
}

// ---- CPaintManagerUI --------------------------------------------------------------------------

CPaintManagerUI::CPaintManagerUI() : m_alive(std::make_shared<bool>(true)) {}

CPaintManagerUI::~CPaintManagerUI() {
  *m_alive = false;
  // Host timers are cancelled before the tree is deleted. m_alive is already false, so callbacks
  // already queued return at once.
  RemoveAllTimers();
  if (m_pRoot) {
    CControlUI* root = m_pRoot;
    // The root pointer is cleared before deletion, so anything the deletion calls back into finds
    // no root.
    m_pRoot = nullptr;
    delete root;
  }
  m_mNameHash.clear();
  g_managers.erase(std::remove(g_managers.begin(), g_managers.end(), this), g_managers.end());
}

void CPaintManagerUI::SetInstancePath(const std::string& path) { g_instancePath = path; }
const std::string& CPaintManagerUI::GetInstancePath() { return g_instancePath; }
void CPaintManagerUI::SetResourcePath(const std::string& path) {
  g_resourcePath = path;
  // A trailing slash is added so that file names can be appended directly. An empty path stays
  // empty, and names then resolve against the working directory.
  if (!g_resourcePath.empty() && g_resourcePath.back() != '/') g_resourcePath += '/';
}
const std::string& CPaintManagerUI::GetResourcePath() { return g_resourcePath; }

int CPaintManagerUI::MessageLoop() {
  IUiHost* host = GetUiHost();
  // Returns -1 when no host has been set.
  return host ? host->RunLoop() : -1;
}

void CPaintManagerUI::PostQuitMessage(int exitCode) {
  if (IUiHost* host = GetUiHost()) host->QuitLoop(exitCode);
}

void CPaintManagerUI::SetAllDPI(int dpi) {
  for (CPaintManagerUI* pm : g_managers) {
    pm->SetDPI(dpi);
    pm->ResetDPIAssets();
  }
}

const std::vector<CPaintManagerUI*>& CPaintManagerUI::GetPaintManagers() { return g_managers; }

void CPaintManagerUI::Init(CWindowWnd* window, const std::string& name) {
  m_pWindow = window;
  m_sName = name;
  // Init may run more than once; the global list holds each manager once.
  if (std::find(g_managers.begin(), g_managers.end(), this) == g_managers.end())
    g_managers.push_back(this);
}

bool CPaintManagerUI::AttachDialog(CControlUI* root) {
  if (!root) return false;
  // Attaching the current root again keeps it. A different root deletes the old tree first.
  if (m_pRoot && m_pRoot != root) {
    CControlUI* old = m_pRoot;
    m_pRoot = nullptr;
    delete old;
  }
  m_mNameHash.clear();
  // These pointers may point into the old tree, so they are reset before the new root is named and
  // laid out.
  m_pFocus = m_pEventHover = m_pEventClick = nullptr;
  m_pRoot = root;
  m_bUpdateNeeded = true;
  // The next UpdateLayout sends the window-init notification for this root.
  m_bFirstLayout = true;
  return InitControls(root, nullptr);
}

bool CPaintManagerUI::InitControls(CControlUI* control, CControlUI* parent) {
  if (!control) return false;
  // With no parent given, the control keeps the parent it already has.
  control->SetManager(this, parent ? parent : control->GetParent(), true);
  NameTree(control);
  return true;
}

void CPaintManagerUI::NameTree(CControlUI* control) {
  // Document order (a container before its children), so the first of a duplicated name is
  // the one that comes first in the layout.
  control->FindControl(
      [this](CControlUI* c, void*) -> CControlUI* {
        const std::string& name = c->GetName();
        if (!name.empty()) {
          // Keys are lower-cased. The duplicate check lets NameTree run again over the same
          // subtree without listing a control twice.
          auto& list = m_mNameHash[ToLowerAscii(name)];
          if (std::find(list.begin(), list.end(), c) == list.end()) list.push_back(c);
        }
        return nullptr;
      },
      nullptr, UIFIND_ALL | UIFIND_ME_FIRST);
}

void CPaintManagerUI::ReapObjects(CControlUI* control) {
  if (!control) return;
  // The whole subtree is collected first, then each control's traces in this manager are removed.
  std::vector<CControlUI*> gone;
  control->FindControl(
      [&gone](CControlUI* c, void*) -> CControlUI* {
        gone.push_back(c);
        return nullptr;
      },
      nullptr, UIFIND_ALL);
  for (CControlUI* c : gone) {
    // Hover, click and focus are cleared so that later mouse or key dispatch never reaches a
    // control that has gone.
    if (c == m_pEventHover) m_pEventHover = nullptr;
    if (c == m_pEventClick) m_pEventClick = nullptr;
    if (c == m_pFocus) m_pFocus = nullptr;
    KillTimer(c);
    if (!c->GetName().empty()) {
      auto it = m_mNameHash.find(ToLowerAscii(c->GetName()));
      if (it != m_mNameHash.end()) {
        auto& list = it->second;
        list.erase(std::remove(list.begin(), list.end(), c), list.end());
        if (list.empty()) m_mNameHash.erase(it);
      }
    }
    // Queued async notifications from the control are dropped, so a later flush never hands
    // listeners a removed sender.
    for (auto it = m_asyncNotify.begin(); it != m_asyncNotify.end();) {
      if (it->pSender == c) it = m_asyncNotify.erase(it);
      else ++it;
    }
  }
}

void CPaintManagerUI::RenameControl(CControlUI* control, const std::string& oldName) {
  // Lookup ignores case, so a change of case alone keeps the control's place among duplicates.
  if (EqualsNoCase(oldName, control->GetName())) return;
  if (!oldName.empty()) {
    auto it = m_mNameHash.find(ToLowerAscii(oldName));
    if (it != m_mNameHash.end()) {
      auto& list = it->second;
      list.erase(std::remove(list.begin(), list.end(), control), list.end());
      if (list.empty()) m_mNameHash.erase(it);
    }
  }
  // The new name is appended, so the renamed control ranks after any controls that already had
  // that name.
  if (!control->GetName().empty()) m_mNameHash[ToLowerAscii(control->GetName())].push_back(control);
}

CControlUI* CPaintManagerUI::FindControl(std::string_view name) const {
  auto it = m_mNameHash.find(ToLowerAscii(name));
  if (it == m_mNameHash.end() || it->second.empty()) return nullptr;
  // front() is the earliest in document order, or the earliest renamed in.
  return it->second.front();
}

CControlUI* CPaintManagerUI::FindControl(POINT pt) const {
  if (!m_pRoot) return nullptr;
  // The first control that the visible hit-test walk offers is returned; an empty point gives
  // nullptr.
  return m_pRoot->FindControl([](CControlUI* c, void*) -> CControlUI* { return c; }, &pt,
                              UIFIND_VISIBLE | UIFIND_HITTEST | UIFIND_TOP_FIRST);
}

CControlUI* CPaintManagerUI::FindSubControlByName(CControlUI* parent, std::string_view name) const {
  if (!parent) parent = m_pRoot;
  if (!parent) return nullptr;
  std::string wanted(name);
  return parent->FindControl(
      [&wanted](CControlUI* c, void*) -> CControlUI* {
        // Walks the subtree on every call instead of using the name index, so controls of a
        // subtree not yet named in this manager are found too.
        return EqualsNoCase(c->GetName(), wanted) ? c : nullptr;
      },
      nullptr, UIFIND_ALL | UIFIND_ME_FIRST);
}

CControlUI* CPaintManagerUI::FindSubControlByClass(CControlUI* parent, std::string_view className,
                                                   int index) const {
  auto all = FindSubControlsByClass(parent, className);
  // A negative or too-large index gives nullptr. The index counts matches in the order
  // FindSubControlsByClass collects them.
  if (index < 0 || index >= static_cast<int>(all.size())) return nullptr;
  return all[static_cast<size_t>(index)];
}

std::vector<CControlUI*> CPaintManagerUI::FindSubControlsByClass(CControlUI* parent,
                                                                 std::string_view className) const {
  std::vector<CControlUI*> out;
  if (!parent) parent = m_pRoot;
  if (!parent) return out;
  std::string wanted(className);
  parent->FindControl(
      [&](CControlUI* c, void*) -> CControlUI* {
        if (EqualsNoCase(c->GetClass(), wanted)) out.push_back(c);
        return nullptr;
      },
      nullptr, UIFIND_ALL);
  return out;
}

bool CPaintManagerUI::SetTimer(CControlUI* control, UINT timerId, UINT elapseMs) {
  IUiHost* host = GetUiHost();
  if (!control || !host) return false;
  // Setting an id again restarts it, so there is at most one host timer per control and id.
  KillTimer(control, timerId);
  std::weak_ptr<bool> alive = m_alive;
  // The raw this is only used after the weak pointer shows the manager is still alive.
  uint64_t handle = host->StartHostTimer(elapseMs, [this, alive, control, timerId] {
    auto a = alive.lock();
    if (!a || !*a) return;
    OnTimerFired(control, timerId);
  });
  m_timers.push_back(TimerInfo{control, timerId, handle});
  return true;
}

void CPaintManagerUI::OnTimerFired(CControlUI* control, UINT id) {
  // The control may have been removed while the timer was queued.
  bool known = std::any_of(m_timers.begin(), m_timers.end(), [&](const TimerInfo& t) {
    return t.control == control && t.id == id;
  });
  if (!known) return;
  TEventUI event;
  event.Type = UIEVENT_TIMER;
  event.pSender = control;
  event.wParam = id;
  event.dwTimestamp = NowMs();
  control->Event(event);
}

bool CPaintManagerUI::KillTimer(CControlUI* control, UINT timerId) {
  IUiHost* host = GetUiHost();
  for (auto it = m_timers.begin(); it != m_timers.end(); ++it) {
    if (it->control == control && it->id == timerId) {
      // The host timer is stopped as well as forgotten, so it does not fire again.
      if (host) host->KillHostTimer(it->hostHandle);
      m_timers.erase(it);
      return true;
    }
  }
  return false;
}

void CPaintManagerUI::KillTimer(CControlUI* control) {
  IUiHost* host = GetUiHost();
  for (auto it = m_timers.begin(); it != m_timers.end();) {
    if (it->control == control) {
      if (host) host->KillHostTimer(it->hostHandle);
      it = m_timers.erase(it);
    } else {
      ++it;
    }
  }
}

void CPaintManagerUI::RemoveAllTimers() {
  IUiHost* host = GetUiHost();
  if (host)
    for (auto& t : m_timers) host->KillHostTimer(t.hostHandle);
  m_timers.clear();
}

bool CPaintManagerUI::HasTimer(CControlUI* control, UINT timerId) const {
  return std::any_of(m_timers.begin(), m_timers.end(), [&](const TimerInfo& t) {
    return t.control == control && t.id == timerId;
  });
}

bool CPaintManagerUI::AddNotifier(INotifyUI* notifier) {
  if (!notifier || std::find(m_notifiers.begin(), m_notifiers.end(), notifier) != m_notifiers.end())
    return false;
  m_notifiers.push_back(notifier);
  return true;
}

bool CPaintManagerUI::RemoveNotifier(INotifyUI* notifier) {
  auto it = std::find(m_notifiers.begin(), m_notifiers.end(), notifier);
  if (it == m_notifiers.end()) return false;
  m_notifiers.erase(it);
  return true;
}

void CPaintManagerUI::SendNotify(CControlUI* control, const std::string& type, WPARAM wParam,
                                 LPARAM lParam, bool async) {
  TNotifyUI msg;
  msg.pSender = control;
  msg.sType = type;
  msg.wParam = wParam;
  msg.lParam = lParam;
  SendNotify(msg, async);
}

void CPaintManagerUI::SendNotify(TNotifyUI& msg, bool async) {
  msg.dwTimestamp = NowMs();
  // The sender's virtual window is copied in so that a notify pump can route the message later.
  if (msg.sVirtualWnd.empty() && msg.pSender) msg.sVirtualWnd = msg.pSender->GetVirtualWnd();
  if (async) {
    // Each async send queues the message and posts one flush. With two sends, the first flush
    // delivers both and the second finds the queue empty.
    m_asyncNotify.push_back(msg);
    if (IUiHost* host = GetUiHost()) {
      std::weak_ptr<bool> alive = m_alive;
      host->PostToUi([this, alive] {
        auto a = alive.lock();
        if (a && *a) FlushAsyncNotify();
      });
    }
    return;
  }
  // A notifier may remove itself (or others) while handling; iterate over a copy.
  auto notifiers = m_notifiers;
  for (INotifyUI* n : notifiers) {
    // Notifiers removed during this loop are skipped; notifiers added during it are not in the
    // copy and miss this message.
    if (std::find(m_notifiers.begin(), m_notifiers.end(), n) == m_notifiers.end()) continue;
    n->Notify(msg);
  }
}

void CPaintManagerUI::FlushAsyncNotify() {
  // Messages queued while handlers run are delivered in the same flush. The front is copied before
  // the pop because SendNotify may push new ones.
  while (!m_asyncNotify.empty()) {
    TNotifyUI msg = m_asyncNotify.front();
    m_asyncNotify.pop_front();
    SendNotify(msg, false);
  }
}

bool CPaintManagerUI::AddPreMessageFilter(IMessageFilterUI* filter) {
  if (!filter) return false;
  m_preFilters.push_back(filter);
  return true;
}
bool CPaintManagerUI::RemovePreMessageFilter(IMessageFilterUI* filter) {
  auto it = std::find(m_preFilters.begin(), m_preFilters.end(), filter);
  if (it == m_preFilters.end()) return false;
  m_preFilters.erase(it);
  return true;
}
bool CPaintManagerUI::AddMessageFilter(IMessageFilterUI* filter) {
  if (!filter) return false;
  m_filters.push_back(filter);
  return true;
}
bool CPaintManagerUI::RemoveMessageFilter(IMessageFilterUI* filter) {
  auto it = std::find(m_filters.begin(), m_filters.end(), filter);
  if (it == m_filters.end()) return false;
  m_filters.erase(it);
  return true;
}

bool CPaintManagerUI::PreMessageHandler(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  // Iterates over a copy so filters can remove themselves. The first filter that sets handled
  // decides the result.
  for (IMessageFilterUI* f : std::vector<IMessageFilterUI*>(m_preFilters)) {
    bool handled = false;
    LRESULT r = f->MessageHandler(msg, wParam, lParam, handled);
    if (handled) {
      result = r;
      return true;
    }
  }
  return false;
}

void CPaintManagerUI::DispatchMouse(int type, POINT pt, WPARAM wParam, LPARAM lParam) {
  TEventUI event;
  event.ptMouse = pt;
  event.wParam = wParam;
  event.lParam = lParam;
  event.wKeyState = static_cast<UINT>(wParam);
  event.dwTimestamp = NowMs();
  // The hit control is found once, before any event runs, so all events of this dispatch use the
  // same position.
  CControlUI* hit = FindControl(pt);
  switch (type) {
    case UIEVENT_MOUSEMOVE: {
      // Leave goes to the old control before enter goes to the new one.
      if (hit != m_pEventHover) {
        if (m_pEventHover) {
          event.Type = UIEVENT_MOUSELEAVE;
          event.pSender = m_pEventHover;
          m_pEventHover->Event(event);
        }
        m_pEventHover = hit;
        if (hit) {
          event.Type = UIEVENT_MOUSEENTER;
          event.pSender = hit;
          hit->Event(event);
        }
      }
      // While a button is held, moves go to the pressed control even when the pointer is outside
      // it.
      CControlUI* target = m_pEventClick ? m_pEventClick : hit;
      if (target) {
        event.Type = UIEVENT_MOUSEMOVE;
        event.pSender = target;
        target->Event(event);
      }
      break;
    }
    case UIEVENT_BUTTONDOWN:
    case UIEVENT_DBLCLICK:
      if (!hit) break;
      m_pEventClick = hit;
      // Focus moves before the button-down event. If focus handling reaped the control,
      // m_pEventClick is no longer hit and the event is dropped.
      SetFocus(hit);
      if (m_pEventClick != hit) break;  // focus handling removed the control
      event.Type = type;
      event.pSender = hit;
      hit->Event(event);
      break;
    case UIEVENT_BUTTONUP: {
      CControlUI* target = m_pEventClick;
      // Cleared before the event, so button-up goes to the pressed control wherever the release
      // happens, and its handler sees no press in progress.
      m_pEventClick = nullptr;
      if (!target) break;
      event.Type = UIEVENT_BUTTONUP;
      event.pSender = target;
      target->Event(event);
      break;
    }
    // Right-button and context-menu events go to the control under the pointer and leave the click
    // target alone.
    case UIEVENT_RBUTTONDOWN:
    case UIEVENT_CONTEXTMENU:
      if (!hit) break;
      event.Type = type;
      event.pSender = hit;
      hit->Event(event);
      break;
    case UIEVENT_SCROLLWHEEL:
      if (!hit) break;
      event.Type = type;
      event.pSender = hit;
      hit->Event(event);
      break;
    case UIEVENT_MOUSELEAVE:
      if (m_pEventHover) {
        event.Type = UIEVENT_MOUSELEAVE;
        event.pSender = m_pEventHover;
        // Hover is cleared before the event, so a handler that re-enters dispatch sees no hovered
        // control.
        CControlUI* old = m_pEventHover;
        m_pEventHover = nullptr;
        old->Event(event);
      }
      break;
    default:
      break;
  }
}

bool CPaintManagerUI::MessageHandler(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  for (IMessageFilterUI* f : std::vector<IMessageFilterUI*>(m_filters)) {
    bool handled = false;
    LRESULT r = f->MessageHandler(msg, wParam, lParam, handled);
    if (handled) {
      result = r;
      return true;
    }
  }
  POINT pt{GetXParam(lParam), GetYParam(lParam)};
  switch (msg) {
    case WM_SIZE:
      // Masking to 16 bits keeps the width and height non-negative.
      SetClientSize(SIZE{GetXParam(lParam) & 0xFFFF, GetYParam(lParam) & 0xFFFF});
      if (m_pRoot) SendNotify(m_pRoot, DUI_MSGTYPE_WINDOWSIZE);
      // Every message path returns false, so the window still handles the message itself after
      // dispatch.
      return false;
    case WM_MOUSEMOVE:
      DispatchMouse(UIEVENT_MOUSEMOVE, pt, wParam, lParam);
      return false;
    case WM_LBUTTONDOWN:
      DispatchMouse(UIEVENT_BUTTONDOWN, pt, wParam, lParam);
      return false;
    case WM_LBUTTONUP:
      DispatchMouse(UIEVENT_BUTTONUP, pt, wParam, lParam);
      return false;
    case WM_LBUTTONDBLCLK:
      DispatchMouse(UIEVENT_DBLCLICK, pt, wParam, lParam);
      return false;
    case WM_RBUTTONDOWN:
      DispatchMouse(UIEVENT_RBUTTONDOWN, pt, wParam, lParam);
      return false;
    case WM_RBUTTONUP:
      DispatchMouse(UIEVENT_CONTEXTMENU, pt, wParam, lParam);
      return false;
    case WM_MOUSEWHEEL:
      DispatchMouse(UIEVENT_SCROLLWHEEL, pt, wParam, lParam);
      return false;
    case WM_MOUSELEAVE:
      DispatchMouse(UIEVENT_MOUSELEAVE, pt, wParam, lParam);
      return false;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR: {
      // Key messages are dropped when no control has the focus.
      if (!m_pFocus) return false;
      TEventUI event;
      event.Type = msg == WM_KEYDOWN ? UIEVENT_KEYDOWN : msg == WM_KEYUP ? UIEVENT_KEYUP : UIEVENT_CHAR;
      event.pSender = m_pFocus;
      event.chKey = static_cast<uint32_t>(wParam);
      event.wParam = wParam;
      event.lParam = lParam;
      event.dwTimestamp = NowMs();
      m_pFocus->Event(event);
      return false;
    }
    case WM_KILLFOCUS:
      return false;
    default:
      return false;
  }
}

void CPaintManagerUI::SetFocus(CControlUI* control) {
  if (control == m_pFocus) return;
  TEventUI event;
  event.dwTimestamp = NowMs();
  if (m_pFocus) {
    CControlUI* old = m_pFocus;
    // Focus is cleared before the old control's event, so its handler sees no focused control.
    m_pFocus = nullptr;
    event.Type = UIEVENT_KILLFOCUS;
    // The kill-focus event carries the control gaining focus as its sender, which may be null.
    event.pSender = control;
    old->Event(event);
    SendNotify(old, DUI_MSGTYPE_KILLFOCUS);
  }
  // Only a visible, enabled control of this manager takes focus. Otherwise focus stays empty after
  // the old control lost it.
  if (control && control->GetManager() == this && control->IsVisible() && control->IsEnabled()) {
    m_pFocus = control;
    event.Type = UIEVENT_SETFOCUS;
    event.pSender = control;
    control->Event(event);
    SendNotify(control, DUI_MSGTYPE_SETFOCUS);
  }
}

void CPaintManagerUI::SetCapture() {
  m_bMouseCapture = true;
  if (IHostWindow* w = GetHostWindow()) w->SetMouseCapture(true);
}

void CPaintManagerUI::ReleaseCapture() {
  m_bMouseCapture = false;
  if (IHostWindow* w = GetHostWindow()) w->SetMouseCapture(false);
}

void CPaintManagerUI::Invalidate() {
  SIZE sz = GetClientSize();
  Invalidate(RECT{0, 0, sz.cx, sz.cy});
}

void CPaintManagerUI::Invalidate(const RECT& rc) {
  if (IHostWindow* w = GetHostWindow()) w->Invalidate(rc);
}

SIZE CPaintManagerUI::GetClientSize() const {
  // Before the first WM_SIZE, the init size is used scaled for DPI: 800x600 at 144 DPI gives
  // 1200x900.
  if (m_szClient.cx > 0 && m_szClient.cy > 0) return m_szClient;
  return m_dpi.Scale(m_szInitWindowSize);
}

void CPaintManagerUI::SetClientSize(SIZE size) {
  // An unchanged size does not trigger a relayout.
  if (size.cx == m_szClient.cx && size.cy == m_szClient.cy) return;
  m_szClient = size;
  m_bUpdateNeeded = true;
  if (m_pRoot) m_pRoot->NeedUpdate();
}

void CPaintManagerUI::SetInitSize(int cx, int cy) { m_szInitWindowSize = SIZE{cx, cy}; }

RECT CPaintManagerUI::GetCaptionRect() const { return m_dpi.Scale(m_rcCaption); }

void CPaintManagerUI::UpdateLayout() {
  if (!m_pRoot) return;
  // Layout runs when the manager or the root asked for it, for a resize or a DPI change.
  bool needed = m_bUpdateNeeded || m_pRoot->IsUpdateNeeded();
  if (needed) {
    m_bUpdateNeeded = false;
    SIZE sz = GetClientSize();
    m_pRoot->SetPos(RECT{0, 0, sz.cx, sz.cy}, false);
    if (IHostWindow* w = GetHostWindow()) w->SetCaptionRect(GetCaptionRect());
  }
  // WINDOWINIT is sent once per attached root, after its first layout.
  if (m_bFirstLayout) {
    m_bFirstLayout = false;
    SendNotify(m_pRoot, DUI_MSGTYPE_WINDOWINIT);
    // Initialisation may have changed the tree.
    if (m_bUpdateNeeded || (m_pRoot && m_pRoot->IsUpdateNeeded())) UpdateLayout();
  }
}

void CPaintManagerUI::Paint(IRenderContext& ctx, const RECT& rcPaint) {
  UpdateLayout();
  // Layout runs first so that a dirty tree is never painted at stale positions.
  if (m_pRoot) m_pRoot->DoPaint(ctx, rcPaint, nullptr);
}

void CPaintManagerUI::SetDefaultFont(const std::string& face, int size, bool bold, bool underline,
                                     bool italic, bool shared) {
  FontEntry e{face, size, bold, underline, italic};
  if (shared) {
    // A shared default applies to every manager that has no default of its own.
    Shared().hasDefault = true;
    Shared().defaultFont = {face, size, bold, underline, italic};
  } else {
    m_hasDefaultFont = true;
    m_defaultFont = e;
  }
  NeedUpdate();
}

void CPaintManagerUI::AddFont(int id, const std::string& face, int size, bool bold,
                              bool underline, bool italic, bool shared) {
  if (shared) Shared().fonts[id] = {face, size, bold, underline, italic};
  else m_fonts[id] = FontEntry{face, size, bold, underline, italic};
  NeedUpdate();
}

void CPaintManagerUI::RemoveAllFonts(bool shared) {
  if (shared) {
    Shared().fonts.clear();
    Shared().hasDefault = false;
  } else {
    m_fonts.clear();
    m_hasDefaultFont = false;
  }
}

TFontInfo CPaintManagerUI::MakeFont(const FontEntry& e) const {
  TFontInfo f;
  f.sFontName = e.face;
  // Sizes are stored at 96 DPI and scaled on lookup: 14 at 120 DPI gives (1680+48)/96 = 18.
  f.iSize = m_dpi.Scale(e.size);
  f.bBold = e.bold;
  f.bUnderline = e.underline;
  f.bItalic = e.italic;
  return f;
}

// Lookup order is the manager's default, then the shared default, then a built-in 14 with an empty
// face.
TFontInfo CPaintManagerUI::GetDefaultFontInfo() const {
  if (m_hasDefaultFont) return MakeFont(m_defaultFont);
  const auto& s = Shared();
  if (s.hasDefault)
    return MakeFont(FontEntry{s.defaultFont.face, s.defaultFont.size, s.defaultFont.bold,
                              s.defaultFont.underline, s.defaultFont.italic});
  return MakeFont(FontEntry{"", 14, false, false, false});
}

// An id is looked up in the manager's fonts, then the shared fonts, then falls back to the default
// font.
TFontInfo CPaintManagerUI::GetFontInfo(int id) const {
  auto it = m_fonts.find(id);
  if (it != m_fonts.end()) return MakeFont(it->second);
  const auto& s = Shared();
  auto sit = s.fonts.find(id);
  if (sit != s.fonts.end())
    return MakeFont(FontEntry{sit->second.face, sit->second.size, sit->second.bold,
                              sit->second.underline, sit->second.italic});
  return GetDefaultFontInfo();
}

void CPaintManagerUI::AddDefaultAttributeList(const std::string& controlName,
                                              const std::string& list, bool shared) {
  // Keys are lower-cased to match the builder's case-insensitive lookup by tag.
  if (shared) Shared().defaultAttrs[ToLowerAscii(controlName)] = list;
  else m_defaultAttrs[ToLowerAscii(controlName)] = list;
}

std::string CPaintManagerUI::GetDefaultAttributeList(std::string_view controlName) const {
  std::string key = ToLowerAscii(controlName);
  auto it = m_defaultAttrs.find(key);
  // A manager's own list replaces the shared one entirely; the two are not merged.
  if (it != m_defaultAttrs.end()) return it->second;
  auto sit = Shared().defaultAttrs.find(key);
  return sit == Shared().defaultAttrs.end() ? std::string() : sit->second;
}

void CPaintManagerUI::SetDPI(int dpi) {
  // The new value is compared after clamping, so asking for 300 when already at 192 changes
  // nothing.
  int old = m_dpi.GetDPI();
  m_dpi.SetDPI(dpi);
  int now = m_dpi.GetDPI();
  if (now == old) return;
  // The window keeps its look at the new scale: it grows or shrinks with it, origin unchanged.
  if (IHostWindow* w = GetHostWindow()) {
    RECT rc = w->GetBounds();
    auto rescale = [&](int v) {
      // Width and height scale by now/old with rounding. 800 wide going from 96 to 144 DPI gives
      // (115200+48)/96 = 1200.
      return static_cast<int>((static_cast<long long>(v) * now + old / 2) / old);
    };
    rc.right = rc.left + rescale(rc.right - rc.left);
    rc.bottom = rc.top + rescale(rc.bottom - rc.top);
    w->SetBounds(rc);
  }
  ResetDPIAssets();
}

void CPaintManagerUI::ResetDPIAssets() {
  m_bUpdateNeeded = true;
  // Marks the whole tree for relayout and repaints the full client area.
  if (m_pRoot) m_pRoot->NeedUpdate();
  Invalidate();
}

std::string CPaintManagerUI::ResolveResourcePath(std::string_view file) const {
  namespace fs = std::filesystem;
  std::string f(file);
  // An empty name is returned unchanged, and an absolute path is used as it stands.
  if (f.empty()) return f;
  if (f.front() == '/') return f;
  std::error_code ec;
  std::string res = g_resourcePath + f;
  if (fs::exists(res, ec)) return res;
  std::string inst = g_instancePath + f;
  if (fs::exists(inst, ec)) return inst;
  // The resource folder wins over the program folder. If neither holds the file, the
  // resource-folder path is returned.
  return res;
}

LRESULT CPaintManagerUI::SendMessageToWindow(UINT msg, WPARAM wParam, LPARAM lParam) {
  // Returns 0 when no window is attached.
  return m_pWindow ? SendMessage(m_pWindow->GetHWND(), msg, wParam, lParam) : 0;
}

bool CPaintManagerUI::PostMessageToWindow(UINT msg, WPARAM wParam, LPARAM lParam) {
  return m_pWindow ? PostMessage(m_pWindow->GetHWND(), msg, wParam, lParam) : false;
}

IHostWindow* CPaintManagerUI::GetHostWindow() const {
  return m_pWindow ? m_pWindow->GetHostWindow() : nullptr;
}

uint64_t CPaintManagerUI::NowMs() const {
  IUiHost* host = GetUiHost();
  // Without a host, timestamps are 0.
  return host ? host->NowMs() : 0;
}

}  // namespace DuiLib
