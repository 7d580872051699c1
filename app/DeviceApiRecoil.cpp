// The mouse's recoil patterns on the device API: the same gun file operations and the same
// write that the recoil page runs, with their refusals as errors instead of message boxes.

#include <string>
#include <vector>

#include "app/DeviceApi.h"
#include "app/MainWnd.h"
#include "app/RecoilMessages.h"
#include "app/RecoilRouting.h"
#include "common/FileUtils.h"
#include "device/MarovexMouseDevice.h"
#include "device/RecoilImage.h"
#include "macro/RecoilGunFiles.h"
#include "ui/ShootControlUI.h"
#include "uilib/core/UIResourceManager.h"

namespace korvalen {
namespace {

// Pairs an error code with its message for every refusal below.
DeviceApiStatus Error(DeviceApiError error, std::string message) {
  return {error, std::move(message)};
}

bool IsAbsolute(const std::string& path) {
  // Only a leading '/' counts, so an empty string and relative paths are refused.
  return !path.empty() && path[0] == '/';
}

// The message the page would have shown, in the language in force.
std::string Explained(const std::string& id) {
  std::string text = DuiLib::CResourceManager::GetInstance()->GetText(id);
  // Falls back to the message id itself when no text exists for it.
  return text.empty() ? id : text;
}

DeviceApiStatus StatusOf(const RecoilCopyResult& result, RecoilFileAction action,
                         const std::string& path) {
  // Both SameFile and BadSource are argument errors, and their messages are prefixed with the
  // path. A value outside the listed cases falls through to a generic Failed.
  switch (result.error) {
    case RecoilCopyError::None:
      return {};
    case RecoilCopyError::BadGun:
      return Error(DeviceApiError::InvalidArgument, "the gun must be 0 to 3");
    case RecoilCopyError::SameFile:
    case RecoilCopyError::BadSource:
      return Error(DeviceApiError::InvalidArgument,
                   path + ": " + Explained(RecoilCopyMessageId(result, action)));
    case RecoilCopyError::WriteFailed:
      return Error(DeviceApiError::WriteFailed,
                   path + ": " + Explained(RecoilCopyMessageId(result, action)));
  }
  return Error(DeviceApiError::Failed, "the recoil file operation failed");
}

std::string BulletText(const RecoilBullet& b) {
  // Example: x 3, left, y 5, not up, delay 10 gives "3 left 5 down 10".
  return std::to_string(b.x) + (b.left ? " left " : " right ") + std::to_string(b.y) +
         (b.up ? " up " : " down ") + std::to_string(b.delay);
}

}  // namespace

DeviceApiStatus CDeviceApi::FindRecoilMouse(ApiFamily family, int gun,
                                            CMarovexMouseDevice** mouse) const {
  // Checks run in order: family, gun range, presence, access problem, mouse type, then a bound
  // recoil panel. The first failing check decides the error.
  if (family != ApiFamily::Mouse)
    return Error(DeviceApiError::InvalidArgument,
                 "the " + std::string(ApiKindName(family)) + " has no recoil patterns");
  if (gun < 0 || gun >= kRecoilGunCount)
    return Error(DeviceApiError::InvalidArgument, "the gun must be 0 to 3");
  CMarovexUSBDevice* device = DeviceOf(family);
  if (!device || !m_window.IsDeviceShown(device))
    return Error(DeviceApiError::NotPresent, "not plugged in");
  // An access problem is reported with its hint as the message.
  if (const auto& problem = device->AccessProblem())
    return Error(DeviceApiError::AccessDenied, problem->hint);
  *mouse = dynamic_cast<CMarovexMouseDevice*>(device);
  CShootControlUI* panel = RecoilPanelOf(*mouse);
  if (!*mouse || !panel || !panel->IsBound())
    return Error(DeviceApiError::Failed, "the mouse page has no recoil panel");
  return {};
}

DeviceApiResult<std::vector<std::string>> CDeviceApi::RecoilBullets(ApiFamily family, int gun) {
  DeviceApiResult<std::vector<std::string>> out;
  CMarovexMouseDevice* mouse = nullptr;
  if (out.status = FindRecoilMouse(family, gun, &mouse); !out.ok()) return out;
  const std::string path = RecoilPanelOf(mouse)->GunFilePath(gun);
  const RecoilGunRead read = ReadRecoilGunFile(path);
  // A missing file is not an error here: the bullets are read from whatever LoadJsonFile returns
  // for that path.
  if (!read.ok() && read.error != RecoilFileError::Missing) {
    out.status = Error(DeviceApiError::Failed,
                       path + " is damaged; reset or import gun " + std::to_string(gun));
    return out;
  }
  const Json::Value document = LoadJsonFile(path);
  // On success the list always holds exactly kRecoilBulletCount entries, in bullet order.
  for (int b = 0; b < kRecoilBulletCount; ++b)
    out.value.push_back(BulletText(ReadRecoilBullet(document, b)));
  return out;
}

DeviceApiStatus CDeviceApi::ImportRecoil(ApiFamily family, int gun, const std::string& path) {
  CMarovexMouseDevice* mouse = nullptr;
  if (DeviceApiStatus status = FindRecoilMouse(family, gun, &mouse); !status.ok()) return status;
  if (!IsAbsolute(path))
    return Error(DeviceApiError::InvalidArgument, "the file must be an absolute path");
  CShootControlUI* panel = RecoilPanelOf(mouse);
  const RecoilCopyResult result = ImportRecoilGun(panel->GetUserFolder(), gun, path);
  // Only the gun the panel shows is reloaded, so the page reflects the imported file.
  if (result.ok() && gun == panel->GetCurrentGun()) panel->LoadBullet();
  return StatusOf(result, RecoilFileAction::Import, path);
}

DeviceApiStatus CDeviceApi::ExportRecoil(ApiFamily family, int gun, const std::string& path) {
  CMarovexMouseDevice* mouse = nullptr;
  if (DeviceApiStatus status = FindRecoilMouse(family, gun, &mouse); !status.ok()) return status;
  if (!IsAbsolute(path))
    return Error(DeviceApiError::InvalidArgument, "the file must be an absolute path");
  CShootControlUI* panel = RecoilPanelOf(mouse);
  // Export leaves the user folder unchanged, so the panel is not reloaded.
  return StatusOf(ExportRecoilGun(panel->GetUserFolder(), gun, path), RecoilFileAction::Export,
                  path);
}

DeviceApiStatus CDeviceApi::WriteRecoil(ApiFamily family) {
  CMarovexMouseDevice* mouse = nullptr;
  // Gun 0 is passed only so that the range check in FindRecoilMouse passes; the write does not
  // depend on a gun.
  if (DeviceApiStatus status = FindRecoilMouse(family, 0, &mouse); !status.ok()) return status;
  const int result = mouse->WriteRecoilData();
  // Only kRecoilWritePosted counts as success; every other result is reported with its explained
  // message.
  if (result == kRecoilWritePosted) return {};
  return Error(DeviceApiError::Failed, Explained(RecoilWriteMessageId(result)));
}

}  // namespace korvalen
