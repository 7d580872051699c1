/*
 * Keeps an ordered list of child controls and adds child management, layout, painting, wheel
 * scrolling and tree search to the base control. Add and AddAt hand a child to the manager, or
 * just record its parent, before inserting it. Remove, RemoveAt and RemoveAll take a child out of
 * the list, let the manager reap it, then delete or detach it according to m_bAutoDestroy.
 * Geometry, visibility and manager changes flow down to children through SetPos, SetVisible,
 * SetInternVisible and SetManager, and list changes call NeedUpdate so the tree is laid out again.
 */
#include "uilib/core/UIContainer.h"

#include <algorithm>

#include "uilib/core/UIManager.h"

namespace DuiLib {

CContainerUI::CContainerUI() = default;

CContainerUI::~CContainerUI() {
  // Children may call back into the manager while they go; detach them first.
  RemoveAll();
}

std::string CContainerUI::GetClass() const { return "ContainerUI"; }

void* CContainerUI::GetInterface(std::string_view name) {
  // Names match case-insensitively. Anything other than the interface or class name goes to the
  // base, which answers only "Control".
  if (EqualsNoCase(name, "IContainer")) return static_cast<IContainerUI*>(this);
  if (EqualsNoCase(name, "Container")) return static_cast<CContainerUI*>(this);
  return CControlUI::GetInterface(name);
}

CControlUI* CContainerUI::GetItemAt(int index) const {
  // Out-of-range indexes, negatives included, give null instead of touching the vector.
  if (index < 0 || index >= static_cast<int>(m_items.size())) return nullptr;
  return m_items[static_cast<size_t>(index)];
}

int CContainerUI::GetItemIndex(CControlUI* control) const {
  auto it = std::find(m_items.begin(), m_items.end(), control);
  // Gives the first match's position, or -1 when the control is not a child.
  return it == m_items.end() ? -1 : static_cast<int>(it - m_items.begin());
}

bool CContainerUI::SetItemIndex(CControlUI* control, int index) {
  int old = GetItemIndex(control);
  // index must name an existing slot: with three children the valid targets are 0 to 2.
  if (old < 0 || index < 0 || index >= static_cast<int>(m_items.size())) return false;
  // Erase comes before insert, so the target index is read in the list without the control; moving
  // index 0 to 2 in [A,B,C] gives [B,C,A].
  m_items.erase(m_items.begin() + old);
  m_items.insert(m_items.begin() + index, control);
  NeedUpdate();
  return true;
}

int CContainerUI::GetCount() const { return static_cast<int>(m_items.size()); }

bool CContainerUI::Add(CControlUI* control) {
  return AddAt(control, static_cast<int>(m_items.size()));
}

bool CContainerUI::AddAt(CControlUI* control, int index) {
  // index may equal the size, which appends; Add relies on this.
  if (!control || index < 0 || index > static_cast<int>(m_items.size())) return false;
  // With a manager the child is registered and initialised through it; without one only the parent
  // link is recorded, with no Init call.
  if (m_pManager) m_pManager->InitControls(control, this);
  else control->SetManager(nullptr, this, false);
  // A hidden container hides the new child through intern visibility and leaves the child's own
  // flag untouched.
  if (!IsVisible()) control->SetInternVisible(false);
  m_items.insert(m_items.begin() + index, control);
  NeedUpdate();
  return true;
}

bool CContainerUI::Remove(CControlUI* control, bool doNotDestroy) {
  int index = GetItemIndex(control);
  if (index < 0) return false;
  return RemoveAt(index, doNotDestroy);
}

bool CContainerUI::RemoveAt(int index, bool doNotDestroy) {
  CControlUI* control = GetItemAt(index);
  if (!control) return false;
  // The child leaves the list before the manager reaps it and before it is deleted.
  m_items.erase(m_items.begin() + index);
  if (m_pManager) m_pManager->ReapObjects(control);
  NeedUpdate();
  // doNotDestroy matters only when the container owns its children; otherwise the child is always
  // detached and left to the caller.
  if (m_bAutoDestroy && !doNotDestroy) {
    delete control;
  } else {
    control->SetManager(nullptr, nullptr, false);
  }
  return true;
}

void CContainerUI::RemoveAll() {
  // Swapping first leaves m_items empty while children are reaped and deleted, so a call back into
  // this container sees no children.
  std::vector<CControlUI*> items;
  items.swap(m_items);
  for (CControlUI* control : items) {
    if (m_pManager) m_pManager->ReapObjects(control);
    if (m_bAutoDestroy) delete control;
    else control->SetManager(nullptr, nullptr, false);
  }
  NeedUpdate();
}

RECT CContainerUI::GetInset() const {
  // The stored inset is at design scale and is scaled only when read; without a manager it comes
  // back as stored.
  return m_pManager ? m_pManager->GetDPIObj()->Scale(m_rcInset) : m_rcInset;
}
void CContainerUI::SetInset(RECT rc) {
  m_rcInset = rc;
  NeedUpdate();
}
int CContainerUI::GetChildPadding() const {
  return m_pManager ? m_pManager->GetDPIObj()->Scale(m_iChildPadding) : m_iChildPadding;
}
void CContainerUI::SetChildPadding(int padding) {
  m_iChildPadding = padding;
  NeedUpdate();
}

void CContainerUI::SetVisible(bool visible) {
  if (m_bVisible == visible) return;
  CControlUI::SetVisible(visible);
  // Children receive the combined visibility of this container, so hiding any ancestor hides the
  // whole subtree without changing their own flags.
  for (CControlUI* c : m_items) c->SetInternVisible(IsVisible());
}

void CContainerUI::SetInternVisible(bool visible) {
  CControlUI::SetInternVisible(visible);
  for (CControlUI* c : m_items) c->SetInternVisible(IsVisible());
}

void CContainerUI::SetEnabled(bool enabled) {
  CControlUI::SetEnabled(enabled);
}

void CContainerUI::SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init) {
  // Children are attached first, each with this container as parent, then the container itself.
  for (CControlUI* c : m_items) c->SetManager(manager, this, init);
  CControlUI::SetManager(manager, parent, init);
}

