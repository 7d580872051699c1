/*
 * Builds the recoil image with the keyboard macro image builder, one block per gun. The length is
 * checked before building, so an image whose 16-bit header would wrap is never built. The overload
 * that takes file reads turns each gun's read into events first.
 */
#include "device/RecoilImage.h"

#include "device/KeyboardMacroImage.h"

namespace korvalen {

size_t RecoilImageLength(const RecoilGunEvents& guns) {
  // The four gun arrays are copied into the block list that the macro builder takes.
  return MacroImageLength(std::vector<std::vector<MacroEvent>>(guns.begin(), guns.end()));
}

RecoilImageBuild BuildRecoilImage(const RecoilGunEvents& guns) {
  RecoilImageBuild build;
  // The recoil image has the keyboard macro memory's layout, one block per gun.
  const std::vector<std::vector<MacroEvent>> blocks(guns.begin(), guns.end());
  build.length = MacroImageLength(blocks);
  // At 40 + 4 × events, 16,374 events give 65,536 bytes, which is over the limit.
  if (build.length > kMaxRecoilImageLength) {
    build.error = RecoilImageError::TooLarge;
    return build;
  }
  build.image = BuildMacroImage(blocks);
  return build;
}

RecoilImageBuild BuildRecoilImage(const std::array<RecoilGunRead, kRecoilGunCount>& reads) {
  RecoilGunEvents guns;
  for (size_t g = 0; g < reads.size(); ++g) {
    // A missing file leaves that gun with no events.
    if (reads[g].error == RecoilFileError::Missing) continue;
    if (!reads[g].ok()) {
      RecoilImageBuild build;
      build.error = RecoilImageError::BadGunFile;
      // Only the first bad gun is reported; the guns after it are not checked.
      build.gun = static_cast<int>(g);
      return build;
    }
    guns[g] = reads[g].events;
  }
  return BuildRecoilImage(guns);
}

}  // namespace korvalen
