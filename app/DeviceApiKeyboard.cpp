// The keyboard's keys, macros and settings page on the device API: each call runs what the
// keyboard page runs for the same choice, without the page's confirmations.

#include <cstring>
#include <string>

#include "app/DeletedMacroKeys.h"
#include "app/DeviceApi.h"
#include "app/KeyAssignmentRouting.h"
#include "app/KeyAssignmentText.h"
#include "app/KeyboardSettingText.h"
#include "app/MainWnd.h"
#include "common/DebugLog.h"
#include "device/KeyboardKeyMap.h"
#include "device/MarovexKeyboardDevice.h"
#include "device/MarovexMouseDevice.h"
#include "keys/AssignmentText.h"
#include "keys/FactoryKeyTable.h"
#include "keys/KeyTableSizes.h"
#include "macro/MacroLimits.h"
#include "macro/MacroList.h"
#include "macro/MacroNaming.h"
#include "macro/MacroStore.h"
#include "macro/MacroText.h"
#include "profile/MacroKeyRenumbering.h"
#include "ui/DeviceProfileUI.h"
#include "uilib/core/UIResourceManager.h"

namespace korvalen {
namespace {

// Resolves the device for each call first, through FindKeyboard for keys and settings or
// FindMacroDevice for macros, and returns a failed lookup unchanged before touching anything. Key
// changes go through StoreKeyAssignment and FollowKeyAssignment. Keys and macros are written to
// the device by its own SaveToKeyboard, called from WriteKeysAndMacros, which turns its count
// result into an API status. Macro calls use a fresh CMacroStore set to the device's user data
// folder, find a named macro by its position in LoadMacroList's order, and have StatusOf turn the
// store's results into API errors. Calls that change something end with Changed for the family,
// and mouse families are handed to the mouse calls for keys and saving.
DeviceApiStatus Error(DeviceApiError error, std::string message) {
  return {error, std::move(message)};
}

// Only a leading '/' counts, so an empty or relative path is refused before the macro store sees
// it.
bool IsAbsolute(const std::string& path) {
  return !path.empty() && path[0] == '/';
}

// Keeps the type and both parameters and drops the key index a half carries, so records of
// different keys compare and print as plain codes.
KeyCode CodeOf(const KeyAssignmentHalf& half) {
  return {half.type, half.param1, half.param2};
}

// Names come in LoadMacroList's order. FindMacroByText returns a position in this list, and the
// store calls are given that position as their index, so both must read the same user data folder.
std::vector<std::string> MacroNames(const CMarovexUSBDevice& device) {
  std::vector<std::string> names;
  for (const MacroListEntry& entry : LoadMacroList(device.UserDataFolder()))
    names.push_back(entry.name);
  return names;
}

// The language's text; a key name without a translation reads as the name scripts use.
std::string Translate(std::string_view id) {
  const std::string text = DuiLib::CResourceManager::GetInstance()->GetText(std::string(id));
  return text == id ? KeyRowName(id) : text;
}

// Turns a store result into an API status; what is the macro name or file path the call worked on
// and only appears in messages. For example, NoSuchMacro with what "Boot" gives NoSuchMacro and
// the message no macro "Boot".
DeviceApiStatus StatusOf(const MacroResult& result, const std::string& what) {
  switch (result.error) {
    case MacroError::None:
      return {};
    case MacroError::NoFolder:
      return Error(DeviceApiError::NotPresent, "the macros are not open");
    case MacroError::NoSuchMacro:
      return Error(DeviceApiError::NoSuchMacro, "no macro \"" + what + "\"");
    case MacroError::LimitReached:
      return Error(
          DeviceApiError::LimitReached,
          "already " + std::to_string(kMaxMacros) + " macros, the most it keeps; delete one first");
    case MacroError::NotAMacro:
      return Error(
          DeviceApiError::NotAMacro,
          what + " is not a macro file" + (result.detail.empty() ? "" : ": " + result.detail));
    case MacroError::WriteFailed:
      // An empty what, as from CreateMacro without a name, reads "the macros". An osError of 0
      // adds no reason; any other value adds the C library's text for it.
      return Error(DeviceApiError::WriteFailed,
                   "could not write " + (what.empty() ? std::string("the macros") : what) +
                       (result.osError ? std::string(": ") + std::strerror(result.osError) : "") +
                       "; nothing was changed");
    // The name and event errors share the generic Failed status below, carrying the store's detail
    // when it has one.
    case MacroError::LeadingSpace:
    case MacroError::EmptyName:
    case MacroError::Ampersand:
    case MacroError::NameTaken:
    case MacroError::BadEvent:
      break;
  }
  return Error(DeviceApiError::Failed,
               "the macro operation failed" + (result.detail.empty() ? "" : ": " + result.detail));
}

}  // namespace

// Refuses every family but Keyboard, with a message built from ApiKindName and what, which only
// names the missing feature. On success target and keyboard are both filled. A target whose device
// is not a keyboard gives Failed, and *keyboard is then left null.
DeviceApiStatus CDeviceApi::FindKeyboard(ApiFamily family, const char* what, Target* target,
                                         CMarovexKeyboardDevice** keyboard) const {
  if (family != ApiFamily::Keyboard)
    return Error(DeviceApiError::InvalidArgument,
                 "the " + std::string(ApiKindName(family)) + " has no " + what);
  if (DeviceApiStatus status = FindTarget(family, target); !status.ok()) return status;
  *keyboard = dynamic_cast<CMarovexKeyboardDevice*>(target->device);
  if (!*keyboard) return Error(DeviceApiError::Failed, "not a keyboard");
  return {};
}

// Keyboards and mice both keep macros. document is the device's MacroKeyDocument, the profile data
// DeleteMacro hands to ForgetDeletedMacro. A device without one is refused, even though device and
// target were already filled.
DeviceApiStatus CDeviceApi::FindMacroDevice(ApiFamily family, Target* target,
                                            CMarovexUSBDevice** device,
                                            CBasicProfiledata** document) const {
  if (family != ApiFamily::Keyboard && family != ApiFamily::Mouse)
    return Error(DeviceApiError::InvalidArgument,
                 "the " + std::string(ApiKindName(family)) + " has no macros");
  if (DeviceApiStatus status = FindTarget(family, target); !status.ok()) return status;
  *device = target->device;
  *document = MacroKeyDocument(*target->device);
  if (!*document) return Error(DeviceApiError::Failed, "no macros on this device");
  return {};
}

// Lists every logical key from 0 to kLogicalKeyCount - 1 with its name, description, current code
// and default code. While the working records are shorter than that, the missing keys report their
// factory code as both current and default instead of being left out. A code with no description
// gets an empty one.
DeviceApiResult<std::vector<ApiKeyEntry>> CDeviceApi::ListKeys(ApiFamily family) {
  if (family == ApiFamily::Mouse) return ListMouseButtons(family);
  Target target;
  CMarovexKeyboardDevice* keyboard = nullptr;
  DeviceApiResult<std::vector<ApiKeyEntry>> out;
  if (out.status = FindKeyboard(family, "keys", &target, &keyboard); !out.ok()) return out;
  const std::vector<std::string> names = MacroNames(*keyboard);
  AssignmentTextContext context;
  context.translate = Translate;
  context.macroNames = names;
  const std::vector<KeyAssignmentRecord>& keys = keyboard->WorkingKeys();
  for (int key = 0; key < kLogicalKeyCount; ++key) {
    KeyCode code = FactoryKeyCode(key), defaultCode = code;
    if (key < static_cast<int>(keys.size())) {
      code = CodeOf(keys[static_cast<size_t>(key)].assignment);
      defaultCode = CodeOf(keys[static_cast<size_t>(key)].defaultAssignment);
    }
    out.value.push_back({LogicalKeyName(key), DescribeAssignment(code, context).value_or(""),
                         AssignmentCodeText(code), AssignmentCodeText(defaultCode)});
  }
  return out;
}

DeviceApiStatus CDeviceApi::SetKey(ApiFamily family, const std::string& key,
                                   const std::string& assignment) {
  if (family == ApiFamily::Mouse) return SetMouseButton(family, key, assignment);
  Target target;
  CMarovexKeyboardDevice* keyboard = nullptr;
  if (DeviceApiStatus status = FindKeyboard(family, "keys", &target, &keyboard); !status.ok())
    return status;
  const std::optional<int> logical = FindLogicalKey(key);
  if (!logical)
    return Error(DeviceApiError::InvalidArgument,
                 "unknown key \"" + key + "\" (a name from 'key list', or key_0 to key_125)");
  const std::vector<KeyAssignmentRecord>& keys = keyboard->WorkingKeys();
  // Unlike ListKeys, setting a key needs its working record, so a key past the loaded records is
  // refused as NotPresent rather than given a factory fallback.
  if (*logical >= static_cast<int>(keys.size()))
    return Error(DeviceApiError::NotPresent, "not ready yet; try again in a moment");
  const KeyAssignmentRecord& record = keys[static_cast<size_t>(*logical)];
  // The parse is given this key's default code and the macro names as they are now, next to the
  // text.
  DeviceApiResult<KeyCode> code =
      ParseAssignment(assignment, CodeOf(record.defaultAssignment), MacroNames(*keyboard));
  if (!code.ok()) return code.status;
  // The half's first field is the logical key index; the rest is the parsed code.
  const KeyAssignmentHalf half{static_cast<uint16_t>(*logical), code.value.type, code.value.param1,
                               code.value.param2};
  // A refused store returns before FollowKeyAssignment, the log line and Changed, so nothing
  // further runs for it.
  if (!StoreKeyAssignment(*keyboard, *logical, half))
    return Error(DeviceApiError::Failed, "key " + key + " could not be changed");
  FollowKeyAssignment(*keyboard, *logical);
  DebugLog("device API: key %d set to %s\n", *logical, AssignmentCodeText(code.value).c_str());
  Changed(family);
  return {};
}

// Shared by SaveToKeyboard and DeleteMacro. The device's SaveToKeyboard returns -1 when the macros
// could not be prepared, or a positive count of events that did not fit the macro memory; anything
// else counts as success. Changed runs before the result is judged, so it fires on failure too. A
// result of 12 gives LimitReached with "macro memory full: 12 events too many" and the rest of the
// message.
DeviceApiStatus CDeviceApi::WriteKeysAndMacros(ApiFamily family, CMarovexKeyboardDevice& keyboard) {
  const int result = keyboard.SaveToKeyboard();
  Changed(family);
  if (result == -1)
    return Error(DeviceApiError::WriteFailed,
                 "the macros could not be prepared for the keyboard; nothing was written");
  if (result > 0)
    return Error(DeviceApiError::LimitReached,
                 "macro memory full: " + std::to_string(result) +
                     " events too many; the keys of the macros that did not fit keep their "
                     "default on the keyboard");
  return {};
}

DeviceApiStatus CDeviceApi::SaveToKeyboard(ApiFamily family) {
  // Mouse families go to SaveToMouse, which follows the same result rules.
  if (family == ApiFamily::Mouse) return SaveToMouse(family);
  Target target;
  CMarovexKeyboardDevice* keyboard = nullptr;
  if (DeviceApiStatus status = FindKeyboard(family, "keys", &target, &keyboard); !status.ok())
    return status;
  return WriteKeysAndMacros(family, *keyboard);
}

// One entry per macro, name and guid, in LoadMacroList's order, the same order the other macro
// calls index into.
DeviceApiResult<std::vector<ApiMacroEntry>> CDeviceApi::ListMacros(ApiFamily family) {
  Target target;
  CMarovexUSBDevice* device = nullptr;
  CBasicProfiledata* document = nullptr;
  DeviceApiResult<std::vector<ApiMacroEntry>> out;
  if (out.status = FindMacroDevice(family, &target, &device, &document); !out.ok()) return out;
  for (const MacroListEntry& entry : LoadMacroList(device->UserDataFolder()))
    out.value.push_back({entry.name, entry.guid});
  return out;
}

DeviceApiResult<std::string> CDeviceApi::ImportMacro(ApiFamily family, const std::string& path) {
  Target target;
  CMarovexUSBDevice* device = nullptr;
  CBasicProfiledata* document = nullptr;
  DeviceApiResult<std::string> out;
  if (out.status = FindMacroDevice(family, &target, &device, &document); !out.ok()) return out;
  // The device is found before the path is checked, so a missing device is reported even for a
  // relative path.
  if (!IsAbsolute(path)) {
    out.status = Error(DeviceApiError::InvalidArgument, "the file must be an absolute path");
    return out;
  }
  CMacroStore store;
  store.SetFolder(device->UserDataFolder());
  const MacroResult result = store.Import(path);
  // Errors name the path, since the import has not given the macro a name yet.
  if (out.status = StatusOf(result, path); !out.ok()) return out;
  if (result.droppedEvents > 0)
    DebugLog("device API: %zu events of %s left out\n", result.droppedEvents, path.c_str());
  // The result is the name the store gave the imported macro.
  out.value = result.name;
  m_window.ReloadMacroPanel(device);
  Changed(family);
  return out;
}

DeviceApiStatus CDeviceApi::ExportMacro(ApiFamily family, const std::string& macro,
                                        const std::string& path) {
  Target target;
  CMarovexUSBDevice* device = nullptr;
  CBasicProfiledata* document = nullptr;
  if (DeviceApiStatus status = FindMacroDevice(family, &target, &device, &document); !status.ok())
    return status;
  if (!IsAbsolute(path))
    return Error(DeviceApiError::InvalidArgument, "the file must be an absolute path");
  // The macro is looked up by text among the current names. Its position is the index Export
  // takes, and store errors name the path.
  const std::optional<int> index = FindMacroByText(MacroNames(*device), macro);
  if (!index) return Error(DeviceApiError::NoSuchMacro, "no macro \"" + macro + "\"");
  CMacroStore store;
  store.SetFolder(device->UserDataFolder());
  return StatusOf(store.Export(*index, path), path);
}

DeviceApiStatus CDeviceApi::DeleteMacro(ApiFamily family, const std::string& macro) {
  Target target;
  CMarovexUSBDevice* device = nullptr;
  CBasicProfiledata* document = nullptr;
  if (DeviceApiStatus status = FindMacroDevice(family, &target, &device, &document); !status.ok())
    return status;
  const std::optional<int> index = FindMacroByText(MacroNames(*device), macro);
  if (!index) return Error(DeviceApiError::NoSuchMacro, "no macro \"" + macro + "\"");
  CMacroStore store;
  store.SetFolder(device->UserDataFolder());
  // The macro goes first: when it cannot be removed, no key list has let go of it either.
  if (DeviceApiStatus status = StatusOf(store.Delete(*index), macro); !status.ok()) return status;
  // The panel is reloaded as soon as the macro is gone, whether or not any key list changes next.
  m_window.ReloadMacroPanel(device);
  // A false result from ForgetDeletedMacro ends the call without writing to the device. A true one
  // writes keys and macros at once: through WriteKeysAndMacros for a keyboard, through SaveToMouse
  // for anything else.
  if (!ForgetDeletedMacro(*device, *document, target.panel, *index)) {
    Changed(family);
    return {};
  }
  auto* keyboard = dynamic_cast<CMarovexKeyboardDevice*>(device);
  DeviceApiStatus written = keyboard ? WriteKeysAndMacros(family, *keyboard) : SaveToMouse(family);
  // The macro is already deleted here, so a failed write keeps its error code, and its message
  // says the deletion happened.
  if (!written.ok()) written.message = "deleted \"" + macro + "\", but " + written.message;
  return written;
}

// Returns each event of the named macro as text from MacroEventText, in the order Load returns
// them.
DeviceApiResult<std::vector<std::string>> CDeviceApi::MacroEvents(ApiFamily family,
                                                                  const std::string& macro) {
  Target target;
  CMarovexUSBDevice* device = nullptr;
  CBasicProfiledata* document = nullptr;
  DeviceApiResult<std::vector<std::string>> out;
  if (out.status = FindMacroDevice(family, &target, &device, &document); !out.ok()) return out;
  const std::optional<int> index = FindMacroByText(MacroNames(*device), macro);
  if (!index) {
    out.status = Error(DeviceApiError::NoSuchMacro, "no macro \"" + macro + "\"");
    return out;
  }
  CMacroStore store;
  store.SetFolder(device->UserDataFolder());
  // A macro never saved has no file yet: it has no events.
  for (const MacroEvent& event : store.Load(*index).value_or(std::vector<MacroEvent>{}))
    out.value.push_back(MacroEventText(event));
  return out;
}

DeviceApiResult<std::string> CDeviceApi::CreateMacro(ApiFamily family, const std::string& name,
                                                     const std::string& events) {
  Target target;
  CMarovexUSBDevice* device = nullptr;
  CBasicProfiledata* document = nullptr;
  DeviceApiResult<std::string> out;
  if (out.status = FindMacroDevice(family, &target, &device, &document); !out.ok()) return out;
  // Everything is checked before anything is written.
  const MacroTextParse parse = ParseMacroText(events);
  if (!parse.ok()) {
    out.status = Error(DeviceApiError::InvalidArgument, "bad events: " + parse.error);
    return out;
  }
  // An empty name skips the name checks. The store's Add then picks the name, and that name is
  // returned.
  if (!name.empty()) {
    switch (CheckMacroName(name)) {
      case MacroNameCheck::LeadingSpace:
        out.status =
            Error(DeviceApiError::InvalidArgument, "a macro name cannot start with a space");
        return out;
      case MacroNameCheck::Empty:
        out.status = Error(DeviceApiError::InvalidArgument, "a macro name cannot be blank");
        return out;
      case MacroNameCheck::Ampersand:
        out.status = Error(DeviceApiError::InvalidArgument, "a macro name cannot hold \"&\"");
        return out;
      case MacroNameCheck::Ok:
        break;
    }
    // The name checks and the clash check against existing names all run before Add, so a refused
    // name leaves the folder untouched.
    if (MacroNameInUse(MacroNames(*device), name)) {
      out.status = Error(DeviceApiError::NameTaken, "a macro is named \"" + name + "\" already");
      return out;
    }
  }
  // The window's way: add, name, save.
  CMacroStore store;
  store.SetFolder(device->UserDataFolder());
  // Add can fail, for example with LimitReached once kMaxMacros macros exist; nothing has been
  // added in that case.
  const MacroResult added = store.Add();
  if (out.status = StatusOf(added, name); !out.ok()) return out;
  MacroResult step;
  // With no name, Rename is skipped and step keeps its default value, which must count as ok for
  // Save to run.
  if (!name.empty()) step = store.Rename(added.index, name);
  if (step.ok()) step = store.Save(added.index, parse.events);
  if (!step.ok()) {
    // Half a macro is no macro: the new entry goes again.
    store.Delete(added.index);
    // The error reported is the rename's or the save's; the result of the cleanup Delete is not
    // checked.
    out.status = StatusOf(step, name);
    return out;
  }
  out.value = name.empty() ? added.name : name;
  m_window.ReloadMacroPanel(device);
  Changed(family);
  return out;
}

DeviceApiResult<ApiKeyboardSettings> CDeviceApi::GetKeyboardSettings(ApiFamily family) {
  Target target;
  CMarovexKeyboardDevice* keyboard = nullptr;
  DeviceApiResult<ApiKeyboardSettings> out;
  if (out.status = FindKeyboard(family, "keyboard settings", &target, &keyboard); !out.ok())
    return out;
  out.value = KeyboardSettingText(keyboard->WorkingSystem());
  return out;
}

DeviceApiStatus CDeviceApi::SetKeyboardSettings(ApiFamily family,
                                                const ApiKeyboardSettings& changes) {
  Target target;
  CMarovexKeyboardDevice* keyboard = nullptr;
  if (DeviceApiStatus status = FindKeyboard(family, "keyboard settings", &target, &keyboard);
      !status.ok())
    return status;
  if (changes.empty()) return Error(DeviceApiError::InvalidArgument, "no keyboard setting given");
  // All the texts are applied to a copy first, so a bad one returns before any setting reaches the
  // keyboard.
  KeyboardSystemSettings next = keyboard->WorkingSystem();
  if (DeviceApiStatus status = ApplyKeyboardSettingText(changes, &next); !status.ok())
    return status;
  using Flag = CMarovexKeyboardDevice::KeyFlag;
  bool ok = true;
  // Each one as the settings page's control does it: the flags and the polling rate go to the
  // keyboard, the repeat settings stay in the profile.
  if (changes.count("polling-rate")) ok = keyboard->ChangePollingRate(next.pollingRate) && ok;
  if (changes.count("win-lock")) ok = keyboard->ChangeKeyFlag(Flag::WinLock, next.winFlag) && ok;
  if (changes.count("w-flag")) ok = keyboard->ChangeKeyFlag(Flag::W, next.wFlag) && ok;
  if (changes.count("six-key")) ok = keyboard->ChangeKeyFlag(Flag::SixKey, next.key6Flag) && ok;
  if (changes.count("repeat-rate")) ok = keyboard->ChangeRepeatRate(next.repeat) && ok;
  if (changes.count("repeat-delay")) ok = keyboard->ChangeRepeatDelay(next.repeatDelay) && ok;
  // Changed runs even when some settings failed, since others may have gone through.
  Changed(family);
  if (!ok) return Error(DeviceApiError::Failed, "the keyboard settings could not all be changed");
  return {};
}

}  // namespace korvalen
