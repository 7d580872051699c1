#pragma once
// A push button: state images (normal, hot, pushed, focused, disabled) where the files exist,
// otherwise state colours; "click" is sent when the button is released over itself, or on
// Space/Return while it has the focus.

#include "uilib/controls/UILabel.h"

namespace DuiLib {

class CButtonUI : public CLabelUI {
 public:
  CButtonUI();
  std::string GetClass() const override;
  void* GetInterface(std::string_view name) override;

  // Sends "click"; false when the button is hidden or disabled.
  bool Activate() override;
  void SetEnabled(bool enabled = true) override;
  void DoEvent(TEventUI& event) override;
  void SetAttribute(std::string_view name, std::string_view value) override;

  UINT GetButtonState() const { return m_uButtonState; }

  void SetNormalImage(const std::string& image);
  const CDuiString& GetNormalImage() const { return m_sNormalImage; }
  void SetHotImage(const std::string& image);
  void SetPushedImage(const std::string& image);
  void SetFocusedImage(const std::string& image);
  void SetDisabledImage(const std::string& image);
  void SetHotBkColor(ARGB color);
  ARGB GetHotBkColor() const { return m_dwHotBkColor; }
  void SetPushedBkColor(ARGB color);
  void SetDisabledBkColor(ARGB color);
  void SetHotTextColor(ARGB color);
  void SetPushedTextColor(ARGB color);
  void SetFocusedTextColor(ARGB color);

  void PaintStatusImage(IRenderContext& ctx) override;
  void PaintText(IRenderContext& ctx) override;

 protected:
  // Fill and images of the current state; returns true when an image was drawn.
  bool PaintStateImages(IRenderContext& ctx, const CDuiString& normal, const CDuiString& hot,
                        const CDuiString& pushed, const CDuiString& disabled);
  void PaintStateColor(IRenderContext& ctx, ARGB normal, ARGB hot, ARGB pushed);
  ARGB StateColor(ARGB normal, ARGB hot, ARGB pushed) const;
  // The colour PaintStatusImage fills the button with in its state; 0 when it draws an image
  // (or a layout background shows through).
  ARGB PlainStateColor() const;
  ARGB StateTextColor() const;

  UINT m_uButtonState = 0;
  CDuiString m_sNormalImage;
  CDuiString m_sHotImage;
  CDuiString m_sPushedImage;
  CDuiString m_sFocusedImage;
  CDuiString m_sDisabledImage;
  CDuiString m_sHotForeImage;
  CDuiString m_sPushedForeImage;
  ARGB m_dwHotBkColor = 0;
  ARGB m_dwPushedBkColor = 0;
  ARGB m_dwDisabledBkColor = 0;
  ARGB m_dwHotTextColor = 0;
  ARGB m_dwPushedTextColor = 0;
  ARGB m_dwFocusedTextColor = 0;
};

}  // namespace DuiLib
