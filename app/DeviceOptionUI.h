#pragma once
// One entry of the device list: the selectable button of a product family, its synchronisation
// tick box and name, and the timers that drive the family's device (frames, readiness, sync
// requests, power polling, wireless supervision).

#include <memory>
#include <string>

#include "device/panel/DeviceListEntry.h"
#include "uilib/controls/UIHorizontalLayout.h"

namespace DuiLib {
class COptionUI;
}

namespace korvalen {

class CMarovexUSBDevice;

// Message to the main window: wireless link state of a device (wParam kind row, lParam 1 up).
constexpr DuiLib::UINT kMsgWirelessLink = 3331;

class CDeviceOptionUI : public DuiLib::CHorizontalLayoutUI, public IDeviceListEntry {
 public:
  static constexpr int kRetryWrap = 20;
  // The frame timer sends on the device's I/O worker; on the UI thread it only redraws the
  // preview, at most this often while the device's page is shown (20 frames a second still
  // read as motion on a lighting preview, at a third of what 60 would cost), and rarely
  // otherwise.
  static constexpr uint32_t kPreviewPeriodMs = 50;
  static constexpr uint32_t kIdlePreviewPeriodMs = 250;

  CDeviceOptionUI() = default;
  ~CDeviceOptionUI() override;

  std::string GetClass() const override { return "DeviceOptionUI"; }
  void* GetInterface(std::string_view name) override;
  void DoEvent(DuiLib::TEventUI& event) override;

  // Arming the frame timer also starts the device's frame output.
  void ArmTimer(uint32_t timerId, uint32_t elapseMs) override;
  void KillEntryTimer(uint32_t timerId);
  // The product went away: no timer of the old connection may act any more.
  void CancelDeviceTimers();
  bool HasTimer(uint32_t timerId) const;

  void SetDevice(CMarovexUSBDevice* device) { m_device = device; }
  CMarovexUSBDevice* GetDevice() const { return m_device; }
  void SetMainWindow(DuiLib::HWND window) { m_mainWindow = window; }

  // Visibility of the entry as the device list counts it.
  bool IsEntryVisible() const { return m_entryVisible; }
  void SetEntryVisible(bool visible);

  DuiLib::COptionUI* SelectButton() const;
  DuiLib::COptionUI* SyncBox() const;
  bool IsSelected() const;
  void Select();
  bool IsSyncTicked() const;
  void SetSyncTicked(bool ticked);

  void SetKind(int kindType, int variant);
  int KindType() const { return m_kindType; }
  void SetName(const std::string& textId);
  void SetTabIndex(int index);
  int TabIndex() const { return m_tabIndex; }
  void SetPowerIndex(int index) { m_powerIndex = index; }
  int PowerIndex() const { return m_powerIndex; }
  const std::string& PowerContainerName() const { return m_powerContainer; }
  void SetPreviewControl(DuiLib::CControlUI* control) { m_preview = control; }
  int RetryCount() const { return m_retry; }

  // The line under the entry that says why the product cannot be used (no access to its node);
  // empty hides it and gives the entry its own height back. `details` becomes the tooltip.
  void SetAccessHint(const std::string& hint, const std::string& details = {});
  const std::string& AccessHint() const { return m_accessHint; }

 private:
  void OnTimer(uint32_t id);
  void OnFrameTimer();
  void OnReadyTimer();
  // The rest of the ready sequence once the link check (receiver only) has answered.
  void FinishReady(bool linkChecked, bool linkUp);
  void OnWirelessWatchTimer();
  void FinishWirelessWatch(bool linkUp);
  bool PreviewShown() const;
  void ShowImages();

  CMarovexUSBDevice* m_device = nullptr;
  DuiLib::HWND m_mainWindow = nullptr;
  bool m_entryVisible = false;
  int m_kindType = 0;
  int m_variant = 0;
  std::string m_normalImage, m_selectedImage, m_syncNormalImage, m_syncSelectedImage;
  std::string m_powerContainer = "device_power_switch";
  int m_powerIndex = -1;
  int m_tabIndex = -1;
  DuiLib::CControlUI* m_preview = nullptr;
  int m_retry = 0;
  std::string m_accessHint;
  int m_heightWithoutHint = -1;
  // Completions of work on the device's I/O worker find out through this whether the entry
  // still exists.
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// Registers the list entry's class with the control factory.
void RegisterDeviceOptionClass();

}  // namespace korvalen
