/*
 * Keeps one process-wide table from lower-cased class names and their short tags to creator
 * functions. RegistControl fills it, and CreateControl and IsRegistered look names up the same
 * lower-cased way. The constructor seeds the two base classes.
 */
#include "uilib/core/UIControlFactory.h"

#include "uilib/core/UIContainer.h"
#include "uilib/core/UIString.h"

namespace DuiLib {

namespace {
// "CButtonUI" → "Button"; anything else unchanged.
std::string TagOf(const std::string& className) {
  std::string tag = className;
  // The C is dropped only before a capital, so "CanvasUI" keeps its C and becomes "Canvas".
  if (tag.size() > 1 && tag[0] == 'C' && isupper(static_cast<unsigned char>(tag[1])))
    tag.erase(0, 1);
  if (tag.size() > 2 && tag.compare(tag.size() - 2, 2, "UI") == 0) tag.resize(tag.size() - 2);
  return tag;
}
}  // namespace

CControlFactory::CControlFactory() {
  RegistControl("CControlUI", [] { return new CControlUI; });
  RegistControl("CContainerUI", [] { return new CContainerUI; });
}

CControlFactory* CControlFactory::GetInstance() {
  static CControlFactory instance;
  return &instance;
}

void CControlFactory::RegistControl(const std::string& className, CreateClass creator) {
  m_classes[ToLowerAscii(className)] = creator;
  std::string tag = TagOf(className);
  // Names with no prefix or suffix get one key. Registering a key again replaces its creator.
  if (tag != className) m_classes[ToLowerAscii(tag)] = creator;
}

CControlUI* CControlFactory::CreateControl(const std::string& name) const {
  auto it = m_classes.find(ToLowerAscii(name));
  return it == m_classes.end() ? nullptr : it->second();
}

bool CControlFactory::IsRegistered(const std::string& name) const {
  return m_classes.count(ToLowerAscii(name)) > 0;
}

}  // namespace DuiLib
