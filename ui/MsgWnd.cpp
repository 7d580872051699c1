/*
 * Builds, fills and runs the modal message box. ShowMessageBox creates the window from its layout,
 * fills title and text with SetMessage, picks the button set, then sizes it for the checked DPI,
 * centres it and blocks in ShowModal. Notify turns the buttons into the close code: confirm gives
 * 1, while close and cancel give 0. The box is deleted by ShowMessageBox when creation fails, and
 * by itself in OnFinalMessage once auto-delete is set.
 */
#include "ui/MsgWnd.h"

#include <array>

#include "common/DebugLog.h"
#include "ui/DpiChange.h"

namespace korvalen {

using namespace DuiLib;

void CMsgWnd::InitWindow() {
  m_pCloseBtn = m_pm.FindControl("closebtn");
}

// Only the listed DPI values pass. 120 comes back as 120, while 100 is logged and gives 96.
int CMsgWnd::CheckedDpi(int dpi) {
  constexpr std::array<int, 7> kValid = {48, 72, 96, 120, 144, 168, 192};
  for (int v : kValid)
    if (v == dpi) return dpi;
  DebugLog("MSG_WND DPI SET ERROR");
  return 96;
}

std::string CMsgWnd::DescribeForLog() const {
  return GetWindowClassName() + " \"" + m_text + "\"";
}

// An empty title or text leaves that label as the layout has it. m_text always keeps the text for
// DescribeForLog.
void CMsgWnd::SetMessage(const std::string& title, const std::string& text, bool textIsId) {
  m_text = text;
  if (!title.empty()) {
    if (CControlUI* label = m_pm.FindControl("MessageTitle")) {
      // A title is given as a text id, as every caller passes one.
      label->SetText(title);
    }
  }
  if (!text.empty()) {
    if (CControlUI* body = m_pm.FindControl("MessageText")) {
      body->SetResourceText(textIsId);
      body->SetText(text);
    }
  }
}

// Any value other than 0 and 1 leaves both buttons as the layout shows them.
void CMsgWnd::SetButtons(int buttons) {
  CControlUI* confirm = m_pm.FindControl("confirm_btn");
  CControlUI* cancel = m_pm.FindControl("cancel_btn");
  if (buttons == 0) {
    if (cancel) cancel->SetVisible(false);
    if (confirm) confirm->SetVisible(true);
  } else if (buttons == 1) {
    if (cancel) cancel->SetVisible(true);
    if (confirm) confirm->SetVisible(true);
  }
}

void CMsgWnd::Notify(TNotifyUI& msg) {
  if (msg.sType == DUI_MSGTYPE_CLICK && msg.pSender) {
    std::string name = msg.pSender->GetName();
    if (EqualsNoCase(name, "closebtn") || EqualsNoCase(name, "cancel_btn")) {
      Close(0);
      return;
    }
    if (EqualsNoCase(name, "confirm_btn")) {
      Close(1);
      return;
    }
  }
  NotifyPump(msg);
}

// The new DPI is the low word of wParam, and the paint manager takes it before FollowDpiChange is
// given lParam.
LRESULT CMsgWnd::HandleCustomMessage(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) {
  if (msg == WM_DPICHANGED) {
    m_pm.SetDPI(static_cast<int>(LoWord(wParam)));
    FollowDpiChange(*this, lParam);
    handled = true;
  }
  return 0;
}

void CMsgWnd::OnFinalMessage(HWND) {
  if (m_bAutoDelete) delete this;
}

int ShowMessageBox(HWND parent, const std::string& title, const std::string& text, int dpi,
                   bool textIsId, int buttons) {
  auto* box = new CMsgWnd;
  // Auto-delete is still off here, so the failed box is deleted by hand exactly once.
  if (!box->Create(parent, "msgwnd", WS_POPUP | WS_CLIPCHILDREN, WS_EX_TOOLWINDOW)) {
    DebugLog("message box not shown: its layout could not be built");
    delete box;
    return 0;
  }
  box->SetMessage(title, text, textIsId);
  // SetAllDPI is static, so the checked DPI is set for every paint manager, not only this box. The
  // size below is scaled with it.
  CPaintManagerUI::SetAllDPI(CMsgWnd::CheckedDpi(dpi));
  box->SetButtons(buttons);
  SIZE size = box->GetPaintManager().GetDPIObj()->Scale(box->GetPaintManager().GetInitSize());
  box->ResizeClient(size.cx, size.cy);
  box->GetPaintManager().SetClientSize(size);
  box->CenterWindow();
  // From here on the box deletes itself when its window goes.
  box->SetAutoDelete();
  return box->ShowModal() == 1 ? 1 : 0;
}

}  // namespace korvalen
