#pragma once
// The arithmetic shared by the vertical and horizontal layouts: children one after another
// along the main axis, each with its padding, child padding between them; children without a
// fixed size share what the fixed ones leave, within their min/max sizes.

#include <functional>
#include <vector>

#include "uilib/core/UIControl.h"

namespace DuiLib {

enum class StackAlign { kStart, kCenter, kEnd };

struct TStackOptions {
  bool vertical = true;
  int childPadding = 0;
  int scrollOffset = 0;                        // content shifted back by this along the main axis
  StackAlign mainAlign = StackAlign::kStart;   // used when no child takes the free space
  StackAlign crossAlign = StackAlign::kStart;  // children narrower than the layout
};

// Places the visible children inside `inner`; float children go to placeFloat(index) instead.
// Returns the length the content needs along the main axis.
int StackChildren(const std::vector<CControlUI*>& items, const RECT& inner,
                  const TStackOptions& options, const std::function<void(int)>& placeFloat);

}  // namespace DuiLib
