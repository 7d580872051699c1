// The mouse's recoil data: binding the recoil panel of its page, and writing the four gun files
// of the user folder to the mouse as one image.

#include <new>

#include "common/DebugLog.h"
#include "device/MarovexMouseDevice.h"
#include "device/RecoilImage.h"
#include "macro/RecoilGunFiles.h"

namespace korvalen {

IDeviceRecoilPanel* CMarovexMouseDevice::RecoilPanel() {
  DuiLib::CControlUI* item = FindSubControl("ShootControlItem");
  return item ? static_cast<IDeviceRecoilPanel*>(item->GetInterface(kDeviceRecoilPanelInterface))
              : nullptr;
}

void CMarovexMouseDevice::BindRecoilPanel() {
  IDeviceRecoilPanel* panel = RecoilPanel();
  if (!panel) return;
  panel->SetUserFolder(UserDataFolder());
  panel->SetDefaultFolder(DefaultDataFolder());
  panel->Bind();
  panel->SelectGun(0);
  panel->SelectBullet(0);
}

int CMarovexMouseDevice::WriteRecoilData() {
  // The files are read here, on the UI thread, where the panel writes them; the worker only
  // gets the finished image.
  RecoilImageBuild build;
  try {
    build = BuildRecoilImage(ReadRecoilGuns(UserDataFolder()));
  } catch (const std::bad_alloc&) {
    DebugLog("鼠标: 压枪数据内存不足");
    return kRecoilWriteNoMemory;
  }
  if (build.error == RecoilImageError::BadGunFile) {
    DebugLog("鼠标: 枪 %d 的压枪文件无效, 未写入", build.gun);
    return kRecoilWriteBadFile;
  }
  if (build.error == RecoilImageError::TooLarge) {
    DebugLog("鼠标: 压枪数据 %zu 字节, 超过 16 位长度, 未写入", build.length);
    return kRecoilWriteTooLarge;
  }
  RunIo([this, image = std::move(build.image)] {
    RunOnUi([this] {
      if (IDeviceRecoilPanel* panel = RecoilPanel()) panel->ShowWriting(true);
    });
    CHidCommandChannel& channel = CommandChannel();
    const bool open = channel.IsOpen();
    bool sent = false;
    // On the receiver with the mouse out of reach nothing goes out, not even the end of the
    // configuration; on the cable QueryWirelessLink is true without a transfer.
    if (!open || channel.QueryWirelessLink()) {
      if (open) {
        DeviceInfoRecord info{};
        channel.ReadDeviceInfo(info);
        channel.BeginConfig();
        sent = channel.WriteData17(image.data(), image.size()) == kChannelOk;
      }
      channel.EndConfig();
    }
    if (!sent) DebugLog("鼠标: 压枪数据未写入鼠标");
    RunOnUi([this] {
      if (IDeviceRecoilPanel* panel = RecoilPanel()) panel->ShowWriting(false);
    });
  });
  return kRecoilWritePosted;
}

}  // namespace korvalen
