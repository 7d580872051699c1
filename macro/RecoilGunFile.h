#pragma once
// The recoil pattern of one gun: a JSON document {"Events": [...]} of macro event records, six
// per bullet (press, release, horizontal move, vertical move with the bullet's delay, and two
// zero moves). The mouse's user folder holds "ShootData_" + gun + ".Shoot" for each gun.

#include <json/json.h>

#include <cstddef>
#include <string>
#include <vector>

#include "macro/MacroEvent.h"

namespace korvalen {

inline constexpr int kRecoilGunCount = 4;
inline constexpr int kRecoilBulletCount = 30;
inline constexpr int kRecoilEventsPerBullet = 6;
// The recoil image has 16-bit lengths and offsets: four guns of this many events stay below
// 65535 bytes (40 + 4 × 4 × 4000), so no accepted set of files can wrap them.
inline constexpr size_t kMaxRecoilGunEvents = 4000;
// A complete gun file takes about 20 KB; a larger one is not read.
inline constexpr size_t kMaxRecoilFileBytes = 1024u * 1024u;
inline constexpr int kMaxRecoilOffset = 255;  // the image keeps one byte per move

// "ShootData_" + gun + ".Shoot".
std::string RecoilGunFileName(int gun);

enum class RecoilFileError {
  None,
  Missing,        // no file, or an empty one
  TooLarge,       // beyond kMaxRecoilFileBytes
  NotJson,        // not parsable
  NotAGunFile,    // not an object with an "Events" array
  BadEvent,       // an event record of a wrong type or out of range
  TooManyEvents,  // beyond kMaxRecoilGunEvents
};

struct RecoilGunRead {
  RecoilFileError error = RecoilFileError::None;
  size_t badEvent = 0;  // with BadEvent: the index of the record at fault
  std::string field;    // with BadEvent: its key
  std::vector<MacroEvent> events;
  bool ok() const { return error == RecoilFileError::None; }
};

// Every record is checked for its types; never throws. "Delay" may be a number or decimal text.
RecoilGunRead ReadRecoilGunDocument(const Json::Value& document);
RecoilGunRead ReadRecoilGunText(const std::string& text);
RecoilGunRead ReadRecoilGunFile(const std::string& path);

// One bullet as the panel shows it.
struct RecoilBullet {
  int x = 0;
  bool left = false;  // horizontal move "down": to the left
  int y = 0;
  bool up = false;  // vertical move "down": upwards
  int delay = 0;
  bool operator==(const RecoilBullet&) const = default;
};

// Bullet `bullet` of a gun document. A missing entry, or a value of another type, reads as 0
// and as "up"; a negative bullet reads as all zeros.
RecoilBullet ReadRecoilBullet(const Json::Value& document, int bullet);
// Writes the six records of `bullet`, growing "Events" as needed; a document that is no object
// (or whose "Events" is no array) is started afresh. Offsets are clamped to 0..255 and the delay
// to 0..65535, the fields the mouse keeps. False (nothing changed) for a negative bullet or one
// beyond the event limit.
bool WriteRecoilBullet(Json::Value& document, int bullet, const RecoilBullet& value);

// Decimal integer text as typed into an edit; anything else reads as 0.
int RecoilNumberOfText(const std::string& text);

}  // namespace korvalen
