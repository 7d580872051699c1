/*
 * Implements one device list entry, which drives its device through one-shot UI timers. OnTimer
 * kills each timer as it fires, so every handler re-arms whatever must continue. The ready timer
 * leads to FinishReady, which starts the frame, power-poll and wireless-watch timers. Link checks
 * that may block run on the device's I/O worker through RunIo. Their completions reach the entry
 * only while the m_alive flag it owns still exists. CancelDeviceTimers stops all of this when the
 * product goes away.
 */
#include "app/DeviceOptionUI.h"

#include <algorithm>

#include "common/DebugLog.h"
#include "device/DeviceIdentity.h"
#include "device/MarovexUSBDevice.h"
#include "uilib/controls/UIOption.h"
#include "uilib/core/UIControlFactory.h"
#include "uilib/core/UIManager.h"
#include "uilib/core/UIWindow.h"

namespace korvalen {

using namespace DuiLib;

void RegisterDeviceOptionClass() {
  CControlFactory::GetInstance()->RegistControl("CDeviceOptionUI",
                                                [] { return new CDeviceOptionUI; });
}

// Clears the device's back pointer only if it still names this entry, so an entry that has since
// replaced this one stays attached.
CDeviceOptionUI::~CDeviceOptionUI() {
  if (m_device && m_device->GetListEntry() == this) m_device->SetListEntry(nullptr);
}

void* CDeviceOptionUI::GetInterface(std::string_view name) {
  // The name is compared without regard to case; any other name goes to the layout base class.
  if (EqualsNoCase(name, "DeviceOption")) return static_cast<CDeviceOptionUI*>(this);
  return CHorizontalLayoutUI::GetInterface(name);
}

// Arming the frame timer also starts frame output and raises the period to at least
// kPreviewPeriodMs. For example, FinishReady's 5 ms becomes 50 ms. Without a manager nothing is
// armed, but frame output has still been started.
void CDeviceOptionUI::ArmTimer(uint32_t timerId, uint32_t elapseMs) {
  if (timerId == kTimerLightFrame && m_device) {
    m_device->StartFrameOutput();
    elapseMs = std::max(elapseMs, kPreviewPeriodMs);
  }
  if (m_pManager) m_pManager->SetTimer(this, timerId, elapseMs);
}

void CDeviceOptionUI::CancelDeviceTimers() {
  // Kills every timer this entry arms, then stops the frames the frame timer started.
  for (uint32_t id : {kTimerLightFrame, kTimerDeviceReady, kTimerSyncRequest, kTimer1003,
                      kTimer1004, kTimerPowerPoll, kTimerWirelessWatch})
    KillEntryTimer(id);
  if (m_device) m_device->StopFrameOutput();
}

void CDeviceOptionUI::KillEntryTimer(uint32_t timerId) {
  if (m_pManager) m_pManager->KillTimer(this, timerId);
}

bool CDeviceOptionUI::HasTimer(uint32_t timerId) const {
  // The manager's lookup takes a non-const control, hence the cast.
  return m_pManager && m_pManager->HasTimer(const_cast<CDeviceOptionUI*>(this), timerId);
}

void CDeviceOptionUI::DoEvent(TEventUI& event) {
  // Timer events are consumed here; all other events go to the layout base class.
  if (event.Type == UIEVENT_TIMER) {
    OnTimer(static_cast<uint32_t>(event.wParam));
    return;
  }
  CHorizontalLayoutUI::DoEvent(event);
}

COptionUI* CDeviceOptionUI::SelectButton() const {
  // Null when the sub-control is missing or is not an option, so the callers below check it before
  // use.
  CControlUI* c = const_cast<CDeviceOptionUI*>(this)->FindSubControl("device_select");
  return c ? static_cast<COptionUI*>(c->GetInterface("Option")) : nullptr;
}

COptionUI* CDeviceOptionUI::SyncBox() const {
  CControlUI* c = const_cast<CDeviceOptionUI*>(this)->FindSubControl("synchro_device_select");
  return c ? static_cast<COptionUI*>(c->GetInterface("Option")) : nullptr;
}

bool CDeviceOptionUI::IsSelected() const {
  COptionUI* option = SelectButton();
  return option && option->IsSelected();
}

void CDeviceOptionUI::Select() {
  if (COptionUI* option = SelectButton()) option->Selected(true, false);
}

bool CDeviceOptionUI::IsSyncTicked() const {
  COptionUI* box = SyncBox();
  return box && box->IsSelected();
}

void CDeviceOptionUI::SetSyncTicked(bool ticked) {
  // The tick chooses between the plain and sync image pairs, so the images are refreshed after
  // each change.
  if (COptionUI* box = SyncBox()) box->Selected(ticked, false);
  ShowImages();
}

void CDeviceOptionUI::SetEntryVisible(bool visible) {
  // Stored apart from SetVisible, so the device list can count the entry by its own flag.
  m_entryVisible = visible;
  SetVisible(visible);
}

void CDeviceOptionUI::SetKind(int kindType, int variant) {
  m_kindType = kindType;
  m_variant = variant;
  // With no icon for this kind and variant, the images from the previous call are kept.
  if (auto icon = ListIconFor(static_cast<uint16_t>(kindType), static_cast<uint16_t>(variant))) {
    m_normalImage = icon->normalImage;
    m_selectedImage = icon->selectedImage;
    m_syncNormalImage = icon->synchroNormalImage;
    m_syncSelectedImage = icon->synchroSelectedImage;
  }
  ShowImages();
}

void CDeviceOptionUI::ShowImages() {
  COptionUI* option = SelectButton();
  if (!option) return;
  bool sync = IsSyncTicked();
  option->SetAttribute("normalimage", sync ? m_syncNormalImage : m_normalImage);
  option->SetAttribute("selectedimage", sync ? m_syncSelectedImage : m_selectedImage);
}

void CDeviceOptionUI::SetName(const std::string& textId) {
  if (CControlUI* label = FindSubControl("device_select_name")) {
    label->SetResourceText(true);
    label->SetText(textId);
  }
}

void CDeviceOptionUI::SetAccessHint(const std::string& hint, const std::string& details) {
  // The design height is recorded only on the first call, so repeated hints never stack. Example:
  // a 40 px entry with a 16 px label shows at 56 px and returns to 40 px when the hint is cleared.
  // If the label is missing, the hint is stored but the height stays unchanged.
  if (m_heightWithoutHint < 0) m_heightWithoutHint = GetDesignHeight();
  m_accessHint = hint;
  CControlUI* label = FindSubControl("device_access_hint");
  if (!label) return;
  label->SetText(hint);
  label->SetToolTip(hint.empty() ? std::string() : hint + "\n" + details);
  label->SetVisible(!hint.empty());
  // The hint sits below the button: the entry grows by the label's height while it shows.
  SetFixedHeight(hint.empty() ? m_heightWithoutHint
                              : m_heightWithoutHint + label->GetDesignHeight());
}

void CDeviceOptionUI::SetTabIndex(int index) {
  m_tabIndex = index;
  // Binds the select button to that page of the "device_switch" tab.
  if (COptionUI* option = SelectButton()) option->SetBindTab("device_switch", index);
}

void CDeviceOptionUI::OnTimer(uint32_t id) {
  // Timers are one-shot: each is killed on arrival and re-armed only by its handler.
  KillEntryTimer(id);
  if (!m_device) return;
  CMarovexUSBDevice* device = m_device;
  switch (id) {
    case kTimerLightFrame:
      OnFrameTimer();
      break;
    case kTimerDeviceReady:
      OnReadyTimer();
      break;
    case kTimerSyncRequest:
      // Device work goes through RunIo, keeping product I/O off the UI thread.
      device->RunIo([device] { device->OnSyncRequest(); });
      break;
    case kTimer1003:
      device->RunIo([device] { device->OnTimer1003(); });
      break;
    case kTimer1004:
      device->RunIo([device] { device->OnTimer1004(); });
      break;
    case kTimerPowerPoll:
      device->RunIo([device] { device->PollPowerState(); });
      // Repeats every 5000 ms only while the device reports power polling mode 1.
      if (device->GetPowerPolling() == 1) ArmTimer(kTimerPowerPoll, 5000);
      break;
    case kTimerWirelessWatch:
      OnWirelessWatchTimer();
      break;
    default:
      break;
  }
}

bool CDeviceOptionUI::PreviewShown() const {
  // Reached only from OnFrameTimer, after OnTimer has checked m_device.
  return IsSelected() && m_device->IsPreviewEnabled() && m_preview && m_mainWindow &&
         m_mainWindow->IsWindowVisible();
}

void CDeviceOptionUI::OnFrameTimer() {
  const bool shown = PreviewShown();
  m_device->SetPreviewShown(shown);
  // The setting may have changed on its own (the product's sync request, the ready sequence, a
  // game event): the lighting panel follows it.
  if (IDeviceLightingPanel* panel = m_device->GetLightingPanel())
    panel->FollowLightSetting(m_device->GetLightParams());
  if (shown) {
    // The worker sends the frames; the buttons show the colours from here, and only a button
    // whose colour changed is redrawn: a still preview costs nothing.
    m_device->ShowLedPreview();
  }
  // Re-arms through the manager, not ArmTimer, so frame output is not started again on each frame.
  // The timer chain ends once the command channel closes.
  if (m_device->CommandChannel().IsOpen() && m_pManager)
    m_pManager->SetTimer(this, kTimerLightFrame, shown ? kPreviewPeriodMs : kIdlePreviewPeriodMs);
}

void CDeviceOptionUI::OnReadyTimer() {
  CHidCommandChannel& channel = m_device->CommandChannel();
  // A wired or closed channel skips the link check and continues as if the link were up.
  if (!channel.IsWireless() || !channel.IsOpen()) {
    FinishReady(false, true);
    return;
  }
  // Through the receiver the check waits up to 5 s for an answer: not on this thread.
  auto up = std::make_shared<bool>(false);
  CMarovexUSBDevice* device = m_device;
  std::weak_ptr<bool> alive = m_alive;
  // The bool is shared because the worker writes it and the completion reads it afterwards.
  device->RunIo([device, up] { *up = device->IsWirelessLinkUp(); },
                [this, alive, up] {
                  // alive expires once the entry is destroyed, so a late completion does nothing.
                  if (alive.lock()) FinishReady(true, *up);
                });
}

void CDeviceOptionUI::FinishReady(bool linkChecked, bool linkUp) {
  CHidCommandChannel& channel = m_device->CommandChannel();
  const WPARAM kindRow = static_cast<WPARAM>(m_device->GetKindRow());
  if (linkChecked) {
    if (!linkUp) {
      // Example: with kRetryWrap 20, a count of 19 becomes 0 on the next failure.
      m_retry = (m_retry + 1) % kRetryWrap;
      // The down message goes out only while the entry is visible. The ready check is then retried
      // in 3000 ms, and the device is not marked ready.
      if (m_entryVisible) DuiLib::SendMessage(m_mainWindow, kMsgWirelessLink, kindRow, 0);
      ArmTimer(kTimerDeviceReady, 3000);
      return;
    }
    DuiLib::SendMessage(m_mainWindow, kMsgWirelessLink, kindRow, 1);
  }
  m_device->OnDeviceReady();
  m_retry = 0;
  ArmTimer(kTimerLightFrame, 5);
  // Power polling starts 50 ms after readiness, only in polling mode 1 and while the channel is
  // open.
  if (m_device->GetPowerPolling() == 1 && channel.IsOpen()) ArmTimer(kTimerPowerPoll, 50);
  if (channel.IsWireless()) ArmTimer(kTimerWirelessWatch, 2000);
}

void CDeviceOptionUI::OnWirelessWatchTimer() {
  // Runs only for a wireless channel, and a wired one is never re-armed.
  if (!m_device->CommandChannel().IsWireless()) return;
  auto up = std::make_shared<bool>(false);
  CMarovexUSBDevice* device = m_device;
  std::weak_ptr<bool> alive = m_alive;
  device->RunIo([device, up] { *up = device->IsWirelessLinkUp(); },
                [this, alive, up] {
                  if (alive.lock()) FinishWirelessWatch(*up);
                });
}

void CDeviceOptionUI::FinishWirelessWatch(bool up) {
  CHidCommandChannel& channel = m_device->CommandChannel();
  const WPARAM kindRow = static_cast<WPARAM>(m_device->GetKindRow());
  // Messages go out only on a change of state: the link is up while the entry is hidden, or down
  // while it is shown. A link that comes back also triggers a fresh power poll in polling mode 1.
  if (up && !m_entryVisible) {
    DuiLib::SendMessage(m_mainWindow, kMsgWirelessLink, kindRow, 1);
    if (m_device->GetPowerPolling() == 1) {
      CMarovexUSBDevice* device = m_device;
      device->RunIo([device] { device->PollPowerState(); });
      DebugLog("2.4gcesvdfherhue  12312423 123342341");
    }
  } else if (!up && m_entryVisible) {
    DuiLib::SendMessage(m_mainWindow, kMsgWirelessLink, kindRow, 0);
    DebugLog("2.4gcesvdfherhue");
  }
  // Supervision continues every 3000 ms while the channel is wireless and open.
  if (channel.IsWireless() && channel.IsOpen()) ArmTimer(kTimerWirelessWatch, 3000);
}

}  // namespace korvalen
