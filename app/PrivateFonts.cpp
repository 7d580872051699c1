/*
 * Reads the program's font files from the program folder and registers each through the injected
 * add function. The returned handles are kept so that Release, which the destructor also runs, can
 * unregister them in reverse order.
 */
#include "app/PrivateFonts.h"

#include <fstream>
#include <iterator>

#include "common/DebugLog.h"

namespace korvalen {
namespace {

bool ReadWhole(const std::string& path, std::vector<uint8_t>& data) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // A file that opens but yields no bytes counts as a failure, so an empty font file is skipped
  // just like a missing one.
  return !in.bad() && !data.empty();
}

}  // namespace

PrivateFonts::PrivateFonts(AddFont add, RemoveFont remove)
    : add_(std::move(add)), remove_(std::move(remove)) {}

PrivateFonts::~PrivateFonts() {
  Release();
}

int PrivateFonts::Load(const std::string& programFolder) {
  std::string folder = programFolder;
  // "/opt/k" becomes "/opt/k/", giving "/opt/k/Font/arial.ttf"; an empty folder leaves the paths
  // relative to the working directory.
  if (!folder.empty() && folder.back() != '/') folder += '/';
  int loaded = 0;
  for (std::string_view file : kPrivateFontFiles) {
    const std::string path = folder + std::string(file);
    std::vector<uint8_t> data;
    if (!ReadWhole(path, data)) {
      DebugLog("font %s cannot be read\n", path.c_str());
      continue;
    }
    int handle = add_ ? add_(data) : 0;
    if (handle == 0) {
      DebugLog("font %s was not registered\n", path.c_str());
      continue;
    }
    handles_.push_back(handle);
    ++loaded;
  }
  return loaded;
}

void PrivateFonts::Release() {
  while (!handles_.empty()) {
    int handle = handles_.back();
    handles_.pop_back();
    if (remove_) remove_(handle);
  }
}

}  // namespace korvalen
