#pragma once
// Resource names (layout resources such as "XML_MAIN" mapped to files by res.xml) and the
// language texts that controls with the resource-text flag show.

#include <map>
#include <string>

namespace DuiLib {

// Asked for a text id the language file does not know; returning empty means "no text".
class IQueryControlText {
 public:
  virtual ~IQueryControlText() = default;
  virtual std::string QueryControlText(const std::string& id, const std::string& type) = 0;
};

class CResourceManager {
 public:
  static CResourceManager* GetInstance();

  // Reads a resource list file (relative to the resource path): <Res><Xml name= path=/></Res>.
  bool LoadResource(const std::string& file);
  // The file of a named resource, or the name itself when it names no resource.
  std::string GetXmlPath(const std::string& name) const;
  void AddXmlResource(const std::string& name, const std::string& path);

  void SetTextQueryInterface(IQueryControlText* query) { m_pQuery = query; }
  void SetLanguage(const std::string& language) { m_sLanguage = language; }
  const std::string& GetLanguage() const { return m_sLanguage; }
  // Loads a language file: <Language><Text id="..." value="..."/></Language>. A file that is
  // missing or malformed keeps the texts already loaded and logs why.
  bool LoadLanguage(const std::string& file);
  // Translation of a text id; an unknown id falls back to the query interface, then to the id.
  std::string GetText(const std::string& id, const std::string& type = "") const;
  bool HasText(const std::string& id) const;
  // Refreshes every window so controls show texts of the current language.
  void ReloadText();
  void ResetResourceMap();
  void ResetTextMap() { m_texts.clear(); }

 private:
  std::map<std::string, std::string> m_xml;
  std::map<std::string, std::string> m_texts;
  std::string m_sLanguage;
  IQueryControlText* m_pQuery = nullptr;
};

}  // namespace DuiLib
