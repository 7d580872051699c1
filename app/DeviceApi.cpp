/*
 * Gives scripts a per-family interface to devices through the main window. Each family maps to a
 * kind row and to the first device of that kind. FindTarget checks that the device is shown,
 * accessible and has its profile loaded. Profile calls may then select a named profile before
 * running the same profile routines the window runs, with message boxes turned into debug log
 * lines and store failures turned into a DeviceApiStatus. After every change the listener set by
 * SetChangeListener is told the family, and device changes the window reports reach it the same
 * way.
 */
#include "app/DeviceApi.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include "app/LightRouting.h"
#include "app/LightSettingText.h"
#include "app/MainWnd.h"
#include "app/ProfileRouting.h"
#include "common/DebugLog.h"
#include "common/TextCompare.h"
#include "device/DeviceFamilies.h"
#include "device/MarovexUSBDevice.h"
#include "lighting/LedEntry.h"
#include "profile/ProfileStore.h"
#include "ui/DeviceProfileUI.h"

namespace korvalen {
namespace {

struct FamilyRow {
  KindRow kindRow;
  const char* name;
};
// In ApiFamily order.
constexpr FamilyRow kFamilies[kApiFamilyCount] = {{KindRow::Keyboard, "Keyboard"},
                                                  {KindRow::Mouse, "Mouse"},
                                                  {KindRow::MousePad, "Mouse pad"},
                                                  {KindRow::Headset, "Headset"}};

// `family` must be below kApiFamilyCount, because the table is indexed by its value without a
// check.
const FamilyRow& RowOf(ApiFamily family) {
  return kFamilies[static_cast<int>(family)];
}

DeviceApiStatus Error(DeviceApiError error, std::string message) {
  return {error, std::move(message)};
}

// The window shows message boxes for what the store refused; a script gets the reason instead.
DeviceApiStatus StatusOf(const ProfileResult& result, const std::string& what) {
  // `what` is the name or path the caller passed. A WriteFailed with an empty `what` and an OS
  // error reads "could not write the profile: <strerror text>; nothing was changed".
  switch (result.error) {
    case ProfileError::None:
      return {};
    case ProfileError::NoFolder:
      return Error(DeviceApiError::NotPresent, "the profiles are not open");
    case ProfileError::NoSuchProfile:
      return Error(DeviceApiError::NoSuchProfile, "no profile is selected");
    case ProfileError::LimitReached:
      return Error(DeviceApiError::LimitReached,
                   "already " + std::to_string(CProfileStore::kMaxProfiles) +
                       " profiles, the most it keeps; delete one first");
    case ProfileError::LastProfile:
      return Error(DeviceApiError::LastProfile, "the only profile cannot be deleted");
    case ProfileError::NameTaken:
      return Error(DeviceApiError::NameTaken, "another profile is named \"" + what + "\"");
    case ProfileError::NameBlank:
      return Error(DeviceApiError::InvalidArgument, "a profile name cannot be blank");
    case ProfileError::NotAProfile:
      return Error(DeviceApiError::NotAProfile, what + " is not a profile file");
    case ProfileError::NoDefaults:
      return Error(DeviceApiError::NoDefaults, "the factory profile cannot be read");
    case ProfileError::WriteFailed:
      return Error(DeviceApiError::WriteFailed,
                   "could not write " + (what.empty() ? std::string("the profile") : what) +
                       (result.osError ? std::string(": ") + std::strerror(result.osError) : "") +
                       "; nothing was changed");
  }
  // Reached only for a value outside the listed errors.
  return Error(DeviceApiError::Failed, "the profile operation failed");
}

// Runs a panel operation with its message boxes turned into debug log lines.
class QuietPanel {
 public:
  // The panel's message function is saved here and put back in the destructor, so it is restored
  // even on an early return. Copying is deleted so the restore happens exactly once. The
  // replacement logs the text id and answers 0.
  explicit QuietPanel(CDeviceProfileUI& panel)
      : m_panel(panel), m_saved(panel.GetMessageFunction()) {
    m_panel.SetMessageFunction([](const std::string& textId, int) {
      DebugLog("device API: message %s not shown\n", textId.c_str());
      return 0;
    });
  }
  ~QuietPanel() { m_panel.SetMessageFunction(std::move(m_saved)); }
  QuietPanel(const QuietPanel&) = delete;
  QuietPanel& operator=(const QuietPanel&) = delete;

