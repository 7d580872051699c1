#pragma once
// One paint manager per window: owns the control tree, finds controls by name, routes input
// events and notifications, runs control timers, keeps the window's fonts and its DPI.

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "uilib/core/UIBase.h"
#include "uilib/core/UIControl.h"
#include "uilib/core/UIRender.h"

namespace DuiLib {

class CWindowWnd;
class IHostWindow;

class CDPI {
 public:
  int GetDPI() const { return m_nDPI; }
  void SetDPI(int dpi);
  int GetScale() const { return m_nDPI * 100 / 96; }  // percent
  int Scale(int value) const;
  RECT Scale(RECT rc) const;
  SIZE Scale(SIZE sz) const;
  POINT Scale(POINT pt) const;

 private:
  int m_nDPI = 96;
};

// Routes notifications to the handler of the notification's virtual window, else to its own.
class CNotifyPump {
 public:
  virtual ~CNotifyPump() = default;
  bool AddVirtualWnd(const std::string& name, CNotifyPump* pump);
  bool RemoveVirtualWnd(const std::string& name);
  void NotifyPump(TNotifyUI& msg);
  bool LoopDispatch(TNotifyUI& msg);

 protected:
  // Returns true when the notification was handled.
  virtual bool OnPumpNotify(TNotifyUI& msg) { return false; }

 private:
  std::map<std::string, CNotifyPump*> m_virtualWnds;  // lower-case names
};

class CPaintManagerUI {
 public:
  CPaintManagerUI();
  ~CPaintManagerUI();
  CPaintManagerUI(const CPaintManagerUI&) = delete;
  CPaintManagerUI& operator=(const CPaintManagerUI&) = delete;

  // Process-wide settings.
  static void SetInstancePath(const std::string& path);
  static const std::string& GetInstancePath();
  static void SetResourcePath(const std::string& path);
  static const std::string& GetResourcePath();
  static void SetResourceType(int type) { s_resourceType = type; }
  static int GetResourceType() { return s_resourceType; }
  // Runs the host's loop until WM_QUIT (PostQuitMessage).
  static int MessageLoop();
  static void PostQuitMessage(int exitCode);
  // Applies a DPI to every window's paint manager.
  static void SetAllDPI(int dpi);
  static const std::vector<CPaintManagerUI*>& GetPaintManagers();

  void Init(CWindowWnd* window, const std::string& name = "");
  CWindowWnd* GetPaintWindow() const { return m_pWindow; }
  const std::string& GetName() const { return m_sName; }

  bool AttachDialog(CControlUI* root);
  CControlUI* GetRoot() const { return m_pRoot; }
  bool InitControls(CControlUI* control, CControlUI* parent = nullptr);
  void ReapObjects(CControlUI* control);  // a control is going away: forget it everywhere

  // Name lookup, case-insensitive.
  CControlUI* FindControl(std::string_view name) const;
  CControlUI* FindControl(POINT pt) const;
  CControlUI* FindSubControlByName(CControlUI* parent, std::string_view name) const;
  CControlUI* FindSubControlByClass(CControlUI* parent, std::string_view className,
                                    int index = 0) const;
  std::vector<CControlUI*> FindSubControlsByClass(CControlUI* parent,
                                                  std::string_view className) const;
  void RenameControl(CControlUI* control, const std::string& oldName);

  // Control timers, delivered as UIEVENT_TIMER to the control (and so as "timer" notifications).
  bool SetTimer(CControlUI* control, UINT timerId, UINT elapseMs);
  bool KillTimer(CControlUI* control, UINT timerId);
  void KillTimer(CControlUI* control);
  void RemoveAllTimers();
  bool HasTimer(CControlUI* control, UINT timerId) const;

  // Notifications.
  bool AddNotifier(INotifyUI* notifier);
  bool RemoveNotifier(INotifyUI* notifier);
  void SendNotify(TNotifyUI& msg, bool async = false);
  void SendNotify(CControlUI* control, const std::string& type, WPARAM wParam = 0,
                  LPARAM lParam = 0, bool async = false);
  // Delivers queued asynchronous notifications.
  void FlushAsyncNotify();

  bool AddPreMessageFilter(IMessageFilterUI* filter);
  bool RemovePreMessageFilter(IMessageFilterUI* filter);
  bool AddMessageFilter(IMessageFilterUI* filter);
  bool RemoveMessageFilter(IMessageFilterUI* filter);
  bool PreMessageHandler(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);
  // The library's own handling of a window message (input, paint, size, timers).
  bool MessageHandler(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);

