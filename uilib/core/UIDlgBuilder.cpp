/*
 * Turns a layout file or an XML string into a control tree. Create and CreateFromString load the
 * XML into the builder's document. Build sends a Window root's settings and fonts to the manager
 * and builds its first control element. Parse then recurses through the elements: it creates each
 * control through the factory or the callback, applies the manager's defaults and then the
 * element's attributes, and adds children to containers. An Include element runs a fresh builder
 * on another file, and a thread-local stack of files being built stops a layout from including
 * itself. Failures set m_sError, are logged and return nullptr.
 */
#include "uilib/core/UIDlgBuilder.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "common/DebugLog.h"
#include "uilib/core/UIContainer.h"
#include "uilib/core/UIControlFactory.h"
#include "uilib/core/UIManager.h"
#include "uilib/core/UIResourceManager.h"

namespace DuiLib {

namespace {

// Layouts live under the resource folder (skin/) or, for the device and custom-control layouts,
// under the program folder (XML/...).
std::string ResolveLayoutPath(const std::string& file) {
  std::string path = CResourceManager::GetInstance()->GetXmlPath(file);
  // A resolved name starting with '/' is absolute and is used as it stands.
  if (!path.empty() && path.front() == '/') return path;
  std::string inResources = CPaintManagerUI::GetResourcePath() + path;
  std::error_code ec;
  if (std::filesystem::exists(inResources, ec)) return inResources;
  std::string inProgram = CPaintManagerUI::GetInstancePath() + path;
  if (std::filesystem::exists(inProgram, ec)) return inProgram;
  // When neither candidate exists, the resource-folder path is returned, so loading fails there
  // with file not found.
  return inResources;
}

void ApplyWindowAttributes(pugi::xml_node root, CPaintManagerUI* manager) {
  for (pugi::xml_attribute a : root.attributes()) {
    std::string name = ToLowerAscii(a.name());
    std::string value = a.as_string();
    if (name == "size") {
      SIZE sz = ParseSize(value);
      manager->SetInitSize(sz.cx, sz.cy);
    } else if (name == "caption") {
      manager->SetCaptionRect(ParseRect(value));
    } else if (name == "mininfo") {
      SIZE sz = ParseSize(value);
      manager->SetMinInfo(sz.cx, sz.cy);
    } else if (name == "roundcorner") {
      // Only the first number of the parsed size is used as the round-corner value.
      manager->SetRoundCorner(ParseSize(value).cx);
    }
  }
  for (pugi::xml_node node : root.children()) {
    if (EqualsNoCase(node.name(), "Font")) {
      // A font without an id stays at -1. It can still become the default, but it is not added to
      // the id table.
      int id = node.attribute("id").as_int(-1);
      std::string face = node.attribute("name").as_string();
      int size = node.attribute("size").as_int(14);
      bool bold = ParseBool(node.attribute("bold").as_string());
      bool underline = ParseBool(node.attribute("underline").as_string());
      bool italic = ParseBool(node.attribute("italic").as_string());
      bool shared = ParseBool(node.attribute("shared").as_string());
      // A font marked default is also added under its id when it has one, so it serves both
      // lookups.
      if (ParseBool(node.attribute("default").as_string()))
        manager->SetDefaultFont(face, size, bold, underline, italic, shared);
      if (id >= 0) manager->AddFont(id, face, size, bold, underline, italic, shared);
    } else if (EqualsNoCase(node.name(), "Default")) {
      manager->AddDefaultAttributeList(node.attribute("name").as_string(),
                                       node.attribute("value").as_string(),
                                       ParseBool(node.attribute("shared").as_string()));
    }
  }
}

// Layout files being built on this thread, outermost first: a file that includes itself, directly
// or through others, would otherwise recurse until the stack runs out.
thread_local std::vector<std::string> t_building;

// Keeps the file on the stack for the whole build, including nested Includes, and pops it on every
// return path.
struct BuildingFile {
  explicit BuildingFile(const std::string& file) { t_building.push_back(file); }
  ~BuildingFile() { t_building.pop_back(); }
};

bool IsWindowElement(pugi::xml_node node) {
  return EqualsNoCase(node.name(), "Font") || EqualsNoCase(node.name(), "Default") ||
         EqualsNoCase(node.name(), "Image") || EqualsNoCase(node.name(), "Style");
}

}  // namespace

CControlUI* CDialogBuilder::Create(const std::string& file, IDialogBuilderCallback* callback,
                                   CPaintManagerUI* manager, CControlUI* parent) {
  m_pCallback = callback;
  m_sFile = ResolveLayoutPath(file);
  // The check runs on the resolved path, so a resource name and a relative path that lead to the
  // same file count as one.
  if (std::find(t_building.begin(), t_building.end(), m_sFile) != t_building.end()) {
    m_sError = "layout includes itself";
    // back() is the including file; the stack cannot be empty here because find just matched an
    // entry in it.
    korvalen::DebugLog("layout %s: %s not built again, it would include itself\n",
                       t_building.back().c_str(), m_sFile.c_str());
    return nullptr;
  }
  BuildingFile building(m_sFile);
  pugi::xml_parse_result result = m_doc.load_file(m_sFile.c_str());
  if (!result) {
    // A missing file gets its own message; other parse failures use pugixml's description.
    m_sError = std::string(result.status == pugi::status_file_not_found ? "layout file not found"
                                                                          : result.description());
    korvalen::DebugLog("layout %s not built: %s\n", m_sFile.c_str(), m_sError.c_str());
    return nullptr;
  }
  return Build(m_doc.document_element(), manager, parent);
}

CControlUI* CDialogBuilder::CreateFromString(const std::string& xml,
                                             IDialogBuilderCallback* callback,
                                             CPaintManagerUI* manager, CControlUI* parent) {
  m_pCallback = callback;
  // A string has no path, so it is not pushed on the building stack. Includes inside it are still
  // checked against their own files.
  m_sFile = "<string>";
  pugi::xml_parse_result result = m_doc.load_string(xml.c_str());
  if (!result) {
    m_sError = result.description();
    korvalen::DebugLog("layout %s not built: %s\n", m_sFile.c_str(), m_sError.c_str());
    return nullptr;
  }
  return Build(m_doc.document_element(), manager, parent);
}

CControlUI* CDialogBuilder::Build(pugi::xml_node root, CPaintManagerUI* manager,
                                  CControlUI* parent) {
  if (!root) {
    m_sError = "empty layout";
    korvalen::DebugLog("layout %s not built: %s\n", m_sFile.c_str(), m_sError.c_str());
    return nullptr;
  }
  if (EqualsNoCase(root.name(), "Window")) {
    if (manager) ApplyWindowAttributes(root, manager);
    for (pugi::xml_node node : root.children()) {
      // Text, comments and window-level elements are skipped. The first element that builds
      // becomes the root, so later sibling controls are never parsed.
      if (node.type() != pugi::node_element || IsWindowElement(node)) continue;
      if (CControlUI* control = Parse(node, parent, manager)) return control;
    }
    m_sError = "layout has no control";
    korvalen::DebugLog("layout %s not built: %s\n", m_sFile.c_str(), m_sError.c_str());
    return nullptr;
  }
  return Parse(root, parent, manager);
}

CControlUI* CDialogBuilder::MakeControl(const std::string& tag, CPaintManagerUI* manager) {
  // The factory is asked first, so the callback only sees tags the library does not register.
  if (CControlUI* c = CControlFactory::GetInstance()->CreateControl(tag)) return c;
  if (m_pCallback) return m_pCallback->CreateControl(tag);
  return nullptr;
}

CControlUI* CDialogBuilder::Parse(pugi::xml_node node, CControlUI* parent,
                                  CPaintManagerUI* manager) {
  std::string tag = node.name();
  CControlUI* control = nullptr;
  if (EqualsNoCase(tag, "Include")) {
    std::string source = node.attribute("source").as_string();
    // A separate builder is used because loading another file into m_doc would discard the nodes
    // being walked here.
    CDialogBuilder inner;
    control = inner.Create(source, m_pCallback, manager, parent);
    // The inner builder logs its own failure. This builder's m_sError keeps its earlier value.
    if (!control) return nullptr;
  } else {
    control = MakeControl(tag, manager);
    if (!control) {
      m_sError = "unknown control tag <" + tag + ">";
      korvalen::DebugLog("layout %s: unknown control tag <%s> skipped\n", m_sFile.c_str(),
                         tag.c_str());
      return nullptr;
    }
  }
  if (manager) {
    // Defaults are found by the tag as written, case-insensitively, and go first so the element's
    // own attributes override them.
    std::string defaults = manager->GetDefaultAttributeList(tag);
    if (!defaults.empty()) control->ApplyAttributeList(defaults);
  }
  for (pugi::xml_attribute a : node.attributes()) {
    // source only names the file to include; it is not passed to the control.
    if (EqualsNoCase(tag, "Include") && EqualsNoCase(a.name(), "source")) continue;
    control->SetAttribute(a.name(), a.as_string());
  }
  // A null interface means the control cannot hold children, and each child element is then logged
  // and skipped.
  auto* container = static_cast<IContainerUI*>(control->GetInterface("IContainer"));
  for (pugi::xml_node child : node.children()) {
    if (child.type() != pugi::node_element) continue;
    if (!container) {
      korvalen::DebugLog("layout %s: <%s> cannot hold <%s>; child skipped\n", m_sFile.c_str(),
                         tag.c_str(), child.name());
      continue;
    }
    // A child that fails to build is left out, and its siblings are still parsed with this control
    // as their parent.
    if (CControlUI* c = Parse(child, control, manager)) container->Add(c);
  }
  return control;
}

}  // namespace DuiLib
