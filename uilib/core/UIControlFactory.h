#pragma once
// Creates controls by class name. The library registers its standard controls; the program adds
// its own with RegistControl.

#include <functional>
#include <map>
#include <string>

namespace DuiLib {

class CControlUI;
using CreateClass = std::function<CControlUI*()>;

class CControlFactory {
 public:
  static CControlFactory* GetInstance();
  // Creates a control for a class name ("CButtonUI") or layout tag ("Button"), case-insensitive.
  CControlUI* CreateControl(const std::string& name) const;
  void RegistControl(const std::string& className, CreateClass creator);
  bool IsRegistered(const std::string& name) const;

 private:
  CControlFactory();
  std::map<std::string, CreateClass> m_classes;  // lower-case class name and tag
};

// Registers "CFooUI" under both its class name and its tag ("Foo").
#define DUI_REGISTER_CONTROL(cls) \
  ::DuiLib::CControlFactory::GetInstance()->RegistControl(#cls, [] { return new cls; })

}  // namespace DuiLib
