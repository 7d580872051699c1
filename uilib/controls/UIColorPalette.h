#pragma once
// A colour picker: a hue (left to right) by saturation (top to bottom) field, and below it a
// brightness bar. Pressing and dragging in either picks; on release "colorchanged" is sent
// (wParam the colour, 0xAARRGGBB) when the colour differs from the one before the press.
// SetSelectColor places the markers and sends nothing.

#include "uilib/core/UIControl.h"

namespace DuiLib {

class CColorPaletteUI : public CControlUI {
 public:
  CColorPaletteUI();
  std::string GetClass() const override;
  void* GetInterface(std::string_view name) override;

  ARGB GetSelectColor() const { return m_dwSelectColor; }
  void SetSelectColor(ARGB color);
  // Hue 0..360, saturation and brightness 0..1 of the selection.
  double GetHue() const { return m_fHue; }
  double GetSaturation() const { return m_fSat; }
  double GetBrightness() const { return m_fBright; }

  RECT GetPaletteRect() const;
  RECT GetBarRect() const;

  void DoEvent(TEventUI& event) override;
  void SetAttribute(std::string_view name, std::string_view value) override;
  void PaintStatusImage(IRenderContext& ctx) override;

  static ARGB HsbToArgb(double hue, double sat, double bright);
  static void ArgbToHsb(ARGB color, double* hue, double* sat, double* bright);

 private:
  enum class Drag { kNone, kPalette, kBar };
  void PickAt(POINT pt);

  ARGB m_dwSelectColor = 0xFFFF0000;
  double m_fHue = 0;
  double m_fSat = 1;
  double m_fBright = 1;
  int m_nPaletteHeight = 0;  // 0: all but the bar
  int m_nBarHeight = 12;
  Drag m_drag = Drag::kNone;
  ARGB m_dwColorAtPress = 0;
};

}  // namespace DuiLib
