/*
 * Builds profile paths by concatenating folder, identifier and the ".Json" extension, adding no
 * separator between folder and identifier.
 */
#include "profile/ProfilePaths.h"

#include "common/DataFolders.h"

namespace korvalen {

std::string ProfileFilePath(std::string_view userFolder, std::string_view id) {
  std::string path(userFolder);
  path += id;
  path += kProfileFileExtension;
  return path;
}

std::string DefaultProfilePathOf(std::string_view kindName) {
  return ProfileFilePath(DefaultDataFolder(), kindName);
}

}  // namespace korvalen
