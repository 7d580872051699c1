#pragma once
// What the UI library needs from the system it runs on: native top-level windows, an event loop
// with timers and cross-thread posting, pop-ups, the tray, file dialogs and fonts. Two hosts
// implement it: Qt 6 for the real program and a headless one with a virtual clock for tests.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "uilib/core/UIBase.h"
#include "uilib/core/UIRender.h"

namespace DuiLib {

// A native edit box laid over an edit control while it has the focus.
struct TNativeEditRequest {
  RECT rc;
  std::string text;
  TFontInfo font;
  ARGB textColor = 0xFFFFFFFF;
  ARGB bkColor = 0xFF000000;
  bool numberOnly = false;
  bool password = false;
  int maxChars = 255;
  // Called on the UI thread with the text whenever it changes, and with committed=true when the
  // edit loses the focus or Return is pressed (returnPressed tells which).
  std::function<void(const std::string& text, bool committed, bool returnPressed)> onChange;
};

class IHostWindow {
 public:
  virtual ~IHostWindow() = default;
  virtual void SetTitle(const std::string& title) = 0;
  virtual void SetBounds(const RECT& rc) = 0;  // screen coordinates
  virtual RECT GetBounds() const = 0;
  virtual void Show(bool show, bool activate) = 0;
  virtual bool IsVisible() const = 0;
  virtual void Minimize() = 0;
  virtual void Restore() = 0;
  virtual void BringToFront() = 0;
  virtual void SetTopmost(bool topmost) = 0;
  virtual void Invalidate(const RECT& rc) = 0;
  virtual void SetIconFile(const std::string& path) = 0;
  // Lets the user drag the window by its caption: left and right are distances from the window's
  // sides, top and bottom are rows ("0,0,0,40" is the full width, 40 pixels high).
  virtual void SetCaptionRect(const RECT& rc) = 0;
  virtual void BeginNativeEdit(const TNativeEditRequest& request) = 0;
  virtual void EndNativeEdit() = 0;
  virtual void SetMouseCapture(bool capture) = 0;
  virtual void Destroy() = 0;
};

struct TWindowCreateParams {
  std::string title;
  std::string className;
  DWORD style = 0;
  DWORD exStyle = 0;
  RECT rc;
  HWND parent = nullptr;
  bool popup = false;  // combo drop-downs and menus: close when focus leaves
};

struct TFileDialogRequest {
  bool save = false;
  std::string title;
  std::string directory;
  std::string defaultName;
  std::vector<std::pair<std::string, std::string>> filters;  // description, pattern ("*.json")
};

class ITrayIcon {
 public:
  virtual ~ITrayIcon() = default;
  virtual void SetToolTip(const std::string& tip) = 0;
  virtual void SetIconFile(const std::string& path) = 0;
  virtual void Show(bool show) = 0;
  virtual bool IsShown() const = 0;
};

// Tray events are posted to the owner window as UIMSG_TRAYICON with lParam one of these.
constexpr LPARAM TRAY_LBUTTONUP = WM_LBUTTONUP;
constexpr LPARAM TRAY_RBUTTONUP = WM_RBUTTONUP;
constexpr LPARAM TRAY_LBUTTONDBLCLK = WM_LBUTTONDBLCLK;

class IUiHost {
 public:
  virtual ~IUiHost() = default;

  // Native window for a library window; the host sends input and paint requests to owner.
  virtual std::unique_ptr<IHostWindow> CreateHostWindow(CWindowWnd* owner,
                                                        const TWindowCreateParams& params) = 0;

  // Milliseconds on the host's clock (virtual in the headless host).
  virtual uint64_t NowMs() = 0;
  // A one-shot or repeating timer on the UI thread; returns a handle for KillHostTimer.
  virtual uint64_t StartHostTimer(uint32_t intervalMs, std::function<void()> callback) = 0;
  virtual void KillHostTimer(uint64_t handle) = 0;

  // Runs the callback on the UI thread; safe from any thread.
  virtual void PostToUi(std::function<void()> task) = 0;
  virtual bool IsUiThread() const = 0;

  // Runs the event loop until QuitLoop; returns the exit code.
  virtual int RunLoop() = 0;
  virtual void QuitLoop(int exitCode) = 0;
  // Runs a nested loop while the window is open (modal windows).
  virtual void RunModalLoop(CWindowWnd* window) = 0;
  // Ends nested loops of a window that closed.
  virtual void EndModalLoop(CWindowWnd* window) = 0;

  virtual SIZE GetScreenSize() = 0;
  // Pointer position in screen coordinates (where pop-up menus open).
  virtual POINT GetCursorPos() = 0;
  virtual std::unique_ptr<ITrayIcon> CreateTrayIcon(HWND owner) = 0;
  virtual std::optional<std::string> ShowFileDialog(HWND owner,
                                                    const TFileDialogRequest& request) = 0;
  // Registers font data for this process; returns a handle (0 on failure) for RemoveFont.
  virtual int AddFontFromData(const std::vector<uint8_t>& data) = 0;
  virtual void RemoveFont(int handle) = 0;
  virtual std::vector<std::string> FontFamilies(int handle) = 0;
};

// The host the library uses; set once at start-up (or by a test fixture).
void SetUiHost(IUiHost* host);
IUiHost* GetUiHost();

}  // namespace DuiLib
