/*
 * CEditUI is a text box built on the label, and it keeps its text in m_sText. Typing reaches the
 * text in one of two ways. When focused, the edit asks the host window for a native edit box
 * (BeginEditing), and the host reports changes back through OnNativeChange. When no native box is
 * open, it handles CHAR and KEYDOWN events itself and appends at the end. Losing the focus or
 * pressing Return commits the text, and CommitText brings a number into the minnum/maxnum range. A
 * shared pointer to this object, cleared in the destructor, lets a callback that arrives late do
 * nothing.
 */
#include "uilib/controls/UIEdit.h"

#include <algorithm>
#include <charconv>
#include <climits>

#include "uilib/controls/UIControlUtils.h"
#include "uilib/core/UIHost.h"
#include "uilib/core/UIManager.h"
#include "uilib/core/UIString.h"

namespace DuiLib {

namespace {

// Whole-text integer parse with an optional leading minus; saturates instead of overflowing.
bool ParseWholeNumber(std::string_view text, long long* out) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  // Leading and trailing spaces are trimmed, and one leading minus is allowed. Anything else that
  // is not a digit fails, so "-42" parses but "4 2" and "+4" do not.
  bool negative = !text.empty() && text.front() == '-';
  if (negative) text.remove_prefix(1);
  if (text.empty()) return false;
  long long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    if (value < LLONG_MAX / 10) value = value * 10 + (c - '0');
  }
  *out = negative ? -value : value;
  return true;
}

}  // namespace

// m_self is the handle that native-box callbacks hold weakly. It points at this object until the
// destructor clears it.
CEditUI::CEditUI() : m_self(std::make_shared<CEditUI*>(this)) {
  m_uTextStyle = DT_SINGLELINE | DT_VCENTER | DT_LEFT;
  m_rcTextPadding = RECT{4, 0, 4, 0};
}

CEditUI::~CEditUI() {
  *m_self = nullptr;
  // A native box still open for this edit is closed on the host.
  if (m_bNativeActive && m_pManager) {
    m_bNativeActive = false;
    if (IHostWindow* w = m_pManager->GetHostWindow()) w->EndNativeEdit();
  }
}

std::string CEditUI::GetClass() const {
  return "EditUI";
}

void* CEditUI::GetInterface(std::string_view name) {
  if (EqualsNoCase(name, "Edit")) return static_cast<CEditUI*>(this);
  return CLabelUI::GetInterface(name);
}

void CEditUI::SetText(const std::string& text) {
  if (text == m_sText) return;
  CLabelUI::SetText(text);
  // Keep an open native box in step with a text the program set.
  if (m_bNativeActive) BeginEditing();
}

void CEditUI::SetEnabled(bool enabled) {
  CLabelUI::SetEnabled(enabled);
  // Dropping the focus sends KILLFOCUS, which ends the native box and commits the text.
  if (!enabled && m_pManager && m_pManager->GetFocus() == this) m_pManager->SetFocus(nullptr);
}

void CEditUI::SetVisible(bool visible) {
  CLabelUI::SetVisible(visible);
  if (!IsVisible() && m_bNativeActive) EndEditing();
}

void CEditUI::SetMaxChar(UINT maxChar) {
  m_uMaxChar = maxChar;
}
void CEditUI::SetNumberOnly(bool numberOnly) {
  m_bNumberOnly = numberOnly;
}
void CEditUI::SetPasswordMode(bool password) {
  m_bPassword = password;
  Invalidate();
}
void CEditUI::SetReadOnly(bool readOnly) {
  m_bReadOnly = readOnly;
  // An open native box is closed as soon as the edit becomes read-only.
  if (readOnly && m_bNativeActive) EndEditing();
}
void CEditUI::SetMinNum(int value) {
  m_bHasMin = true;
  m_nMinNum = value;
}
void CEditUI::SetMaxNum(int value) {
  m_bHasMax = true;
  m_nMaxNum = value;
}

std::string CEditUI::FilterInput(const std::string& text) const {
  std::string out;
  if (m_bNumberOnly) {
    // Only ASCII digits are kept, so a minus sign typed into a number-only box is removed. The
    // result is then cut to m_uMaxChar code points.
    for (char c : text)
      if (c >= '0' && c <= '9') out += c;
  } else {
    out = text;
  }
  return Utf8Truncate(out, m_uMaxChar);
}

