#pragma once
// Top-level windows. CWindowWnd gives a window its native host window and its message procedure;
// WindowImplBase adds the paint manager, the layout file and notification handling. Window
// messages go to the program's HandleCustomMessage before the library handles them.

#include <functional>
#include <memory>
#include <string>

#include "uilib/core/UIBase.h"
#include "uilib/core/UIDlgBuilder.h"
#include "uilib/core/UIHost.h"
#include "uilib/core/UIManager.h"

namespace DuiLib {

class CWindowWnd {
 public:
  CWindowWnd();
  virtual ~CWindowWnd();
  CWindowWnd(const CWindowWnd&) = delete;
  CWindowWnd& operator=(const CWindowWnd&) = delete;

  HWND GetHWND() const { return m_bCreated ? const_cast<CWindowWnd*>(this) : nullptr; }
  operator HWND() const { return GetHWND(); }

  HWND Create(HWND parent, const std::string& name, DWORD style, DWORD exStyle, int x = 0,
              int y = 0, int cx = 0, int cy = 0);
  HWND Create(HWND parent, const std::string& name, DWORD style, DWORD exStyle, const RECT& rc);
  void ShowWindow(bool show = true, bool takeFocus = true);
  // Runs modally until Close; returns the value given to Close.
  UINT ShowModal();
  void Close(UINT result = 0);
  void CenterWindow();
  void SetIcon(UINT resourceId);
  void SetIconFile(const std::string& path);
  void ResizeClient(int cx = -1, int cy = -1);
  void MoveWindow(const RECT& rc);
  RECT GetWindowRect() const;
  bool IsWindowVisible() const;
  void DestroyWindow();
  HWND GetParent() const { return m_hParent; }
  const std::string& GetTitle() const { return m_sTitle; }
  void SetTitle(const std::string& title);
  DWORD GetStyle() const { return m_dwStyle; }
  DWORD GetExStyle() const { return m_dwExStyle; }

  // Window timers delivered as WM_TIMER with the id in wParam.
  bool SetTimer(UINT id, UINT elapseMs);
  bool KillTimer(UINT id);

  // Entry point for the host: every message goes through here.
  LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam);
  // Host paint request.
  virtual void DoPaint(IRenderContext& ctx, const RECT& rcPaint) {}
  // DoPaint covers every pixel it is asked for with opaque paint: the host need not clear the
  // area first.
  virtual bool PaintsOpaque() const { return false; }
  IHostWindow* GetHostWindow() const { return m_host.get(); }
  virtual std::string GetWindowClassName() const = 0;
  virtual bool IsPopupWindow() const { return false; }
  // How a host with no one to answer the window names it in the debug log.
  virtual std::string DescribeForLog() const { return GetWindowClassName(); }

 protected:
  virtual LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam);
  // Called once the window is gone; self-owned windows delete themselves here.
  virtual void OnFinalMessage(HWND hWnd) {}
  // Called before the window is first shown.
  virtual void OnShowing() {}

  std::unique_ptr<IHostWindow> m_host;
  HWND m_hParent = nullptr;
  std::string m_sTitle;
  DWORD m_dwStyle = 0;
  DWORD m_dwExStyle = 0;
  bool m_bCreated = false;
  bool m_bModal = false;
  bool m_bDestroying = false;
  UINT m_nModalResult = 0;
  UINT* m_pModalResultOut = nullptr;  // where ShowModal waits for the result
  std::map<UINT, uint64_t> m_timers;
};

// Messages between windows, from any thread. SendMessage from another thread waits until the
// UI thread has handled the message (or the window is gone, which gives 0).
LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
// SendMessage for worker threads that must not wait forever: gives up (false, message never
// handled) once keepWaiting returns false before the UI thread took the message.
bool SendMessageWhile(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam,
                      const std::function<bool()>& keepWaiting, LRESULT* result = nullptr);
bool PostMessage(HWND hwnd, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
bool IsWindow(HWND hwnd);

class WindowImplBase : public CWindowWnd,
                       public CNotifyPump,
                       public INotifyUI,
                       public IMessageFilterUI,
                       public IDialogBuilderCallback {
 public:
  WindowImplBase() = default;
  ~WindowImplBase() override;

  virtual void InitWindow() {}
  void Notify(TNotifyUI& msg) override;
  CControlUI* CreateControl(const std::string& className) override { return nullptr; }
  LRESULT MessageHandler(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) override;

  CPaintManagerUI& GetPaintManager() { return m_pm; }
  void DoPaint(IRenderContext& ctx, const RECT& rcPaint) override;
  // A visible root with an opaque background colour (or gradient) fills the whole window.
  bool PaintsOpaque() const override;

 protected:
  virtual std::string GetSkinFile() const = 0;
  // The program's chance to handle a message before the library does.
  virtual LRESULT HandleCustomMessage(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) {
    return 0;
  }
  virtual void OnClick(TNotifyUI& msg);
  virtual LRESULT OnCreate(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled);
  virtual LRESULT OnClose(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled);
  virtual LRESULT OnDestroy(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled);
  LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void OnShowing() override;

  CPaintManagerUI m_pm;
};

}  // namespace DuiLib
