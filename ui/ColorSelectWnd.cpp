/*
 * Runs the colour-picking dialog and keeps its controls, the fields and the palette file in step.
 * PickColour creates the window, pushes the caller's DPI, colour and rainbow availability into it,
 * then runs it modally. Notify sends each user action to one handler. Each handler updates m_color
 * first, then repaints the preview, the colour field and the red, green and blue edits from it.
 * Choosing a preset saves the preset index. Committing a colour while a collected swatch is
 * selected stores the colour in that swatch and saves it.
 */
#include "ui/ColorSelectWnd.h"

#include <algorithm>
#include <array>
#include <optional>

#include "common/DataFolders.h"
#include "common/DebugLog.h"
#include "common/FileUtils.h"
#include "common/TextCompare.h"
#include "ui/ColourText.h"
#include "ui/DpiChange.h"
#include "ui/PaletteFile.h"
#include "uilib/controls/UIColorPalette.h"
#include "uilib/controls/UIOption.h"

namespace korvalen {

using namespace DuiLib;

namespace {

constexpr const char* kPresetPrefix = "color_option_";
constexpr const char* kCollectPrefix = "collect_color_option_";
constexpr const char* kRainbowImage = "common/base1.png";
constexpr uint32_t kWhite = 0xFFFFFFFF;

// n of prefix + n (0..19), or -1.
int SwatchNumber(const std::string& name, const char* prefix) {
  const std::string p = prefix;
  if (name.size() <= p.size() || name.compare(0, p.size(), p) != 0) return -1;
  int n = 0;
  for (size_t i = p.size(); i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9' || n > kPaletteSwatches) return -1;
    n = n * 10 + (name[i] - '0');
  }
  return n < kPaletteSwatches ? n : -1;
}

}  // namespace

// With no user data folder the user file stays empty, and SavePresets, SaveCollected and
// InitWindow's document load are all skipped.
CColorSelectWnd::CColorSelectWnd()
    : m_userFile(UserDataFolder().empty() ? "" : UserDataFolder() + kPaletteFileName),
      m_defaultFile(DefaultDataFolder() + kPaletteFileName) {}

void CColorSelectWnd::SetPaletteFiles(std::string userPath, std::string defaultPath) {
  m_userFile = std::move(userPath);
  m_defaultFile = std::move(defaultPath);
}

void CColorSelectWnd::InitWindow() {
  m_closeBtn = m_pm.FindControl("closebtn");
  m_maxBtn = m_pm.FindControl("maxbtn");
  m_restoreBtn = m_pm.FindControl("restorebtn");
  m_minBtn = m_pm.FindControl("minbtn");
  m_menuBtn = m_pm.FindControl("menubtn");
  m_laterBtn = m_pm.FindControl("laterbtn");
  if (CControlUI* field = m_pm.FindControl("Pallet"))
    m_palette = static_cast<CColorPaletteUI*>(field->GetInterface("ColorPalette"));
  if (!m_userFile.empty()) LoadPaletteDocument(m_userFile, m_defaultFile);
  // SetColor clears the preview's background image, so the rainbow state must be restored after it
  // or its picture would be lost.
  SetColor(m_color);
  SetRainbowState(m_rainbow);
  LoadPresets();
  LoadCollected();
}

COptionUI* CColorSelectWnd::Swatch(const char* prefix, int n) const {
  CControlUI* c = m_pm.FindControl(prefix + std::to_string(n));
  return c ? static_cast<COptionUI*>(c->GetInterface("Option")) : nullptr;
}

void CColorSelectWnd::SetDpi(int dpi) {
  constexpr std::array<int, 7> kValid = {48, 72, 96, 120, 144, 168, 192};
  if (std::find(kValid.begin(), kValid.end(), dpi) == kValid.end()) {
    DebugLog("SET_WND DPI SET ERROR");
    dpi = 96;
  }
  // Skips the work only when both the stored value and the paint manager already use this DPI.
  if (dpi == m_dpi && m_pm.GetDPIObj()->GetDPI() == dpi) return;
  m_dpi = dpi;
  m_pm.SetDPI(dpi);
}

void CColorSelectWnd::SetColor(uint32_t colour) {
  if (CControlUI* show = m_pm.FindControl("color_show_btn")) {
    // Removes any rainbow picture so the plain colour is what shows.
    show->SetBkImage("");
    show->SetBkColor(colour);
  }
  SelectInField(colour);
  m_color = colour;
  ShowColourBytes(colour);
}

void CColorSelectWnd::SetRainbowAvailable(bool on) {
  if (CControlUI* option = m_pm.FindControl("7color")) {
    option->SetEnabled(on);
    if (!on)
      if (auto* o = static_cast<COptionUI*>(option->GetInterface("Option")))
        o->Selected(false, false);
  }
  // Hiding the option also forces the rainbow state off, so IsRainbow cannot report a choice the
  // user was never offered.
  if (CControlUI* layout = m_pm.FindControl("7color_layout")) layout->SetVisible(on);
  if (!on) m_rainbow = false;
}

void CColorSelectWnd::SelectInField(uint32_t colour) {
  if (m_palette) m_palette->SetSelectColor(colour);
}

void CColorSelectWnd::ShowColourBytes(uint32_t colour) {
  // Shows each byte as decimal and ignores alpha: 0xFF336699 shows R 51, G 102, B 153.
  const std::pair<const char*, int> edits[] = {
      {"color_edit_r", 16}, {"color_edit_g", 8}, {"color_edit_b", 0}};
  for (const auto& [name, shift] : edits)
    if (CControlUI* edit = m_pm.FindControl(name))
      edit->SetText(std::to_string(colour >> shift & 0xFF));
}

void CColorSelectWnd::LoadPresets() {
  const PaletteData data = ReadPaletteData(LoadJsonFile(m_userFile));
  // The swatches keep the layout's colours; only the last choice is remembered.
  if (data.presetIndex) m_presetIndex = *data.presetIndex;
}

void CColorSelectWnd::LoadCollected() {
  const Json::Value document = LoadJsonFile(m_userFile);
  // With no readable document the swatches keep their layout look and m_collectIndex keeps its
  // value.
  if (document.isNull()) return;
  const PaletteData data = ReadPaletteData(document);
  for (int n = 0; n < kPaletteSwatches; ++n) {
    COptionUI* swatch = Swatch(kCollectPrefix, n);
    const std::optional<PaletteSwatch>& entry = data.collected[static_cast<size_t>(n)];
    if (!swatch || !entry) continue;
    // Each listed swatch is first reset to white, so an unfilled entry looks empty even if the
    // layout coloured it.
    swatch->SetBkColor(kWhite);
    swatch->SetSelectedBkColor(kWhite);
    swatch->SetUserData(entry->userData);
    if (IsFilledSwatch(entry->userData)) {
      swatch->SetBkColor(entry->colour);
      swatch->SetSelectedBkColor(entry->colour);
      swatch->SetBorderSize(0);
    }
  }
  // No collected swatch counts as chosen after loading, so ApplyColor leaves them all alone until
  // the user picks one.
  m_collectIndex = -1;
}

void CColorSelectWnd::SavePresets() {
  std::array<std::optional<uint32_t>, kPaletteSwatches> colours;
  // Swatches missing from the layout stay empty slots in the saved array.
  for (int n = 0; n < kPaletteSwatches; ++n)
    if (COptionUI* swatch = Swatch(kPresetPrefix, n))
      colours[static_cast<size_t>(n)] = swatch->GetBkColor();
  if (m_userFile.empty()) return;
  if (const int error = SavePalettePresets(m_userFile, colours, m_presetIndex); error != 0)
    DebugLog("palette presets not saved to %s: error %d", m_userFile.c_str(), error);
}

void CColorSelectWnd::SaveCollected() {
  std::array<std::optional<PaletteSwatch>, kPaletteSwatches> swatches;
  for (int n = 0; n < kPaletteSwatches; ++n)
    if (COptionUI* swatch = Swatch(kCollectPrefix, n))
      swatches[static_cast<size_t>(n)] = PaletteSwatch{swatch->GetBkColor(), swatch->GetUserData()};
  if (m_userFile.empty()) return;
  if (const int error = SavePaletteCollected(m_userFile, swatches, m_collectIndex); error != 0)
    DebugLog("palette collection not saved to %s: error %d", m_userFile.c_str(), error);
}

void CColorSelectWnd::ApplyColor() {
  // Only a collected swatch that is still selected takes the committed colour. It is marked filled
  // with user data "1", loses its border and is saved at once.
  if (m_collectIndex >= 0) {
    COptionUI* swatch = Swatch(kCollectPrefix, m_collectIndex);
    if (swatch && swatch->IsSelected()) {
      swatch->SetBkColor(m_color);
      swatch->SetSelectedBkColor(m_color);
      swatch->Selected(false, false);
      swatch->Selected(true, true);
      swatch->SetUserData("1");
      swatch->SetBorderSize(0);
      SaveCollected();
    }
  }
  if (CControlUI* show = m_pm.FindControl("color_show_btn")) show->SetBkColor(m_color);
  // Any committed plain colour turns the rainbow choice off.
  SetRainbowState(false);
}

void CColorSelectWnd::SetRainbowState(bool on) {
  m_rainbow = on;
  if (CControlUI* option = m_pm.FindControl("7color"))
    if (auto* o = static_cast<COptionUI*>(option->GetInterface("Option"))) o->Selected(on, false);
  ShowRainbowImage(on);
}

void CColorSelectWnd::ShowRainbowImage(bool on) {
  if (CControlUI* show = m_pm.FindControl("color_show_btn"))
    show->SetBkImage(on ? kRainbowImage : "");
}

void CColorSelectWnd::TakeTypedColour() {
  // Starts opaque, so an edit missing from the layout adds 0 for its byte. For example, R "300", G
  // "16" and B "abc" give 0xFFFF1000.
  uint32_t colour = 0xFF000000;
  const std::pair<const char*, int> edits[] = {
      {"color_edit_r", 16}, {"color_edit_g", 8}, {"color_edit_b", 0}};
  for (const auto& [name, shift] : edits) {
    CControlUI* edit = m_pm.FindControl(name);
    if (!edit) continue;
    const uint8_t value = ColourByteOfText(edit->GetText());
    // What was typed and what counts must agree: "300" shows as "255", "-5" as "0".
    if (edit->GetText() != std::to_string(value)) edit->SetText(std::to_string(value));
    colour |= uint32_t(value) << shift;
  }
  m_color = colour;
  SelectInField(colour);
  ApplyColor();
}

void CColorSelectWnd::OnSelectChanged(TNotifyUI& msg, const std::string& name) {
  if (name == "7color") {
    // A nonzero wParam means the rainbow option is now selected. Only the preview picture changes;
    // m_color stays as it was.
    m_rainbow = msg.wParam != 0;
    ShowRainbowImage(m_rainbow);
    return;
  }
  auto* option = static_cast<COptionUI*>(msg.pSender->GetInterface("Option"));
  // Deselection notices are ignored, so only the newly chosen swatch acts.
  if (!option || !option->IsSelected()) return;
  if (const int n = SwatchNumber(name, kPresetPrefix); n >= 0) {
    m_presetIndex = n;
    SavePresets();
    m_color = option->GetBkColor();
    SelectInField(m_color);
    ApplyColor();
    ShowColourBytes(m_color);
  } else if (const int c = SwatchNumber(name, kCollectPrefix); c >= 0) {
    // The index is kept even for an empty swatch. That way a later commit through ApplyColor fills
    // the empty slot, while the current colour stays unchanged for now.
    m_collectIndex = c;
    if (!IsFilledSwatch(option->GetUserData())) return;
    SaveCollected();
    m_color = option->GetBkColor();
    if (CControlUI* show = m_pm.FindControl("color_show_btn")) show->SetBkColor(m_color);
    SetRainbowState(false);
    SelectInField(m_color);
    ShowColourBytes(m_color);
  }
}

void CColorSelectWnd::OnButton(const std::string& name) {
  if (name == "okbtn") {
    if (!m_palette) {
      // Without the colour field the dialog ends with its own result, which PickColour treats as
      // not confirmed.
      Close(kNoColourField);
      return;
    }
    // The preview's background is taken as the result, because every commit paints m_color there.
    if (CControlUI* show = m_pm.FindControl("color_show_btn")) m_color = show->GetBkColor();
    Close(kOk);
  } else if (name == "closebtn" || name == "laterbtn") {
    Close(kClosed);
  } else if (name == "minbtn") {
    SendMessage(this, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  } else if (name == "restorebtn") {
    SendMessage(this, WM_SYSCOMMAND, SC_RESTORE, 0);
  }
}

void CColorSelectWnd::Notify(TNotifyUI& msg) {
  if (!msg.pSender) return;
  // Names are compared in lower case, so the layout's "Pallet" matches "pallet".
  const std::string name = ToLowerAscii(msg.pSender->GetName());
  if (msg.sType == DUI_MSGTYPE_COLORCHANGED && name == "pallet") {
    if (m_palette) m_color = m_palette->GetSelectColor();
    ApplyColor();
    ShowColourBytes(m_color);
  } else if (msg.sType == DUI_MSGTYPE_SELECTCHANGED) {
    OnSelectChanged(msg, name);
  } else if (msg.sType == DUI_MSGTYPE_KILLFOCUS &&
             (name == "color_edit_r" || name == "color_edit_g" || name == "color_edit_b")) {
    TakeTypedColour();
  } else if (msg.sType == DUI_MSGTYPE_CLICK) {
    OnButton(name);
  }
}

LRESULT CColorSelectWnd::HandleCustomMessage(UINT msg, WPARAM wParam, LPARAM lParam,
                                             bool& handled) {
  // The system close command (Alt+F4, the window manager's close) closes only this dialog, as
  // its close button does; it never ends the program.
  if (msg == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE) {
    Close(kClosed);
    handled = true;
    return 0;
  }
  if (msg == WM_DPICHANGED) {
    // The low word of wParam carries the new DPI; SetDpi falls back to 96 for values outside its
    // list.
    SetDpi(static_cast<int>(LoWord(wParam)));
    FollowDpiChange(*this, lParam);
    handled = true;
  }
  return 0;
}

bool PickColour(HWND owner, int dpi, uint32_t current, bool rainbowAvailable,
                PickedColour* picked) {
  CColorSelectWnd dialog;
  if (!dialog.Create(owner, "PalletDialog", WS_POPUP | WS_VISIBLE, WS_EX_TOOLWINDOW, 0, 0, 800,
                     572)) {
    DebugLog("palette dialog not shown: its layout could not be built");
    return false;
  }
  // Caller settings are applied after Create and override what InitWindow showed. SetDpi runs
  // before sizing so that Scale uses the new DPI.
  dialog.SetDpi(dpi);
  dialog.SetColor(current);
  dialog.SetRainbowAvailable(rainbowAvailable);
  SIZE size = dialog.GetPaintManager().GetDPIObj()->Scale(dialog.GetPaintManager().GetInitSize());
  dialog.ResizeClient(size.cx, size.cy);
  dialog.GetPaintManager().SetClientSize(size);
  dialog.CenterWindow();
  const bool ok = dialog.ShowModal() == CColorSelectWnd::kOk;
  // picked is written only on confirmation and only when non-null; otherwise the caller's struct
  // is left untouched.
  if (ok && picked) *picked = {dialog.GetColor(), dialog.IsRainbow()};
  return ok;
}

}  // namespace korvalen
