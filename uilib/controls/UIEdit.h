#pragma once
// A one-line text field. While it has the focus the host window lays a native edit box over it
// (IHostWindow::BeginNativeEdit) and reports the text back; without a host window the control
// takes WM_CHAR / WM_KEYDOWN itself (characters are appended, Backspace removes the last one).
//
// "numberonly" accepts digits only, "maxchar" limits the length in characters, and "minnum" /
// "maxnum" clamp the value when the text is committed (Return or focus leaving); a committed
// text that is not a number becomes the minimum. Sends "textchanged" on every edit by the user,
// "return" on Return (after clamping); "killfocus" comes from the paint manager when the focus
// leaves, after the text was clamped.

#include <memory>

#include "uilib/controls/UILabel.h"

namespace DuiLib {

class CEditUI : public CLabelUI {
 public:
  CEditUI();
  ~CEditUI() override;
  std::string GetClass() const override;
  void* GetInterface(std::string_view name) override;

  // Replaces the text as the program wants it: no filtering and no notification.
  void SetText(const std::string& text) override;
  void SetEnabled(bool enabled = true) override;
  void SetVisible(bool visible = true) override;

  void SetMaxChar(UINT maxChar);
  UINT GetMaxChar() const { return m_uMaxChar; }
  void SetNumberOnly(bool numberOnly);
  bool IsNumberOnly() const { return m_bNumberOnly; }
  void SetPasswordMode(bool password);
  bool IsPasswordMode() const { return m_bPassword; }
  void SetReadOnly(bool readOnly);
  bool IsReadOnly() const { return m_bReadOnly; }
  void SetMinNum(int value);
  void SetMaxNum(int value);
  bool HasMinNum() const { return m_bHasMin; }
  bool HasMaxNum() const { return m_bHasMax; }
  int GetMinNum() const { return m_nMinNum; }
  int GetMaxNum() const { return m_nMaxNum; }
  void SetNativeBkColor(ARGB color) { m_dwEditBkColor = color; }
  // True while a native edit box of the host window is laid over the control.
  bool IsNativeEditing() const { return m_bNativeActive; }

  // Applies the min/max clamp now, as a commit does. Returns whether the text changed.
  bool CommitText();

  void DoEvent(TEventUI& event) override;
  void SetAttribute(std::string_view name, std::string_view value) override;
  void PaintStatusImage(IRenderContext& ctx) override;
  void PaintText(IRenderContext& ctx) override;

 private:
  std::string FilterInput(const std::string& text) const;
  void BeginEditing();
  void EndEditing();
  void OnNativeChange(const std::string& text, bool committed, bool returnPressed);
  void NotifyTextChanged();
  std::string DisplayText() const;

  UINT m_uMaxChar = 255;
  bool m_bNumberOnly = false;
  bool m_bPassword = false;
  bool m_bReadOnly = false;
  bool m_bHasMin = false;
  bool m_bHasMax = false;
  int m_nMinNum = 0;
  int m_nMaxNum = 0;
  bool m_bNativeActive = false;
  bool m_bHot = false;
  ARGB m_dwEditBkColor = 0;
  CDuiString m_sNormalImage;
  CDuiString m_sHotImage;
  CDuiString m_sFocusedImage;
  CDuiString m_sDisabledImage;
  // Native edit callbacks hold this weakly: the control may be gone when one arrives.
  std::shared_ptr<CEditUI*> m_self;
};

}  // namespace DuiLib
