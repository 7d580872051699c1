// What the mouse device object writes to the mouse: the parameter block, the button map and
// the macro memory, and the save to the mouse that combines the last two.

#include <new>

#include "common/DebugLog.h"
#include "device/KeyboardKeyMap.h"
#include "device/KeyboardMacroImage.h"
#include "device/MarovexMouseDevice.h"
#include "device/MouseChannelReads.h"
#include "macro/MacroFile.h"
#include "macro/MacroList.h"

namespace korvalen {

namespace {

// Byte indexes into the mouse's information record: 5 is the button count K, and 6 the number of
// macro memory units.
constexpr size_t kKeyCountByte = 5;
constexpr size_t kMacroUnitsByte = 6;

}  // namespace

std::string CMarovexMouseDevice::MacroFolder() const {
  return UserDataFolder();
}

// The macro list is read from the folder on every call.
int CMarovexMouseDevice::MacroCount() const {
  return static_cast<int>(LoadMacroList(MacroFolder()).size());
}

std::optional<KeyboardKeyTables> CMarovexMouseDevice::KeyTablesNow() const {
  // No tables until a successful read has found the button positions.
  if (!m_buttonPositions) return std::nullopt;
  return MouseKeyTables(m_deviceInfo[kKeyCountByte], m_readKeyMap, *m_buttonPositions);
}

// The job runs on the I/O worker. A failure is only logged, so the callers' return values do not
// show whether a write arrived.
void CMarovexMouseDevice::RunWrite(const char* what, std::function<bool()> io) {
  RunIo([what, io = std::move(io)] {
    if (!io()) DebugLog("mouse: %s did not reach the mouse", what);
  });
}

int CMarovexMouseDevice::WriteDeviceParams(int profile, int activeProfile, int flag, int width,
                                           int height) {
  // Before the profile is loaded the document holds nothing of the user's: writing it would
  // replace the mouse's settings with zeros.
  if (!IsProfileLoaded()) {
    DebugLog("mouse: parameter block not written, no profile loaded");
    return 0;
  }
  // With the channel closed, the receiver reports 0 and the cable 1.
  if (!m_commandChannel.IsOpen()) return m_commandChannel.IsWireless() ? 0 : 1;
  MouseParamInput input;
  input.light = m_profile.GetLightInfo();
  input.stages = m_profile.GetDpiStages();
  input.reportRate = m_profile.GetSystemSettings().reportRate;
  input.activeStage = m_profile.GetStageActive();
  input.presets = m_profile.GetCorrectionPresets();
  input.activeProfile = static_cast<uint8_t>(activeProfile);
  // A flag of 0 is sent as 1.
  input.flag = static_cast<uint8_t>(flag != 0 ? flag : 1);
  // One nonzero side is enough to use the given size. For example, 1920 × 0 is sent as 1920 × 0,
  // while 0 × 0 sends the stored screen size.
  const bool sized = width != 0 || height != 0;
  input.screenWidth = static_cast<uint16_t>(sized ? width : m_screenWidth);
  input.screenHeight = static_cast<uint16_t>(sized ? height : m_screenHeight);
  const auto block = EncodeMouseParams(input, m_modeCodes);
  // Profile 0 writes at offset 0; each further profile is kMouseParamStride further on.
  const auto base = static_cast<uint16_t>(kMouseParamStride * profile);
  RunWrite("parameter block", [this, block, base] {
    // Through the receiver each step needs the mouse in reach; a begun configuration is then
    // left as it is.
    if (!MouseLinkReady(m_commandChannel)) return false;
    m_commandChannel.BeginConfig();
    if (!MouseLinkReady(m_commandChannel)) return false;
    const int result = m_commandChannel.WriteParams(block.data(), block.size(), base);
    if (!MouseLinkReady(m_commandChannel)) return false;
    m_commandChannel.EndConfig();
    // The configuration ends even when the write failed; only the write's result decides success.
    return result == kChannelOk;
  });
  return 1;
}

std::vector<int> CMarovexMouseDevice::CollectUsedMacros() {
  const auto tables = KeyTablesNow();
  if (!tables) return {};
  return korvalen::CollectUsedMacros(*tables, m_keyList, MacroCount());
}

int CMarovexMouseDevice::WriteKeyMap(int page, const std::vector<KeyAssignmentRecord>& keyList) {
  const auto tables = KeyTablesNow();
  if (!tables) {
    DebugLog("mouse: button map not written, the mouse's tables were never read");
    return 0;
  }
  if (!m_commandChannel.IsOpen()) return 0;
  // The map is built on the calling thread; the worker checks it against the mouse before sending.
  std::vector<uint8_t> map = BuildKeyMap(*tables, keyList, MacroCount(), true);
  const int k = tables->keyCount;
  RunWrite("button map", [this, map = std::move(map), k, page] {
    if (!MouseLinkReady(m_commandChannel)) return false;
    // A mouse that now reports another K has other positions, and K × 3 must fit one block.
    const auto info = ReadMouseInfo(m_commandChannel);
    const int now = info ? (*info)[kKeyCountByte] : -1;
    // For example, K = 8 needs a 24-byte map, and kMaxBlockLength must be at least 24.
    if (now != k || map.size() != 3 * static_cast<size_t>(k) || map.size() > kMaxBlockLength) {
      DebugLog("mouse: button count %d no longer %d, button map not written", now, k);
      return false;
    }
    // The block length is set before the configuration begins; failing that, nothing is sent.
    if (!m_commandChannel.SetBlockLength(map.size())) return false;
    m_commandChannel.BeginConfig();
    const int result = m_commandChannel.WriteConfigBlock(map, page);
    m_commandChannel.EndConfig();
    return result == kChannelOk;
  });
  return 1;
}

int CMarovexMouseDevice::WriteCurrentKeyMap(int page) {
  return WriteKeyMap(page, m_keyList);
}

int CMarovexMouseDevice::WriteMacroData(const std::vector<int>& macroList) {
  const std::vector<MacroListEntry> macros = LoadMacroList(MacroFolder());
  // Returns 0 when there is nothing to write or the image has been posted, the overflow count when
  // the image is too large, and -1 when memory runs out.
  if (macros.empty() || macroList.empty()) return 0;
  if (!m_buttonPositions) {
    DebugLog("mouse: macros not written, the mouse's memory size is unknown");
    return 0;
  }
  try {
    std::vector<std::vector<MacroEvent>> events;
    for (int index : macroList) {
      // An index outside the macro list is skipped without a log, so the macros that follow move
      // up in the image.
      if (index < 0 || index >= static_cast<int>(macros.size())) continue;
      auto loaded = LoadMacroEvents(MacroFolder(), macros[static_cast<size_t>(index)].guid);
      // An unreadable macro is written empty, so it keeps its place in the image.
      if (!loaded) DebugLog("mouse: macro %d has no readable file, written empty", index);
      events.push_back(loaded ? std::move(*loaded) : std::vector<MacroEvent>{});
    }
    // Capacity is kMacroMemoryUnit times byte 6 of the information record.
    const size_t capacity = kMacroMemoryUnit * m_deviceInfo[kMacroUnitsByte];
    const size_t length = MacroImageLength(events);
    if (const int overflow = MacroOverflowCount(length, capacity); overflow > 0) {
      DebugLog("mouse: macro image of %zu bytes exceeds %zu", length, capacity);
      return overflow;
    }
    std::vector<uint8_t> image = BuildMacroImage(events);
    RunWrite("macro memory", [this, image = std::move(image)] {
      if (!MouseLinkReady(m_commandChannel)) return false;
      m_commandChannel.BeginConfig();
      const int result = m_commandChannel.WriteData15(image.data(), image.size());
      m_commandChannel.EndConfig();
      return result == kChannelOk;
    });
    return 0;
  } catch (const std::bad_alloc&) {
    return -1;
  }
}

int CMarovexMouseDevice::SaveToMouse() {
  const int result = WriteMacroData(CollectUsedMacros());
  // Only an overflow resets buttons; a result of -1 leaves them as they are.
  if (result > 0) {
    // The macros are not in the mouse: the buttons that use them go back to their defaults
    // rather than playing whatever the memory holds.
    for (KeyAssignmentRecord& record : m_keyList) {
      if (IsMacroAssignment(record.assignment.type)) {
        const uint16_t button = record.assignment.keyIndex;
        record.assignment = record.defaultAssignment;
        record.assignment.keyIndex = button;
      }
    }
  }
  // The button map is written in every case, after any reset.
  WriteCurrentKeyMap(0);
  if (IsProfileLoaded()) {
    m_profile.SetKeyList(m_keyList);
    SaveProfile();
  }
  ShowButtonList();
  return result;
}

bool CMarovexMouseDevice::SetKeyAssignment(int button, const KeyAssignmentHalf& assignment) {
  if (!IsProfileLoaded() || button < 0 || button >= static_cast<int>(m_keyList.size()))
    return false;
  KeyAssignmentHalf& target = m_keyList[static_cast<size_t>(button)].assignment;
  target = assignment;
  // keyIndex always follows the button, whatever the caller passed. The change is saved but not
  // written to the mouse.
  target.keyIndex = static_cast<uint16_t>(button);
  m_profile.SetKeyList(m_keyList);
  SaveProfile();
  ShowButtonList();
  return true;
}

void CMarovexMouseDevice::DropMissingMacros() {
  const int count = MacroCount();
  for (KeyAssignmentRecord& record : m_keyList) {
    // For example, with 3 macros, a macro assignment with param1 3 or more goes back to its
    // default.
    if (IsMacroAssignment(record.assignment.type) && record.assignment.param1 >= count) {
      const uint16_t button = record.assignment.keyIndex;
      record.assignment = record.defaultAssignment;
      record.assignment.keyIndex = button;
    }
  }
  // The profile document takes the list only when loaded, and it is not saved here.
  if (!IsProfileLoaded()) return;
  m_profile.SetKeyList(m_keyList);
  ShowButtonList();
}

}  // namespace korvalen
