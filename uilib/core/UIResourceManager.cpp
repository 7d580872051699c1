/*
 * Keeps one process-wide map from resource names to layout file paths and one from language text
 * ids to translations, both filled from XML files parsed with pugixml. Resource names are
 * lower-cased on insert and lookup, so they match in any case; text ids match exactly. GetText
 * tries the loaded texts, then the query interface, then the id itself, and ReloadText marks each
 * paint manager's tree for relayout and repaints it.
 */
#include "uilib/core/UIResourceManager.h"

#include <pugixml.hpp>

#include "common/DebugLog.h"
#include "uilib/core/UIManager.h"
#include "uilib/core/UIString.h"

namespace DuiLib {

namespace {
// A leading '/' marks an absolute path, used unchanged; any other name, even an empty one, is
// appended to the resource path.
std::string ResolveFile(const std::string& file) {
  if (!file.empty() && file.front() == '/') return file;
  return CPaintManagerUI::GetResourcePath() + file;
}
}  // namespace

CResourceManager* CResourceManager::GetInstance() {
  static CResourceManager instance;
  return &instance;
}

bool CResourceManager::LoadResource(const std::string& file) {
  pugi::xml_document doc;
  std::string path = ResolveFile(file);
  pugi::xml_parse_result result = doc.load_file(path.c_str());
  if (!result) {
    korvalen::DebugLog("UI resource list %s not loaded: %s\n", path.c_str(), result.description());
    return false;
  }
  // Only <Xml> children of the root element count, in any letter case; entries lacking a name or
  // path are skipped, and a repeated name keeps the last path.
  for (pugi::xml_node node : doc.document_element().children()) {
    if (!EqualsNoCase(node.name(), "Xml")) continue;
    std::string name = node.attribute("name").as_string();
    std::string p = node.attribute("path").as_string();
    if (!name.empty() && !p.empty()) AddXmlResource(name, p);
  }
  return true;
}

void CResourceManager::AddXmlResource(const std::string& name, const std::string& path) {
  m_xml[ToLowerAscii(name)] = path;
}

std::string CResourceManager::GetXmlPath(const std::string& name) const {
  auto it = m_xml.find(ToLowerAscii(name));
  // An unknown name comes back unchanged, so a plain file path works wherever a resource name is
  // expected.
  return it == m_xml.end() ? name : it->second;
}

void CResourceManager::ResetResourceMap() { m_xml.clear(); }

bool CResourceManager::LoadLanguage(const std::string& file) {
  pugi::xml_document doc;
  std::string path = ResolveFile(file);
  pugi::xml_parse_result result = doc.load_file(path.c_str());
  if (!result) {
    korvalen::DebugLog("language file %s not loaded: %s\n", path.c_str(), result.description());
    return false;
  }
  pugi::xml_node root = doc.document_element();
  if (!EqualsNoCase(root.name(), "Language")) {
    korvalen::DebugLog("language file %s not loaded: root element is <%s>, not <Language>\n",
                       path.c_str(), root.name());
    return false;
  }
  // A new map replaces the old one wholesale, so ids missing from this file stop resolving instead
  // of keeping earlier translations.
  std::map<std::string, std::string> texts;
  for (pugi::xml_node node : root.children()) {
    if (!EqualsNoCase(node.name(), "Text")) continue;
    std::string id = node.attribute("id").as_string();
    if (id.empty()) continue;
    pugi::xml_attribute value = node.attribute("value");
    // A present value attribute wins even when empty: <Text id="ok" value="">OK</Text> stores an
    // empty text.
    texts[id] = value ? value.as_string() : node.text().as_string();
  }
  m_texts = std::move(texts);
  return true;
}

std::string CResourceManager::GetText(const std::string& id, const std::string& type) const {
  auto it = m_texts.find(id);
  if (it != m_texts.end()) return it->second;
  if (m_pQuery) {
    std::string answer = m_pQuery->QueryControlText(id, type);
    // An empty answer counts as no text, so the id is returned instead.
    if (!answer.empty()) return answer;
  }
  return id;
}

bool CResourceManager::HasText(const std::string& id) const { return m_texts.count(id) > 0; }

void CResourceManager::ReloadText() {
  // Texts are resolved when painted, so a relayout and repaint shows the new language.
  for (CPaintManagerUI* pm : CPaintManagerUI::GetPaintManagers()) {
    if (CControlUI* root = pm->GetRoot()) root->NeedUpdate();
    pm->NeedUpdate();
    pm->Invalidate();
  }
}

}  // namespace DuiLib
