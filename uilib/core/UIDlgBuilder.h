#pragma once
// Builds a control tree from a layout file. Tags the library does not know go to the program's
// callback; tags nobody knows are logged and skipped.

#include <string>

#include <pugixml.hpp>

#include "uilib/core/UIControl.h"

namespace DuiLib {

class IDialogBuilderCallback {
 public:
  virtual ~IDialogBuilderCallback() = default;
  virtual CControlUI* CreateControl(const std::string& className) = 0;
};

class CDialogBuilder {
 public:
  // `file` is a resource name (from res.xml), a path relative to the resource path, or an
  // absolute path. Returns the root control, or nullptr when the file is missing or malformed
  // (logged). Window attributes of the root element go to the manager when one is given.
  CControlUI* Create(const std::string& file, IDialogBuilderCallback* callback = nullptr,
                     CPaintManagerUI* manager = nullptr, CControlUI* parent = nullptr);
  CControlUI* CreateFromString(const std::string& xml, IDialogBuilderCallback* callback = nullptr,
                               CPaintManagerUI* manager = nullptr, CControlUI* parent = nullptr);
  const std::string& GetLastError() const { return m_sError; }

 private:
  CControlUI* Build(pugi::xml_node root, CPaintManagerUI* manager, CControlUI* parent);
  CControlUI* Parse(pugi::xml_node node, CControlUI* parent, CPaintManagerUI* manager);
  CControlUI* MakeControl(const std::string& tag, CPaintManagerUI* manager);

  pugi::xml_document m_doc;
  IDialogBuilderCallback* m_pCallback = nullptr;
  std::string m_sFile;
  std::string m_sError;
};

}  // namespace DuiLib
