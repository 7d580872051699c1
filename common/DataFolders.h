#pragma once
// Where the program finds its shipped files and keeps the user's data. Every folder returned
// here ends with "/".

#include <string>

namespace korvalen {

// Folder holding the layouts, skin, fonts and default data. It is the executable's folder in the
// build tree; after installation the executable sits in bin/ and the resources in
// ../share/korvalen/, which is used when the executable's folder has no "skin" folder.
std::string ProgramFolder();

// The resolution above for a given executable folder (with or without a trailing "/").
std::string ProgramFolderFor(const std::string& executableFolder);

// Overrides ProgramFolder() (tests, tools); an empty text restores the real one.
void SetProgramFolderForTesting(const std::string& folder);

// ProgramFolder() + "DefaultData/".
std::string DefaultDataFolder();

// The user's home: $HOME, else the home the password database gives the user; "" when neither
// names one. Every per-user folder starts here, never in a shared temporary folder.
std::string HomeFolder();

// $XDG_CONFIG_HOME (an absolute one) or HomeFolder() + ".config/"; "" without a home.
std::string ConfigFolder();

// $XDG_DATA_HOME (an absolute one, or ~/.local/share) + "/KORVALEN/", created when missing; ""
// without a home.
std::string UserDataFolder();

// UserDataFolder() + kindName + "/", both levels created when missing; "" without a home.
std::string KindDataFolder(const std::string& kindName);

// $TMPDIR, or /tmp when it is unset or empty.
std::string TempFolder();

}  // namespace korvalen
