// What a start costs per device in its profile folder: opening a folder of 50 profiles (the
// limit) and loading the selected one, as the device page does.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "common/FileUtils.h"
#include "profile/KeyboardProfiledata.h"
#include "profile/ProfileStore.h"

namespace {

using namespace korvalen;

// A keyboard folder with `count` profiles, each a full copy of the factory profile.
std::string MakeFolder(int count) {
  char pattern[] = "/tmp/korvalen-bench-store-XXXXXX";
  if (!::mkdtemp(pattern)) return {};
  const std::string folder = std::string(pattern) + "/";
  const std::string defaults = std::string(KORVALEN_RUNTIME_DIR) + "/DefaultData/keyboard.Json";
  Json::Value factory = LoadJsonFile(defaults);
  CProfileStore store;
  store.SetFolder(folder);
  store.Open();
  while (store.List().Count() < count) store.Add();
  for (int i = 0; i < count; ++i) {
    Json::Value document = factory;
    document["profilename"] = store.List().NameAt(i);
    document["profileUUID"] = store.List().IdAt(i);
    SaveJsonFile(store.FilePathAt(i), document);
  }
  return folder;
}

void BM_OpenProfileFolderAndLoadTheSelected(benchmark::State& state) {
  const std::string folder = MakeFolder(static_cast<int>(state.range(0)));
  const std::string defaults = std::string(KORVALEN_RUNTIME_DIR) + "/DefaultData/keyboard.Json";
  for (auto _ : state) {
    CProfileStore store;
    store.SetFolder(folder);
    ProfileResult opened = store.Open();
    store.Select(opened.index);
    CKeyboardProfiledata profile;
    profile.SetDefaultProfilePath(defaults);
    profile.SetProfilePath(store.FilePathAt(opened.index));
    benchmark::DoNotOptimize(profile.LoadDocument(store.FilePathAt(opened.index)));
  }
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}
BENCHMARK(BM_OpenProfileFolderAndLoadTheSelected)->Arg(1)->Arg(50)->Unit(benchmark::kMillisecond);

}  // namespace
