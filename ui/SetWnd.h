#pragma once
// The settings window: the update list with one row per present component, checked on a worker
// thread ("kv-update") the window stops at once when it closes, and the language selector.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/StopEvents.h"
#include "net/HttpClient.h"
#include "net/UpdateChecker.h"
#include "net/UpdateComponents.h"
#include "uilib/core/UIWindow.h"

namespace DuiLib {
class CListUI;
}

namespace korvalen {

class CUpdateInfoListItemUI;

class CSetWnd : public DuiLib::WindowImplBase {
 public:
  static constexpr int kWidth = 630;
  static constexpr int kHeight = 500;
  // To the main window: clear the settings button's foreground image; the chosen language.
  static constexpr DuiLib::UINT kClearSetButtonMessage = 0x0C16;
  static constexpr DuiLib::UINT kLanguageMessage = 0x0C11;
  // From the checker to this window: results are waiting.
  static constexpr DuiLib::UINT kRowsReadyMessage = DuiLib::WM_USER + 0x0C20;
  // How long closing waits for the checker before letting it finish on its own.
  static constexpr std::chrono::milliseconds kStopWait{500};

  struct Options {
    DuiLib::HWND mainWindow = nullptr;
    std::vector<UpdateComponent> components;
    std::shared_ptr<IHttpClient> client;
    std::string serviceBaseUrl;
    std::string lastCheckFile;
    std::function<std::string()> today;
    // False: no thread; tests run the checker's steps with RunCheckStep.
    bool checkOnThread = true;
  };

  explicit CSetWnd(Options options);
  ~CSetWnd() override;

  std::string GetWindowClassName() const override { return "SetWnd"; }
  std::string GetSkinFile() const override { return "setwnd.xml"; }
  void InitWindow() override;
  void Notify(DuiLib::TNotifyUI& msg) override;
  DuiLib::CControlUI* CreateControl(const std::string& className) override;

  // Valid values are 48, 72, 96, 120, 144, 168 and 192; others are logged and give 96.
  static int CheckedDpi(int dpi);

  // One step of the checker on the calling thread (tests); false when it is done.
  bool RunCheckStep();
  // Shows the results the checker handed over so far.
  void TakeCheckResults();
  bool CheckRunning() const;
  // Rows of the update list, in component order.
  std::vector<CUpdateInfoListItemUI*> Rows() const;
  UpdateSummary Summary() const { return m_summary; }
  const std::string& LastCheckDate() const { return m_lastCheckDate; }
  // Stops the checker: its stop event ends a request in progress; waits up to kStopWait.
  void StopChecker();
  // Whether the window lets itself be closed now (rows in a transfer keep it open).
  bool CanClose() const;

 protected:
  DuiLib::LRESULT HandleCustomMessage(DuiLib::UINT msg, DuiLib::WPARAM wParam,
                                      DuiLib::LPARAM lParam, bool& handled) override;
  void OnFinalMessage(DuiLib::HWND hWnd) override;

 private:
  struct Mailbox;
  void StartCheck();
  CUpdateInfoListItemUI* AddRow();
  void ShowRow(const UpdateRow& row);
  void ShowSummary(UpdateSummary summary);
  void FinishRows();
  void OnTickChanged();
  void ConfirmTicked();
  void OnClickName(const std::string& name);

  Options m_options;
  std::shared_ptr<Mailbox> m_mailbox;
  std::shared_ptr<UpdateChecker> m_checker;
  std::shared_ptr<ManualResetEvent> m_stop = std::make_shared<ManualResetEvent>();
  WorkerThread m_thread{0};
  bool m_threadStarted = false;
  DuiLib::CListUI* m_list = nullptr;
  UpdateSummary m_summary = UpdateSummary::Checking;
  std::string m_lastCheckDate;
};

// Opens the settings window over `main` (centred) unless one is open; its handle.
DuiLib::HWND OpenSetWnd(CSetWnd::Options options, int dpi);

}  // namespace korvalen
