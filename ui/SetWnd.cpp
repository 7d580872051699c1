/*
 * Runs the settings window's update check and shows its results in a list of rows. StartCheck adds
 * one row per component, points the shared Mailbox at the window, and builds an UpdateChecker
 * whose sinks fill the Mailbox. The checker is stepped on its own thread or, when there is none,
 * through RunCheckStep. Each delivery posts kRowsReadyMessage, and the window drains the Mailbox
 * on its own thread, updating rows and, once a summary arrives, ticking the rows it offers.
 * Closing is held while a row is downloading or updating, and the window deletes itself in
 * OnFinalMessage.
 */
#include "ui/SetWnd.h"

#include <array>
#include <mutex>
#include <optional>

#include "common/DebugLog.h"
#include "net/UpdateLastCheck.h"
#include "ui/UpdateInfoListItemUI.h"
#include "uilib/controls/UICheckBox.h"
#include "uilib/controls/UICombo.h"
#include "uilib/controls/UIList.h"
#include "uilib/controls/UITabLayout.h"
#include "uilib/core/UIDlgBuilder.h"
#include "uilib/core/UIResourceManager.h"

namespace korvalen {

using namespace DuiLib;

// What the checker thread hands to the window. The window's handle is cleared when the window
// goes, so a checker that outlives it posts nothing.
struct CSetWnd::Mailbox {
  std::mutex mutex;
  HWND target = nullptr;
  std::vector<UpdateRow> rows;
  std::optional<UpdateSummary> summary;

