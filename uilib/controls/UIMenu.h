#pragma once
// Pop-up menus built from a menu layout file:
//
//   <Menu width="180">
//     <MenuElement name="open" text="Open"/>
//     <MenuElement line="true"/>
//     <MenuElement name="exit" text="Exit" icon="exit.png"/>
//   </Menu>
//
// Choosing an item posts WM_MENUCLICK to the owner window and closes the menu; a menu closed
// any other way (Escape, focus leaving) posts nothing. The message carries no pointer: wParam is
// the id of a command record that the receiver takes with CMenuWnd::TakeMenuCommand (once; the
// most recent 64 unclaimed records are kept). lParam is 0.

#include <string>

#include "uilib/controls/UIButton.h"
#include "uilib/controls/UIVerticalLayout.h"
#include "uilib/core/UIWindow.h"

namespace DuiLib {

struct TMenuCommand {
  CDuiString name;
  CDuiString text;
  CDuiString userData;
};

// The menu's body.
class CMenuUI : public CVerticalLayoutUI {
 public:
  CMenuUI();
  std::string GetClass() const override;
  void* GetInterface(std::string_view name) override;
};

// One menu row; "line" makes it a separator that cannot be chosen.
class CMenuElementUI : public CButtonUI {
 public:
  CMenuElementUI();
  std::string GetClass() const override;
  void* GetInterface(std::string_view name) override;

  bool IsSeparator() const { return m_bLine; }
  const CDuiString& GetIcon() const { return m_sIcon; }
  bool Activate() override;
  SIZE EstimateSize(SIZE available) override;
  void SetAttribute(std::string_view name, std::string_view value) override;
  void PaintStatusImage(IRenderContext& ctx) override;

 private:
  bool m_bLine = false;
  CDuiString m_sIcon;
};

class CMenuWnd : public WindowImplBase {
 public:
  // Opens the menu of `xmlFile` with its top-left corner at `point` (screen coordinates),
  // moved as needed to stay on the screen. The menu deletes itself when it closes. Returns
  // nullptr when the layout cannot be built.
  static CMenuWnd* CreateMenu(HWND owner, const std::string& xmlFile, POINT point);
  // Takes the command a WM_MENUCLICK names; false for an unknown or already taken id.
  static bool TakeMenuCommand(WPARAM id, TMenuCommand* out);

  std::string GetWindowClassName() const override { return "MenuWnd"; }
  bool IsPopupWindow() const override { return true; }
  HWND GetOwnerWindow() const { return m_hOwner; }

  CMenuElementUI* FindMenuItem(std::string_view name);
  // Chooses an item as a click on it does; false for a hidden, disabled or separator item.
  bool ChooseItem(CMenuElementUI* item);

  CControlUI* CreateControl(const std::string& className) override;
  void Notify(TNotifyUI& msg) override;
  void InitWindow() override;

 protected:
  std::string GetSkinFile() const override { return m_sXmlFile; }
  LRESULT HandleCustomMessage(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) override;
  void OnFinalMessage(HWND hWnd) override;

 private:
  CMenuWnd(HWND owner, std::string xmlFile, POINT point);

  HWND m_hOwner;
  std::string m_sXmlFile;
  POINT m_ptOrigin;
  bool m_bDeleteOnFinal = false;
};

}  // namespace DuiLib
