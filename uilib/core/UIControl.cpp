/*
 * Implements the base control together with the text parsers for attribute values. Each setter
 * stores the design-scale value and either repaints its own rect through Invalidate or asks for
 * layout through NeedParentUpdate; sizes are DPI-scaled only when read. Attributes arrive as text
 * through SetAttribute or ApplyAttributeList and pass through the Parse helpers into the setters.
 * Events go through the OnEvent handlers, then DoEvent, which bubbles unhandled types to the
 * parent.
 */
#include "uilib/core/UIControl.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

#include "uilib/core/UIManager.h"
#include "uilib/core/UIResourceManager.h"

namespace DuiLib {

bool CDuiRect::Intersect(const RECT& other, RECT* out) const {
  RECT r{std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
         std::min(bottom, other.bottom)};
  // Rects that only touch or don't overlap count as empty, and the output is then zeroed so
  // callers never see an inverted rect.
  bool ok = r.left < r.right && r.top < r.bottom;
  if (!ok) r = RECT{};
  if (out) *out = r;
  return ok;
}

namespace {

// Only spaces and tabs are trimmed; newlines stay.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

std::vector<int> ParseInts(std::string_view value) {
  std::vector<int> out;
  size_t pos = 0;
  // The <= makes the text after the last comma always parsed: "1,2" gives {1,2}, "1," gives {1,0},
  // and an empty string gives {0}.
  while (pos <= value.size()) {
    size_t comma = value.find(',', pos);
    if (comma == std::string_view::npos) comma = value.size();
    out.push_back(ParseInt(Trim(value.substr(pos, comma - pos))));
    pos = comma + 1;
  }
  return out;
}

}  // namespace

int ParseInt(std::string_view value, int fallback) {
  value = Trim(value);
  // Empty or blank text gives the fallback, 0 unless the caller passes another.
  if (value.empty()) return fallback;
  int base = 10;
  bool negative = false;
  if (value.front() == '-') {
    negative = true;
    value.remove_prefix(1);
  }
  // A 0x prefix switches to hex after the sign is removed: "-0x1F" reads 31 and returns -31.
  if (value.size() > 2 && value[0] == '0' && (value[1] == 'x' || value[1] == 'X')) {
    base = 16;
    value.remove_prefix(2);
  }
  long long result = 0;
  auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), result, base);
  // Returns the fallback only when no digit is read; trailing text is ignored, so "12px" gives 12.
  if (ec != std::errc() || ptr == value.data()) return fallback;
  return static_cast<int>(negative ? -result : result);
}

ARGB ParseColor(std::string_view value) {
  value = Trim(value);
  if (!value.empty() && value.front() == '#') value.remove_prefix(1);
  if (value.size() > 2 && value[0] == '0' && (value[1] == 'x' || value[1] == 'X'))
    value.remove_prefix(2);
  unsigned long long v = 0;
  auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), v, 16);
  // An unreadable colour gives 0, which the paint code treats as no colour.
  if (ec != std::errc()) return 0;
  // Six or fewer digits get a full alpha byte: "#FF0000" becomes 0xFFFF0000, while eight digits
  // keep the alpha they give.
  if (value.size() <= 6) v |= 0xFF000000ULL;
  return static_cast<ARGB>(v);
}

RECT ParseRect(std::string_view value) {
  auto v = ParseInts(value);
  // Missing values are padded with 0, so "5" gives 5,0,0,0, and values past the fourth are
  // dropped.
  v.resize(4, 0);
  return RECT{v[0], v[1], v[2], v[3]};
}

SIZE ParseSize(std::string_view value) {
  auto v = ParseInts(value);
  v.resize(2, 0);
  return SIZE{v[0], v[1]};
}

bool ParseBool(std::string_view value) {
  value = Trim(value);
  // Only "true" in any case and "1" are true; anything else, "yes" included, is false.
  return EqualsNoCase(value, "true") || value == "1";
}

