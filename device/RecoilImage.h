#pragma once
// The recoil image the mouse keeps: the macro memory layout with one block per gun, guns 0 to 3
// in order (header of 16 bytes, four block offsets, then each block's event count, reserved
// word and 4-byte events).

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "macro/MacroEvent.h"
#include "macro/RecoilGunFile.h"

namespace korvalen {

// The header's length and the block offsets are 16-bit: a longer image would wrap them.
inline constexpr size_t kMaxRecoilImageLength = 65535;

using RecoilGunEvents = std::array<std::vector<MacroEvent>, kRecoilGunCount>;

// 40 + 4 × all events.
size_t RecoilImageLength(const RecoilGunEvents& guns);

enum class RecoilImageError {
  None,
  BadGunFile,  // gun `gun` is no readable gun file (a missing one counts as empty)
  TooLarge,    // beyond kMaxRecoilImageLength
};

struct RecoilImageBuild {
  RecoilImageError error = RecoilImageError::None;
  int gun = -1;  // with BadGunFile
  size_t length = 0;
  std::vector<uint8_t> image;
  bool ok() const { return error == RecoilImageError::None; }
};

RecoilImageBuild BuildRecoilImage(const RecoilGunEvents& guns);

// What CMarovexMouseDevice::WriteRecoilData answers.
enum RecoilWriteResult : int {
  kRecoilWritePosted = 1,
  kRecoilWriteBadFile = -1,   // a gun file is damaged
  kRecoilWriteTooLarge = -2,  // the image would wrap its 16-bit header
  kRecoilWriteNoMemory = -3,
};
// From the four files as read: a missing file is a gun without events, any other fault refuses.
RecoilImageBuild BuildRecoilImage(const std::array<RecoilGunRead, kRecoilGunCount>& reads);

}  // namespace korvalen
