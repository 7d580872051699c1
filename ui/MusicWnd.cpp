/*
 * Runs the modal editor of audio styles and keeps its record in step with the controls. InitWindow
 * loads the record from the two paths when a user path is given, sets up the three sliders, and
 * fills names, tab and colour from the record. Notify then writes every change into m_styles as it
 * happens: a tab selection switches the shown colour, slider moves store one channel of the
 * selected tab's colour, and leaving a name edit stores the name. RunMusicWnd sizes and shows the
 * window, and saves the record only when it closes with kOk.
 */
#include "ui/MusicWnd.h"

#include <algorithm>
#include <array>

#include "common/DataFolders.h"
#include "common/DebugLog.h"
#include "common/TextCompare.h"
#include "uilib/controls/UIEdit.h"
#include "uilib/controls/UIOption.h"
#include "uilib/controls/UISlider.h"

namespace korvalen {

using namespace DuiLib;

namespace {

constexpr const char* kTabPrefix = "audio_select_tab";
constexpr const char* kEditPrefix = "audio_edit_name";
constexpr std::array<const char*, 3> kSliders = {"audio_r_slider", "audio_g_slider",
                                                 "audio_b_slider"};

// The style (0..3) named by prefix + 1..4, or -1.
int StyleOf(const std::string& name, const char* prefix) {
  // The name must be the prefix plus exactly one character, with the prefix compared without
  // letter case. "audio_select_tab3" gives '3' - '1' = 2, "audio_select_tab0" gives -1, and
  // "audio_select_tab10" fails the length test.
  const std::string p = prefix;
  if (name.size() != p.size() + 1 || !EqualsNoCase(name.substr(0, p.size()), p)) return -1;
  const int n = name.back() - '1';
  return n >= 0 && n < CAudioStyleInfo::kStyles ? n : -1;
}

// Only the listed DPI values pass; any other is logged and 96 is used.
int CheckedDpi(int dpi) {
  constexpr std::array<int, 7> kValid = {48, 72, 96, 120, 144, 168, 192};
  if (std::find(kValid.begin(), kValid.end(), dpi) != kValid.end()) return dpi;
  DebugLog("music window DPI %d not valid, 96 used\n", dpi);
  return 96;
}

}  // namespace

MusicWnd::MusicWnd(std::string userPath, std::string defaultPath)
    : m_userPath(std::move(userPath)), m_defaultPath(std::move(defaultPath)) {}

// Tabs and name edits are found by prefix plus index + 1, so index 0 is "audio_select_tab1". A
// missing control gives nullptr.
COptionUI* MusicWnd::Tab(int index) const {
  CControlUI* c = m_pm.FindControl(kTabPrefix + std::to_string(index + 1));
  return c ? static_cast<COptionUI*>(c->GetInterface("Option")) : nullptr;
}

CEditUI* MusicWnd::NameEdit(int index) const {
  CControlUI* c = m_pm.FindControl(kEditPrefix + std::to_string(index + 1));
  return c ? static_cast<CEditUI*>(c->GetInterface("Edit")) : nullptr;
}

// channel must be 0, 1 or 2, because it indexes kSliders directly.
CSliderUI* MusicWnd::Slider(int channel) const {
  CControlUI* c = m_pm.FindControl(kSliders[static_cast<size_t>(channel)]);
  return c ? static_cast<CSliderUI*>(c->GetInterface("Slider")) : nullptr;
}

int MusicWnd::SelectedTab() const {
  for (int i = 0; i < CAudioStyleInfo::kStyles; ++i)
    if (COptionUI* tab = Tab(i); tab && tab->IsSelected()) return i;
  return 0;
}

// With no user path the record stays default-constructed. The slider ranges are set before
// ShowColour puts values on them.
void MusicWnd::InitWindow() {
  if (!m_userPath.empty()) m_styles = LoadAudioStyles(m_userPath, m_defaultPath);
  for (int c = 0; c < 3; ++c)
    if (CSliderUI* slider = Slider(c)) {
      slider->SetMinValue(0);
      slider->SetMaxValue(CAudioStyleInfo::kMaxChannel);
    }
  for (int i = 0; i < CAudioStyleInfo::kStyles; ++i)
    if (CEditUI* edit = NameEdit(i)) edit->SetText(m_styles.names[static_cast<size_t>(i)]);
  // The second argument false selects the tab without raising the event, so Notify does not treat
  // this setup as a user change. ShowColour is called directly instead.
  if (COptionUI* tab = Tab(m_styles.selected)) tab->Selected(true, false);
  ShowColour(m_styles.selected);
}

void MusicWnd::ShowColour(int style) {
  const auto& colour = m_styles.colours[static_cast<size_t>(style)];
  for (int c = 0; c < 3; ++c)
    if (CSliderUI* slider = Slider(c)) slider->SetValue(colour[static_cast<size_t>(c)]);
}

// Runs when a name edit loses focus. An emptied name is replaced by the style's default name, both
// in the edit and in the record.
void MusicWnd::TakeName(int style) {
  CEditUI* edit = NameEdit(style);
  if (!edit) return;
  std::string text = edit->GetText();
  if (text.empty()) {
    text = DefaultStyleName(style);
    edit->SetText(text);
  }
  m_styles.names[static_cast<size_t>(style)] = text;
}

// The slider value is clamped to 0..kMaxChannel before the uint8_t cast. It goes into the colour
// of the selected tab, which is the one ShowColour last put on the sliders.
void MusicWnd::TakeChannel(int channel) {
  CSliderUI* slider = Slider(channel);
  if (!slider) return;
  const int value = std::clamp(slider->GetValue(), 0, int{CAudioStyleInfo::kMaxChannel});
  m_styles.colours[static_cast<size_t>(SelectedTab())][static_cast<size_t>(channel)] =
      static_cast<uint8_t>(value);
}

void MusicWnd::Notify(TNotifyUI& msg) {
  if (!msg.pSender) return;
  const std::string name = msg.pSender->GetName();
  if (msg.sType == DUI_MSGTYPE_CLICK) {
    if (EqualsNoCase(name, "okbtn")) {
      Close(kOk);
    } else if (EqualsNoCase(name, "closebtn")) {
      Close(kClosed);
    }
    return;
  }
  // Only a tab that has become selected changes m_styles.selected. A notification from a tab that
  // is not selected is ignored.
  if (msg.sType == DUI_MSGTYPE_SELECTCHANGED) {
    const int style = StyleOf(name, kTabPrefix);
    if (style < 0 || !static_cast<COptionUI*>(msg.pSender->GetInterface("Option"))->IsSelected())
      return;
    m_styles.selected = static_cast<uint8_t>(style);
    ShowColour(style);
  } else if (msg.sType == DUI_MSGTYPE_VALUECHANGED || msg.sType == DUI_MSGTYPE_MOVEVALUECHANGED) {
    for (int c = 0; c < 3; ++c)
      if (EqualsNoCase(name, kSliders[static_cast<size_t>(c)])) TakeChannel(c);
  } else if (msg.sType == DUI_MSGTYPE_KILLFOCUS) {
    if (const int style = StyleOf(name, kEditPrefix); style >= 0) TakeName(style);
  }
}

bool MusicWnd::Save() const {
  if (m_userPath.empty()) return false;
  return SaveAudioStyles(m_userPath, m_styles);
}

LRESULT MusicWnd::HandleCustomMessage(UINT msg, WPARAM, LPARAM, bool& handled) {
  if (msg == kLanguageMessage) {
    // The texts were swapped underneath: lay out and paint everything again.
    m_pm.Invalidate();
    m_pm.NeedUpdate();
    if (CControlUI* root = m_pm.GetRoot()) root->NeedUpdate();
    handled = true;
  }
  return 0;
}

// An empty user folder gives an empty user path, which makes InitWindow skip loading and makes
// Save return false.
MusicWndFiles DefaultMusicWndFiles() {
  const std::string folder = UserDataFolder();
  return {folder.empty() ? std::string() : folder + kAudioStyleFileName,
          DefaultDataFolder() + kAudioStyleFileName};
}

// The window lives on this stack frame and is finished with once ShowModal returns; -1 means
// Create failed. open holds the handle only for the modal run and is reset to nullptr before
// returning.
int RunMusicWnd(HWND owner, int dpi, const MusicWndFiles& files, HWND* open) {
  MusicWnd wnd(files.userPath, files.defaultPath);
  if (!wnd.Create(owner, "  ", WS_POPUP | WS_CLIPCHILDREN, WS_EX_TOOLWINDOW)) {
    DebugLog("music window not shown: its layout could not be built\n");
    return -1;
  }
  CPaintManagerUI& pm = wnd.GetPaintManager();
  pm.SetDPI(CheckedDpi(dpi));
  const SIZE size = pm.GetDPIObj()->Scale(SIZE{MusicWnd::kWidth, MusicWnd::kHeight});
  wnd.ResizeClient(size.cx, size.cy);
  pm.SetClientSize(size);
  wnd.CenterWindow();
  if (open) *open = wnd.GetHWND();
  const int result = static_cast<int>(wnd.ShowModal());
  if (open) *open = nullptr;
  // A failed save is only logged, and the caller still gets kOk.
  if (result == MusicWnd::kOk && !wnd.Save())
    DebugLog("music styles not saved to %s\n", files.userPath.c_str());
  return result;
}

}  // namespace korvalen