 private:
  CDeviceProfileUI& m_panel;
  CDeviceProfileUI::MessageFunction m_saved;
};

// Names are matched first, ignoring case. Failing that, one to three digits are read as a 1-based
// position. With profiles "Game" and "2", the text "2" picks the profile named "2". With "Game"
// and "Work", "2" picks index 1, while "0" or "9" give -1. The three-digit limit keeps stoi in
// range.
int FindProfile(const CDeviceProfileUI& panel, const std::string& profile) {
  const int count = panel.GetProfileCount();
  for (int i = 0; i < count; ++i)
    if (EqualsNoCase(panel.GetProfileName(i), profile)) return i;
  if (!profile.empty() && profile.size() <= 3 &&
      profile.find_first_not_of("0123456789") == std::string::npos) {
    const int position = std::stoi(profile);
    if (position >= 1 && position <= count) return position - 1;
  }
  return -1;
}

// Only a leading '/' counts as absolute.
bool IsAbsolute(const std::string& path) {
  return !path.empty() && path[0] == '/';
}

}  // namespace

CDeviceApi::CDeviceApi(CMainWnd& window) : m_window(window) {
  // Maps the window's kind row back to every family that uses that row.
  m_window.SetDeviceObserver([this](int kindRow) {
    for (int f = 0; f < kApiFamilyCount; ++f)
      if (ToInt(kFamilies[f].kindRow) == kindRow) Changed(static_cast<ApiFamily>(f));
  });
}

CDeviceApi::~CDeviceApi() {
  // Cleared so the window no longer calls into this object once it is gone.
  m_window.SetDeviceObserver(nullptr);
}

void CDeviceApi::SetChangeListener(ChangeListener listener) {
  m_listener = std::move(listener);
}

void CDeviceApi::Changed(ApiFamily family) {
  if (m_listener) m_listener(family);
}

CMarovexUSBDevice* CDeviceApi::DeviceOf(ApiFamily family) const {
  // Only the first device of the kind is used; the result is null when none is known.
  const std::vector<CMarovexUSBDevice*>& devices =
      m_window.DevicesOfKind(ToInt(RowOf(family).kindRow));
  return devices.empty() ? nullptr : devices.front();
}

// Name and kind are filled even when there is no device. Connection is set only for a shown device
// without an access problem: "receiver" when the channel is open and wireless, otherwise "cable",
// including when the channel is closed. The battery is capped at 100, and a charge value above 2
// is left unset, so a record of 120 and 5 gives battery 100 and no charge state.
DeviceProperties CDeviceApi::Properties(ApiFamily family) {
  DeviceProperties p;
  p.name = RowOf(family).name;
  p.kind = std::string(ApiKindName(family));
  CMarovexUSBDevice* device = DeviceOf(family);
  if (!device) return p;
  p.present = m_window.IsDeviceShown(device);
  if (const auto& problem = device->AccessProblem()) {
    p.access = "denied";
    p.accessHint = problem->hint + "\n" + problem->commands;
  }
  if (p.present && p.access.empty()) {
    CHidCommandChannel& channel = device->CommandChannel();
    p.connection = channel.IsOpen() && channel.IsWireless() ? "receiver" : "cable";
  }
  if (const auto& record = device->LastPowerState(); record && p.present) {
    p.battery = std::min<int>((*record)[0], 100);
    if ((*record)[1] <= 2) p.chargeState = (*record)[1];
  }
  if (auto* panel = dynamic_cast<CDeviceProfileUI*>(device->GetProfilePanel())) {
    const int selected = panel->GetSelectedIndex();
    if (selected >= 0) p.currentProfile = panel->GetProfileName(selected);
  }
  p.lightingOutput = device->IsLightingOutputEnabled();
  return p;
}

DeviceApiStatus CDeviceApi::FindTarget(ApiFamily family, Target* target) const {
  // The checks run in this order. An unplugged device reports NotPresent before any access
  // problem, and an accessible one still fails while its panel has no profiles, has none selected,
  // or its profile is not loaded.
  CMarovexUSBDevice* device = DeviceOf(family);
  if (!device || !m_window.IsDeviceShown(device))
    return Error(DeviceApiError::NotPresent, "not plugged in");
  if (const auto& problem = device->AccessProblem())
    return Error(DeviceApiError::AccessDenied, problem->hint);
  auto* panel = dynamic_cast<CDeviceProfileUI*>(device->GetProfilePanel());
  // Until the product is ready its profile is not loaded, and a change would be lost to the load.
  if (!panel || panel->GetProfileCount() == 0 || panel->GetSelectedIndex() < 0 ||
      !device->IsProfileLoaded())
    return Error(DeviceApiError::NotPresent, "not ready yet; try again in a moment");
  target->device = device;
  target->panel = panel;
  return {};
}

DeviceApiStatus CDeviceApi::SelectNamed(ApiFamily family, const Target& target,
                                        const std::string& profile) {
  // An empty name means the selected profile, and an already selected profile is not applied
  // again.
  if (profile.empty()) return {};
  const int index = FindProfile(*target.panel, profile);
  if (index < 0) return Error(DeviceApiError::NoSuchProfile, "no profile \"" + profile + "\"");
  if (index == target.panel->GetSelectedIndex()) return {};
  // PickProfile selects the profile in the panel and ApplySelectedProfile writes it to the device,
  // with each message only logged. One text id, checked below, sets macrosFailed. The switch stays
  // in effect even then, and the error text says so.
  target.panel->PickProfile(index);
  bool macrosFailed = false;
  ProfileActionContext context = m_window.ProfileContext();
  ApplySelectedProfile(*target.device, *target.panel, context.screenWidth, context.screenHeight,
                       [&macrosFailed](const std::string& text, bool textIsId) {
                         DebugLog("device API: message %s not shown\n", text.c_str());
                         if (textIsId && text == "message_text_7") macrosFailed = true;
                       });
  Changed(family);
  if (macrosFailed)
    return Error(DeviceApiError::Failed,
                 "switched to \"" + profile + "\", but its macros could not be written");
  return {};
}

DeviceApiStatus CDeviceApi::RunAction(ApiFamily family, const Target& target, ProfileAction action,
                                      const std::string& argument) {
  ProfileActionContext context = m_window.ProfileContext();
  // Both the context's messages and the panel's own message boxes are logged instead of shown.
  // Listeners are told the family whether or not the action succeeded. `argument` is a path for
  // import and export and empty otherwise, and it names the object in the error text.
  context.message = [](const std::string& text, bool) {
    DebugLog("device API: message %s not shown\n", text.c_str());
  };
  QuietPanel quiet(*target.panel);
  ProfileResult result = RunProfileAction(*target.device, *target.panel, action, argument, context);
  Changed(family);
  return StatusOf(result, argument);
}

DeviceApiResult<std::vector<ApiProfileEntry>> CDeviceApi::ListProfiles(ApiFamily family) {
  Target target;
  DeviceApiResult<std::vector<ApiProfileEntry>> out;
  if (out.status = FindTarget(family, &target); !out.ok()) return out;
  // Entries come in panel order, with the selected one flagged.
  const int selected = target.panel->GetSelectedIndex();
  for (int i = 0; i < target.panel->GetProfileCount(); ++i)
    out.value.push_back(
        {target.panel->GetProfileName(i), target.panel->GetProfileId(i), i == selected});
  return out;
}

DeviceApiStatus CDeviceApi::SelectProfile(ApiFamily family, const std::string& profile) {
  Target target;
  if (DeviceApiStatus status = FindTarget(family, &target); !status.ok()) return status;
  // Unlike SelectNamed, this treats an empty name as an error.
  if (profile.empty()) return Error(DeviceApiError::InvalidArgument, "no profile named");
  return SelectNamed(family, target, profile);
}

DeviceApiResult<std::string> CDeviceApi::AddProfile(ApiFamily family) {
  Target target;
  DeviceApiResult<std::string> out;
  if (out.status = FindTarget(family, &target); !out.ok()) return out;
  if (out.status = RunAction(family, target, ProfileAction::Add, {}); out.ok())
    out.value = target.panel->GetProfileName(target.panel->GetSelectedIndex());
  return out;
}

DeviceApiResult<std::string> CDeviceApi::CopyProfile(ApiFamily family, const std::string& profile) {
  Target target;
  DeviceApiResult<std::string> out;
  if (out.status = FindTarget(family, &target); !out.ok()) return out;
  if (out.status = SelectNamed(family, target, profile); !out.ok()) return out;
  if (out.status = RunAction(family, target, ProfileAction::Copy, {}); out.ok())
    out.value = target.panel->GetProfileName(target.panel->GetProfileCount() - 1);
  return out;
}

DeviceApiStatus CDeviceApi::RenameProfile(ApiFamily family, const std::string& profile,
                                          const std::string& newName) {
  Target target;
  if (DeviceApiStatus status = FindTarget(family, &target); !status.ok()) return status;
  // The window's name field refuses these before the store sees them.
  if (newName.find('&') != std::string::npos)
    return Error(DeviceApiError::InvalidArgument, "a profile name cannot contain \"&\"");
  // Both name checks run before SelectNamed, so a refused name leaves the selection unchanged.
  if (newName.empty()) return Error(DeviceApiError::InvalidArgument, "no new name given");
  if (DeviceApiStatus status = SelectNamed(family, target, profile); !status.ok()) return status;
  QuietPanel quiet(*target.panel);
  target.panel->RenameProfile(newName);
  Changed(family);
  // The panel records the outcome, and StatusOf reports it with the new name.
  return StatusOf(target.panel->LastResult(), newName);
}

DeviceApiStatus CDeviceApi::DeleteProfile(ApiFamily family, const std::string& profile) {
  Target target;
  if (DeviceApiStatus status = FindTarget(family, &target); !status.ok()) return status;
  // Checked before selecting, so a refused delete does not switch profiles.
  if (target.panel->GetProfileCount() <= 1)
    return Error(DeviceApiError::LastProfile, "the only profile cannot be deleted");
  if (DeviceApiStatus status = SelectNamed(family, target, profile); !status.ok()) return status;
  return RunAction(family, target, ProfileAction::Delete, {});
}

DeviceApiStatus CDeviceApi::ResetProfile(ApiFamily family, const std::string& profile) {
  Target target;
  if (DeviceApiStatus status = FindTarget(family, &target); !status.ok()) return status;
  if (DeviceApiStatus status = SelectNamed(family, target, profile); !status.ok()) return status;
  return RunAction(family, target, ProfileAction::Reset, {});
}

DeviceApiResult<std::string> CDeviceApi::ImportProfile(ApiFamily family, const std::string& path) {
  Target target;
  DeviceApiResult<std::string> out;
  if (out.status = FindTarget(family, &target); !out.ok()) return out;
  if (!IsAbsolute(path)) {
    out.status = Error(DeviceApiError::InvalidArgument, "the file must be an absolute path");
    return out;
  }
  struct stat info {};
  // stat runs before the store, so a path it cannot reach is reported with the system's reason
  // text.
  if (::stat(path.c_str(), &info) != 0) {
    out.status =
        Error(DeviceApiError::NotAProfile, "cannot import " + path + ": " + std::strerror(errno));
    return out;
  }
  if (out.status = RunAction(family, target, ProfileAction::Import, path); out.ok())
    out.value = target.panel->GetProfileName(target.panel->GetProfileCount() - 1);
  return out;
}

DeviceApiStatus CDeviceApi::ExportProfile(ApiFamily family, const std::string& profile,
                                          const std::string& path) {
  Target target;
  if (DeviceApiStatus status = FindTarget(family, &target); !status.ok()) return status;
  // The path is checked before the profile is selected, so a bad path changes nothing.
  if (!IsAbsolute(path))
    return Error(DeviceApiError::InvalidArgument, "the file must be an absolute path");
  if (DeviceApiStatus status = SelectNamed(family, target, profile); !status.ok()) return status;
  return RunAction(family, target, ProfileAction::Export, path);
}

namespace {

// The modes the product's lighting panel lists; the built-in table when the list is missing.
std::vector<ApiLightMode> ModesOf(const CMarovexUSBDevice& device) {
  const LightingLists lists = ReadDeviceLightingLists(device);
  std::vector<ApiLightMode> modes = LightModeNames(lists.modes);
  return modes.empty() ? LightModeNames(device.LightingModes()) : modes;
}

}  // namespace

DeviceApiResult<std::vector<ApiLightMode>> CDeviceApi::LightModes(ApiFamily family) {
  DeviceApiResult<std::vector<ApiLightMode>> out;
  // Only the device is needed here, not FindTarget, so modes are listed even for a device that is
  // not shown or not ready.
  CMarovexUSBDevice* device = DeviceOf(family);
  if (!device) {
    out.status = Error(DeviceApiError::NotPresent, "not plugged in");
    return out;
  }
  out.value = ModesOf(*device);
  return out;
}

DeviceApiResult<ApiLightSetting> CDeviceApi::GetLight(ApiFamily family) {
  Target target;
  DeviceApiResult<ApiLightSetting> out;
  if (out.status = FindTarget(family, &target); !out.ok()) return out;
  out.value = LightSettingText(target.device->CurrentLightParams(), ModesOf(*target.device));
  return out;
}

DeviceApiStatus CDeviceApi::SetLight(ApiFamily family, const ApiLightSetting& changes) {
  Target target;
  if (DeviceApiStatus status = FindTarget(family, &target); !status.ok()) return status;
  if (changes.empty()) return Error(DeviceApiError::InvalidArgument, "no light setting given");
  // Changes go into a copy of the current parameters, and nothing reaches the device unless every
  // change was accepted.
  LightParams params = target.device->CurrentLightParams();
  if (DeviceApiStatus status = ApplyLightSettingText(changes, ModesOf(*target.device), &params);
      !status.ok())
    return status;
  ApplyLightSetting(*target.device, params, m_window.ScreenWidth(), m_window.ScreenHeight());
  Changed(family);
  return {};
}

DeviceApiStatus CDeviceApi::SyncLighting(ApiFamily family) {
  Target target;
  if (DeviceApiStatus status = FindTarget(family, &target); !status.ok()) return status;
  if (!m_window.StartLightingSyncFrom(target.device))
    return Error(DeviceApiError::InvalidArgument,
                 "the " + std::string(ApiKindName(family)) +
                     "'s lighting mode has no counterpart on the other products");
  // A sync may change every product, so every family is reported as changed.
  for (int f = 0; f < kApiFamilyCount; ++f) Changed(static_cast<ApiFamily>(f));
  return {};
}

DeviceApiResult<std::vector<uint32_t>> CDeviceApi::LightFrame(ApiFamily family) {
  DeviceApiResult<std::vector<uint32_t>> out;
  // Like LightModes, this needs only a known device.
  CMarovexUSBDevice* device = DeviceOf(family);
  if (!device) {
    out.status = Error(DeviceApiError::NotPresent, "not plugged in");
    return out;
  }
  out.value.reserve(static_cast<size_t>(device->GetLedCount()));
  for (int i = 0; i < device->GetLedCount(); ++i) {
    const uint32_t entry = device->GetLedColor(i);
    // Each entry is repacked with C0 in the top byte down to alpha in the low byte: C0 0x12, C1
    // 0x34, C2 0x56 and alpha 0xFF give 0x123456FF.
    out.value.push_back(uint32_t(LedC0(entry)) << 24 | uint32_t(LedC1(entry)) << 16 |
                        uint32_t(LedC2(entry)) << 8 | LedAlpha(entry));
  }
  return out;
}

bool CDeviceApi::LightingControl() {
  // Any non-zero window value counts as on.
  return m_window.LightingControl() != 0;
}

void CDeviceApi::SetLightingControl(bool on) {
  m_window.SetLightingControl(on ? 1 : 0, true);
}

}  // namespace korvalen
