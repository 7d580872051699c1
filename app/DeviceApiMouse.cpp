// The mouse's buttons, resolution stages and report rate on the device API: each call runs what
// the mouse page runs for the same choice, without the page's confirmations.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/DeviceApi.h"
#include "app/KeyAssignmentRouting.h"
#include "app/KeyAssignmentText.h"
#include "app/MainWnd.h"
#include "common/DebugLog.h"
#include "device/MarovexMouseDevice.h"
#include "device/MouseButtonTable.h"
#include "keys/AssignmentText.h"
#include "macro/MacroList.h"
#include "uilib/core/UIString.h"

namespace korvalen {
namespace {

// Gives API callers the mouse's button assignments, saving and settings. Each call first passes
// FindMouse, which refuses other families and non-mouse devices. Buttons are addressed by the
// names ButtonName makes, and FindButton reads those back along with key_N and bare numbers.
// Settings travel as text pairs keyed report-rate, active-stage and stageN-cpi, stageN-colour or
// stageN-enabled; stageN-position is only reported. SetMouseSettings checks every pair in one pass
// and applies them in a second, so a bad value changes nothing, and each changing call ends with
// Changed for the family.
DeviceApiStatus Error(DeviceApiError error, std::string message) {
  return {error, std::move(message)};
}

// Report rates in Hz, listed by the option index that WorkingSystem().reportRate holds and
// ChangeReportRate takes: index 3 is 1000.
constexpr int kReportRatesHz[kMouseReportRateOptions] = {125, 250, 500, 1000, 2000};

KeyCode CodeOf(const KeyAssignmentHalf& half) {
  return {half.type, half.param1, half.param2};
}

// "mouse_key_left" → "left"; the names scripts use for the buttons.
std::string ButtonName(int button) {
  // A button without a table entry is named key_N, a form FindButton also accepts.
  const std::optional<MouseButtonInfo> info = MouseDefaultButton(button);
  if (!info) return "key_" + std::to_string(button);
  std::string name(info->nameId);
  // Only the first matching prefix is stripped; a name with neither prefix is kept whole.
  for (const char* prefix : {"mouse_key_", "keyboard_key_"})
    if (name.rfind(prefix, 0) == 0) return name.substr(std::string(prefix).size());
  return name;
}

// By name (letter case ignored), as the key button's control ("key_N"), or a bare 0..10.
std::optional<int> FindButton(const std::string& text) {
  // Names and key_N forms are tried for every button before the bare number, so a name made only
  // of digits wins over the number.
  for (int b = 0; b < kMouseButtonCount; ++b)
    if (DuiLib::EqualsNoCase(text, ButtonName(b)) ||
        DuiLib::EqualsNoCase(text, "key_" + std::to_string(b)))
      return b;
  // At most two digits, so atoi cannot overflow: "07" gives 7, and a number at or past
  // kMouseButtonCount is refused.
  if (!text.empty() && text.size() <= 2 &&
      text.find_first_not_of("0123456789") == std::string::npos) {
    const int b = std::atoi(text.c_str());
    if (b < kMouseButtonCount) return b;
  }
  return std::nullopt;
}

// Digits only, with no sign and at most nine of them, so atoi stays within int. "1500" with bounds
// 0 and 1000000 gives 1500, while "-5" and "1e3" give nothing.
std::optional<int> ParseInt(const std::string& text, int low, int high) {
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  const int value = std::atoi(text.c_str());
  if (value < low || value > high) return std::nullopt;
  return value;
}

// An optional leading '#' and then exactly six hex digits in either case, read as one number:
// "#ff8000" and "FF8000" both give 0xFF8000.
std::optional<uint32_t> ParseColour(std::string text) {
  if (!text.empty() && text[0] == '#') text.erase(0, 1);
  if (text.size() != 6 || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
    return std::nullopt;
  return static_cast<uint32_t>(std::strtoul(text.c_str(), nullptr, 16));
}

// Only these exact lower-case words and digits are accepted; "On" is refused.
std::optional<bool> ParseOnOff(const std::string& text) {
  if (text == "on" || text == "1" || text == "true") return true;
  if (text == "off" || text == "0" || text == "false") return false;
  return std::nullopt;
}

// "stageN-what" → N and what.
bool SplitStageKey(const std::string& key, int* stage, std::string* what) {
  // At least eight characters, so key[6] and the substring are in range. The stage is one digit
  // from 0 to 4: "stage2-colour" gives 2 and colour, while "stage12-cpi" fails because key[6] is
  // '2'.
  if (key.size() < 8 || key.compare(0, 5, "stage") != 0 || key[6] != '-') return false;
  if (key[5] < '0' || key[5] > '4') return false;
  *stage = key[5] - '0';
  *what = key.substr(7);
  return *what == "cpi" || *what == "colour" || *what == "enabled";
}

}  // namespace

// Like FindKeyboard, but keeps the target to itself and hands back only the mouse, which is left
// null when the target device is not one.
DeviceApiStatus CDeviceApi::FindMouse(ApiFamily family, CMarovexMouseDevice** mouse) const {
  if (family != ApiFamily::Mouse)
    return Error(DeviceApiError::InvalidArgument,
                 "the " + std::string(ApiKindName(family)) + " has no mouse settings");
  Target target;
  if (DeviceApiStatus status = FindTarget(family, &target); !status.ok()) return status;
  *mouse = dynamic_cast<CMarovexMouseDevice*>(target.device);
  if (!*mouse) return Error(DeviceApiError::Failed, "not a mouse");
  return {};
}

DeviceApiResult<std::vector<ApiKeyEntry>> CDeviceApi::ListMouseButtons(ApiFamily family) {
  CMarovexMouseDevice* mouse = nullptr;
  DeviceApiResult<std::vector<ApiKeyEntry>> out;
  if (out.status = FindMouse(family, &mouse); !out.ok()) return out;
  const std::vector<KeyAssignmentRecord>& keys = mouse->WorkingKeys();
  // Stops at the shorter of the button count and the working records, so nothing is listed before
  // the records are loaded.
  for (int b = 0; b < kMouseButtonCount && b < static_cast<int>(keys.size()); ++b) {
    const KeyAssignmentRecord& record = keys[static_cast<size_t>(b)];
    out.value.push_back({ButtonName(b), mouse->AssignmentText(record.assignment).value_or(""),
                         AssignmentCodeText(CodeOf(record.assignment)),
                         AssignmentCodeText(CodeOf(record.defaultAssignment))});
  }
  return out;
}

DeviceApiStatus CDeviceApi::SetMouseButton(ApiFamily family, const std::string& button,
                                           const std::string& assignment) {
  CMarovexMouseDevice* mouse = nullptr;
  if (DeviceApiStatus status = FindMouse(family, &mouse); !status.ok()) return status;
  const std::optional<int> b = FindButton(button);
  if (!b)
    return Error(DeviceApiError::InvalidArgument,
                 "unknown button \"" + button + "\" (a name from 'key list', or key_0 to key_10)");
  const std::vector<KeyAssignmentRecord>& keys = mouse->WorkingKeys();
  if (*b >= static_cast<int>(keys.size()))
    return Error(DeviceApiError::NotPresent, "not ready yet; try again in a moment");
  const KeyAssignmentRecord& record = keys[static_cast<size_t>(*b)];
  // The last left button stays: without it the mouse cannot click.
  const bool isLeft = CodeOf(record.assignment).Pack() == MouseDefaultButton(0)->defaultCode.Pack();
  // lefts counts the records holding button 0's factory code across all working records, not only
  // the first kMouseButtonCount.
  int lefts = 0;
  for (const KeyAssignmentRecord& k : keys)
    lefts += CodeOf(k.assignment).Pack() == MouseDefaultButton(0)->defaultCode.Pack();
  std::vector<std::string> names;
  for (const MacroListEntry& entry : LoadMacroList(mouse->UserDataFolder()))
    names.push_back(entry.name);
  DeviceApiResult<KeyCode> code =
      ParseAssignment(assignment, CodeOf(record.defaultAssignment), names);
  if (!code.ok()) return code.status;
  if (isLeft && lefts == 1 && code.value.Pack() != CodeOf(record.assignment).Pack())
    return Error(DeviceApiError::InvalidArgument,
                 "the only left button cannot be given another function");
  const KeyAssignmentHalf half{static_cast<uint16_t>(*b), code.value.type, code.value.param1,
                               code.value.param2};
  // A refused store returns before FollowKeyAssignment and Changed.
  if (!StoreKeyAssignment(*mouse, *b, half))
    return Error(DeviceApiError::Failed, "button " + button + " could not be changed");
  FollowKeyAssignment(*mouse, *b);
  Changed(family);
  return {};
}

DeviceApiStatus CDeviceApi::SaveToMouse(ApiFamily family) {
  CMarovexMouseDevice* mouse = nullptr;
  if (DeviceApiStatus status = FindMouse(family, &mouse); !status.ok()) return status;
  // Same result rules as the keyboard's write: -1 when the macros could not be prepared, a
  // positive number of events that did not fit, anything else success. Changed runs either way.
  const int result = mouse->SaveToMouse();
  Changed(family);
  if (result == -1)
    return Error(DeviceApiError::WriteFailed,
                 "the macros could not be prepared for the mouse; nothing was written");
  if (result > 0)
    return Error(DeviceApiError::LimitReached,
                 "macro memory full: " + std::to_string(result) +
                     " events too many; the buttons of the macros keep their default on the mouse");
  return {};
}

DeviceApiResult<ApiMouseSettings> CDeviceApi::GetMouseSettings(ApiFamily family) {
  CMarovexMouseDevice* mouse = nullptr;
  DeviceApiResult<ApiMouseSettings> out;
  if (out.status = FindMouse(family, &mouse); !out.ok()) return out;
  const int rate = mouse->WorkingSystem().reportRate;
  // An option index past the table reports the first rate, 125.
  out.value["report-rate"] =
      std::to_string(rate < kMouseReportRateOptions ? kReportRatesHz[rate] : kReportRatesHz[0]);
  out.value["active-stage"] = std::to_string(mouse->ActiveStage());
  const std::vector<DpiStage>& stages = mouse->WorkingStages();
  // At most kMouseStageCount stages are reported, and fewer when the working stages are fewer.
  for (size_t s = 0; s < stages.size() && s < size_t(kMouseStageCount); ++s) {
    const std::string prefix = "stage" + std::to_string(s) + "-";
    const DpiStage& stage = stages[s];
    // cpi is empty when StageCpi gives none; position is the raw dpiX value it is worked out from.
    const std::optional<int> cpi = mouse->StageCpi(stage.dpiX);
    out.value[prefix + "cpi"] = cpi ? std::to_string(*cpi) : std::string();
    out.value[prefix + "position"] = std::to_string(stage.dpiX);
    // Six hex digits and the terminating null fit in eight bytes. The text is upper-case RRGGBB
    // without '#', which ParseColour reads back.
    char colour[8];
    std::snprintf(colour, sizeof colour, "%02X%02X%02X", stage.red, stage.green, stage.blue);
    out.value[prefix + "colour"] = colour;
    out.value[prefix + "enabled"] = stage.active ? "on" : "off";
  }
  return out;
}

DeviceApiStatus CDeviceApi::SetMouseSettings(ApiFamily family, const ApiMouseSettings& changes) {
  CMarovexMouseDevice* mouse = nullptr;
  if (DeviceApiStatus status = FindMouse(family, &mouse); !status.ok()) return status;
  if (changes.empty()) return Error(DeviceApiError::InvalidArgument, "no mouse setting given");
  // Every value is checked before anything changes.
  for (const auto& [key, value] : changes) {
    int stage = 0;
    std::string what;
    bool valid = false;
    if (key == "report-rate") {
      for (int hz : kReportRatesHz) valid = valid || value == std::to_string(hz);
    } else if (key == "active-stage") {
      valid = ParseInt(value, 0, kMouseStageCount - 1).has_value();
    } else if (SplitStageKey(key, &stage, &what)) {
      if (what == "cpi") {
        // A cpi value needs the mouse's resolution scale, so until DpiScale reports one it is
        // refused as NotPresent, not as a bad value.
        if (!mouse->DpiScale())
          return Error(DeviceApiError::NotPresent,
                       "the mouse has not told its resolution scale; try again once it is ready");
        valid = ParseInt(value, 0, 1000000).has_value();
      } else if (what == "colour") {
        valid = ParseColour(value).has_value();
      } else {
        valid = ParseOnOff(value).has_value();
      }
    } else {
      return Error(DeviceApiError::InvalidArgument, "unknown mouse setting \"" + key + "\"");
    }
    if (!valid)
      return Error(DeviceApiError::InvalidArgument, "bad value \"" + value + "\" for " + key);
  }
  bool ok = true;
  // Each one as the mouse page's control does it: stored, saved and written to the mouse.
  for (const auto& [key, value] : changes) {
    int stage = 0;
    std::string what;
    if (key == "report-rate") {
      // The text matches exactly one rate in the table, and that rate's index is what
      // ChangeReportRate gets.
      for (int n = 0; n < kMouseReportRateOptions; ++n)
        if (value == std::to_string(kReportRatesHz[n])) ok = mouse->ChangeReportRate(n) && ok;
    } else if (key == "active-stage") {
      // The dereferences here cannot be empty, because the first pass already parsed these same
      // values.
      ok = mouse->SelectStage(*ParseInt(value, 0, kMouseStageCount - 1)) && ok;
    } else if (SplitStageKey(key, &stage, &what)) {
      // Each change call comes before && ok, so every setting is tried even after an earlier one
      // failed; Changed then runs either way.
      if (what == "cpi")
        ok = mouse->ChangeStageCpi(stage, *ParseInt(value, 0, 1000000)) && ok;
      else if (what == "colour")
        ok = mouse->ChangeStageColour(stage, *ParseColour(value)) && ok;
      else
        ok = mouse->ChangeStageEnabled(stage, *ParseOnOff(value)) && ok;
    }
  }
  Changed(family);
  if (!ok) return Error(DeviceApiError::Failed, "the mouse settings could not all be changed");
  return {};
}

}  // namespace korvalen
