/*
 * Fills the control factory with one entry for each of the 22 standard control classes listed in
 * RegisterStandardControls, so that layouts can create them by name. The includes supply the class
 * declarations that each DUI_REGISTER_CONTROL use needs. The file holds only this one function and
 * keeps no state of its own.
 */
#include "uilib/controls/StandardControls.h"

#include "uilib/controls/UIButton.h"
#include "uilib/controls/UICheckBox.h"
#include "uilib/controls/UIColorPalette.h"
#include "uilib/controls/UICombo.h"
#include "uilib/controls/UIEdit.h"
#include "uilib/controls/UIHorizontalLayout.h"
#include "uilib/controls/UILabel.h"
#include "uilib/controls/UIList.h"
#include "uilib/controls/UIListContainerElement.h"
#include "uilib/controls/UIListElement.h"
#include "uilib/controls/UIListLabelElement.h"
#include "uilib/controls/UIListTextElement.h"
#include "uilib/controls/UIMenu.h"
#include "uilib/controls/UIOption.h"
#include "uilib/controls/UIProgress.h"
#include "uilib/controls/UISlider.h"
#include "uilib/controls/UITabLayout.h"
#include "uilib/controls/UIText.h"
#include "uilib/controls/UIVerticalLayout.h"
#include "uilib/core/UIContainer.h"
#include "uilib/core/UIControlFactory.h"

namespace DuiLib {

// The factory can only create by name what has been registered, so this has to run before any
// layout that names one of these controls is built.
void RegisterStandardControls() {
  DUI_REGISTER_CONTROL(CControlUI);
  DUI_REGISTER_CONTROL(CContainerUI);
  DUI_REGISTER_CONTROL(CVerticalLayoutUI);
  DUI_REGISTER_CONTROL(CHorizontalLayoutUI);
  DUI_REGISTER_CONTROL(CTabLayoutUI);
  DUI_REGISTER_CONTROL(CLabelUI);
  DUI_REGISTER_CONTROL(CTextUI);
  DUI_REGISTER_CONTROL(CButtonUI);
  DUI_REGISTER_CONTROL(COptionUI);
  DUI_REGISTER_CONTROL(CCheckBoxUI);
  DUI_REGISTER_CONTROL(CEditUI);
  DUI_REGISTER_CONTROL(CComboUI);
  DUI_REGISTER_CONTROL(CSliderUI);
  DUI_REGISTER_CONTROL(CProgressUI);
  DUI_REGISTER_CONTROL(CListUI);
  DUI_REGISTER_CONTROL(CListElementUI);
  DUI_REGISTER_CONTROL(CListLabelElementUI);
  DUI_REGISTER_CONTROL(CListTextElementUI);
  DUI_REGISTER_CONTROL(CListContainerElementUI);
  DUI_REGISTER_CONTROL(CColorPaletteUI);
  DUI_REGISTER_CONTROL(CMenuUI);
  DUI_REGISTER_CONTROL(CMenuElementUI);
}

}  // namespace DuiLib
