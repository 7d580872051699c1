/*
 * Answers layout tags the UI library does not know, using two tables. One maps tags for whole
 * custom-control layouts, which a dialog builder builds from their layout file. The other maps
 * tags for program control classes, which the control factory creates by class name. A layout
 * built this way uses the same callback, so its own unknown tags go through the same lookup.
 */
#include "app/ControlClasses.h"

#include <array>
#include <string_view>
#include <utility>

#include "common/DebugLog.h"
#include "uilib/core/UIControlFactory.h"
#include "uilib/core/UIDlgBuilder.h"
#include "uilib/core/UIString.h"

namespace korvalen {

namespace {

// Layout tag → program class, created through the control factory under the class name.
constexpr std::array<std::pair<std::string_view, std::string_view>, 19> kClassTags = {{
    {"CircleProgress", "CCircleProgressUI"},
    {"SelectPanel", "CSelectPanelUI"},
    {"DeviceKeyButton", "CDeviceKeyButtonUI"},
    {"HandImgButton", "CHandImgButtonUI"},
    {"AudioRecord", "CAudioRecordUI"},
    {"HandImgSelectButton", "CHandImgSelectButtonUI"},
    {"RedioMacroButton", "CRedioMacroButtonUI"},
    {"ComboEditContainerElement", "CComboEditContainerElementUI"},
    {"MarovexMousePadDevice", "CMarovexMousePadDevice"},
    {"MarovexHS6533Device", "CMarovexHS6533Device"},
    {"MarovexMouseDevice", "CMarovexMouseDevice"},
    {"MarovexKeyboardDevice", "CMarovexKeyboardDevice"},
    {"DeviceProfile", "CDeviceProfileUI"},
    {"LightControl", "CLightControlUI"},
    {"MacroControl", "CMacroControlUI"},
    {"MagicControl", "CMagicControlUI"},
    {"Voice6533Control", "CVoice6533ControlUI"},
    {"KeySetControl", "CKeySetControlUI"},
    {"ShootControl", "CShootControlUI"},
}};

// Layout tag → the layout file that CreateProgramControl builds for it.
constexpr std::array<std::pair<std::string_view, std::string_view>, 8> kLayoutTags = {{
    {"DeviceProfileUI", "XML/CustomControlXML/DeviceProfile.xml"},
    {"LightSetControlUI", "XML/CustomControlXML/LightControl.xml"},
    {"Voice6533SetControlUI", "XML/CustomControlXML/Voice6533Control.xml"},
    {"MagicSetControlUI", "XML/CustomControlXML/MagicControl.xml"},
    {"KeySetControlUI", "XML/CustomControlXML/KeySetControl.xml"},
    {"MacroSetControlUI", "XML/CustomControlXML/MacroControl.xml"},
    {"ShootKeySetControlUI", "XML/CustomControlXML/ShootControl.xml"},
    {"VirtualSetControlUI", "XML/CustomControlXML/VirtualSet.xml"},
}};

// Builds nested layouts with the same callback, so a custom layout may use program tags too.
class ProgramControlCallback : public DuiLib::IDialogBuilderCallback {
 public:
  explicit ProgramControlCallback(DuiLib::CPaintManagerUI* manager) : manager_(manager) {}
  DuiLib::CControlUI* CreateControl(const std::string& tag) override {
    return CreateProgramControl(tag, manager_);
  }

 private:
  DuiLib::CPaintManagerUI* manager_;
};

}  // namespace

// A linear, case-insensitive scan where the first match wins, so "lightsetcontrolui" also gives
// LightControl.xml.
std::string LayoutFileForTag(const std::string& tag) {
  for (const auto& [t, file] : kLayoutTags)
    if (DuiLib::EqualsNoCase(t, tag)) return std::string(file);
  return {};
}

DuiLib::CControlUI* CreateProgramControl(const std::string& tag, DuiLib::CPaintManagerUI* manager) {
  std::string layout = LayoutFileForTag(tag);
  // Layout tags are tried before class tags, so a tag found in both tables would build the layout.
  // The callback lives on the stack only for this Create call, during which any nested tags are
  // resolved.
  if (!layout.empty()) {
    ProgramControlCallback callback(manager);
    DuiLib::CDialogBuilder builder;
    return builder.Create(layout, &callback, manager);
  }
  for (const auto& [t, cls] : kClassTags) {
    // The factory receives the class name from the table, not the tag.
    if (DuiLib::EqualsNoCase(t, tag))
      return DuiLib::CControlFactory::GetInstance()->CreateControl(std::string(cls));
  }
  return nullptr;
}

}  // namespace korvalen