bool CEditUI::CommitText() {
  // With no limits set, nothing is changed and false is returned. True means m_sText was replaced
  // by a clamped value.
  if (!m_bHasMin && !m_bHasMax) return false;
  long long value = 0;
  long long lo = m_bHasMin ? m_nMinNum : LLONG_MIN;
  // hi is never below lo. With min 10 and max 5, both are 10.
  long long hi = m_bHasMax ? std::max(m_nMaxNum, m_bHasMin ? m_nMinNum : INT_MIN) : LLONG_MAX;
  std::string text = m_sText;
  if (!ParseWholeNumber(text, &value)) {
    // Text that is not a whole number becomes the minimum. Without a minimum it is left as it is.
    if (!m_bHasMin) return false;  // nothing sensible to put there
    value = m_nMinNum;
  } else if (value >= lo && value <= hi) {
    return false;
  }
  // For example, with min 0 and max 100, "250" becomes "100". An in-range value returned false
  // above.
  value = std::clamp(value, lo, hi);
  std::string clamped = std::to_string(value);
  if (clamped == text) return false;
  m_sText = clamped;
  Invalidate();
  if (m_bNativeActive) BeginEditing();
  return true;
}

void CEditUI::NotifyTextChanged() {
  if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_TEXTCHANGED);
}

void CEditUI::BeginEditing() {
  IHostWindow* window = m_pManager ? m_pManager->GetHostWindow() : nullptr;
  if (!window) return;
  TNativeEditRequest request;
  request.rc = GetTextRect();
  request.text = m_sText;
  request.font = m_pManager->GetFontInfo(m_iFont);
  request.textColor = GetTextColor();
  request.bkColor = m_dwEditBkColor ? m_dwEditBkColor
                    : m_dwBackColor ? m_dwBackColor
                                    : theme::kField;
  request.numberOnly = m_bNumberOnly;
  request.password = m_bPassword;
  request.maxChars = static_cast<int>(m_uMaxChar);
  // Only a weak handle is captured. Once the edit is destroyed, lock() gives nothing or *alive is
  // null, and the callback does nothing.
  std::weak_ptr<CEditUI*> self = m_self;
  request.onChange = [self](const std::string& text, bool committed, bool returnPressed) {
    auto alive = self.lock();
    if (alive && *alive) (*alive)->OnNativeChange(text, committed, returnPressed);
  };
  // The flag is set before the request so changes reported during BeginNativeEdit reach
  // OnNativeChange.
  m_bNativeActive = true;
  window->BeginNativeEdit(request);
}

void CEditUI::EndEditing() {
  if (!m_bNativeActive) return;
  // Cleared first: the host may report the final text while it closes the box.
  m_bNativeActive = false;
  if (IHostWindow* window = m_pManager ? m_pManager->GetHostWindow() : nullptr)
    window->EndNativeEdit();
}

void CEditUI::OnNativeChange(const std::string& text, bool committed, bool returnPressed) {
  // Native text is filtered the same way as typed input: number-only and maxchar apply here too.
  std::string filtered = FilterInput(text);
  if (filtered != m_sText) {
    m_sText = filtered;
    Invalidate();
    NotifyTextChanged();
  }
  // A commit that arrives after EndEditing has already cleared the flag updates the text only. It
  // does not run the commit path a second time.
  if (!committed || !m_bNativeActive) return;
  if (returnPressed) {
    CommitText();
    if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_RETURN);
    return;
  }
  // The native box closed on its own (the window lost the focus): the edit loses it too, so
  // the commit and "killfocus" follow the same path as a click elsewhere.
  EndEditing();
  if (m_pManager && m_pManager->GetFocus() == this)
    m_pManager->SetFocus(nullptr);
  else
    CommitText();
}

void CEditUI::DoEvent(TEventUI& event) {
  switch (event.Type) {
    case UIEVENT_SETFOCUS:
      CLabelUI::DoEvent(event);
      // A native box opens only for an enabled, writable edit.
      if (IsEnabled() && !m_bReadOnly) BeginEditing();
      return;
    case UIEVENT_KILLFOCUS:
      CLabelUI::DoEvent(event);
      EndEditing();
      // The box is closed first so the commit works on its final text.
      CommitText();
      return;
    case UIEVENT_CHAR: {
      // While a native box is open, it takes the typing itself.
      if (m_bNativeActive || m_bReadOnly || !IsEnabled()) return;
      uint32_t ch = event.chKey;
      if (ch < 0x20 || ch == 0x7F) return;  // control keys come as KEYDOWN
      if (m_bNumberOnly && (ch < '0' || ch > '9')) return;
      // The length is checked in code points, so maxchar 5 allows five characters whatever their
      // byte size.
      if (Utf8Length(m_sText) >= m_uMaxChar) return;
      AppendUtf8(m_sText, ch);
      Invalidate();
      NotifyTextChanged();
      return;
    }
    case UIEVENT_KEYDOWN:
      if (m_bNativeActive || !IsEnabled()) return;
      if (event.chKey == VK_BACK && !m_bReadOnly) {
        if (m_sText.empty()) return;
        Utf8PopBack(m_sText);
        Invalidate();
        NotifyTextChanged();
        return;
      }
      if (event.chKey == VK_RETURN) {
        CommitText();
        if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_RETURN);
        return;
      }
      break;
    case UIEVENT_MOUSEENTER:
      m_bHot = true;
      Invalidate();
      return;
    case UIEVENT_MOUSELEAVE:
      m_bHot = false;
      Invalidate();
      return;
    case UIEVENT_BUTTONDOWN:
    case UIEVENT_BUTTONUP:
    case UIEVENT_DBLCLICK:
    case UIEVENT_MOUSEMOVE:
      // Mouse events are consumed here and not passed to the label.
      return;
    default:
      break;
  }
  CLabelUI::DoEvent(event);
}

