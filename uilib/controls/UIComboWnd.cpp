/*
 * Runs the pop-up list of a combo box. Open sizes the window from the heights of the visible items
 * and places it under the combo, or above it when there is no room below. It then scrolls so that
 * the selected item is in view. Rows are laid out on demand by ItemRect, starting at the first
 * shown item m_iFirst, and HitTest, painting and scrolling all build on that layout. A press and a
 * release on the same row hand the index to the combo's SelectItem, while losing the focus or
 * being deactivated closes the window. OnFinalMessage tells the combo that the pop-up is gone and
 * then deletes the window.
 */
#include "uilib/controls/UIComboWnd.h"

#include <algorithm>

#include "uilib/controls/UICombo.h"
#include "uilib/controls/UIControlUtils.h"
#include "uilib/controls/UIListInfo.h"

namespace DuiLib {

namespace {
// The low word of a WM_ACTIVATE wParam when the window is being deactivated.
constexpr UINT WA_INACTIVE = 0;
// Width of the pop-up's frame in pixels. It is not DPI-scaled, and the rows are inset by it on
// every side.
constexpr int kBorder = 1;
}  // namespace

CComboWnd* CComboWnd::Open(CComboUI* owner) {
  if (!owner || !GetUiHost()) return nullptr;
  CPaintManagerUI* manager = owner->GetManager();
  HWND parent = manager ? manager->GetPaintWindow() : nullptr;
  RECT anchor = parent ? parent->GetWindowRect() : RECT{};
  RECT combo = owner->GetPos();

  // The content height is the sum of the visible items' heights plus the top and bottom border.
  // For example, three rows of 24 give 74.
  int content = 2 * kBorder;
  for (int i = 0; i < owner->GetCount(); ++i) {
    CControlUI* c = owner->GetItemAt(i);
    auto* item = static_cast<IListItemUI*>(c->GetInterface("ListItem"));
    if (item && c->IsVisible()) content += item->GetItemHeight();
  }
  SIZE box = owner->GetDropBoxSize();
  int width = box.cx > 0 ? box.cx : combo.right - combo.left;
  // A positive cy caps the height. With cy 150, three rows stay at 74, but ten rows (242) are cut
  // to 150 and need scrolling. The next line keeps a minimum height even with no items.
  int height = box.cy > 0 ? std::min(content, static_cast<int>(box.cy)) : content;
  height = std::max(height, 2 * kBorder + ScaleDpi(manager, 8));

  SIZE screen = GetUiHost()->GetScreenSize();
  // The combo's position is added to the parent window's screen rectangle to get screen
  // coordinates.
  int x = anchor.left + combo.left;
  int y = anchor.top + combo.bottom;
  // The pop-up flips upward only when it would run off the bottom of the screen and it fits above
  // the combo.
  if (screen.cy > 0 && y + height > screen.cy && anchor.top + combo.top - height >= 0)
    y = anchor.top + combo.top - height;  // no room below: open upwards
  if (screen.cx > 0 && x + width > screen.cx) x = std::max(0, static_cast<int>(screen.cx) - width);

  auto* window = new CComboWnd(owner);
  if (!window->Create(parent, "", WS_POPUP, WS_EX_TOOLWINDOW | WS_EX_TOPMOST,
                      RECT{x, y, x + width, y + height})) {
    delete window;
    return nullptr;
  }
  // This is set only after Create succeeds, so OnFinalMessage deletes only a created window; the
  // failure path above deletes it directly.
  window->m_bDeleteOnFinal = true;
  // Start with the selected item in view.
  int sel = owner->GetCurSel();
  if (sel >= 0) {
    // Walk up from the selection, adding row heights. The first row that no longer fits makes the
    // next one the top row, so the selection lands at the bottom. Example: 148 px shown, rows of
    // 24, sel 9: rows 9..4 use 144, row 3 reaches 168, so m_iFirst is 4.
    int shown = height - 2 * kBorder;
    int below = 0;
    for (int i = sel; i >= 0; --i) {
      below += window->ItemHeight(i);
      if (below > shown) {
        window->m_iFirst = i + 1;
        break;
      }
    }
  }
  window->ShowWindow(true, true);
  return window;
}

void CComboWnd::DetachOwner() {
  // The owner is cleared before destroying, so OnFinalMessage does not call back into a combo that
  // is going away.
  m_pOwner = nullptr;
  DestroyWindow();  // deletes this
}

int CComboWnd::ItemHeight(int index) const {
  if (!m_pOwner) return 0;
  CControlUI* c = m_pOwner->GetItemAt(index);
  if (!c || !c->IsVisible()) return 0;
  auto* item = static_cast<IListItemUI*>(c->GetInterface("ListItem"));
  return item ? item->GetItemHeight() : 0;
}

RECT CComboWnd::ItemRect(int index) const {
  if (!m_pOwner || index < m_iFirst || !m_host) return RECT{};
  RECT bounds = m_host->GetBounds();
  int width = bounds.right - bounds.left;
  int bottom = bounds.bottom - bounds.top - kBorder;
  int y = kBorder;
  // Rows stack from the top border starting at m_iFirst. A row is cut at the bottom border, and
  // rows that start below it give an empty rectangle.
  for (int i = m_iFirst; i < m_pOwner->GetCount() && y < bottom; ++i) {
    int h = ItemHeight(i);
    if (i == index) {
      if (h == 0) return RECT{};
      return RECT{kBorder, y, width - kBorder, std::min(y + h, bottom)};
    }
    y += h;
  }
  return RECT{};
}

int CComboWnd::HitTest(POINT pt) const {
  if (!m_pOwner) return -1;
  for (int i = m_iFirst; i < m_pOwner->GetCount(); ++i) {
    RECT rc = ItemRect(i);
    // An empty rectangle means either a hidden item, which is skipped, or the end of the visible
    // rows, where the loop stops.
    if (CDuiRect(rc).IsEmpty()) {
      if (ItemHeight(i) == 0) continue;  // hidden item
      break;                             // below the visible part
    }
    if (CDuiRect(rc).Contains(pt)) return i;
  }
  return -1;
}

void CComboWnd::ScrollBy(int rows) {
  if (!m_pOwner) return;
  int count = m_pOwner->GetCount();
  // The last first-row that still fills the pop-up.
  RECT bounds = m_host->GetBounds();
  int room = bounds.bottom - bounds.top - 2 * kBorder;
  // Walk back from the last item until the heights overflow the pop-up. Example: room 148, ten
  // rows of 24: six rows use 144 and the seventh overflows, so lastFirst is 4 and m_iFirst is
  // clamped to 0..4.
  int lastFirst = count;
  for (int used = 0; lastFirst > 0;) {
    used += ItemHeight(lastFirst - 1);
    if (used > room) break;
    --lastFirst;
  }
  m_iFirst = std::clamp(m_iFirst + rows, 0, std::max(0, lastFirst));
  m_host->Invalidate(RECT{0, 0, bounds.right - bounds.left, bounds.bottom - bounds.top});
}

void CComboWnd::Pick(int index) {
  CComboUI* owner = m_pOwner;
  // The pop-up closes before the selection handler runs.
  Close();
  // The selection handler may delete the combo and with it this window: nothing after.
  if (owner) owner->SelectItem(index, false, true);
}

LRESULT CComboWnd::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  POINT pt{GetXParam(lParam), GetYParam(lParam)};
  switch (msg) {
    case WM_LBUTTONDOWN:
      m_iPressed = HitTest(pt);
      return 0;
    case WM_LBUTTONUP: {
      int index = HitTest(pt);
      // A row is picked only when the button went down and came up on that same row.
      bool picked = index >= 0 && index == m_iPressed;
      m_iPressed = -1;
      if (picked) Pick(index);
      return 0;
    }
    case WM_MOUSEMOVE: {
      int hot = HitTest(pt);
      if (hot != m_iHot) {
        m_iHot = hot;
        if (m_host) m_host->Invalidate(RECT{0, 0, 0x7FFF, 0x7FFF});
      }
      return 0;
    }
    case WM_MOUSEWHEEL: {
      // Each wheel message scrolls one row, whatever its size. A positive delta scrolls toward the
      // first item.
      int delta = static_cast<int16_t>(HiWord(wParam));
      ScrollBy(delta > 0 ? -1 : 1);
      return 0;
    }
    case WM_KEYDOWN:
      if (!m_pOwner) return 0;
      if (wParam == VK_ESCAPE || wParam == VK_RETURN) {
        Close();
      } else if (wParam == VK_UP || wParam == VK_DOWN) {
        TEventUI event;
        event.Type = UIEVENT_KEYDOWN;
        event.chKey = static_cast<uint32_t>(wParam);
        event.wParam = wParam;
        event.pSender = m_pOwner;
        m_pOwner->DoEvent(event);
      }
      return 0;
    case WM_KILLFOCUS:
      Close();
      return 0;
    case WM_ACTIVATE:
      if (LoWord(wParam) == WA_INACTIVE) Close();
      return 0;
    default:
      return CWindowWnd::HandleMessage(msg, wParam, lParam);
  }
}

