#pragma once
// The list of a device's profiles as "ProfileList.ini" holds it (a JSON document, despite its
// name): {"profilelist": [{"profilename", "profileUUID", "profileislink", "profilelinkmame"}],
// "profileselect": index}. The model keeps the document it was made from, so members it does
// not know survive a rewrite.

#include <json/json.h>

#include <string>
#include <vector>

namespace korvalen {

// What making a list from a document had to leave out.
struct ProfileListCleaning {
  int dropped = 0;         // entries without a text name or a safe identifier, or repeating one
  int cut = 0;             // well-formed entries beyond the profile limit
  bool reshaped = false;   // the document or its "profilelist" was of another type
  std::string selectedId;  // the identifier of the entry the document's selection named
  bool Changed() const { return dropped > 0 || cut > 0 || reshaped; }
};

class CProfileList {
 public:
  static constexpr int kMaxProfiles = 50;
  static constexpr const char* kFileName = "ProfileList.ini";

  // No profiles, selection 0.
  CProfileList();

  // The well-formed entries of `document`, at most kMaxProfiles of them. The selection follows
  // the selected entry's identifier; it is 0 when that entry is gone or the index is not one.
  static CProfileList FromDocument(const Json::Value& document,
                                   ProfileListCleaning* cleaning = nullptr);
  const Json::Value& Document() const { return m_document; }

  int Count() const;
  bool IsFull() const { return Count() >= kMaxProfiles; }
  // Name and identifier of an entry; "" outside the list.
  std::string NameAt(int index) const;
  std::string IdAt(int index) const;
  std::vector<std::string> Names() const;
  // Index of the entry with this identifier, or -1.
  int IndexOfId(const std::string& id) const;

  int Selected() const;
  void SetSelected(int index);
  // Appends {name, identifier, "profileislink": 0, "profilelinkmame": ""}; returns its index.
  int Append(const std::string& name, const std::string& id);
  bool RemoveAt(int index);
  bool SetNameAt(int index, const std::string& name);

  // Same identifiers in the same order.
  bool SameProfiles(const CProfileList& other) const;
  bool operator==(const CProfileList& other) const { return m_document == other.m_document; }

 private:
  Json::Value& Entries();
  const Json::Value& Entries() const;

  Json::Value m_document;
};

// A profile identifier is safe as a file name: 1 to 64 letters, digits, "_" and "-".
bool IsValidProfileId(const std::string& id);

}  // namespace korvalen