void CEditUI::SetAttribute(std::string_view name, std::string_view value) {
  std::string n = ToLowerAscii(name);
  std::string v(value);
  if (n == "numberonly")
    SetNumberOnly(ParseBool(value));
  else if (n == "maxchar")
    SetMaxChar(static_cast<UINT>(std::max(0, ParseInt(value, 255))));
  else if (n == "minnum")
    SetMinNum(ParseInt(value));
  else if (n == "maxnum")
    SetMaxNum(ParseInt(value));
  else if (n == "password")
    SetPasswordMode(ParseBool(value));
  else if (n == "readonly")
    SetReadOnly(ParseBool(value));
  else if (n == "nativebkcolor")
    SetNativeBkColor(ParseColor(value));
  else if (n == "normalimage")
    m_sNormalImage = v;
  else if (n == "hotimage")
    m_sHotImage = v;
  else if (n == "focusedimage")
    m_sFocusedImage = v;
  else if (n == "disabledimage")
    m_sDisabledImage = v;
  else
    CLabelUI::SetAttribute(name, value);
}

void CEditUI::PaintStatusImage(IRenderContext& ctx) {
  const CDuiString* image = &m_sNormalImage;
  if (!IsEnabled())
    image = &m_sDisabledImage;
  else if (IsFocused())
    image = &m_sFocusedImage;
  else if (m_bHot)
    image = &m_sHotImage;
  // The state image is tried first, then the normal image. The themed field below is drawn only
  // when neither could be drawn.
  if (DrawImageAttr(ctx, m_pManager, m_rcItem, *image) ||
      (image != &m_sNormalImage && DrawImageAttr(ctx, m_pManager, m_rcItem, m_sNormalImage)))
    return;
  // The field is not drawn here when a back colour is set or the background image file exists.
  if (m_dwBackColor || !ExistingImagePath(m_pManager, m_sBkImage).empty()) return;
  int radius = ScaleDpi(m_pManager, m_nBorderRound > 0 ? m_nBorderRound : theme::kRadius);
  ctx.FillRoundRect(m_rcItem, radius, theme::kField);
  // The border is the accent colour when focused, the lighter accent when hot, and the plain
  // border otherwise. A disabled edit always gets the plain border.
  ARGB border = IsFocused() && IsEnabled() ? theme::kAccent
                : m_bHot && IsEnabled()    ? theme::kAccentHot
                                           : theme::kBorder;
  ctx.DrawRect(m_rcItem, std::max(1, ScaleDpi(m_pManager, 1)), border, radius);
}

std::string CEditUI::DisplayText() const {
  if (!m_bPassword) return m_sText;
  std::string dots;
  // One dot per code point, so the mask has as many characters as the text, not as many bytes.
  for (size_t i = Utf8Length(m_sText); i > 0; --i) dots += "\xE2\x97\x8F";  // ●
  return dots;
}

void CEditUI::PaintText(IRenderContext& ctx) {
  ARGB color = IsEnabled() ? GetTextColor() : GetDisabledTextColor();
  std::string shown = DisplayText();
  DrawLabelText(ctx, shown, color);
  if (IsFocused() && !m_bNativeActive && IsEnabled() && !m_bReadOnly) {
    // Caret after the text: keyboard input without a native box appends at the end.
    RECT rc = GetTextRect();
    TFontInfo font = m_pManager ? m_pManager->GetFontInfo(m_iFont) : TFontInfo{};
    // The caret goes after the measured width of the shown text, so a password gets its caret
    // after the dots.
    int x = rc.left + (shown.empty() ? 0 : ctx.MeasureText(shown, font).cx);
    int mid = (rc.top + rc.bottom) / 2;
    // The caret spans 60% of the font size above and below the middle. A size of 15 gives a half
    // height of 9, so the caret is 18 px tall.
    int half = font.iSize * 6 / 10;
    ctx.DrawLine(POINT{x + 1, mid - half}, POINT{x + 1, mid + half}, 1, color);
  }
}

}  // namespace DuiLib