void CContainerUI::SetAttribute(std::string_view name, std::string_view value) {
  std::string n = ToLowerAscii(name);
  if (n == "inset") {
    SetInset(ParseRect(value));
  } else if (n == "childpadding") {
    SetChildPadding(ParseInt(value));
  } else if (n == "childalign") {
    // Any value other than center or right falls back to left.
    m_iChildAlign = EqualsNoCase(value, "center") ? DT_CENTER
                    : EqualsNoCase(value, "right") ? DT_RIGHT
                                                   : DT_LEFT;
  } else if (n == "childvalign") {
    // Any value other than vcenter or bottom gives 0.
    m_iChildVAlign = EqualsNoCase(value, "vcenter") ? DT_VCENTER
                     : EqualsNoCase(value, "bottom") ? DT_BOTTOM
                                                     : 0;
  } else if (n == "vscrollbar") {
    EnableScrollBar(ParseBool(value));
  } else {
    CControlUI::SetAttribute(name, value);
  }
}

void CContainerUI::SetFloatPos(int index) {
  CControlUI* c = GetItemAt(index);
  if (!c || !c->IsFloat()) return;
  SIZE xy = c->GetFixedXY();
  // Float children are placed against the item rect, not the inset area: with the container at
  // left 100 and a fixed x of 5, the child starts at 105 and spans its fixed width.
  RECT rc{m_rcItem.left + xy.cx, m_rcItem.top + xy.cy, 0, 0};
  rc.right = rc.left + c->GetFixedWidth();
  rc.bottom = rc.top + c->GetFixedHeight();
  c->SetPos(rc, false);
}

void CContainerUI::SetPos(RECT rc, bool needInvalidate) {
  CControlUI::SetPos(rc, needInvalidate);
  if (m_items.empty()) return;
  // Non-float children all share the inset area, less their own padding: a 0,0,200,100 rect with
  // inset 10 on every side gives 10,10,190,90.
  CDuiRect inner(rc);
  inner.Deflate(GetInset());
  for (int i = 0; i < GetCount(); ++i) {
    CControlUI* c = m_items[static_cast<size_t>(i)];
    if (!c->IsVisible()) continue;
    if (c->IsFloat()) {
      SetFloatPos(i);
      continue;
    }
    RECT pad = c->GetPadding();
    CDuiRect r(inner.left + pad.left, inner.top + pad.top, inner.right - pad.right,
               inner.bottom - pad.bottom);
    int w = c->GetFixedWidth();
    int h = c->GetFixedHeight();
    // A positive fixed size pins that edge from the top-left corner, and 0 keeps the full stretch;
    // with fixed width 50 the area above becomes 10,10,60,90.
    if (w > 0) r.right = r.left + w;
    if (h > 0) r.bottom = r.top + h;
    c->SetPos(r, false);
  }
}

