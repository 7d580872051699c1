#pragma once
// Replaying a fuzz target's seed corpus and variants made from it with the regular compiler, so
// every build exercises the paths the fuzzer explores: each input runs on a real temporary
// folder and on files in memory (as the fuzz target runs), and the two must agree.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "common/FileUtils.h"
#include "common/MemoryFileBackend.h"
#include "support/FileText.h"

namespace korvalen::testing {

using FuzzInputs = std::vector<std::pair<std::string, std::string>>;

// The files of tests/fuzz/corpus/<corpus> as (file name, text), by file name.
inline FuzzInputs FuzzSeeds(const std::string& corpus) {
  const std::filesystem::path dir =
      std::string(KORVALEN_SOURCE_DIR) + "/tests/fuzz/corpus/" + corpus;
  FuzzInputs seeds;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    seeds.emplace_back(entry.path().filename().string(), ReadFileText(entry.path().string()));
  std::sort(seeds.begin(), seeds.end());
  return seeds;
}

// Each seed cut at a third, a half and two bytes short, and mangled: every `stride`th byte of it
// flipped by `mask`.
inline FuzzInputs CutAndMangled(const FuzzInputs& seeds, std::initializer_list<size_t> strides,
                                uint8_t mask) {
  FuzzInputs variants;
  for (const auto& [name, text] : seeds) {
    if (text.size() < 4) continue;
    for (size_t cut : {text.size() / 3, text.size() / 2, text.size() - 2})
      variants.emplace_back(name + " cut at " + std::to_string(cut), text.substr(0, cut));
    for (size_t stride : strides) {
      std::string mangled = text;
      for (size_t i = stride / 2; i < mangled.size(); i += stride)
        mangled[i] = static_cast<char>(mangled[i] ^ mask);
      variants.emplace_back(name + " mangled every " + std::to_string(stride), mangled);
    }
  }
  return variants;
}

// Runs `round(data, size, folder)` for every input on disk and in memory: no rule may break
// (the outcome's `broken` stays empty) and both must accept alike. How many were accepted.
template <class Round, class Accepted>
int ReplayOnDiskAndInMemory(const FuzzInputs& inputs, Round round, Accepted accepted) {
  char pattern[] = "/tmp/korvalen-fuzz-XXXXXX";
  if (::mkdtemp(pattern) == nullptr) {
    ADD_FAILURE() << "no temporary folder";
    return 0;
  }
  const std::string disk = std::string(pattern) + "/";
  MemoryFileBackend memory;
  EXPECT_EQ(memory.MakeFolders("/fuzz"), 0);
  int count = 0;
  for (const auto& [name, text] : inputs) {
    SCOPED_TRACE(name);
    const auto* data = reinterpret_cast<const uint8_t*>(text.data());
    const auto onDisk = round(data, text.size(), disk);
    EXPECT_EQ(onDisk.broken, "") << "on disk";
    SetFileBackend(&memory);
    const auto inMemory = round(data, text.size(), std::string("/fuzz/"));
    SetFileBackend(nullptr);
    EXPECT_EQ(inMemory.broken, "");
    EXPECT_EQ(accepted(inMemory), accepted(onDisk));
    count += accepted(onDisk) ? 1 : 0;
  }
  std::error_code ec;
  std::filesystem::remove_all(pattern, ec);
  return count;
}

}  // namespace korvalen::testing