  // Focus and capture.
  CControlUI* GetFocus() const { return m_pFocus; }
  void SetFocus(CControlUI* control);
  void SetCapture();
  void ReleaseCapture();
  CControlUI* GetHotControl() const { return m_pEventHover; }

  // Painting.
  void Invalidate();
  void Invalidate(const RECT& rc);
  void NeedUpdate() { m_bUpdateNeeded = true; }
  void UpdateLayout();  // lays out the root over the client area when needed
  void Paint(IRenderContext& ctx, const RECT& rcPaint);
  SIZE GetClientSize() const;
  void SetClientSize(SIZE size);  // called by the host when the window resizes
  SIZE GetInitSize() const { return m_szInitWindowSize; }
  void SetInitSize(int cx, int cy);
  RECT GetCaptionRect() const;
  void SetCaptionRect(const RECT& rc) { m_rcCaption = rc; }
  SIZE GetMinInfo() const { return m_szMinWindow; }
  void SetMinInfo(int cx, int cy) { m_szMinWindow = {cx, cy}; }
  void SetRoundCorner(int radius) { m_nRoundCorner = radius; }
  int GetRoundCorner() const { return m_nRoundCorner; }

  // Fonts. Shared fonts belong to every manager; own fonts to this one. Sizes are at 96 DPI.
  void SetDefaultFont(const std::string& face, int size, bool bold, bool underline, bool italic,
                      bool shared = false);
  void AddFont(int id, const std::string& face, int size, bool bold, bool underline,
               bool italic, bool shared = false);
  void RemoveAllFonts(bool shared = false);
  // The font for an id, scaled to this manager's DPI; unknown ids give the default font.
  TFontInfo GetFontInfo(int id) const;
  TFontInfo GetDefaultFontInfo() const;

  // Default attributes per control class ("Button" → attribute list).
  void AddDefaultAttributeList(const std::string& controlName, const std::string& list,
                               bool shared = false);
  std::string GetDefaultAttributeList(std::string_view controlName) const;

  // DPI (96 to 192).
  CDPI* GetDPIObj() { return &m_dpi; }
  const CDPI* GetDPIObj() const { return &m_dpi; }
  void SetDPI(int dpi);
  void ResetDPIAssets();

  // Resolves an image name against the resource path.
  std::string ResolveResourcePath(std::string_view file) const;

  // Window message helpers for controls.
  LRESULT SendMessageToWindow(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
  bool PostMessageToWindow(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
  IHostWindow* GetHostWindow() const;
  uint64_t NowMs() const;

 private:
  struct TimerInfo {
    CControlUI* control;
    UINT id;
    uint64_t hostHandle;
  };
  struct FontEntry {
    std::string face;
    int size;
    bool bold, underline, italic;
  };

  void DispatchMouse(int type, POINT pt, WPARAM wParam, LPARAM lParam);
  void OnTimerFired(CControlUI* control, UINT id);
  TFontInfo MakeFont(const FontEntry& entry) const;
  void NameTree(CControlUI* control);

  std::string m_sName;
  CWindowWnd* m_pWindow = nullptr;
  CControlUI* m_pRoot = nullptr;
  CControlUI* m_pFocus = nullptr;
  CControlUI* m_pEventHover = nullptr;
  CControlUI* m_pEventClick = nullptr;
  bool m_bMouseCapture = false;
  bool m_bUpdateNeeded = true;
  bool m_bFirstLayout = true;
  SIZE m_szClient;
  SIZE m_szInitWindowSize;
  SIZE m_szMinWindow;
  RECT m_rcCaption;
  int m_nRoundCorner = 0;
  CDPI m_dpi;
  std::unordered_map<std::string, std::vector<CControlUI*>> m_mNameHash;  // lower-case name, first added first
  std::vector<TimerInfo> m_timers;
  std::vector<INotifyUI*> m_notifiers;
  std::vector<IMessageFilterUI*> m_preFilters;
  std::vector<IMessageFilterUI*> m_filters;
  std::deque<TNotifyUI> m_asyncNotify;
  std::map<int, FontEntry> m_fonts;
  bool m_hasDefaultFont = false;
  FontEntry m_defaultFont;
  std::map<std::string, std::string> m_defaultAttrs;  // lower-case class name
  std::shared_ptr<bool> m_alive;

  static int s_resourceType;
};

}  // namespace DuiLib