std::string ParseImageFile(std::string_view value) {
  size_t pos = value.find("file='");
  if (pos == std::string_view::npos) return std::string(Trim(value));
  pos += 6;
  size_t end = value.find('\'', pos);
  // Without a closing quote the rest of the value is taken: "file='a.png" gives a.png.
  return std::string(value.substr(pos, end == std::string_view::npos ? end : end - pos));
}

CControlUI::CControlUI() = default;

CControlUI::~CControlUI() {
  if (m_pManager) m_pManager->ReapObjects(this);
}

std::string CControlUI::GetClass() const {
  return "ControlUI";
}

void* CControlUI::GetInterface(std::string_view name) {
  if (EqualsNoCase(name, "Control")) return this;
  return nullptr;
}

void CControlUI::SetName(const std::string& name) {
  // Setting the same name does nothing; otherwise the manager receives the control with its old
  // name.
  if (name == m_sName) return;
  std::string old = m_sName;
  m_sName = name;
  if (m_pManager) m_pManager->RenameControl(this, old);
}

void CControlUI::SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init) {
  m_pManager = manager;
  m_pParent = parent;
  // Init, and through it DoInit, runs only when init is true.
  if (init) Init();
}

CDuiString CControlUI::GetText() const {
  // With the resource flag set, m_sText is an id looked up in the resource manager on every call.
  if (!m_bResourceText) return m_sText;
  return CDuiString(CResourceManager::GetInstance()->GetText(m_sText));
}

void CControlUI::SetText(const std::string& text) {
  if (m_sText == text) return;
  m_sText = text;
  Invalidate();
}

void CControlUI::SetResourceText(bool resource) {
  if (m_bResourceText == resource) return;
  m_bResourceText = resource;
  Invalidate();
}

void CControlUI::SetBkColor(ARGB color) {
  m_dwBackColor = color;
  Invalidate();
}
void CControlUI::SetBkColor2(ARGB color) {
  m_dwBackColor2 = color;
  Invalidate();
}
void CControlUI::SetBorderColor(ARGB color) {
  m_dwBorderColor = color;
  Invalidate();
}
void CControlUI::SetBorderSize(int size) {
  m_nBorderSize = size;
  Invalidate();
}
void CControlUI::SetBorderRound(int radius) {
  m_nBorderRound = radius;
  Invalidate();
}
void CControlUI::SetBkImage(const std::string& image) {
  m_sBkImage = image;
  Invalidate();
}
void CControlUI::SetForeImage(const std::string& image) {
  m_sForeImage = image;
  Invalidate();
}

namespace {
int ScaleBy(const CPaintManagerUI* m, int v) {
  // Without a manager, values come back at design scale.
  return m ? m->GetDPIObj()->Scale(v) : v;
}
}  // namespace

void CControlUI::SetPos(RECT rc, bool needInvalidate) {
  // Inverted rects collapse to zero width or height.
  if (rc.right < rc.left) rc.right = rc.left;
  if (rc.bottom < rc.top) rc.bottom = rc.top;
  // With needInvalidate, a changed old area is invalidated before storing and the new one after,
  // so both the vacated and the newly covered region repaint.
  if (needInvalidate && !(m_rcItem == rc)) Invalidate();
  m_rcItem = rc;
  m_bUpdateNeeded = false;
  if (needInvalidate) Invalidate();
}

