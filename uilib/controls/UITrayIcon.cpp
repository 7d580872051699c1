#include "uilib/controls/UITrayIcon.h"

#include <filesystem>

#include "uilib/core/UIManager.h"

namespace DuiLib {

namespace {
std::string ResolveIcon(const std::string& file) {
  // Empty names and names starting with '/' are used as given.
  if (file.empty() || file.front() == '/') return file;
  std::error_code ec;
  // The resource folder is tried before the instance folder. Folder and name are joined by plain
  // concatenation.
  for (const std::string& base :
       {CPaintManagerUI::GetResourcePath(), CPaintManagerUI::GetInstancePath()}) {
    std::string path = base + file;
    // The error_code overload makes a failed check count as not found instead of throwing.
    if (std::filesystem::is_regular_file(path, ec)) return path;
  }
  // When neither file exists, the resource-folder path is returned anyway.
  return CPaintManagerUI::GetResourcePath() + file;
}
}  // namespace

CTrayIcon::CTrayIcon() = default;

CTrayIcon::~CTrayIcon() {
  DeleteTrayIcon();
}

// Wraps a tray icon object made by the UI host. CreateTrayIcon asks the host for it, the setters
// forward to it, and each setter returns false while no icon exists. The destructor deletes the
// icon, so it is hidden when its owner goes away.
bool CTrayIcon::CreateTrayIcon(HWND owner, const std::string& iconFile, const std::string& tip) {
  IUiHost* host = GetUiHost();
  if (!host) return false;
  // Any previous icon is hidden and released first, so a failed creation leaves no icon at all.
  DeleteTrayIcon();
  m_icon = host->CreateTrayIcon(owner);
  if (!m_icon) return false;
  m_hOwner = owner;
  m_sTip = tip;
  m_icon->SetIconFile(ResolveIcon(iconFile));
  m_icon->SetToolTip(tip);
  m_icon->Show(true);
  return true;
}

void CTrayIcon::DeleteTrayIcon() {
  // The icon is hidden before the object is released.
  if (m_icon) m_icon->Show(false);
  m_icon.reset();
  m_hOwner = nullptr;
}

bool CTrayIcon::SetTooltipText(const std::string& tip) {
  if (!m_icon) return false;
  m_sTip = tip;
  m_icon->SetToolTip(tip);
  return true;
}

bool CTrayIcon::SetIcon(const std::string& iconFile) {
  if (!m_icon) return false;
  m_icon->SetIconFile(ResolveIcon(iconFile));
  return true;
}

bool CTrayIcon::SetShowIcon() {
  if (!m_icon) return false;
  m_icon->Show(true);
  return true;
}

bool CTrayIcon::SetHideIcon() {
  if (!m_icon) return false;
  m_icon->Show(false);
  return true;
}

bool CTrayIcon::IsVisible() const {
  return m_icon && m_icon->IsShown();
}

}  // namespace DuiLib
