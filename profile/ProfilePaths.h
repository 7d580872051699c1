#pragma once
// Where profile documents live: one file per profile in a device's user folder, named by the
// profile's identifier, and one default profile per device kind in the program's default data.

#include <string>
#include <string_view>

namespace korvalen {

inline constexpr std::string_view kProfileFileExtension = ".Json";

// userFolder + id + ".Json"; the folder ends with "/".
std::string ProfileFilePath(std::string_view userFolder, std::string_view id);

// DefaultDataFolder() + kindName + ".Json": the factory profile of a device kind.
std::string DefaultProfilePathOf(std::string_view kindName);

}  // namespace korvalen
