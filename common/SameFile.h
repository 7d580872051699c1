#pragma once
// Whether two paths name the same file, so a copy never reads the file it is replacing.

#include <string>

namespace korvalen {

// True when both exist and are one file (the same device and inode, through any links or
// relative parts); false when either is missing.
bool IsSameFile(const std::string& a, const std::string& b);

}  // namespace korvalen
