#pragma once
// One fuzz round over the reading of a user light's effect file. Shared by the libFuzzer target
// and the unit test that replays the seed corpus (tests/fuzz/corpus/light) with the regular
// compiler.
//
// Whatever the bytes, the reader does not throw; it either refuses the file with a reason and no
// steps, or gives at most the step limit; steps it gives, written back as a file, read as the
// same steps; and reading the bytes from a file in a folder gives what parsing them gives.

#include <json/json.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "common/FileBackend.h"
#include "common/MemoryFileBackend.h"
#include "profile/LightEffectFile.h"

namespace korvalen::fuzz {

struct LightFileOutcome {
  std::string broken;  // the first broken rule, "" when every rule held
  bool read = false;   // the file gave steps (or was a good file without any)
};

// `dir` is an existing folder ending with "/".
inline LightFileOutcome LightFileRound(const uint8_t* data, size_t size, const std::string& dir) {
  LightFileOutcome outcome;
  auto broken = [&](const char* rule) {
    outcome.broken = rule;
    return outcome;
  };
  const std::string text(reinterpret_cast<const char*>(data), size);
  LightEffectFileRead parsed;
  try {
    parsed = ParseLightEffectText(text);
  } catch (...) {
    return broken("the reader threw");
  }
  if (!parsed.ok()) {
    if (!parsed.steps.empty()) return broken("a refused file gave steps");
    if (parsed.detail.empty()) return broken("refused without a reason");
  } else {
    outcome.read = true;
    if (parsed.steps.size() > kMaxLightEffectSteps) return broken("more steps than the limit");
    Json::Value list(Json::arrayValue);
    for (const LedEffectStep& step : parsed.steps) list.append(step.ToJson());
    Json::Value document(Json::objectValue);
    document["LEDEffectList"] = list;
    const LightEffectFileRead again = ParseLightEffectText(document.toStyledString());
    if (!again.ok() || again.steps != parsed.steps) return broken("written steps read otherwise");
  }

  if (FileBackend().WriteAtomically(dir + "fuzz.light", text) != 0) return broken("setup failed");
  const LightEffectFileRead fromFile = ReadLightEffectFile(dir, "fuzz");
  if (size > kMaxLightEffectFileBytes) {
    if (fromFile.error != LightEffectFileError::Unreadable) return broken("large file read");
  } else if (fromFile.error != parsed.error || fromFile.steps != parsed.steps) {
    return broken("the file reads otherwise than its text");
  }
  return outcome;
}

// The fuzz target's round: on files in memory.
inline int FuzzLightEffectFileOnce(const uint8_t* data, size_t size) {
  static MemoryFileBackend* memory = [] {
    auto* backend = new MemoryFileBackend;
    backend->MakeFolders("/fuzz");
    return backend;
  }();
  SetFileBackend(memory);
  if (!LightFileRound(data, size, "/fuzz/").broken.empty()) __builtin_trap();
  return 0;
}

}  // namespace korvalen::fuzz