RECT CControlUI::GetPadding() const {
  if (!m_pManager) return m_rcPadding;
  return m_pManager->GetDPIObj()->Scale(m_rcPadding);
}
void CControlUI::SetPadding(RECT rc) {
  m_rcPadding = rc;
  NeedParentUpdate();
}
SIZE CControlUI::GetFixedXY() const {
  if (!m_pManager) return m_cXY;
  return m_pManager->GetDPIObj()->Scale(m_cXY);
}
void CControlUI::SetFixedXY(SIZE xy) {
  m_cXY = xy;
  NeedParentUpdate();
}
int CControlUI::GetFixedWidth() const {
  return ScaleBy(m_pManager, m_cxyFixed.cx);
}
void CControlUI::SetFixedWidth(int cx) {
  // Negative sizes are ignored and the previous value kept; the min and max setters below do the
  // same.
  if (cx < 0) return;
  m_cxyFixed.cx = cx;
  NeedParentUpdate();
}
int CControlUI::GetFixedHeight() const {
  return ScaleBy(m_pManager, m_cxyFixed.cy);
}
void CControlUI::SetFixedHeight(int cy) {
  if (cy < 0) return;
  m_cxyFixed.cy = cy;
  NeedParentUpdate();
}
int CControlUI::GetMinWidth() const {
  return ScaleBy(m_pManager, m_cxyMin.cx);
}
void CControlUI::SetMinWidth(int cx) {
  if (cx < 0) return;
  m_cxyMin.cx = cx;
  NeedParentUpdate();
}
int CControlUI::GetMaxWidth() const {
  return ScaleBy(m_pManager, m_cxyMax.cx);
}
void CControlUI::SetMaxWidth(int cx) {
  if (cx < 0) return;
  m_cxyMax.cx = cx;
  NeedParentUpdate();
}
int CControlUI::GetMinHeight() const {
  return ScaleBy(m_pManager, m_cxyMin.cy);
}
void CControlUI::SetMinHeight(int cy) {
  if (cy < 0) return;
  m_cxyMin.cy = cy;
  NeedParentUpdate();
}
int CControlUI::GetMaxHeight() const {
  return ScaleBy(m_pManager, m_cxyMax.cy);
}
void CControlUI::SetMaxHeight(int cy) {
  if (cy < 0) return;
  m_cxyMax.cy = cy;
  NeedParentUpdate();
}
void CControlUI::SetFloat(bool f) {
  m_bFloat = f;
  NeedParentUpdate();
}

// The available size is not consulted, so a control without fixed sizes reports 0,0.
SIZE CControlUI::EstimateSize(SIZE) {
  return SIZE{GetFixedWidth(), GetFixedHeight()};
}

void CControlUI::SetVisible(bool visible) {
  if (m_bVisible == visible) return;
  // Combined visibility is compared before and after, so layout is requested only when the
  // effective state changes; toggling a control hidden by its parent requests none.
  bool was = IsVisible();
  m_bVisible = visible;
  if (m_bFocused && !visible) m_bFocused = false;
  if (!visible && m_pManager && m_pManager->GetFocus() == this) m_pManager->SetFocus(nullptr);
  if (IsVisible() != was) NeedParentUpdate();
}

void CControlUI::SetInternVisible(bool visible) {
  m_bInternVisible = visible;
  // Intern visibility is stored even when unchanged and never requests layout; hiding only
  // releases manager focus.
  if (!visible && m_pManager && m_pManager->GetFocus() == this) m_pManager->SetFocus(nullptr);
}

void CControlUI::SetEnabled(bool enabled) {
  if (m_bEnabled == enabled) return;
  m_bEnabled = enabled;
  Invalidate();
}

void CControlUI::SetFocus() {
  if (m_pManager) m_pManager->SetFocus(this);
}

CDuiString CControlUI::GetVirtualWnd() const {
  if (!m_sVirtualWnd.empty()) return m_sVirtualWnd;
  // Walks up the parents until one has a virtual window name, giving an empty string if none has.
  return m_pParent ? m_pParent->GetVirtualWnd() : CDuiString();
}

