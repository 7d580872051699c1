#pragma once
// The program's control classes and the create-control callback that answers layout tags.

#include <string>

namespace DuiLib {
class CControlUI;
class CPaintManagerUI;
}  // namespace DuiLib

namespace korvalen {

// Answers a layout tag the library does not know (compared without case): program classes by
// their tag, and the tags that stand for whole custom-control layouts, which are built from their
// layout file. Unknown tags give nullptr so the library's own classes apply.
DuiLib::CControlUI* CreateProgramControl(const std::string& tag, DuiLib::CPaintManagerUI* manager);

// The layout file a layout tag stands for ("DeviceProfileUI" → "XML/CustomControlXML/..."), or
// empty when the tag names no layout.
std::string LayoutFileForTag(const std::string& tag);

}  // namespace korvalen
