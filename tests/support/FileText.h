#pragma once
// A file's bytes as a string, and back: what tests compare and prepare on disk.

#include <fstream>
#include <sstream>
#include <string>

namespace korvalen::testing {

// Empty when the file cannot be read.
inline std::string ReadFileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline void WriteFileText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

}  // namespace korvalen::testing