void CControlUI::SetAttribute(std::string_view name, std::string_view value) {
  std::string n = ToLowerAscii(name);
  std::string v(value);
  if (n == "pos") {
    RECT rc = ParseRect(value);
    // "10,20,110,70" sets offset 10,20, width 100 and height 50; a right or bottom below left or
    // top makes a negative size, which the setters ignore.
    SetFixedXY(SIZE{rc.left, rc.top});
    SetFixedWidth(rc.right - rc.left);
    SetFixedHeight(rc.bottom - rc.top);
  } else if (n == "padding") {
    SetPadding(ParseRect(value));
  } else if (n == "bkcolor" || n == "bkcolor1") {
    SetBkColor(ParseColor(value));
  } else if (n == "bkcolor2") {
    SetBkColor2(ParseColor(value));
  } else if (n == "bordercolor") {
    SetBorderColor(ParseColor(value));
  } else if (n == "bordersize") {
    SetBorderSize(ParseInt(value));
  } else if (n == "borderround") {
    // Only the first number is used, so "4,4" and "4" give the same radius.
    SetBorderRound(ParseSize(value).cx);
  } else if (n == "bkimage") {
    SetBkImage(ParseImageFile(value));
  } else if (n == "foreimage") {
    SetForeImage(ParseImageFile(value));
  } else if (n == "width") {
    SetFixedWidth(ParseInt(value));
  } else if (n == "height") {
    SetFixedHeight(ParseInt(value));
  } else if (n == "minwidth") {
    SetMinWidth(ParseInt(value));
  } else if (n == "minheight") {
    SetMinHeight(ParseInt(value));
  } else if (n == "maxwidth") {
    SetMaxWidth(ParseInt(value));
  } else if (n == "maxheight") {
    SetMaxHeight(ParseInt(value));
  } else if (n == "name") {
    SetName(v);
  } else if (n == "text") {
    SetText(v);
  } else if (n == "resourcetext") {
    SetResourceText(ParseBool(value));
  } else if (n == "tooltip") {
    SetToolTip(v);
  } else if (n == "userdata") {
    SetUserData(v);
  } else if (n == "tag") {
    SetTag(static_cast<UINT_PTR>(ParseInt(value)));
  } else if (n == "enabled") {
    SetEnabled(ParseBool(value));
  } else if (n == "mouse") {
    SetMouseEnabled(ParseBool(value));
  } else if (n == "keyboard") {
    SetKeyboardEnabled(ParseBool(value));
  } else if (n == "visible") {
    SetVisible(ParseBool(value));
  } else if (n == "float") {
    SetFloat(ParseBool(value));
  } else if (n == "virtualwnd") {
    // Unknown names fall through without effect.
    SetVirtualWnd(v);
  }
}

void CControlUI::ApplyAttributeList(std::string_view list) {
  size_t pos = 0;
  while (pos < list.size()) {
    while (pos < list.size() && (list[pos] == ' ' || list[pos] == '\t' || list[pos] == '\n')) ++pos;
    size_t eq = list.find('=', pos);
    // Parsing stops at the first malformed pair, after earlier pairs have already been applied.
    if (eq == std::string_view::npos) break;
    std::string_view name = Trim(list.substr(pos, eq - pos));
    size_t q = eq + 1;
    if (q >= list.size()) break;
    char quote = list[q];
    // The value must open with ' or " right after the =, and cannot contain its own quote
    // character.
    if (quote != '"' && quote != '\'') break;
    size_t end = list.find(quote, q + 1);
    if (end == std::string_view::npos) break;
    SetAttribute(name, list.substr(q + 1, end - q - 1));
    pos = end + 1;
  }
}

CControlUI* CControlUI::FindControl(const FINDCONTROLPROC& proc, void* data, UINT flags) {
  if ((flags & UIFIND_VISIBLE) && !IsVisible()) return nullptr;
  if ((flags & UIFIND_ENABLED) && !IsEnabled()) return nullptr;
  // The hit test needs mouse enabling and the point inside the rect; data must point to a POINT.
  if ((flags & UIFIND_HITTEST) &&
      (!IsMouseEnabled() || !CDuiRect(m_rcItem).Contains(*static_cast<POINT*>(data))))
    return nullptr;
  return proc(this, data);
}

void CControlUI::Init() {
  DoInit();
}

void CControlUI::Event(TEventUI& event) {
  // Handlers run in order; the first to return false stops later handlers and DoEvent.
  for (auto& handler : OnEvent)
    if (!handler(event)) return;
  DoEvent(event);
}

