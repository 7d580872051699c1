/*
 * CProfileList keeps the whole list document in m_document. Readers go through JsonMember and
 * JsonElement, so they accept any shape; writers index m_document directly. FromDocument is the
 * only cleaning step: it copies the document and rebuilds "profilelist" from entries with a text
 * name and a valid, unrepeated identifier, up to kMaxProfiles. It then finds the selection again
 * by identifier. Members it does not know are carried along in the copy.
 */
#include "profile/ProfileList.h"

#include <set>

#include "profile/ProfileJson.h"

namespace korvalen {
namespace {

const char* const kName = "profilename";
const char* const kId = "profileUUID";
const char* const kList = "profilelist";
const char* const kSelect = "profileselect";

std::string TextMember(const Json::Value& object, const char* key) {
  const Json::Value& v = JsonMember(object, key);
  return v.isString() ? v.asString() : std::string();
}

}  // namespace

bool IsValidProfileId(const std::string& id) {
  // Only ASCII letters, digits, "_" and "-" pass, so no dot, slash or space can appear in the
  // identifier.
  if (id.empty() || id.size() > 64) return false;
  for (char c : id) {
    bool ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
              c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

CProfileList::CProfileList() : m_document(Json::objectValue) {
  m_document[kList] = Json::Value(Json::arrayValue);
  m_document[kSelect] = 0;
}

// This operator[] creates the member if missing; the constructor and FromDocument both leave an
// array there.
Json::Value& CProfileList::Entries() {
  return m_document[kList];
}

const Json::Value& CProfileList::Entries() const {
  return JsonMember(m_document, kList);
}

CProfileList CProfileList::FromDocument(const Json::Value& document,
                                        ProfileListCleaning* cleaning) {
  ProfileListCleaning report;
  CProfileList list;
  if (document.isObject()) {
    // A non-object document keeps the empty list of the default constructor.
    list.m_document = document;
  } else if (!document.isNull()) {
    report.reshaped = true;
  }
  const Json::Value& raw = JsonMember(document, kList);
  if (!raw.isArray() && !raw.isNull()) report.reshaped = true;

  // The selected entry is remembered by identifier: dropping an entry before it must not move
  // the selection to another profile.
  std::string& selectedId = report.selectedId;
  const Json::Value& select = JsonMember(document, kSelect);
  // The index is read against the raw array: with "profileselect" 2 and entry 0 dropped, raw[2]'s
  // identifier is found again at index 1.
  if (select.isInt() && select.asInt() >= 0) {
    selectedId = TextMember(JsonElement(raw, static_cast<size_t>(select.asInt())), kId);
  }

  Json::Value entries(Json::arrayValue);
  std::set<std::string> ids;
  const Json::ArrayIndex size = raw.isArray() ? raw.size() : 0;
  for (Json::ArrayIndex i = 0; i < size; ++i) {
    const Json::Value& entry = raw[i];
    const std::string id = TextMember(entry, kId);
    // The first entry with an identifier wins; later repeats count as dropped.
    if (!JsonMember(entry, kName).isString() || !IsValidProfileId(id) || ids.count(id)) {
      ++report.dropped;
      continue;
    }
    // The limit is checked after validity, so a malformed entry past the limit counts as dropped,
    // not cut.
    if (static_cast<int>(entries.size()) >= kMaxProfiles) {
      ++report.cut;
      continue;
    }
    ids.insert(id);
    entries.append(entry);
  }
  list.m_document[kList] = std::move(entries);
  int index = selectedId.empty() ? -1 : list.IndexOfId(selectedId);
  // The selection falls to 0 when none was given, it was negative, or its entry is gone; it is
  // always written, so an empty list stores 0.
  list.SetSelected(index < 0 ? 0 : index);
  if (cleaning) *cleaning = report;
  return list;
}

int CProfileList::Count() const {
  return static_cast<int>(Entries().size());
}

std::string CProfileList::NameAt(int index) const {
  if (index < 0) return {};
  return TextMember(JsonElement(Entries(), static_cast<size_t>(index)), kName);
}

std::string CProfileList::IdAt(int index) const {
  if (index < 0) return {};
  return TextMember(JsonElement(Entries(), static_cast<size_t>(index)), kId);
}

std::vector<std::string> CProfileList::Names() const {
  std::vector<std::string> names;
  for (int i = 0; i < Count(); ++i) names.push_back(NameAt(i));
  return names;
}

int CProfileList::IndexOfId(const std::string& id) const {
  for (int i = 0; i < Count(); ++i)
    if (IdAt(i) == id) return i;
  return -1;
}

int CProfileList::Selected() const {
  const Json::Value& select = JsonMember(m_document, kSelect);
  if (!select.isInt()) return 0;
  int index = select.asInt();
  // A non-integer or out-of-range value reads as 0, so an empty list still reports 0.
  return index >= 0 && index < Count() ? index : 0;
}

void CProfileList::SetSelected(int index) {
  // Stored as given; Selected does the range check when reading.
  m_document[kSelect] = index;
}

int CProfileList::Append(const std::string& name, const std::string& id) {
  Json::Value entry(Json::objectValue);
  entry[kName] = name;
  entry[kId] = id;
  // Neither IsFull nor IsValidProfileId is checked here.
  entry["profileislink"] = 0;
  entry["profilelinkmame"] = "";
  Entries().append(std::move(entry));
  return Count() - 1;
}

bool CProfileList::RemoveAt(int index) {
  if (index < 0 || index >= Count()) return false;
  Json::Value removed;
  // removeIndex shifts later entries down; the stored selection index is left as it was.
  return Entries().removeIndex(static_cast<Json::ArrayIndex>(index), &removed);
}

bool CProfileList::SetNameAt(int index, const std::string& name) {
  if (index < 0 || index >= Count()) return false;
  Entries()[static_cast<Json::ArrayIndex>(index)][kName] = name;
  return true;
}

bool CProfileList::SameProfiles(const CProfileList& other) const {
  // Only identifiers are compared, so a renamed profile still counts as the same.
  if (Count() != other.Count()) return false;
  for (int i = 0; i < Count(); ++i)
    if (IdAt(i) != other.IdAt(i)) return false;
  return true;
}

}  // namespace korvalen
