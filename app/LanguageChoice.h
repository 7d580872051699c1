#pragma once
// The interface language: the list in "Language.config", the stored choice and the font face
// each language needs.

#include <string>

#include "app/SettingsStore.h"

namespace korvalen {

inline constexpr uint32_t kDefaultLanguageId = 520;

struct LanguageEntry {
  std::string name;    // "Language_name", handed to the resource manager
  std::string file;    // "Language_file"
  uint32_t id = 0;     // "Language_ID", the stored choice
  std::string textId;  // "Language_text"
};

// Entry `index` of the language list in `defaultDataFolder`; empty fields when there is none.
LanguageEntry LanguageAt(const std::string& defaultDataFolder, int index);
// Index of the stored language (the default id when nothing is stored); 0 when the list has no
// such entry or cannot be read.
int GetLanguageIndex(const std::string& defaultDataFolder, const SettingsStore& store);
// The face the UI fonts use for a language index, or empty when the fonts stay as they are
// (switching between two languages that both use "arial").
std::string FontFaceFor(int index, int currentIndex);

}  // namespace korvalen