  void Detach() {
    std::lock_guard lock(mutex);
    target = nullptr;
  }
  template <class Fill>
  void Deliver(Fill fill) {
    std::lock_guard lock(mutex);
    if (!target) return;
    fill(*this);
    DuiLib::PostMessage(target, kRowsReadyMessage, 0, 0);
  }
};

// The Mailbox is shared with the checker's sinks, which keep it alive after the window is deleted.
CSetWnd::CSetWnd(Options options)
    : m_options(std::move(options)), m_mailbox(std::make_shared<Mailbox>()) {}

// Detaching first means a result that arrives while the thread is being stopped is dropped instead
// of posted.
CSetWnd::~CSetWnd() {
  m_mailbox->Detach();
  StopChecker();
}

// Only the listed DPI values pass. 144 stays 144, while 100 is logged and gives 96.
int CSetWnd::CheckedDpi(int dpi) {
  constexpr std::array<int, 7> kValid = {48, 72, 96, 120, 144, 168, 192};
  for (int v : kValid)
    if (v == dpi) return dpi;
  DebugLog("SET_WND DPI SET ERROR");
  return 96;
}

// Used by the dialog builder in AddRow. Only "UpdateInfoListItem" is built here; any other name
// gives nullptr.
CControlUI* CSetWnd::CreateControl(const std::string& className) {
  if (EqualsNoCase(className, "UpdateInfoListItem")) return new CUpdateInfoListItemUI;
  return nullptr;
}

void CSetWnd::InitWindow() {
  if (CControlUI* list = m_pm.FindControl("device_update_list_info"))
    m_list = static_cast<CListUI*>(list->GetInterface("List"));
  StartCheck();
}

// On a first run with no stored date, today's date is written to the file, but m_lastCheckDate
// stays empty for this window.
void CSetWnd::StartCheck() {
  m_lastCheckDate = ReadLastCheckDate(m_options.lastCheckFile);
  if (m_lastCheckDate.empty() && !m_options.lastCheckFile.empty() && m_options.today)
    WriteLastCheckDate(m_options.lastCheckFile, m_options.today());
  ShowSummary(UpdateSummary::Checking);
  // Rows start with an empty new version. ShowRow later finds them by position, so this order is
  // what a row's index refers to.
  for (const UpdateRow& row : InitialUpdateRows(m_options.components)) {
    if (CUpdateInfoListItemUI* item = AddRow()) {
      item->SetRowName(row.name);
      item->SetCurrentVersion(row.currentVersion);
      item->SetNewVersion("");
      item->SetState(row.state);
    }
  }
  {
    // The target is set before the checker exists, so its first delivery already has a window to
    // post to.
    std::lock_guard lock(m_mailbox->mutex);
    m_mailbox->target = GetHWND();
  }
  std::weak_ptr<Mailbox> weak = m_mailbox;
  auto mailbox = m_mailbox;
  m_checker = std::make_shared<UpdateChecker>(
      m_options.client, m_options.serviceBaseUrl, m_options.components, m_options.lastCheckFile,
      m_options.today,
      UpdateChecker::Sink{[mailbox](const UpdateRow& row) {
                            mailbox->Deliver([&row](Mailbox& m) { m.rows.push_back(row); });
                          },
                          [mailbox](UpdateSummary summary) {
                            mailbox->Deliver([summary](Mailbox& m) { m.summary = summary; });
                          }});
  if (m_options.components.empty()) {
    ShowSummary(UpdateSummary::NoUpdateInfo);
    return;
  }
  // Without a thread, the checker is advanced only through RunCheckStep. The thread's lambda holds
  // its own share of the checker.
  if (!m_options.checkOnThread || !m_options.client) return;
  m_thread.SetName("kv-update");
  auto checker = m_checker;
  m_threadStarted = m_thread.Start(
      m_stop, [checker](const ManualResetEvent& stop) { return checker->Step(stop); });
}

// Returns false when no checker was built; otherwise it returns what one Step against the stop
// event gives.
bool CSetWnd::RunCheckStep() {
  return m_checker && m_checker->Step(*m_stop);
}

bool CSetWnd::CheckRunning() const {
  return m_threadStarted && m_thread.Running();
}

// The stop event is set even when no thread runs. Clearing m_threadStarted keeps a second call
// from waiting again.
void CSetWnd::StopChecker() {
  m_stop->Set();
  if (m_threadStarted) {
    m_threadStarted = false;
    // A request still running ends at its next progress poll; the thread is not waited for
    // longer than this, and owns everything it still uses.
    m_thread.Wait(kStopWait);
  }
}

// A built control that is not an update row is deleted, and nullptr is returned, just as when the
// list is missing.
CUpdateInfoListItemUI* CSetWnd::AddRow() {
  if (!m_list) return nullptr;
  CDialogBuilder builder;
  CControlUI* built = builder.Create(CUpdateInfoListItemUI::kLayoutFile, this, &m_pm);
  auto* item = built
                   ? static_cast<CUpdateInfoListItemUI*>(built->GetInterface("UpdateInfoListItem"))
                   : nullptr;
  if (!item) {
    DebugLog("update row not built: %s\n", CUpdateInfoListItemUI::kLayoutFile);
    delete built;
    return nullptr;
  }
  m_list->Add(item);
  return item;
}

// Only update rows are collected, in list order, so a row's index counts those rows alone.
std::vector<CUpdateInfoListItemUI*> CSetWnd::Rows() const {
  std::vector<CUpdateInfoListItemUI*> rows;
  if (!m_list) return rows;
  for (int i = 0; i < m_list->GetCount(); ++i)
    if (CControlUI* c = m_list->GetItemAt(i))
      if (auto* row = static_cast<CUpdateInfoListItemUI*>(c->GetInterface("UpdateInfoListItem")))
        rows.push_back(row);
  return rows;
}

// Results are swapped out under the lock and shown after it is released, so the checker is not
// held while controls change. A message that finds the Mailbox already drained changes nothing.
void CSetWnd::TakeCheckResults() {
  std::vector<UpdateRow> rows;
  std::optional<UpdateSummary> summary;
  {
    std::lock_guard lock(m_mailbox->mutex);
    rows.swap(m_mailbox->rows);
    summary.swap(m_mailbox->summary);
  }
  for (const UpdateRow& row : rows) ShowRow(row);
  // A summary marks the end of the check, so the rows are finalised before it is shown.
  if (summary) {
    FinishRows();
    ShowSummary(*summary);
  }
}

void CSetWnd::ShowRow(const UpdateRow& row) {
  std::vector<CUpdateInfoListItemUI*> rows = Rows();
  // An index beyond the rows built is ignored.
  if (row.index >= rows.size()) return;
  CUpdateInfoListItemUI* item = rows[row.index];
  item->SetRowName(row.name);
  item->SetCurrentVersion(row.currentVersion);
  item->SetNewVersion(row.state == UpdateRowState::UpToDate ? std::string() : row.newVersion);
  item->SetState(row.state);
  item->SetUserData(row.path);
}

// A row is offered, ticked and enabled unless it is up to date or not checked. The update button
// is shown only when some row is offered.
void CSetWnd::FinishRows() {
  bool any = false;
  for (CUpdateInfoListItemUI* item : Rows()) {
    const UpdateRowState s = item->State();
    const bool offer = s != UpdateRowState::UpToDate && s != UpdateRowState::NotChecked;
    item->SetTicked(offer);
    item->SetTickEnabled(offer);
    any = any || offer;
  }
  if (CControlUI* button = m_pm.FindControl("update_fw_and_ap")) {
    button->SetVisible(any);
    button->SetEnabled(any);
  }
}

void CSetWnd::ShowSummary(UpdateSummary summary) {
  m_summary = summary;
  const bool checking = summary == UpdateSummary::Checking;
  if (CControlUI* ring = m_pm.FindControl("update_status_ring")) ring->SetVisible(checking);
  if (CControlUI* image = m_pm.FindControl("update_status_image")) image->SetVisible(!checking);
  // A summary text missing from the resources shows its key as it is. An up-to-date summary gets
  // the last check date appended and posts kClearSetButtonMessage to the main window.
  std::string text = CResourceManager::GetInstance()->GetText(UpdateSummaryText(summary));
  if (text.empty()) text = UpdateSummaryText(summary);
  if (summary == UpdateSummary::UpToDate) text += m_lastCheckDate;
  if (CControlUI* label = m_pm.FindControl("update_state_text")) {
    label->SetResourceText(false);
    label->SetText(text);
  }
  if (summary == UpdateSummary::UpToDate && m_options.mainWindow)
    DuiLib::PostMessage(m_options.mainWindow, kClearSetButtonMessage, 0, 0);
}

// The update button's visibility follows whether any row is ticked at all.
void CSetWnd::OnTickChanged() {
  bool any = false;
  for (CUpdateInfoListItemUI* item : Rows()) any = any || item->IsTicked();
  if (CControlUI* button = m_pm.FindControl("update_fw_and_ap")) {
    button->SetVisible(any);
    button->SetEnabled(any);
  }
}

// Only rows that need an update change: ticked ones wait for download, and unticked ones lose
// their tick box. The button is then disabled and the first tab is shown again.
void CSetWnd::ConfirmTicked() {
  for (CUpdateInfoListItemUI* item : Rows()) {
    const UpdateRowState s = item->State();
    if (s != UpdateRowState::NeedsUpdate && s != UpdateRowState::NeedsUpdate2) continue;
    if (item->IsTicked())
      item->SetState(UpdateRowState::DownloadWaiting);
    else
      item->SetTickEnabled(false);
  }
  if (CControlUI* button = m_pm.FindControl("update_fw_and_ap")) button->SetEnabled(false);
  if (CControlUI* tab = m_pm.FindControl("get_update_tab_layout"))
    static_cast<CTabLayoutUI*>(tab->GetInterface("TabLayout"))->SelectItem(0);
}

bool CSetWnd::CanClose() const {
  // Only a transfer or an installation in progress holds the window; this build starts
  // neither, so a row waiting for its download or one whose check failed never traps the user.
  for (CUpdateInfoListItemUI* item : Rows())
    if (item->State() == UpdateRowState::Downloading || item->State() == UpdateRowState::Updating)
      return false;
  return true;
}

void CSetWnd::OnClickName(const std::string& name) {
  if (EqualsNoCase(name, "closebtn") || EqualsNoCase(name, "laterbtn")) {
    StopChecker();
    Close(0);
  } else if (EqualsNoCase(name, "minbtn")) {
    DuiLib::SendMessage(GetHWND(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
  } else if (EqualsNoCase(name, "maxbtn")) {
    DuiLib::SendMessage(GetHWND(), WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  } else if (EqualsNoCase(name, "restorebtn")) {
    DuiLib::SendMessage(GetHWND(), WM_SYSCOMMAND, SC_RESTORE, 0);
  } else if (EqualsNoCase(name, "set_in_update_wnd_btn")) {
    if (CControlUI* tip = m_pm.FindControl("update_tishi_layout")) tip->SetVisible(false);
    SIZE size = m_pm.GetDPIObj()->Scale(SIZE{kWidth, kHeight});
    ResizeClient(size.cx, size.cy);
  } else if (EqualsNoCase(name, "update_fw_and_ap")) {
    if (CControlUI* tab = m_pm.FindControl("get_update_tab_layout"))
      static_cast<CTabLayoutUI*>(tab->GetInterface("TabLayout"))->SelectItem(1);
  } else if (EqualsNoCase(name, "update_OK_btn")) {
    ConfirmTicked();
  }
}

void CSetWnd::Notify(TNotifyUI& msg) {
  if (!msg.pSender) return;
  const std::string name = msg.pSender->GetName();
  if (msg.sType == DUI_MSGTYPE_CLICK) {
    OnClickName(name);
    return;
  }
  if (msg.sType == DUI_MSGTYPE_SELECTCHANGED && EqualsNoCase(name, "check_name_select")) {
    OnTickChanged();
    return;
  }
  // The selected index goes to the main window as wParam through SendMessage, so the main window
  // handles it before this returns.
  if (msg.sType == DUI_MSGTYPE_ITEMSELECT && EqualsNoCase(name, "Language_combox_info")) {
    auto* combo = static_cast<CComboUI*>(msg.pSender->GetInterface("Combo"));
    if (combo && m_options.mainWindow)
      DuiLib::SendMessage(m_options.mainWindow, kLanguageMessage,
                          static_cast<WPARAM>(combo->GetCurSel()), 0);
    return;
  }
  NotifyPump(msg);
}

LRESULT CSetWnd::HandleCustomMessage(UINT msg, WPARAM, LPARAM, bool& handled) {
  if (msg == kRowsReadyMessage) {
    TakeCheckResults();
    handled = true;
  } else if (msg == WM_CLOSE) {
    // Setting handled swallows the close while CanClose refuses. Otherwise the checker is stopped
    // and the close goes on.
    if (!CanClose()) {
      handled = true;
      return 0;
    }
    StopChecker();
  }
  return 0;
}

void CSetWnd::OnFinalMessage(HWND) {
  // Detaching here stops any post to the handle that is going away, before the destructor runs.
  m_mailbox->Detach();
  delete this;
}

HWND OpenSetWnd(CSetWnd::Options options, int dpi) {
  // The owner handle is read before options is moved into the window. The window is modeless and
  // its handle is returned. On a failed Create it is deleted here and nullptr is returned;
  // otherwise it deletes itself.
  HWND main = options.mainWindow;
  auto* wnd = new CSetWnd(std::move(options));
  if (!wnd->Create(main, "setwnd", WS_POPUP | WS_CLIPCHILDREN, WS_EX_TOOLWINDOW)) {
    DebugLog("settings window not shown: its layout could not be built\n");
    delete wnd;
    return nullptr;
  }
  CPaintManagerUI& pm = wnd->GetPaintManager();
  pm.SetDPI(CSetWnd::CheckedDpi(dpi));
  SIZE size = pm.GetDPIObj()->Scale(SIZE{CSetWnd::kWidth, CSetWnd::kHeight});
  wnd->ResizeClient(size.cx, size.cy);
  pm.SetClientSize(size);
  wnd->CenterWindow();
  wnd->ShowWindow(true, true);
  return wnd->GetHWND();
}

}  // namespace korvalen
