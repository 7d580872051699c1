#include "uilib/host/qt/QtHeadlessHost.h"

#include <QCoreApplication>
#include <memory>
#include <stdexcept>

#include "common/DebugLog.h"
#include "uilib/core/UIWindow.h"

namespace DuiLib {

QtHeadlessHost::QtHeadlessHost() {
  if (QCoreApplication::instance() == nullptr) {
    throw std::logic_error("QtHeadlessHost needs a QCoreApplication");
  }
}

QtHeadlessHost::~QtHeadlessHost() = default;

std::unique_ptr<IHostWindow> QtHeadlessHost::CreateHostWindow(CWindowWnd* owner,
                                                              const TWindowCreateParams& params) {
  return m_surfaces.CreateHostWindow(owner, params);
}

uint64_t QtHeadlessHost::StartHostTimer(uint32_t intervalMs, std::function<void()> callback) {
  return m_timers.Start(intervalMs, std::move(callback));
}

void QtHeadlessHost::KillHostTimer(uint64_t handle) {
  m_timers.Kill(handle);
}

void QtHeadlessHost::PostToUi(std::function<void()> task) {
  m_loop.Post(std::move(task));
}

int QtHeadlessHost::RunLoop() {
  return m_loop.Run();
}

void QtHeadlessHost::QuitLoop(int exitCode) {
  m_loop.Quit(exitCode);
}

void QtHeadlessHost::RunModalLoop(CWindowWnd* window) {
  if (window == nullptr || !IsWindow(window) || m_loop.QuitPending()) return;
  // Waiting for an answer would stall every bus call behind the nested loop; the window closes
  // the way its cancel button closes it, so the caller takes the careful path.
  korvalen::DebugLog("headless: %s closed unanswered\n", window->DescribeForLog().c_str());
  window->Close(kUnansweredResult);
  // A window that keeps itself open on WM_CLOSE is destroyed right after it. Once this loop has
  // returned, the address may belong to another window: the check does nothing then.
  auto running = std::make_shared<bool>(true);
  PostToUi([window, running] {
    if (!*running || !IsWindow(window)) return;
    korvalen::DebugLog("headless: %s stayed open; destroyed\n",
                       window->GetWindowClassName().c_str());
    window->DestroyWindow();
  });
  m_loop.RunModal(window);
  *running = false;
}

void QtHeadlessHost::EndModalLoop(CWindowWnd* window) {
  m_loop.EndModal(window);
}

std::unique_ptr<ITrayIcon> QtHeadlessHost::CreateTrayIcon(HWND owner) {
  return m_surfaces.CreateTrayIcon(owner);
}

std::optional<std::string> QtHeadlessHost::ShowFileDialog(HWND, const TFileDialogRequest& request) {
  korvalen::DebugLog("headless: file dialog \"%s\" gives no file\n", request.title.c_str());
  return std::nullopt;
}

int QtHeadlessHost::AddFontFromData(const std::vector<uint8_t>& data) {
  return m_surfaces.AddFontFromData(data);
}

void QtHeadlessHost::RemoveFont(int handle) {
  m_surfaces.RemoveFont(handle);
}

std::vector<std::string> QtHeadlessHost::FontFamilies(int handle) {
  return m_surfaces.FontFamilies(handle);
}

}  // namespace DuiLib
