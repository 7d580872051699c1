#pragma once
// What list elements need from the list or combo that owns them: the shared item look and the
// selection.

#include <string>
#include <string_view>
#include <vector>

#include "uilib/core/UIBase.h"
#include "uilib/core/UIRender.h"
#include "uilib/core/UIString.h"

namespace DuiLib {

class CControlUI;

// Item look shared by the elements of one list or combo ("item..." attributes).
struct TListInfoUI {
  int nFont = -1;
  UINT uTextStyle = DT_VCENTER | DT_SINGLELINE | DT_LEFT;
  RECT rcTextPadding{6, 0, 6, 0};
  int nItemHeight = 28;  // for elements without a height of their own
  ARGB dwTextColor = 0;
  ARGB dwBkColor = 0;
  ARGB dwSelectedTextColor = 0;
  ARGB dwSelectedBkColor = 0;
  ARGB dwHotTextColor = 0;
  ARGB dwHotBkColor = 0;
  ARGB dwDisabledTextColor = 0;
  ARGB dwLineColor = 0;
  CDuiString sBkImage;
  CDuiString sSelectedImage;
  CDuiString sHotImage;
  bool bShowHtml = false;
  std::vector<int> columnWidths;  // text element columns; empty: equal columns
};

// Applies an "item..." attribute; false when the name is not one of them.
bool SetListInfoAttribute(TListInfoUI& info, std::string_view name, std::string_view value);

class IListOwnerUI {
 public:
  virtual ~IListOwnerUI() = default;
  virtual TListInfoUI* GetListInfo() = 0;
  virtual int GetCurSel() const = 0;
  virtual bool SelectItem(int index, bool takeFocus = false, bool triggerEvent = true) = 0;
};

class IListItemUI {
 public:
  virtual ~IListItemUI() = default;
  virtual int GetIndex() const = 0;
  virtual void SetIndex(int index) = 0;
  virtual IListOwnerUI* GetOwner() const = 0;
  virtual void SetOwner(IListOwnerUI* owner) = 0;
  virtual bool IsSelected() const = 0;
  // Selecting asks the owner to make this its selection.
  virtual bool Select(bool select = true, bool triggerEvent = true) = 0;
  // Paints the item into rc (the combo's drop-down paints items outside the tree).
  virtual void DrawItem(IRenderContext& ctx, const RECT& rc, bool hot) = 0;
  virtual int GetItemHeight() const = 0;
};

}  // namespace DuiLib
