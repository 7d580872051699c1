/*
 * Reads and writes one gun's recoil file as JSON. Loading runs ReadRecoilGunFile, then
 * ReadRecoilGunText, then ReadRecoilGunDocument. Each step turns its own failure into a
 * RecoilFileError, and every record is checked by MacroEventFromJson. The panel works on the
 * parsed document instead. ReadRecoilBullet pulls a bullet's values out of its records, and
 * WriteRecoilBullet rebuilds them from the kBulletRecords template, so both sides agree on which
 * record holds which field.
 */
#include "macro/RecoilGunFile.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <exception>

#include "common/DebugLog.h"
#include "common/FileUtils.h"
#include "macro/MacroLimits.h"

namespace korvalen {

namespace {

const char* const kEvents = "Events";
const char* const kType = "Type";
const char* const kButton = "Button";
const char* const kAction = "Action";
const char* const kDelay = "Delay";

// The six records of a bullet: offset within the bullet, type, fixed button (or -1 for the
// bullet's X or Y), fixed delay (or -1 for the bullet's delay), action (or -1 for the direction).
struct BulletRecord {
  int type;
  int button;  // -1: X, -2: Y
  int delay;   // -1: the bullet's delay
  int action;  // 1 down, 0 up, -1 X direction, -2 Y direction
};
// Entry k describes record k of every bullet. Records 2 and 3 carry the offsets and record 3 the
// bullet's delay, which is why ReadRecoilBullet reads only those two. Records 4 and 5 take only
// the directions.
constexpr BulletRecord kBulletRecords[kRecoilEventsPerBullet] = {
    {kMacroMouseButton, 1, 10, 1},     {kMacroMouseButton, 1, 0, 0},
    {kMacroMoveHorizontal, -1, 5, -1}, {kMacroMoveVertical, -2, -1, -2},
    {kMacroMoveHorizontal, 0, 0, -1},  {kMacroMoveVertical, 0, 0, -2},
};

// Only A to Z are folded, so "DOWN" and "Down" match while " down" or any other length does not.
bool EqualsDown(const std::string& text) {
  return text.size() == 4 && std::equal(text.begin(), text.end(), "down", [](char a, char b) {
           return (a >= 'A' && a <= 'Z' ? a - 'A' + 'a' : a) == b;
         });
}

// An integer field of a record; 0 for a missing record or a value of another type.
int IntegerAt(const Json::Value& record, const char* key) {
  if (!record.isObject()) return 0;
  const Json::Value& value = record[key];
  if (value.isInt()) return value.asInt();
  if (value.isString()) return RecoilNumberOfText(value.asString());
  // A double in int range is truncated toward zero (12.9 gives 12). One outside that range falls
  // through to 0 instead of reaching the cast.
  if (value.isDouble() && value.asDouble() >= INT_MIN && value.asDouble() <= INT_MAX)
    return static_cast<int>(value.asDouble());
  return 0;
}

std::string ActionAt(const Json::Value& record) {
  if (!record.isObject()) return {};
  const Json::Value& value = record[kAction];
  return value.isString() ? value.asString() : std::string();
}

// Record k of a bullet, with the offsets clamped to what the mouse keeps.
Json::Value BulletRecordJson(int k, const RecoilBullet& value) {
  const BulletRecord& r = kBulletRecords[k];
  const int x = std::clamp(value.x, 0, kMaxRecoilOffset);
  const int y = std::clamp(value.y, 0, kMaxRecoilOffset);
  const int delay = std::clamp(value.delay, 0, static_cast<int>(kMaxMacroDelay));
  Json::Value record(Json::objectValue);
  // Negative codes take the bullet's direction flags and the other codes are fixed. For {x 7, left
  // true, y 3, up false, delay 40}, record 2 comes out as down, Button 7, Delay 5, and record 3 as
  // up, Button 3, Delay 40.
  const bool down = r.action == -1 ? value.left : r.action == -2 ? value.up : r.action == 1;
  record[kAction] = down ? "down" : "up";
  record[kButton] = r.button == -1 ? x : r.button == -2 ? y : r.button;
  record[kDelay] = r.delay == -1 ? delay : r.delay;
  record[kType] = r.type;
  return record;
}

}  // namespace

std::string RecoilGunFileName(int gun) {
  return "ShootData_" + std::to_string(gun) + ".Shoot";
}

RecoilGunRead ReadRecoilGunDocument(const Json::Value& document) {
  RecoilGunRead read;
  if (!document.isObject() || !document.isMember(kEvents) || !document[kEvents].isArray()) {
    read.error = RecoilFileError::NotAGunFile;
    return read;
  }
  const Json::Value& events = document[kEvents];
  if (events.size() > kMaxRecoilGunEvents) {
    read.error = RecoilFileError::TooManyEvents;
    return read;
  }
  read.events.reserve(events.size());
  for (Json::ArrayIndex i = 0; i < events.size(); ++i) {
    MacroEventParse parse = MacroEventFromJson(events[i]);
    if (!parse.ok()) {
      read.error = RecoilFileError::BadEvent;
      read.badEvent = i;
      read.field = parse.field;
      // The events gathered so far are dropped, so a failed read never carries a partial gun;
      // badEvent and field point at the record.
      read.events.clear();
      return read;
    }
    read.events.push_back(parse.event);
  }
  return read;
}

RecoilGunRead ReadRecoilGunText(const std::string& text) {
  RecoilGunRead read;
  // An empty text counts as Missing, like an absent file, so ReadRecoilGunFile neither logs it nor
  // tells the two apart.
  if (text.empty()) {
    read.error = RecoilFileError::Missing;
    return read;
  }
  if (text.size() > kMaxRecoilFileBytes) {
    read.error = RecoilFileError::TooLarge;
    return read;
  }
  Json::Value root;
  Json::Reader reader;
  try {
    if (!reader.parse(text, root)) {
      read.error = RecoilFileError::NotJson;
      return read;
    }
  } catch (const std::exception&) {
    read.error = RecoilFileError::NotJson;
    return read;
  }
  return ReadRecoilGunDocument(root);
}

RecoilGunRead ReadRecoilGunFile(const std::string& path) {
  // ReadFileBytes gets the same size limit and its TooLarge keeps its own error; every other
  // non-Ok state becomes Missing.
  const FileRead file = ReadFileBytes(path, kMaxRecoilFileBytes);
  RecoilGunRead read;
  if (file.state == FileReadState::TooLarge) {
    read.error = RecoilFileError::TooLarge;
    return read;
  }
  if (file.state != FileReadState::Ok) {
    read.error = RecoilFileError::Missing;
    return read;
  }
  read = ReadRecoilGunText(file.bytes);
  if (!read.ok() && read.error != RecoilFileError::Missing)
    DebugLog("压枪文件 %s 无效 (%d)", path.c_str(), static_cast<int>(read.error));
  return read;
}

RecoilBullet ReadRecoilBullet(const Json::Value& document, int bullet) {
  RecoilBullet b;
  if (bullet < 0 || !document.isObject() || !document[kEvents].isArray()) return b;
  const Json::Value& events = document[kEvents];
  // Bullet 2 starts at record 12, so its horizontal move is record 14 and its vertical move record
  // 15.
  const auto first = static_cast<Json::ArrayIndex>(bullet) * kRecoilEventsPerBullet;
  const Json::Value none;
  const Json::Value& xMove = first + 2 < events.size() ? events[first + 2] : none;
  const Json::Value& yMove = first + 3 < events.size() ? events[first + 3] : none;
  b.x = IntegerAt(xMove, kButton);
  b.left = EqualsDown(ActionAt(xMove));
  b.y = IntegerAt(yMove, kButton);
  b.up = EqualsDown(ActionAt(yMove));
  b.delay = IntegerAt(yMove, kDelay);
  return b;
}

bool WriteRecoilBullet(Json::Value& document, int bullet, const RecoilBullet& value) {
  // The limit admits bullets 0 to 665: bullet 665 ends at record 3996, while bullet 666 would need
  // 4002 records.
  if (bullet < 0 || static_cast<size_t>(bullet + 1) * kRecoilEventsPerBullet > kMaxRecoilGunEvents)
    return false;
  if (!document.isObject()) document = Json::Value(Json::objectValue);
  if (!document[kEvents].isArray()) document[kEvents] = Json::Value(Json::arrayValue);
  Json::Value& events = document[kEvents];
  const auto first = static_cast<Json::ArrayIndex>(bullet) * kRecoilEventsPerBullet;
  // Bullets before this one that the file lacks become empty bullets: a gap of nulls would make
  // the whole file unreadable for the image.
  for (Json::ArrayIndex i = events.size(); i < first; ++i)
    events.append(BulletRecordJson(static_cast<int>(i % kRecoilEventsPerBullet), RecoilBullet{}));
  // Indexing past the end grows the array, and the padding above makes it follow on directly. With
  // 4 records and bullet 1, records 4 and 5 of an empty bullet are appended, then 6 to 11 are
  // written here.
  for (int k = 0; k < kRecoilEventsPerBullet; ++k)
    events[first + static_cast<Json::ArrayIndex>(k)] = BulletRecordJson(k, value);
  return true;
}

int RecoilNumberOfText(const std::string& text) {
  size_t begin = text.find_first_not_of(" \t");
  size_t end = text.find_last_not_of(" \t");
  if (begin == std::string::npos) return 0;
  const char* first = text.data() + begin;
  const char* last = text.data() + end + 1;
  if (*first == '+') ++first;
  int value = 0;
  auto [ptr, ec] = std::from_chars(first, last, value);
  // Out of range saturates by sign: "99999999999" gives INT_MAX and "-99999999999" gives INT_MIN.
  if (ec == std::errc::result_out_of_range) return *first == '-' ? INT_MIN : INT_MAX;
  // Any trailing character makes the whole text 0, so "12a" reads 0 and not 12.
  if (ec != std::errc() || ptr != last) return 0;
  return value;
}

}  // namespace korvalen
