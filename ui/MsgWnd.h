#pragma once
// The program's one message box: a modal window with a title, a text (usually a language text
// id) and either a confirm button or confirm and cancel.

#include <string>

#include "uilib/core/UIWindow.h"

namespace korvalen {

using DuiLib::LPARAM;
using DuiLib::LRESULT;
using DuiLib::UINT;
using DuiLib::WPARAM;

class CMsgWnd : public DuiLib::WindowImplBase {
 public:
  CMsgWnd() = default;

  std::string GetWindowClassName() const override { return "MsgWnd"; }
  std::string GetSkinFile() const override { return "XML_MSG"; }
  void InitWindow() override;
  // The class and the text (id) the box was asked to show.
  std::string DescribeForLog() const override;
  void Notify(DuiLib::TNotifyUI& msg) override;

  // Fills the box before it is shown; see ShowMessageBox.
  void SetMessage(const std::string& title, const std::string& text, bool textIsId);
  void SetButtons(int buttons);
  // Valid values are 48, 72, 96, 120, 144, 168 and 192; others are logged and give 96.
  static int CheckedDpi(int dpi);
  void SetAutoDelete() { m_bAutoDelete = true; }

 protected:
  LRESULT HandleCustomMessage(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) override;
  void OnFinalMessage(DuiLib::HWND hWnd) override;

 private:
  DuiLib::CControlUI* m_pCloseBtn = nullptr;
  bool m_bAutoDelete = false;
  std::string m_text;
};

// Shows the message box modally. `title` empty keeps the layout's title; `text` is a language
// text id when textIsId, else literal text; buttons 0 = confirm only, 1 = confirm and cancel.
// Returns 1 for confirm, 0 when closed otherwise.
int ShowMessageBox(DuiLib::HWND parent, const std::string& title, const std::string& text, int dpi,
                   bool textIsId, int buttons);

}  // namespace korvalen