void CControlUI::DoEvent(TEventUI& event) {
  switch (event.Type) {
    case UIEVENT_SETFOCUS:
      m_bFocused = true;
      Invalidate();
      return;
    case UIEVENT_KILLFOCUS:
      m_bFocused = false;
      Invalidate();
      return;
    case UIEVENT_TIMER:
      // Timer and context-menu events become manager notifications with the same wParam and
      // lParam, and don't bubble.
      if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_TIMER, event.wParam, event.lParam);
      return;
    case UIEVENT_CONTEXTMENU:
      if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_MENU, event.wParam, event.lParam);
      return;
    default:
      break;
  }
  // Other types go to the parent's DoEvent directly, skipping the parent's OnEvent handlers, and
  // climb until a DoEvent handles them.
  if (m_pParent) m_pParent->DoEvent(event);
}

bool CControlUI::Activate() {
  return IsVisible() && IsEnabled();
}

void CControlUI::Invalidate() {
  // Hidden controls and controls without a manager invalidate nothing.
  if (!IsVisible() || !m_pManager) return;
  m_pManager->Invalidate(m_rcItem);
}

void CControlUI::NeedUpdate() {
  // Hidden controls are not marked for layout at all.
  if (!IsVisible()) return;
  m_bUpdateNeeded = true;
  Invalidate();
  if (m_pManager) m_pManager->NeedUpdate();
}

void CControlUI::NeedParentUpdate() {
  // A child's geometry change lays out its parent, while a root lays out itself; the manager is
  // told in both cases.
  if (m_pParent) {
    m_pParent->NeedUpdate();
    m_pParent->Invalidate();
  } else {
    NeedUpdate();
  }
  if (m_pManager) m_pManager->NeedUpdate();
}

bool CControlUI::DoPaint(IRenderContext& ctx, const RECT& rcPaint, CControlUI*) {
  RECT clip;
  // Paint order is background colour, background image, fore image, text and border, so the border
  // lands on top; stopControl is unused and the result is always true.
  if (!CDuiRect(rcPaint).Intersect(m_rcItem, &clip)) return true;
  PaintBkColor(ctx);
  PaintBkImage(ctx);
  PaintStatusImage(ctx);
  PaintText(ctx);
  PaintBorder(ctx);
  return true;
}

void CControlUI::PaintBkColor(IRenderContext& ctx) {
  // A zero colour means no background, and a gradient needs a non-zero second colour too.
  if (m_dwBackColor == 0) return;
  int radius = m_pManager ? m_pManager->GetDPIObj()->Scale(m_nBorderRound) : m_nBorderRound;
  // Rounded shapes take the first colour: a gradient would paint the square corners.
  if (radius > 0) {
    ctx.FillRoundRect(m_rcItem, radius, m_dwBackColor);
  } else if (m_dwBackColor2 != 0) {
    ctx.FillGradient(m_rcItem, m_dwBackColor, m_dwBackColor2, true);
  } else {
    ctx.FillRect(m_rcItem, m_dwBackColor);
  }
}

void CControlUI::PaintBkImage(IRenderContext& ctx) {
  if (m_sBkImage.empty() || !m_pManager) return;
  ctx.DrawImage(m_rcItem, m_pManager->ResolveResourcePath(m_sBkImage), 255);
}

void CControlUI::PaintStatusImage(IRenderContext& ctx) {
  if (m_sForeImage.empty() || !m_pManager) return;
  ctx.DrawImage(m_rcItem, m_pManager->ResolveResourcePath(m_sForeImage), 255);
}

void CControlUI::PaintText(IRenderContext&) {}

void CControlUI::PaintBorder(IRenderContext& ctx) {
  // A border needs a positive size and a non-zero colour; its width is DPI-scaled like the radius.
  if (m_nBorderSize <= 0 || m_dwBorderColor == 0) return;
  int radius = m_pManager ? m_pManager->GetDPIObj()->Scale(m_nBorderRound) : m_nBorderRound;
  ctx.DrawRect(m_rcItem, ScaleBy(m_pManager, m_nBorderSize), m_dwBorderColor, radius);
}

}  // namespace DuiLib