void CComboWnd::DoPaint(IRenderContext& ctx, const RECT& rcPaint) {
  if (!m_host) return;
  RECT bounds = m_host->GetBounds();
  RECT client{0, 0, bounds.right - bounds.left, bounds.bottom - bounds.top};
  // The background is filled first and the rows are clipped inside the frame. The frame is drawn
  // last, over them.
  ctx.FillRect(client, theme::kPopup);
  if (m_pOwner) {
    ctx.PushClip(RECT{kBorder, kBorder, client.right - kBorder, client.bottom - kBorder});
    for (int i = m_iFirst; i < m_pOwner->GetCount(); ++i) {
      RECT rc = ItemRect(i);
      if (CDuiRect(rc).IsEmpty()) {
        if (ItemHeight(i) == 0) continue;
        break;
      }
      CControlUI* c = m_pOwner->GetItemAt(i);
      if (auto* item = static_cast<IListItemUI*>(c->GetInterface("ListItem")))
        item->DrawItem(ctx, rc, i == m_iHot);
    }
    ctx.PopClip();
  }
  ctx.DrawRect(client, kBorder, theme::kBorder, 0);
}

void CComboWnd::OnFinalMessage(HWND) {
  // The combo is notified before deletion; the deletion happens only for a window that Open
  // created successfully.
  if (m_pOwner) m_pOwner->OnDropDownClosed(this);
  m_pOwner = nullptr;
  if (m_bDeleteOnFinal) delete this;
}

}  // namespace DuiLib
