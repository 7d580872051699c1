// The main window's side of the music style editor and of the music style file.

#include "app/MainWnd.h"
#include "common/TextCompare.h"
#include "ui/MusicWnd.h"

namespace korvalen {

using namespace DuiLib;

HWND CMainWnd::MusicWindow() const {
  return m_musicWnd && IsWindow(m_musicWnd) ? m_musicWnd : nullptr;
}

void CMainWnd::LoadMusicStyles() {
  const MusicWndFiles files = DefaultMusicWndFiles();
  if (files.userPath.empty()) return;
  m_musicStyles = LoadAudioStyles(files.userPath, files.defaultPath);
}

bool CMainWnd::StoreMusicStyles(const CAudioStyleInfo& styles) {
  const MusicWndFiles files = DefaultMusicWndFiles();
  if (files.userPath.empty() || !SaveAudioStyles(files.userPath, styles)) return false;
  m_musicStyles = styles;
  return true;
}

void CMainWnd::OpenMusicWindow() {
  if (HWND open = MusicWindow()) {
    open->ShowWindow(true, true);
    return;
  }
  // The editor saves the file itself on "okbtn"; the start-up copy follows it.
  if (RunMusicWnd(GetHWND(), m_pm.GetDPIObj()->GetDPI(), DefaultMusicWndFiles(), &m_musicWnd) ==
      MusicWnd::kOk)
    LoadMusicStyles();
}

bool CMainWnd::OnMusicWndClick(const std::string& name) {
  if (!EqualsNoCase(name, "music_setting_btn")) return false;
  OpenMusicWindow();
  return true;
}

}  // namespace korvalen
