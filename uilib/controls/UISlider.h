#pragma once
// A progress bar with a thumb the user drags. While dragging it sends "movevaluechanged" for
// each new value; on release it sends "valuechanged" when the value differs from the one it had
// when pressed. Arrow keys (and the wheel while focused) move by the step and send
// "valuechanged". SetValue from the program sends nothing.

#include "uilib/controls/UIProgress.h"

namespace DuiLib {

class CSliderUI : public CProgressUI {
 public:
  CSliderUI();
  std::string GetClass() const override;
  void* GetInterface(std::string_view name) override;

  int GetChangeStep() const { return m_nStep; }
  void SetChangeStep(int step);
  SIZE GetThumbSize() const;  // scaled
  void SetThumbSize(SIZE size);
  RECT GetThumbRect() const;
  bool IsDragging() const { return m_bDragging; }

  void SetEnabled(bool enabled = true) override;
  void DoEvent(TEventUI& event) override;
  void SetAttribute(std::string_view name, std::string_view value) override;
  void PaintStatusImage(IRenderContext& ctx) override;

 protected:
  RECT TrackRect() const override;

 private:
  int ValueFromPoint(POINT pt) const;
  // Moves by a user action; sends `type` when the value changed.
  void MoveTo(int value, const char* type);

  int m_nStep = 1;
  SIZE m_szThumb{14, 14};
  bool m_bDragging = false;
  bool m_bHot = false;
  int m_nDragOffset = 0;  // press point to thumb centre, along the bar
  int m_nValueAtPress = 0;
  CDuiString m_sThumbImage;
  CDuiString m_sThumbHotImage;
  CDuiString m_sThumbPushedImage;
  ARGB m_dwThumbColor = 0;
};

}  // namespace DuiLib
