/*
 * Turns one "item..." layout attribute into a field of a shared TListInfoUI, matching the name
 * without regard to case. Any other name returns false, so the caller can handle that attribute
 * itself.
 */
#include "uilib/controls/UIListInfo.h"

#include "uilib/controls/UIControlUtils.h"
#include "uilib/core/UIControl.h"

namespace DuiLib {

bool SetListInfoAttribute(TListInfoUI& info, std::string_view name, std::string_view value) {
  // Lower-casing once lets every branch compare with a plain ==, so "ItemFont" and "itemfont" set
  // the same field.
  std::string n = ToLowerAscii(name);
  if (n == "itemfont")
    info.nFont = ParseInt(value, -1);
  else if (n == "itemalign")
    info.uTextStyle = ApplyHorizontalAlign(info.uTextStyle, value);
  else if (n == "itemvalign")
    info.uTextStyle = ApplyVerticalAlign(info.uTextStyle, value);
  else if (n == "itemendellipsis")
    info.uTextStyle =
        ParseBool(value) ? info.uTextStyle | DT_END_ELLIPSIS : info.uTextStyle & ~DT_END_ELLIPSIS;
  else if (n == "itemtextpadding")
    info.rcTextPadding = ParseRect(value);
  else if (n == "itemheight")
    info.nItemHeight = ParseInt(value, info.nItemHeight);
  else if (n == "itemtextcolor")
    info.dwTextColor = ParseColor(value);
  else if (n == "itembkcolor")
    info.dwBkColor = ParseColor(value);
  else if (n == "itemselectedtextcolor")
    info.dwSelectedTextColor = ParseColor(value);
  else if (n == "itemselectedbkcolor")
    info.dwSelectedBkColor = ParseColor(value);
  else if (n == "itemhottextcolor")
    info.dwHotTextColor = ParseColor(value);
  else if (n == "itemhotbkcolor")
    info.dwHotBkColor = ParseColor(value);
  else if (n == "itemdisabledtextcolor")
    info.dwDisabledTextColor = ParseColor(value);
  else if (n == "itemlinecolor")
    info.dwLineColor = ParseColor(value);
  else if (n == "itembkimage")
    info.sBkImage = std::string(value);
  else if (n == "itemselectedimage")
    info.sSelectedImage = std::string(value);
  else if (n == "itemhotimage")
    info.sHotImage = std::string(value);
  else if (n == "itemshowhtml")
    info.bShowHtml = ParseBool(value);
  else if (n == "columnwidths") {
    // A new "columnwidths" value replaces the old list rather than adding to it.
    info.columnWidths.clear();
    size_t pos = 0;
    // The <= bound lets the piece after the last comma be parsed too. An empty value still runs
    // the loop once, with an empty piece.
    while (pos <= value.size()) {
      size_t comma = value.find(',', pos);
      if (comma == std::string_view::npos) comma = value.size();
      int w = ParseInt(value.substr(pos, comma - pos), -1);
      // A piece that yields a negative width, including the -1 default given to ParseInt, is
      // dropped rather than kept as a zero-width column.
      if (w >= 0) info.columnWidths.push_back(w);
      // Stepping past the comma: after the last piece pos becomes size()+1, which ends the loop.
      pos = comma + 1;
    }
  } else {
    // Names outside the item set leave info untouched.
    return false;
  }
  return true;
}

}  // namespace DuiLib
