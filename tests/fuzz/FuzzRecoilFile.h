#pragma once
// One fuzz round over the recoil gun file: reading it, importing it and building the recoil
// image from it. Shared by the libFuzzer target and the unit test that replays the seed corpus
// (tests/fuzz/corpus/recoil) with the regular compiler.
//
// The input is a file the user imports as gun 1 of a folder whose four guns hold one bullet each.
// The import either refuses it, leaving every gun file as it was, or copies its bytes whole; the
// image of the four guns then holds exactly the file's events, converted byte by byte, and never
// passes 65535 bytes. Reading any bullet of the bytes as a document never throws.

#include <json/json.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "common/FileUtils.h"
#include "common/MemoryFileBackend.h"
#include "device/RecoilImage.h"
#include "macro/RecoilGunFiles.h"

namespace korvalen::fuzz {

struct RecoilFileOutcome {
  std::string broken;     // the first broken rule, "" when every rule held
  bool imported = false;  // the import took the file
};

// `dir` is an existing folder ending with "/"; the round uses gun/ and in/ inside it.
inline RecoilFileOutcome RecoilFileRound(const uint8_t* data, size_t size, const std::string& dir) {
  RecoilFileOutcome outcome;
  auto broken = [&](const char* rule) {
    outcome.broken = rule;
    return outcome;
  };
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string guns = dir + "gun/";
  const std::string in = dir + "in/";
  for (const std::string& folder : {guns, in}) FileBackend().MakeFolders(folder);

  Json::Value one;
  WriteRecoilBullet(one, 0, RecoilBullet{1, true, 2, false, 30});
  for (int g = 0; g < kRecoilGunCount; ++g)
    if (SaveJsonFile(RecoilGunPath(guns, g), one) != 0) return broken("setup failed");
  const std::string before = FileBackend().Read(RecoilGunPath(guns, 1), ~size_t{0}).bytes;

  // The bytes as a document: every bullet reads (a damaged one as zeros).
  Json::Value document;
  try {
    Json::Reader().parse(text, document);
  } catch (const std::exception&) {
    document = Json::Value();
  }
  for (int b = -1; b <= kRecoilBulletCount; ++b) ReadRecoilBullet(document, b);

  FileBackend().WriteAtomically(in + "input.shoot", text);
  const RecoilGunRead expected = ReadRecoilGunText(text);
  const RecoilCopyResult result = ImportRecoilGun(guns, 1, in + "input.shoot");
  const std::string after = FileBackend().Read(RecoilGunPath(guns, 1), ~size_t{0}).bytes;
  if (!result.ok()) {
    if (after != before) return broken("a refused import changed the gun");
    if (result.error != RecoilCopyError::BadSource || expected.ok())
      return broken("refusal differs from the read");
    return outcome;
  }
  outcome.imported = true;
  if (!expected.ok()) return broken("a damaged file was imported");
  if (after != text) return broken("the file was not copied whole");

  const RecoilImageBuild build = BuildRecoilImage(ReadRecoilGuns(guns));
  if (!build.ok()) return broken("no image from accepted files");
  const std::vector<uint8_t>& image = build.image;
  if (image.size() > kMaxRecoilImageLength) return broken("image beyond 16 bits");
  if (image.size() != 40 + 4 * (3 * 6 + expected.events.size())) return broken("image length");
  const size_t block = image[18] | (image[19] << 8);
  const size_t count = image[block] | (image[block + 1] << 8);
  if (block != 24 + 4 + 6 * 4 || count != expected.events.size()) return broken("gun 1's block");
  for (size_t e = 0; e < expected.events.size(); ++e) {
    const MacroEvent& event = expected.events[e];
    const uint8_t* at = image.data() + block + 4 + 4 * e;
    if ((at[0] | (at[1] << 8)) != event.delay ||
        at[2] != ((event.type & 0x7F) | (event.down ? 0x80 : 0)) || at[3] != event.button)
      return broken("event bytes differ");
  }
  return outcome;
}

// The fuzz target's round: on files in memory.
inline int FuzzRecoilFileOnce(const uint8_t* data, size_t size) {
  static MemoryFileBackend* memory = [] {
    auto* backend = new MemoryFileBackend;
    backend->MakeFolders("/fuzz");
    return backend;
  }();
  SetFileBackend(memory);
  if (!RecoilFileRound(data, size, "/fuzz/").broken.empty()) __builtin_trap();
  return 0;
}

}  // namespace korvalen::fuzz
