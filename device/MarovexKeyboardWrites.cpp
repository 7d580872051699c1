// What the keyboard device object writes to the keyboard: the parameter block, the key map and
// the macro memory, and the save to the keyboard that combines the last two.

#include <new>

#include "common/DebugLog.h"
#include "device/KeyboardKeyMap.h"
#include "device/KeyboardMacroImage.h"
#include "device/MarovexKeyboardDevice.h"
#include "macro/MacroFile.h"
#include "macro/MacroList.h"

namespace korvalen {

namespace {

// Byte 5 of the keyboard's information record holds its key count, and byte 6 its number of macro
// memory units.
constexpr size_t kKeyCountByte = 5;
constexpr size_t kMacroUnitsByte = 6;

}  // namespace

std::string CMarovexKeyboardDevice::MacroFolder() const {
  return UserDataFolder();
}

// Loads the macro list from the user data folder on each call.
int CMarovexKeyboardDevice::MacroCount() const {
  return static_cast<int>(LoadMacroList(MacroFolder()).size());
}

// Only profile and activeProfile are used. The answer is 1 once the write is handed to RunWrite,
// whatever the transfer then does.
int CMarovexKeyboardDevice::WriteDeviceParams(int profile, int activeProfile, int, int, int) {
  // Before the profile is loaded the document holds nothing of the user's: writing it would
  // replace the keyboard's settings with zeros.
  if (!IsProfileLoaded()) {
    DebugLog("keyboard: parameter block not written, no profile loaded");
    return 0;
  }
  // m_system and m_lightInfo are reloaded from the profile, so a value set in m_system but not
  // stored in the profile is replaced here.
  m_system = m_profile.GetSystemSettings();
  m_lightInfo = m_profile.GetLightInfo();
  const KeyboardParamBlock block =
      EncodeKeyboardParams(m_lightInfo, m_system, m_modeCodes, static_cast<uint8_t>(activeProfile));
  const auto base = static_cast<uint16_t>(kKeyboardParamStride * profile);
  // block and base are captured by value, so later changes to the members do not reach this write.
  RunWrite("parameter block", [this, block, base] {
    const bool open = m_commandChannel.IsOpen();
    if (open) m_commandChannel.BeginConfig();
    const int result = open ? m_commandChannel.WriteParams(block.data(), block.size(), base) : 0;
    m_commandChannel.EndConfig();
    return result == kChannelOk;
  });
  return 1;
}

std::vector<int> CMarovexKeyboardDevice::CollectUsedMacros() {
  const auto tables = KeyTables();
  if (!tables) return {};
  return korvalen::CollectUsedMacros(*tables, m_keyList, MacroCount());
}

// Returns 0 when the tables are missing or invalid or the channel is closed, otherwise 1 once the
// write is queued.
int CMarovexKeyboardDevice::WriteKeyMap(int page, const std::vector<KeyAssignmentRecord>& keyList) {
  const auto tables = KeyTables();
  if (!tables || !tables->IsValid()) {
    DebugLog("keyboard: key map not written, the keyboard's tables were never read");
    return 0;
  }
  if (!m_commandChannel.IsOpen()) return 0;
  // The map is built now with the current m_macrosOnKeyboard, which is why SaveToKeyboard runs
  // WriteMacroData first to set it.
  std::vector<uint8_t> map = BuildKeyMap(*tables, keyList, MacroCount(), m_macrosOnKeyboard);
  const int k = tables->keyCount;
  RunWrite("key map", [this, map = std::move(map), k, page] {
    // A keyboard that now reports another key count has other positions: the map would land on
    // the wrong keys.
    const auto info = ReadKeyboardInfo(m_commandChannel);
    if (!info || (*info)[kKeyCountByte] != k) {
      DebugLog("keyboard: key count changed from %d, key map not written", k);
      return false;
    }
    // The block length is set before the configuration starts; a refusal ends the write with
    // nothing sent.
    if (!m_commandChannel.SetBlockLength(map.size())) return false;
    m_commandChannel.BeginConfig();
    const int result = m_commandChannel.WriteConfigBlock(map, page);
    m_commandChannel.EndConfig();
    return result == kChannelOk;
  });
  return 1;
}

int CMarovexKeyboardDevice::WriteCurrentKeyMap(int page) {
  return WriteKeyMap(page, m_keyList);
}

// Answers 0 when the image is queued or there is nothing to write, a positive count when the image
// overflows the memory, and -1 when memory runs out.
int CMarovexKeyboardDevice::WriteMacroData(const std::vector<int>& macroList) {
  const std::vector<MacroListEntry> macros = LoadMacroList(MacroFolder());
  if (macros.empty() || macroList.empty()) {
    m_macrosOnKeyboard = true;
    return 0;
  }
  if (!KeyTables()) {
    DebugLog("keyboard: macros not written, the keyboard's memory size is unknown");
    return 0;
  }
  try {
    std::vector<std::vector<MacroEvent>> events;
    for (int index : macroList) {
      // Indexes outside the list are skipped, so events can be shorter than macroList.
      if (index < 0 || index >= static_cast<int>(macros.size())) continue;
      auto loaded = LoadMacroEvents(MacroFolder(), macros[static_cast<size_t>(index)].guid);
      if (!loaded) DebugLog("keyboard: macro %d has no readable file, written empty", index);
      // An unreadable macro still takes a slot, as an empty event list, so the macros after it
      // keep their positions.
      events.push_back(loaded ? std::move(*loaded) : std::vector<MacroEvent>{});
    }
    // With byte 6 = 4 the capacity is four memory units.
    const size_t capacity = kMacroMemoryUnit * m_deviceInfo[kMacroUnitsByte];
    const size_t length = MacroImageLength(events);
    if (const int overflow = MacroOverflowCount(length, capacity); overflow > 0) {
      DebugLog("keyboard: macro image of %zu bytes exceeds %zu", length, capacity);
      // With the flag false, the next key map is built knowing the macros are not on the keyboard,
      // and nothing is written here.
      m_macrosOnKeyboard = false;
      return overflow;
    }
    std::vector<uint8_t> image = BuildMacroImage(events);
    // The flag turns true before the transfer runs, as soon as the image is known to fit.
    m_macrosOnKeyboard = true;
    RunWrite("macro memory", [this, image = std::move(image), capacity] {
      const bool open = m_commandChannel.IsOpen();
      // The memory size is read again: the image must fit the keyboard it goes to.
      const auto info = ReadKeyboardInfo(m_commandChannel);
      if (open && (!info || kMacroMemoryUnit * (*info)[kMacroUnitsByte] < image.size())) {
        DebugLog("keyboard: macro memory no longer holds %zu bytes (had %zu)", image.size(),
                 capacity);
        return false;
      }
      if (open) m_commandChannel.BeginConfig();
      const int result = open ? m_commandChannel.WriteData15(image.data(), image.size()) : 0;
      m_commandChannel.EndConfig();
      return result == kChannelOk;
    });
    return 0;
  } catch (const std::bad_alloc&) {
    m_macrosOnKeyboard = false;
    return -1;
  }
}

int CMarovexKeyboardDevice::SaveToKeyboard() {
  // Macros go first, because their result sets the flag that the key map built next depends on.
  const int result = WriteMacroData(CollectUsedMacros());
  if (result > 0) {
    // The selected key falls back to its default when it is one of the macro keys that could
    // not go to the keyboard.
    const int key = GetSelectedKey();
    // Only the selected key reverts, and only when its assignment is a macro; the key index is set
    // back to the key's position.
    if (key >= 0 && key < static_cast<int>(m_keyList.size())) {
      KeyAssignmentRecord& record = m_keyList[static_cast<size_t>(key)];
      if (IsMacroAssignment(record.assignment.type)) {
        record.assignment = record.defaultAssignment;
        record.assignment.keyIndex = static_cast<uint16_t>(key);
      }
    }
  }
  WriteCurrentKeyMap(0);
  // The key map is written whether or not a profile is loaded; the profile is saved only when one
  // is.
  if (IsProfileLoaded()) {
    m_profile.SetKeyList(m_keyList);
    SaveProfile();
  }
  RefreshKeyCaptions();
  return result;
}

bool CMarovexKeyboardDevice::SetKeyAssignment(int key, const KeyAssignmentHalf& assignment) {
  if (!IsProfileLoaded() || key < 0 || key >= static_cast<int>(m_keyList.size())) return false;
  KeyAssignmentHalf& target = m_keyList[static_cast<size_t>(key)].assignment;
  target = assignment;
  // The key index always matches the position in m_keyList, whatever the caller passed.
  target.keyIndex = static_cast<uint16_t>(key);
  m_profile.SetKeyList(m_keyList);
  SaveProfile();
  RefreshKeyCaptions();
  return true;
}

void CMarovexKeyboardDevice::DropMissingMacros() {
  const int count = MacroCount();
  bool changed = false;
  for (KeyAssignmentRecord& record : m_keyList) {
    // A macro assignment whose param1 is at or past the macro count reverts to its default. With 3
    // macros, param1 of 3 or above reverts.
    if (IsMacroAssignment(record.assignment.type) && record.assignment.param1 >= count) {
      const uint16_t key = record.assignment.keyIndex;
      record.assignment = record.defaultAssignment;
      record.assignment.keyIndex = key;
      changed = true;
    }
  }
  // Nothing is saved or refreshed when no assignment changed or no profile is loaded.
  if (!changed || !IsProfileLoaded()) return;
  m_profile.SetKeyList(m_keyList);
  SaveProfile();
  RefreshKeyCaptions();
}

}  // namespace korvalen