void CContainerUI::SetScrollPos(SIZE pos) {
  // Positions are clamped to 0..range, and a negative range counts as 0; with a vertical range of
  // 300, a request of 500 becomes 300.
  pos.cx = std::clamp(pos.cx, 0, std::max(0, m_szScrollRange.cx));
  pos.cy = std::clamp(pos.cy, 0, std::max(0, m_szScrollRange.cy));
  if (pos.cx == m_szScrollPos.cx && pos.cy == m_szScrollPos.cy) return;
  m_szScrollPos = pos;
  SetPos(m_rcItem, true);
}

bool CContainerUI::DoPaint(IRenderContext& ctx, const RECT& rcPaint, CControlUI* stopControl) {
  RECT clip;
  // When the dirty rect misses this container, returning true lets siblings keep painting.
  if (!CDuiRect(rcPaint).Intersect(m_rcItem, &clip)) return true;
  CControlUI::DoPaint(ctx, rcPaint, stopControl);
  if (m_items.empty()) return true;
  // Children paint inside the container's visible part, and every exit path below pops this clip.
  ctx.PushClip(clip);
  for (CControlUI* c : m_items) {
    // Reaching stopControl halts painting: false travels up the tree so each ancestor stops too.
    if (c == stopControl) {
      ctx.PopClip();
      return false;
    }
    if (!c->IsVisible()) continue;
    RECT childClip;
    // Children outside the clip are skipped; those that overlap are handed the container's clip,
    // not their own intersection.
    if (!CDuiRect(clip).Intersect(c->GetPos(), &childClip)) continue;
    if (!c->DoPaint(ctx, clip, stopControl)) {
      ctx.PopClip();
      return false;
    }
  }
  ctx.PopClip();
  return true;
}

void CContainerUI::DoEvent(TEventUI& event) {
  if (event.Type == UIEVENT_SCROLLWHEEL && m_bScrollEnabled) {
    // The wheel delta is the signed 16-bit high word of wParam, 120 per notch.
    int delta = static_cast<int16_t>(HiWord(event.wParam));
    SIZE pos = m_szScrollPos;
    // Each full notch moves 30 design pixels, DPI-scaled when a manager exists; +120 subtracts 30
    // from the vertical position, and because of integer division a delta under 120 moves nothing.
    pos.cy -= delta / 120 * (m_pManager ? m_pManager->GetDPIObj()->Scale(30) : 30);
    SetScrollPos(pos);
    return;
  }
  CControlUI::DoEvent(event);
}

CControlUI* CContainerUI::FindControl(const FINDCONTROLPROC& proc, void* data, UINT flags) {
  // Unlike the base check, this hit test ignores mouse enabling, so children of a mouse-disabled
  // container can still be found.
  if ((flags & UIFIND_VISIBLE) && !IsVisible()) return nullptr;
  if ((flags & UIFIND_ENABLED) && !IsEnabled()) return nullptr;
  if ((flags & UIFIND_HITTEST) && !CDuiRect(m_rcItem).Contains(*static_cast<POINT*>(data)))
    return nullptr;
  // UIFIND_ME_FIRST tests the container before its children; without it the container is tested
  // only after every child has failed.
  if (flags & UIFIND_ME_FIRST) {
    if (CControlUI* found = CControlUI::FindControl(proc, data, flags)) return found;
  }
  if (flags & UIFIND_TOP_FIRST) {
    // UIFIND_TOP_FIRST starts from the last child, the one DoPaint draws last and so on top.
    for (auto it = m_items.rbegin(); it != m_items.rend(); ++it)
      if (CControlUI* found = (*it)->FindControl(proc, data, flags)) return found;
  } else {
    for (CControlUI* c : m_items)
      if (CControlUI* found = c->FindControl(proc, data, flags)) return found;
  }
  if (!(flags & UIFIND_ME_FIRST)) return CControlUI::FindControl(proc, data, flags);
  return nullptr;
}

CControlUI* CContainerUI::FindSubControl(std::string_view name) {
  std::string wanted(name);
  return FindControl(
      [&wanted, this](CControlUI* c, void*) -> CControlUI* {
        // The container itself is never returned, and UIFIND_ALL adds no filters, so hidden and
        // disabled descendants match too.
        return (c != this && EqualsNoCase(c->GetName(), wanted)) ? c : nullptr;
      },
      nullptr, UIFIND_ALL | UIFIND_ME_FIRST);
}

}  // namespace DuiLib
