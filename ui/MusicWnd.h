#pragma once
// The music style editor: four named styles, each a colour of three channels 0..9, and the
// selected one. Edits stay in the window until "okbtn" writes them to "AudioFile.json".

#include <string>

#include "audio/AudioStyleFile.h"
#include "uilib/core/UIWindow.h"

namespace DuiLib {
class COptionUI;
class CEditUI;
class CSliderUI;
}  // namespace DuiLib

namespace korvalen {

class MusicWnd : public DuiLib::WindowImplBase {
 public:
  static constexpr int kWidth = 369;
  static constexpr int kHeight = 276;
  static constexpr DuiLib::UINT kLanguageMessage = 0x0C11;
  // What ShowModal answers.
  enum Result { kClosed = 0, kOk = 1 };

  MusicWnd(std::string userPath, std::string defaultPath);

  std::string GetWindowClassName() const override { return "MusicWnd"; }
  std::string GetSkinFile() const override { return "music.xml"; }
  void InitWindow() override;
  void Notify(DuiLib::TNotifyUI& msg) override;

  // The record as edited so far.
  const CAudioStyleInfo& Styles() const { return m_styles; }
  // Writes the record to the per-user file; false when it cannot be written.
  bool Save() const;

 protected:
  DuiLib::LRESULT HandleCustomMessage(DuiLib::UINT msg, DuiLib::WPARAM wParam,
                                      DuiLib::LPARAM lParam, bool& handled) override;

 private:
  DuiLib::COptionUI* Tab(int index) const;
  DuiLib::CEditUI* NameEdit(int index) const;
  DuiLib::CSliderUI* Slider(int channel) const;
  // The style whose tab is selected; the first when none is.
  int SelectedTab() const;
  void ShowColour(int style);
  void TakeName(int style);
  void TakeChannel(int channel);

  std::string m_userPath;
  std::string m_defaultPath;
  CAudioStyleInfo m_styles;
};

struct MusicWndFiles {
  std::string userPath;
  std::string defaultPath;
};
// The per-user and default "AudioFile.json"; an empty user path when there is no home.
MusicWndFiles DefaultMusicWndFiles();

// Runs the editor modally over `owner`; `open` holds its handle while it runs and is cleared
// after. On kOk the record has been saved. -1 when the window could not be built.
int RunMusicWnd(DuiLib::HWND owner, int dpi, const MusicWndFiles& files, DuiLib::HWND* open);

}  // namespace korvalen
