/*
 * Builds pop-up menu windows from a layout file, sizes and places them before they show, and turns
 * a chosen item into a WM_MENUCLICK posted to the owner. The chosen item's name, text and user
 * data go into a process-wide registry under a fresh id, and only that id travels in the message;
 * the receiver claims the record with TakeMenuCommand. The window closes on a choice, on Escape,
 * or on losing focus or activation. It deletes itself in OnFinalMessage once CreateMenu has marked
 * it to. Menu bodies and rows are made from the "Menu" and "MenuElement" tag names.
 */
#include "uilib/controls/UIMenu.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "common/DebugLog.h"
#include "uilib/controls/UIControlUtils.h"
#include "uilib/core/UIString.h"

namespace DuiLib {

namespace {

// This is the value the low word of WM_ACTIVATE's wParam carries when the window is being
// deactivated.
constexpr UINT WA_INACTIVE = 0;
// Caps the number of unclaimed command records; once the cap is passed, the oldest records are
// dropped first.
constexpr size_t kMaxPendingCommands = 64;

// The mutex guards both the map and the id counter.
struct CommandRegistry {
  std::mutex mutex;
  std::map<WPARAM, TMenuCommand> commands;
  WPARAM next = 1;
};

// A function-local static is built on first use, and C++ makes that initialisation thread-safe.
CommandRegistry& Commands() {
  static CommandRegistry registry;
  return registry;
}

WPARAM StoreCommand(TMenuCommand command) {
  CommandRegistry& r = Commands();
  std::lock_guard lock(r.mutex);
  WPARAM id = r.next++;
  if (r.next == 0) r.next = 1;  // 0 never names a command
  // Ids only grow until they wrap, so begin() holds the oldest record and the trim below removes
  // it. A 65th unclaimed record pushes out the first.
  r.commands[id] = std::move(command);
  while (r.commands.size() > kMaxPendingCommands) r.commands.erase(r.commands.begin());
  return id;
}

// Undoes StoreCommand when the message could not be posted, so the record does not linger until
// pushed out.
void DropCommand(WPARAM id) {
  CommandRegistry& r = Commands();
  std::lock_guard lock(r.mutex);
  r.commands.erase(id);
}

}  // namespace

// ---- CMenuUI ---------------------------------------------------------------------------------

CMenuUI::CMenuUI() {
  m_rcInset = RECT{4, 4, 4, 4};
  m_dwBackColor = theme::kPopup;
  m_dwBorderColor = theme::kBorder;
  m_nBorderSize = 1;
}

std::string CMenuUI::GetClass() const {
  return "MenuUI";
}

void* CMenuUI::GetInterface(std::string_view name) {
  if (EqualsNoCase(name, "Menu")) return static_cast<CMenuUI*>(this);
  return CVerticalLayoutUI::GetInterface(name);
}

// ---- CMenuElementUI --------------------------------------------------------------------------

CMenuElementUI::CMenuElementUI() {
  // A left padding of 28 keeps the text clear of the icon, which PaintStatusImage draws from 6 to
  // 22 scaled pixels.
  m_uTextStyle = DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_END_ELLIPSIS;
  m_rcTextPadding = RECT{28, 0, 12, 0};
}

std::string CMenuElementUI::GetClass() const {
  return "MenuElementUI";
}

void* CMenuElementUI::GetInterface(std::string_view name) {
  if (EqualsNoCase(name, "MenuElement")) return static_cast<CMenuElementUI*>(this);
  return CButtonUI::GetInterface(name);
}

bool CMenuElementUI::Activate() {
  // Separators refuse activation, so no click from them reaches Notify.
  if (m_bLine) return false;
  return CButtonUI::Activate();
}

SIZE CMenuElementUI::EstimateSize(SIZE) {
  int h = GetFixedHeight();
  // Without a fixed height, a separator is 9 and a row is 30 DPI-scaled pixels tall.
  if (h <= 0) h = ScaleDpi(m_pManager, m_bLine ? 9 : 30);
  return SIZE{GetFixedWidth(), h};
}

void CMenuElementUI::SetAttribute(std::string_view name, std::string_view value) {
  if (EqualsNoCase(name, "line")) {
    m_bLine = ParseBool(value);
    // Switching to or from a separator changes the estimated height, so the parent has to lay out
    // again.
    NeedParentUpdate();
  } else if (EqualsNoCase(name, "icon")) {
    m_sIcon = std::string(value);
  } else {
    CButtonUI::SetAttribute(name, value);
  }
}

void CMenuElementUI::PaintStatusImage(IRenderContext& ctx) {
  if (m_bLine) {
    // A separator draws only a 1-pixel line across its middle, inset 8 scaled pixels on each side,
    // with no hover fill or icon.
    int y = (m_rcItem.top + m_rcItem.bottom) / 2;
    ctx.DrawLine(POINT{m_rcItem.left + ScaleDpi(m_pManager, 8), y},
                 POINT{m_rcItem.right - ScaleDpi(m_pManager, 8), y}, 1, theme::kBorder);
    return;
  }
  // Images are used only when their file exists. Otherwise an enabled row that is hovered or
  // pressed gets a rounded fill in its hot colour, or in the theme colour when none is set.
  if (!ExistingImagePath(m_pManager, m_sNormalImage).empty() ||
      !ExistingImagePath(m_pManager, m_sHotImage).empty()) {
    CButtonUI::PaintStatusImage(ctx);
  } else if (IsEnabled() && (m_uButtonState & (UISTATE_HOT | UISTATE_PUSHED))) {
    ARGB color = m_dwHotBkColor ? m_dwHotBkColor : theme::kSurfaceHot;
    ctx.FillRoundRect(m_rcItem, ScaleDpi(m_pManager, theme::kRadius), color);
  }
  if (!m_sIcon.empty()) {
    int size = ScaleDpi(m_pManager, 16);
    int left = m_rcItem.left + ScaleDpi(m_pManager, 6);
    // Centres the 16-pixel (scaled) icon vertically, in the space that the left text padding keeps
    // free.
    int top = (m_rcItem.top + m_rcItem.bottom - size) / 2;
    DrawImageAttr(ctx, m_pManager, RECT{left, top, left + size, top + size}, m_sIcon);
  }
}

// ---- CMenuWnd --------------------------------------------------------------------------------

CMenuWnd::CMenuWnd(HWND owner, std::string xmlFile, POINT point)
    : m_hOwner(owner), m_sXmlFile(std::move(xmlFile)), m_ptOrigin(point) {
  // The menu follows the scale of the window it belongs to.
  if (auto* impl = dynamic_cast<WindowImplBase*>(owner))
    m_pm.SetDPI(impl->GetPaintManager().GetDPIObj()->GetDPI());
}

CMenuWnd* CMenuWnd::CreateMenu(HWND owner, const std::string& xmlFile, POINT point) {
  auto* menu = new CMenuWnd(owner, xmlFile, point);
  if (!menu->Create(owner, "", WS_POPUP, WS_EX_TOOLWINDOW | WS_EX_TOPMOST,
                    RECT{point.x, point.y, point.x, point.y})) {
    delete menu;  // not self-deleting yet: nothing else frees it
    return nullptr;
  }
  // This is set only after Create succeeds, so the delete on failure above and a self-delete in
  // OnFinalMessage never both happen.
  menu->m_bDeleteOnFinal = true;
  menu->ShowWindow(true, true);
  return menu;
}

// Finding and erasing under one lock means each record can be taken at most once. A null out still
// discards the record.
bool CMenuWnd::TakeMenuCommand(WPARAM id, TMenuCommand* out) {
  CommandRegistry& r = Commands();
  std::lock_guard lock(r.mutex);
  auto it = r.commands.find(id);
  if (it == r.commands.end()) return false;
  if (out) *out = std::move(it->second);
  r.commands.erase(it);
  return true;
}

CControlUI* CMenuWnd::CreateControl(const std::string& className) {
  if (EqualsNoCase(className, "Menu")) return new CMenuUI;
  if (EqualsNoCase(className, "MenuElement")) return new CMenuElementUI;
  return nullptr;
}

void CMenuWnd::InitWindow() {
  CControlUI* root = m_pm.GetRoot();
  // When the root is not a container, only its fixed width is used.
  auto* body = root ? static_cast<CContainerUI*>(root->GetInterface("Container")) : nullptr;
  const CDPI* dpi = m_pm.GetDPIObj();
  int width = root ? root->GetFixedWidth() : 0;
  int height = 0;
  if (body) {
    RECT inset = body->GetInset();
    height = inset.top + inset.bottom;
    int widest = 0;
    int shown = 0;
    TFontInfo font = m_pm.GetDefaultFontInfo();
    for (int i = 0; i < body->GetCount(); ++i) {
      CControlUI* c = body->GetItemAt(i);
      if (!c->IsVisible() || c->IsFloat()) continue;
      RECT pad = c->GetPadding();
      // The height adds up each visible, non-floating child's estimate, its vertical padding and
      // the body's inset.
      height += c->EstimateSize(SIZE{}).cy + pad.top + pad.bottom;
      ++shown;
      // No text measuring before the first paint: a generous per-character estimate.
      int text = static_cast<int>(Utf8Length(c->GetText())) * font.iSize * 7 / 10;
      // A 5-character item at font size 12 estimates 5*12*7/10 = 42, to which the scaled 28+12
      // text padding and the body's side insets are added.
      widest = std::max(widest, text + dpi->Scale(28 + 12) + inset.left + inset.right);
    }
    if (shown > 1) height += body->GetChildPadding() * (shown - 1);
    // A fixed width on the root wins. Otherwise the widest estimate is used, but never less than
    // 140 scaled pixels.
    if (width <= 0) width = std::max(widest, dpi->Scale(140));
  }
  // This covers a root with no container body.
  if (width <= 0) width = dpi->Scale(140);
  height = std::max(height, dpi->Scale(8));

  int x = m_ptOrigin.x;
  int y = m_ptOrigin.y;
  if (IUiHost* host = GetUiHost()) {
    SIZE screen = host->GetScreenSize();
    // Past the right edge, the menu shifts left to end at the screen edge. Past the bottom, it
    // opens upward above the point, clamped at 0; for example, with a screen height of 800, y at
    // 700 and a height of 200, y becomes 500.
    if (screen.cx > 0 && x + width > screen.cx)
      x = std::max(0, static_cast<int>(screen.cx) - width);
    if (screen.cy > 0 && y + height > screen.cy) y = std::max(0, y - height);
  }
  m_host->SetBounds(RECT{x, y, x + width, y + height});
  m_pm.SetClientSize(SIZE{width, height});
}

CMenuElementUI* CMenuWnd::FindMenuItem(std::string_view name) {
  CControlUI* c = m_pm.FindControl(name);
  return c ? static_cast<CMenuElementUI*>(c->GetInterface("MenuElement")) : nullptr;
}

bool CMenuWnd::ChooseItem(CMenuElementUI* item) {
  if (!item || item->IsSeparator() || !item->IsVisible() || !item->IsEnabled()) return false;
  // The record holds its own strings, taken from the item before Close, so it stays valid after
  // the menu and its controls are gone.
  TMenuCommand command{item->GetName(), item->GetText(), item->GetUserData()};
  // When the owner is gone nothing is stored, so no record is left waiting for a receiver.
  if (IsWindow(m_hOwner)) {
    WPARAM id = StoreCommand(std::move(command));
    // A failed post drops the record at once, since no WM_MENUCLICK will ever name it.
    if (!PostMessage(m_hOwner, WM_MENUCLICK, id, 0)) DropCommand(id);
  } else {
    korvalen::DebugLog("menu %s: item %s chosen but the owner window is gone\n", m_sXmlFile.c_str(),
                       item->GetName().c_str());
  }
  // The menu closes even when nothing was posted, and true is returned because the item itself
  // could be chosen.
  Close();
  return true;
}

void CMenuWnd::Notify(TNotifyUI& msg) {
  if (msg.sType == DUI_MSGTYPE_CLICK && msg.pSender) {
    // Clicks from controls that are not menu rows fall through to the base handler.
    if (auto* item = static_cast<CMenuElementUI*>(msg.pSender->GetInterface("MenuElement"))) {
      ChooseItem(item);
      return;
    }
  }
  WindowImplBase::Notify(msg);
}

LRESULT CMenuWnd::HandleCustomMessage(UINT msg, WPARAM wParam, LPARAM, bool& handled) {
  switch (msg) {
    // Losing focus, deactivation and Escape all close the menu without a choice, so nothing is
    // posted.
    case WM_KILLFOCUS:
      handled = true;
      Close();
      return 0;
    case WM_ACTIVATE:
      if (LoWord(wParam) == WA_INACTIVE) {
        handled = true;
        Close();
      }
      // Other activation states and keys are left unhandled.
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_ESCAPE) {
        handled = true;
        Close();
      }
      return 0;
    default:
      return 0;
  }
}

void CMenuWnd::OnFinalMessage(HWND) {
  // Only menus made by CreateMenu delete themselves; once this runs, the object must not be
  // touched.
  if (m_bDeleteOnFinal) delete this;
}

}  // namespace DuiLib
