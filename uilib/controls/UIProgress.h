#pragma once
// A bar showing a value inside a range, horizontal (filling from the left) or vertical (filling
// from the bottom).

#include "uilib/controls/UILabel.h"

namespace DuiLib {

class CProgressUI : public CLabelUI {
 public:
  CProgressUI();
  std::string GetClass() const override;
  void* GetInterface(std::string_view name) override;

  bool IsHorizontal() const { return m_bHorizontal; }
  void SetHorizontal(bool horizontal = true);
  int GetMinValue() const { return m_nMin; }
  void SetMinValue(int min);
  int GetMaxValue() const { return m_nMax; }
  void SetMaxValue(int max);
  int GetValue() const { return m_nValue; }
  // Clamped into [min, max].
  virtual void SetValue(int value);
  void SetForeColor(ARGB color);
  ARGB GetForeColor() const { return m_dwForeColor; }

  void SetAttribute(std::string_view name, std::string_view value) override;
  void PaintStatusImage(IRenderContext& ctx) override;

 protected:
  // The part of the bar the value fills.
  RECT FilledRect(const RECT& track) const;
  // Track area; the slider narrows it to leave room for its thumb.
  virtual RECT TrackRect() const { return m_rcItem; }
  // Fraction of the range the value reaches, 0..1.
  double Fraction() const;

  bool m_bHorizontal = true;
  int m_nMin = 0;
  int m_nMax = 100;
  int m_nValue = 0;
  ARGB m_dwForeColor = 0;
  ARGB m_dwForeColor2 = 0;
  CDuiString m_sFillImage;  // "foreimage" of a progress bar: the filled part
};

}  // namespace DuiLib
