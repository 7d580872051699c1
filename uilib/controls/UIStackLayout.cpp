/*
 * Computes positions for children stacked along one axis. Each visible child that is not a float
 * becomes a Slot holding its paddings and min/max size. A positive main-axis estimate fixes the
 * slot's size within those bounds; otherwise the slot is flexible. ShareSpace splits the main
 * length that the fixed slots leave among the flexible ones. The slots are then walked in order to
 * set each child's rectangle, and float children go back to the caller afterwards.
 */
#include "uilib/controls/UIStackLayout.h"

#include <algorithm>

namespace DuiLib {

namespace {

// One stacked child. size is known after the first pass for fixed slots and after ShareSpace for
// flexible ones.
struct Slot {
  CControlUI* control = nullptr;
  int before = 0, after = 0;            // padding along the main axis
  int crossBefore = 0, crossAfter = 0;  // padding across it
  int size = 0;
  int minSize = 0, maxSize = 0;
  bool flexible = false;
};

// Hands `space` to the flexible slots: equal shares, but a share outside a slot's min/max fixes
// that slot at its bound and the rest is shared again (the larger total violation wins first).
void ShareSpace(std::vector<Slot*> open, int space) {
  while (!open.empty()) {
    int n = static_cast<int>(open.size());
    // Negative space, where fixed content is already longer than the layout, is shared out as 0,
    // so flexible slots get their minimum sizes.
    int share = std::max(0, space) / n;
    long long violation = 0;
    // The sign of the total violation decides which side is fixed this round. Space 100 for two
    // slots with mins 70 and 0 gives share 50 and violation +20, so the first is fixed at 70 and
    // the second then gets the remaining 30.
    for (Slot* s : open) violation += std::clamp(share, s->minSize, s->maxSize) - share;
    if (violation == 0) {
      // The remainder of the division goes out one pixel at a time to the first slots still below
      // their max.
      int rest = std::max(0, space) - share * n;
      for (Slot* s : open) {
        s->size = share;
        if (rest > 0 && s->size < s->maxSize) {
          ++s->size;
          --rest;
        }
      }
      return;
    }
    std::vector<Slot*> still;
    for (Slot* s : open) {
      int bounded = std::clamp(share, s->minSize, s->maxSize);
      // Only slots on the side of the total violation are fixed, and at least one such slot always
      // exists. Each round therefore shrinks the open set until the loop ends.
      bool freeze = violation > 0 ? bounded > share : bounded < share;
      if (freeze) {
        s->size = bounded;
        space -= bounded;
      } else {
        still.push_back(s);
      }
    }
    open.swap(still);
  }
}

}  // namespace

int StackChildren(const std::vector<CControlUI*>& items, const RECT& inner, const TStackOptions& o,
                  const std::function<void(int)>& placeFloat) {
  const bool v = o.vertical;
  const int mainStart = v ? inner.top : inner.left;
  // An inverted inner rectangle counts as length 0 on that axis.
  const int mainLen = std::max(0, v ? inner.bottom - inner.top : inner.right - inner.left);
  const int crossStart = v ? inner.left : inner.top;
  const int crossLen = std::max(0, v ? inner.right - inner.left : inner.bottom - inner.top);
  // Every child estimates against the whole inner size, not against the space that is left.
  const SIZE available{std::max(0, static_cast<int>(inner.right - inner.left)),
                       std::max(0, static_cast<int>(inner.bottom - inner.top))};

  std::vector<Slot> slots;
  std::vector<int> floats;
  for (size_t i = 0; i < items.size(); ++i) {
    CControlUI* c = items[i];
    // Hidden children take no space. Float children keep their index in items for placeFloat.
    if (!c->IsVisible()) continue;
    if (c->IsFloat()) {
      floats.push_back(static_cast<int>(i));
      continue;
    }
    Slot s;
    s.control = c;
    RECT pad = c->GetPadding();
    s.before = v ? pad.top : pad.left;
    s.after = v ? pad.bottom : pad.right;
    s.crossBefore = v ? pad.left : pad.top;
    s.crossAfter = v ? pad.right : pad.bottom;
    s.minSize = v ? c->GetMinHeight() : c->GetMinWidth();
    // maxSize is raised to at least minSize, so the clamps below always get ordered bounds.
    s.maxSize = std::max(s.minSize, v ? c->GetMaxHeight() : c->GetMaxWidth());
    SIZE est = c->EstimateSize(available);
    int wanted = v ? est.cy : est.cx;
    // A positive estimate is kept within the bounds, so 40 with min 50 becomes 50. An estimate of
    // 0 or less makes the slot flexible.
    if (wanted > 0)
      s.size = std::clamp(wanted, s.minSize, s.maxSize);
    else
      s.flexible = true;
    slots.push_back(s);
  }

  int fixed = 0;
  std::vector<Slot*> flexible;
  for (Slot& s : slots) {
    // Paddings count as fixed for every slot, flexible or not.
    fixed += s.before + s.after;
    if (s.flexible)
      flexible.push_back(&s);
    else
      fixed += s.size;
  }
  // childPadding goes only between slots, so n slots add n - 1 of it.
  if (!slots.empty()) fixed += o.childPadding * static_cast<int>(slots.size() - 1);
  ShareSpace(flexible, mainLen - fixed);

  int needed = fixed;
  // needed may exceed mainLen when fixed content overflows. The container derives its scroll range
  // from it.
  for (Slot* s : flexible) needed += s->size;

  int pos = mainStart - o.scrollOffset;
  // Main alignment applies only with no flexible slot and length to spare: 200 needed in 300,
  // centred, starts 50 further along.
  if (flexible.empty() && needed < mainLen) {
    if (o.mainAlign == StackAlign::kCenter)
      pos += (mainLen - needed) / 2;
    else if (o.mainAlign == StackAlign::kEnd)
      pos += mainLen - needed;
  }

  for (Slot& s : slots) {
    CControlUI* c = s.control;
    // The estimate is asked again here, for the cross axis.
    SIZE est = c->EstimateSize(available);
    int minCross = v ? c->GetMinWidth() : c->GetMinHeight();
    int maxCross = std::max(minCross, v ? c->GetMaxWidth() : c->GetMaxHeight());
    int room = std::max(0, crossLen - s.crossBefore - s.crossAfter);
    int wantedCross = v ? est.cx : est.cy;
    // A child without a positive cross estimate stretches over the room its cross paddings leave,
    // within its cross min/max.
    int cross = std::clamp(wantedCross > 0 ? wantedCross : room, minCross, maxCross);
    int c0 = crossStart + s.crossBefore;
    if (o.crossAlign == StackAlign::kCenter)
      c0 += (room - cross) / 2;
    else if (o.crossAlign == StackAlign::kEnd)
      c0 += room - cross;

    pos += s.before;
    RECT rc = v ? RECT{c0, pos, c0 + cross, pos + s.size} : RECT{pos, c0, pos + s.size, c0 + cross};
    // Children are placed with needInvalidate false.
    c->SetPos(rc, false);
    pos += s.size + s.after + o.childPadding;
  }
  // Float children are placed after all stacked ones, in their item order.
  for (int index : floats) placeFloat(index);
  return needed;
}

}  // namespace DuiLib
