#pragma once
// One fuzz round over the palette file. Shared by the libFuzzer target and the unit test that
// replays the seed corpus (tests/fuzz/corpus/palette) with the regular compiler.
//
// The input is the user's palette file. Opening the palette either keeps it (a JSON object) or
// keeps it aside as ".corrupt" with its bytes and replaces it by the default palette. Whatever it
// holds reads without harm, every colour read is one the file can hold again, and each save
// changes only its own section and reads back as saved.

#include <cstddef>
#include <cstdint>
#include <string>

#include "common/FileUtils.h"
#include "common/JsonDocumentFile.h"
#include "common/MemoryFileBackend.h"
#include "ui/PaletteFile.h"

namespace korvalen::fuzz {

struct PaletteOutcome {
  std::string broken;  // the first broken rule, "" when every rule held
  bool kept = false;   // the user's file was kept as it was
};

inline const char* kFuzzDefaultPalette =
    "{\"coloroptioninfo\": {\"palletDialogcoloroption_selectitem\": 4,"
    " \"palletDialogcoloroption\": [{\"color\": \"FFFF0000\"}]}}";

// `dir` is an existing folder ending with "/".
inline PaletteOutcome PaletteRound(const uint8_t* data, size_t size, const std::string& dir) {
  PaletteOutcome outcome;
  auto broken = [&](const char* rule) {
    outcome.broken = rule;
    return outcome;
  };
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string user = dir + kPaletteFileName;
  const std::string seed = dir + "default.config";
  for (const std::string& name : FileBackend().List(dir)) FileBackend().Remove(dir + name);
  FileBackend().WriteAtomically(seed, kFuzzDefaultPalette);
  FileBackend().WriteAtomically(user, text);

  const JsonDocument before = ReadJsonDocument(user, kMaxPaletteFileBytes);
  const Json::Value opened = LoadPaletteDocument(user, seed);
  const std::string now = FileBackend().Read(user, ~size_t{0}).bytes;
  if (before.state == JsonFileState::Valid) {
    outcome.kept = true;
    if (now != text || opened != before.document) return broken("a good file was not kept");
  } else {
    if (opened != ParseJsonDocument(kFuzzDefaultPalette).document)
      return broken("the default did not replace the file");
    if (before.state == JsonFileState::Unusable &&
        FileBackend().Read(user + ".corrupt", ~size_t{0}).bytes != text)
      return broken("a broken file was not kept aside");
  }

  const PaletteData read = ReadPaletteData(opened);
  for (const auto& preset : read.presets)
    if (preset && ParsePaletteColour(PaletteColourText(*preset)) != preset)
      return broken("a preset colour does not round-trip");

  std::array<std::optional<uint32_t>, kPaletteSwatches> presets = read.presets;
  presets[1] = 0xFF0099FF;
  std::array<std::optional<PaletteSwatch>, kPaletteSwatches> collected = read.collected;
  collected[2] = PaletteSwatch{0xFF123456, "1"};
  if (SavePalettePresets(user, presets, 5) != 0) return broken("presets not saved");
  if (SavePaletteCollected(user, collected, 2) != 0) return broken("collection not saved");
  const PaletteData saved = ReadPaletteData(LoadJsonFile(user));
  if (saved.presets != presets || saved.presetIndex != 5) return broken("presets differ");
  if (saved.collected != collected || saved.collectIndex != 2) return broken("collection differs");
  return outcome;
}

// The fuzz target's round: on files in memory.
inline int FuzzPaletteFileOnce(const uint8_t* data, size_t size) {
  static MemoryFileBackend* memory = [] {
    auto* backend = new MemoryFileBackend;
    backend->MakeFolders("/fuzz");
    return backend;
  }();
  SetFileBackend(memory);
  if (!PaletteRound(data, size, "/fuzz/").broken.empty()) __builtin_trap();
  return 0;
}

}  // namespace korvalen::fuzz
