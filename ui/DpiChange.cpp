/*
 * Reloads the paint manager's scaled assets, moves and sizes the window to the system's suggested
 * rectangle when one is given, then forces a new layout.
 */
#include "ui/DpiChange.h"

namespace korvalen {

using namespace DuiLib;

void FollowDpiChange(WindowImplBase& window, LPARAM suggested) {
  CPaintManagerUI& pm = window.GetPaintManager();
  pm.ResetDPIAssets();
  if (suggested) {
    const RECT* rect = reinterpret_cast<const RECT*>(suggested);
    window.MoveWindow(*rect);
    pm.SetClientSize(SIZE{rect->right - rect->left, rect->bottom - rect->top});
  }
  pm.NeedUpdate();
  pm.UpdateLayout();
}

}  // namespace korvalen
