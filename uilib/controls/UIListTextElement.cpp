/*
 * Keeps one text per column for a list row, set from code or from "textN" layout attributes, and
 * paints the texts side by side across the row. Widths come from the owner's column widths, scaled
 * for DPI, or from an even split. In both cases the last column gets whatever is left. A row with
 * no column texts draws like a plain label.
 */
#include "uilib/controls/UIListTextElement.h"

#include <algorithm>

#include "uilib/controls/UIControlUtils.h"
#include "uilib/core/UIString.h"

namespace DuiLib {

std::string CListTextElementUI::GetClass() const {
  return "ListTextElementUI";
}

void* CListTextElementUI::GetInterface(std::string_view name) {
  if (EqualsNoCase(name, "ListTextElement")) return static_cast<CListTextElementUI*>(this);
  return CListLabelElementUI::GetInterface(name);
}

CDuiString CListTextElementUI::GetText(int column) const {
  if (column < 0) return CDuiString();
  // With no column texts, column 0 reads the element's plain text, which matches how DrawItemText
  // falls back.
  if (m_texts.empty() && column == 0) return GetText();
  if (column >= static_cast<int>(m_texts.size())) return CDuiString();
  return m_texts[static_cast<size_t>(column)];
}

void CListTextElementUI::SetText(int column, const std::string& text) {
  if (column < 0 || column > 63) return;  // rows are short; a wild index is a caller fault
  // Growing fills the gap with empty strings, so SetText(3, ...) on an empty row makes four
  // columns.
  if (column >= static_cast<int>(m_texts.size())) m_texts.resize(static_cast<size_t>(column) + 1);
  m_texts[static_cast<size_t>(column)] = text;
  Invalidate();
}

void CListTextElementUI::SetAttribute(std::string_view name, std::string_view value) {
  // "text0", "text1", ... set column texts from a layout.
  if (name.size() > 4 && EqualsNoCase(name.substr(0, 4), "text")) {
    // For "text2" the suffix "2" gives column 2. A suffix that yields a negative number gives up
    // here, and the attribute goes to the base as an ordinary one.
    int column = ParseInt(name.substr(4), -1);
    if (column >= 0) {
      SetText(column, std::string(value));
      return;
    }
  }
  CListLabelElementUI::SetAttribute(name, value);
}

void CListTextElementUI::DrawItemText(IRenderContext& ctx, const RECT& rc, bool hot) {
  if (m_texts.empty()) {
    CListLabelElementUI::DrawItemText(ctx, rc, hot);
    return;
  }
  const TListInfoUI& info = Info();
  const int count = static_cast<int>(m_texts.size());
  const int width = rc.right - rc.left;
  int x = rc.left;
  for (int i = 0; i < count; ++i) {
    int w = 0;
    // With widths set, a column past the width list takes everything left, as the last column
    // does. For example, widths {80} with three texts in a 300-pixel row give 80, 220, then 0 for
    // the third column.
    if (!info.columnWidths.empty()) {
      w = i < static_cast<int>(info.columnWidths.size()) && i < count - 1
              ? ScaleDpi(m_pManager, info.columnWidths[static_cast<size_t>(i)])
              : rc.right - x;
    } else {
      // For an even split, 100 pixels across 3 columns gives 33, 33, and then the remaining 34 to
      // the last column.
      w = i == count - 1 ? rc.right - x : width / count;
    }
    // The clamp keeps each column inside what is left of the row, so scaled widths wider than the
    // row never draw past rc.right and never go negative.
    w = std::max(0, std::min(w, static_cast<int>(rc.right - x)));
    DrawItemString(ctx, RECT{x, rc.top, x + w, rc.bottom}, m_texts[static_cast<size_t>(i)], hot);
    x += w;
  }
}

}  // namespace DuiLib
