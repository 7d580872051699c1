#pragma once
// The palette dialog: picks one colour from the colour field, 20 preset swatches, 20 collected
// swatches or typed red, green and blue. The preset chosen last and the collected colours live in
// the palette file (ui/PaletteFile.h).

#include <cstdint>
#include <string>

#include "uilib/core/UIWindow.h"

namespace DuiLib {
class CColorPaletteUI;
class COptionUI;
}  // namespace DuiLib

namespace korvalen {

class CColorSelectWnd : public DuiLib::WindowImplBase {
 public:
  // What ShowModal answers.
  enum Result { kClosed = 0, kOk = 1, kNoColourField = 2 };

  CColorSelectWnd();

  std::string GetWindowClassName() const override { return "ColorSelectWnd"; }
  std::string GetSkinFile() const override { return "PalletDialog.xml"; }
  void InitWindow() override;
  void Notify(DuiLib::TNotifyUI& msg) override;

  // Valid values are 48, 72, 96, 120, 144, 168 and 192; others are logged and give 96.
  void SetDpi(int dpi);
  int GetDpi() const { return m_dpi; }
  void SetColor(uint32_t colour);
  uint32_t GetColor() const { return m_color; }
  void SetRainbowAvailable(bool on);
  bool IsRainbow() const { return m_rainbow; }
  int PresetIndex() const { return m_presetIndex; }
  int CollectIndex() const { return m_collectIndex; }

  // The palette file's places; tests point them elsewhere before Create.
  void SetPaletteFiles(std::string userPath, std::string defaultPath);

 protected:
  DuiLib::LRESULT HandleCustomMessage(DuiLib::UINT msg, DuiLib::WPARAM wParam,
                                      DuiLib::LPARAM lParam, bool& handled) override;

 private:
  DuiLib::COptionUI* Swatch(const char* prefix, int n) const;
  void LoadPresets();
  void LoadCollected();
  void SavePresets();
  void SaveCollected();
  void ApplyColor();
  void SetRainbowState(bool on);
  void ShowRainbowImage(bool on);
  void ShowColourBytes(uint32_t colour);
  void SelectInField(uint32_t colour);
  void TakeTypedColour();
  void OnSelectChanged(DuiLib::TNotifyUI& msg, const std::string& name);
  void OnButton(const std::string& name);

  uint32_t m_color = 0;
  int m_presetIndex = 4;
  int m_collectIndex = 0;
  bool m_rainbow = false;
  int m_dpi = 96;
  std::string m_userFile;
  std::string m_defaultFile;
  DuiLib::CColorPaletteUI* m_palette = nullptr;
  DuiLib::CControlUI* m_closeBtn = nullptr;
  DuiLib::CControlUI* m_maxBtn = nullptr;
  DuiLib::CControlUI* m_restoreBtn = nullptr;
  DuiLib::CControlUI* m_minBtn = nullptr;
  DuiLib::CControlUI* m_menuBtn = nullptr;
  DuiLib::CControlUI* m_laterBtn = nullptr;
};

// Opens the dialog modally over `owner` with the current colour; the chosen colour (0xAARRGGBB)
// when the user confirmed, otherwise nothing. `rainbow` gets the state of the rainbow choice.
struct PickedColour {
  uint32_t colour = 0;
  bool rainbow = false;
};
bool PickColour(DuiLib::HWND owner, int dpi, uint32_t current, bool rainbowAvailable,
                PickedColour* picked);

}  // namespace korvalen
