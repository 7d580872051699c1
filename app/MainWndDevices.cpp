// The main window's device list: slots found and lost, panels built per product family, the
// cable/receiver switch, the list entries, and the lighting synchronisation over all devices.

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "app/DeviceOptionUI.h"
#include "app/HeadsetRouting.h"
#include "app/MainWnd.h"
#include "common/DataFolders.h"
#include "common/DebugLog.h"
#include "device/DeviceAccessProblem.h"
#include "device/DeviceFamilies.h"
#include "device/DeviceTable.h"
#include "device/MarovexMouseDevice.h"
#include "device/MarovexUSBDevice.h"
#include "lighting/BaseEffects.h"
#include "ui/DeviceProfileUI.h"
#include "ui/MpDevicePowerUI.h"
#include "uilib/controls/UIOption.h"
#include "uilib/controls/UITabLayout.h"

namespace korvalen {

using namespace DuiLib;

namespace {

// A kind row indexes both m_kindDevices and the family table, so the two must have the same size;
// a table of another size stops the build.
static_assert(CMainWnd::kKindRows == static_cast<int>(kDeviceFamilies.size()));

// The kind's own mode for a synchronisation mode.
uint8_t ModeForSync(int kindRow, int syncMode) {
  // Returns 0 for a row with no family or a sync mode outside 0..kSyncModeCount-1. Otherwise it
  // returns the family's own mode byte at that sync index, so each kind gets its own equivalent of
  // the source's effect.
  const DeviceFamily* family = FamilyOfRow(kindRow);
  if (!family || syncMode < 0 || syncMode >= kSyncModeCount) return 0;
  return family->syncModes[static_cast<size_t>(syncMode)];
}

// Sync mode of a device's mode byte, or -1 when that mode cannot be synchronised.
int SyncModeFor(int deviceType, uint8_t mode) {
  // The family is looked up by device type. A type that no family owns gives -1, the same as a
  // mode with no sync counterpart, and StartLightingSyncFrom then refuses.
  const DeviceFamily* family = FamilyOfType(static_cast<uint16_t>(deviceType));
  return family ? SyncModeOf(*family, mode) : -1;
}

// Paths are closed under the transfer lock, which a transfer on the device's I/O worker may
// hold while it waits for an answer: stop new transfers and wake the waiting one first, so the
// window does not wait for the product's time-out.
void AbortTransfers(CHidCommandChannel& channel) {
  // The channel is marked closed first so that no new transfer starts while the waiting one is
  // woken.
  channel.SetOpen(false);
  channel.AbortTransfers();
}

// An empty hint and command string clear whatever the entry showed before. With a null entry (the
// device is not listed), only the device's own record changes.
void ShowAccessProblem(CMarovexUSBDevice& device, CDeviceOptionUI* entry) {
  const std::optional<DeviceAccessProblem>& problem = device.AccessProblem();
  if (entry) entry->SetAccessHint(problem ? problem->hint : "", problem ? problem->commands : "");
}

// After an open of a family's command interface. A failure goes to the debug log with its node
// and the system's error. A node the user may not open is kept on the device and shown under its
// entry, so that the product is listed with what to do about it; any other outcome clears that.
void NoteCommandOpen(CMarovexUSBDevice& device, CDeviceOptionUI* entry, const std::string& path,
                     bool opened, const HidOpenFailure& failure) {
  if (!opened) {
    // When the failure names its own node, that is the node that was actually tried; otherwise the
    // interface path is logged.
    const std::string& node = failure.node.empty() ? path : failure.node;
    // strerror is only asked for a nonzero system error; 0 means the open failed without one.
    DebugLog("%s: cannot open %s (%s): %s (errno %d); interface %s\n", device.GetKindName().c_str(),
             node.c_str(), std::string(HidOpenErrorName(failure.error)).c_str(),
             failure.systemError ? std::strerror(failure.systemError) : "no system error",
             failure.systemError, path.c_str());
  }
  // The problem record is built from the same node choice as the log line, together with the
  // system error and the program folder.
  if (!opened && failure.error == HidOpenError::AccessDenied) {
    device.SetAccessProblem(MakeDeviceAccessProblem(failure.node.empty() ? path : failure.node,
                                                    failure.systemError, ProgramFolder()));
  } else {
    device.SetAccessProblem(std::nullopt);
  }
  // The entry is refreshed after every open, so a cleared problem also clears the hint it showed.
  ShowAccessProblem(device, entry);
}

}  // namespace

// ---- Panels ------------------------------------------------------------------------------------

void CMainWnd::CreateInitialPanels() {
  // The mouse and keyboard panels exist from the start; the others come with their first device.
  CreateDevicePanel(FamilyAt(KindRow::Mouse).wired.commandSlot);
  // Each panel is built from its family's wired command slot, which is also the identity
  // CreateDevicePanel gives the device.
  CreateDevicePanel(FamilyAt(KindRow::Keyboard).wired.commandSlot);
}

// Builds three controls from layouts (power panel, list entry, device page), checks them, then
// wires them. The power panel goes into the power tab switch. The page goes into the device tab
// switch and m_kindDevices. The entry goes hidden into the list and records the tab and power
// indices that ShowEntry selects. Returns null, with nothing added, when a layout or container is
// missing.
CMarovexUSBDevice* CMainWnd::CreateDevicePanel(int slot) {
  // Any interface of either variant builds its family's one panel.
  const DeviceFamily* family = FamilyOfSlot(slot);
  // A slot that belongs to no family builds nothing and yields null.
  if (!family) return nullptr;
  const int kindRow = ToInt(family->kindRow);
  // The wired variant's type marks the power panel and entry, even when a receiver slot brought
  // the family.
  const uint16_t type = family->wired.deviceType;

  CDialogBuilder powerBuilder, entryBuilder, deviceBuilder;
  auto* powerPanel = static_cast<CMpDevicePowerUI*>(
      powerBuilder.Create(std::string(kPowerPanelLayout), this, &m_pm));
  auto* entry = static_cast<CDeviceOptionUI*>(
      entryBuilder.Create(std::string(kDeviceOptionLayout), this, &m_pm));
  CControlUI* deviceControl =
      deviceBuilder.Create(std::string(family->deviceLayoutFile), this, &m_pm);
  auto* device =
      deviceControl
          ? static_cast<CMarovexUSBDevice*>(deviceControl->GetInterface("MarovexUSBDevice"))
          : nullptr;
  // GetInterface confirms that each layout's root is the expected class before the casts are
  // relied on. On failure, all three controls are deleted, since none has been added anywhere yet.
  if (!powerPanel || !powerPanel->GetInterface("MpDevicePower") || !entry ||
      !entry->GetInterface("DeviceOption") || !device) {
    DebugLog("device panel of kind %s not built: a layout is missing or wrong\n",
             std::string(family->kindName).c_str());
    delete powerPanel;
    delete entry;
    delete deviceControl;
    return nullptr;
  }

  auto* powerSwitch = static_cast<CTabLayoutUI*>(m_pm.FindControl(std::string(kPowerContainer)));
  auto* deviceSwitch = static_cast<CTabLayoutUI*>(m_pm.FindControl("device_switch"));
  auto* list = static_cast<CContainerUI*>(m_pm.FindControl("device_select_layout"));
  // Both checks run before anything is added, so a failure leaves no half-built panel in the
  // window.
  if (!powerSwitch || !deviceSwitch || !list) {
    DebugLog("device panel not built: the main layout lacks its device containers\n");
    delete powerPanel;
    delete entry;
    delete deviceControl;
    return nullptr;
  }

  powerSwitch->Add(powerPanel);
  powerPanel->SetKind(type, family->listIconVariant);
  m_powerPanels.push_back(powerPanel);
  // The index is read after Add, so it is the panel's real position; ShowEntry selects it through
  // the entry.
  int powerIndex = powerSwitch->GetItemIndex(powerPanel);

  device->AttachPaintManager(&m_pm);
  device->SetLayoutFile(std::string(family->deviceLayoutFile));
  device->SetMainWindow(GetHWND());
  device->SetKeyCount(family->keyCount);
  device->SetLedCount(family->ledCount);
  if (family->deviceKnowsKindRow) device->SetKindRow(kindRow);
  // The mouse pad is polled too, although its kind row does not ask for it: its status record
  // carries the phone on the charging surface, which the power panel shows.
  device->SetPowerPolling(type == DeviceType::MousePad ? 1 : family->powerPolling);
  if (auto* mouse = static_cast<CMarovexMouseDevice*>(device->GetInterface("MarovexMouseDevice"))) {
    mouse->SetMouseLedIndex(family->mouseLedIndex);
    mouse->SetScreenSize(m_screenWidth, m_screenHeight);
  }
  device->SetKindName(std::string(family->kindName));
  device->SetPowerPanel(powerPanel);
  // The family is known by its wired command row, whichever interface came first.
  device->SetIdentity(SupportedDevices()[static_cast<size_t>(family->wired.commandSlot)]);
  device->SetKindIndex(ToInt(family->kindIndex));
  device->SetLightingFileStem(std::string(family->lightingFileStem));
  device->BindKeyButtons();
  BindHeadsetMessages(*this, device);
  BindLightingPanel(device);
  BindMacroPanel(device);
  device->SetThreadTag(std::string(family->threadTag));
  // Tests that drive everything on the UI thread keep the device's transfers there too.
  if (m_workersEnabled) device->StartIoWorker();

  deviceSwitch->Add(device);
  {
    // The lighting synchronisation thread reads the kind lists, so the append is done under the
    // lock.
    std::lock_guard lock(m_devicesMutex);
    m_kindDevices[static_cast<size_t>(kindRow)].push_back(device);
  }

  list->Add(entry);
  // The sync tick box starts hidden. The shared group makes the select buttons of all entries
  // exclusive options.
  if (COptionUI* box = entry->SyncBox()) box->SetVisible(false);
  if (COptionUI* option = entry->SelectButton()) option->SetGroup(std::string(kDeviceTabGroup));
  entry->SetMainWindow(GetHWND());
  entry->SetTabIndex(deviceSwitch->GetItemIndex(device));
  entry->SetPowerIndex(powerIndex);
  entry->SetKind(type, family->listIconVariant);
  // The page exists from now on, but the entry stays hidden until a connect shows it.
  entry->SetEntryVisible(false);
  entry->SetName(std::string(family->kindName));
  entry->SetDevice(device);
  device->SetListEntry(entry);
  // Any change the device reports goes through NotifyDeviceChanged, which updates the lighting
  // panel and the observer.
  device->SetStateObserver([this, device] { NotifyDeviceChanged(device); });
  entry->SetPreviewControl(device->GetSelectPanel());
  m_entries.push_back(entry);
  return device;
}

// Linear search over every kind row. IsSameInterface decides the match against the identity last
// set on each device.
CMarovexUSBDevice* CMainWnd::FindDevice(const DeviceIdentity& identity) const {
  for (const auto& devices : m_kindDevices)
    for (CMarovexUSBDevice* device : devices)
      if (IsSameInterface(device->GetIdentity(), identity)) return device;
  return nullptr;
}

// Entries are appended together with their device, so this index is also creation order; -1 means
// the device has no entry.
int CMainWnd::EntryIndexOf(const CMarovexUSBDevice* device) const {
  for (size_t i = 0; i < m_entries.size(); ++i)
    if (m_entries[i]->GetDevice() == device) return static_cast<int>(i);
  return -1;
}

// ---- Slots found and lost
// ------------------------------------------------------------------------

bool CMainWnd::RunDiscoveryPass() {
  return m_discovery->RunPass();
}

bool CMainWnd::IsPartnerConnected(int slot) const {
  // A slot only counts as paired when its partner points back at it, is connected and has a path.
  // An unpaired slot never has a connected partner.
  DeviceIdentity self = m_discovery->Slot(slot);
  if (!self.paired) return false;
  DeviceIdentity partner = m_discovery->Slot(self.partnerIndex);
  return partner.partnerIndex == slot && partner.connected && !partner.devicePath.empty();
}

void CMainWnd::OnSlotFound(int slot) {
  DeviceIdentity s = m_discovery->Slot(slot);
  if (IsKeyboardType(s.deviceType)) {
    DebugLog("添加一个键盘设备");
  } else if (IsMouseType(s.deviceType)) {
    DebugLog("添加一个鼠标设备");
  } else {
    DebugLog("添加一个鼠标垫设备");
  }
  // A panel is built from the family's command slot only when no entry's device matches the family
  // identity. A second interface of the same family therefore reuses the first panel.
  int primary = FindSlot(s.vendorId, s.productId, s.deviceType, kRoleCommand);
  DeviceIdentity family = FamilyIdentity(m_discovery->Slots(), slot);
  bool hasPanel = false;
  for (CDeviceOptionUI* entry : m_entries)
    if (entry->GetDevice() && IsSameInterface(entry->GetDevice()->GetIdentity(), family))
      hasPanel = true;
  if (!hasPanel) CreateDevicePanel(primary);
  // Event interfaces only attach to the existing device. Command interfaces of keyboards and mice
  // go through the cable/receiver pairing; any other family uses a single path.
  if (s.role == kRoleEvent) {
    AttachEventInterface(slot, true);
  } else if (IsKeyboardType(s.deviceType) || IsMouseType(s.deviceType)) {
    ConnectPaired(slot);
  } else {
    ConnectSingle(slot);
  }
  // Runs after every found slot, event interfaces included.
  RaiseForDevices();
}

void CMainWnd::OnSlotLost(int slot) {
  DeviceIdentity s = m_discovery->Slot(slot);
  if (IsKeyboardType(s.deviceType)) {
    DebugLog("删除一个键盘设备");
  } else if (IsMouseType(s.deviceType)) {
    DebugLog("删除一个鼠标设备");
  } else {
    DebugLog("删除一个鼠标垫设备");
  }
  // Dispatched the same way as OnSlotFound. No panel is destroyed on loss; at most its entry is
  // hidden.
  if (s.role == kRoleEvent) {
    AttachEventInterface(slot, false);
  } else if (IsKeyboardType(s.deviceType) || IsMouseType(s.deviceType)) {
    LosePaired(slot);
  } else {
    LoseSingle(slot);
  }
}

void CMainWnd::ConnectPaired(int slot) {
  DeviceIdentity s = m_discovery->Slot(slot);
  // Example: a cable slot arrives (wireless false) while the receiver is connected, so
  // SwitchVariant moves the channel over to the cable. A receiver arriving while the cable is in
  // use returns here and changes nothing.
  bool wireless = IsWirelessType(s.deviceType);
  if (IsPartnerConnected(slot)) {
    // The cable came while the receiver is in use: the same panel goes over to the cable.
    if (!wireless) SwitchVariant(slot);
    return;
  }
  DeviceIdentity family = FamilyIdentity(m_discovery->Slots(), slot);
  CMarovexUSBDevice* device = FindDevice(family);
  if (!device) return;
  CHidCommandChannel& channel = device->CommandChannel();
  int index = EntryIndexOf(device);
  CDeviceOptionUI* entry = index >= 0 ? m_entries[static_cast<size_t>(index)] : nullptr;
  // Only a closed channel is opened; a further command slot of a connected family leaves the open
  // path alone. OnConnectionChanged runs first so that pending work of an earlier connection is
  // dropped.
  if (!channel.IsOpen()) {
    device->OnConnectionChanged();
    bool opened;
    HidOpenFailure failure;
    {
      // Opening under the transfer lock keeps the I/O worker from using a half-opened path. Mode 2
      // marks the receiver and 1 the cable, the same values SwitchVariant sets.
      std::lock_guard lock(channel.TransferLock());
      CHidDevice& path = wireless ? channel.WirelessPath() : channel.WiredPath();
      opened = path.Open(s.devicePath, true, true, true, false);
      failure = path.LastOpenFailure();
      if (opened) {
        channel.SetOpen(true);
        channel.SetMode(wireless ? 2 : 1);
        device->SetIdentity(family);
      }
    }
    NoteCommandOpen(*device, entry, s.devicePath, opened, failure);
  }
  if (index < 0) return;
  // A product with an access problem is shown at once, even a receiver, because no answer will
  // ever come to show it.
  if (device->AccessProblem()) {
    // Listed with the hint at once; nothing talks to it, so no ready sequence.
    ShowEntry(index, true, CountVisibleEntries() == 0);
    return;
  }
  // A receiver's entry appears only once its device answers (timer 1001, message 3331).
  if (!wireless) ShowEntry(index, true, CountVisibleEntries() == 0);
  // Both variants arm the 500 ms ready timer, including a receiver whose entry is still hidden.
  m_entries[static_cast<size_t>(index)]->ArmTimer(kTimerDeviceReady, 500);
}

void CMainWnd::ConnectSingle(int slot) {
  DeviceIdentity s = m_discovery->Slot(slot);
  // Single-variant families are found by the table row of the slot itself; paired families are
  // found by their family identity instead.
  DeviceIdentity row = SupportedDevices()[static_cast<size_t>(slot)];
  CMarovexUSBDevice* device = FindDevice(row);
  if (!device) return;
  CHidCommandChannel& channel = device->CommandChannel();
  int index = EntryIndexOf(device);
  CDeviceOptionUI* entry = index >= 0 ? m_entries[static_cast<size_t>(index)] : nullptr;
  if (!channel.IsOpen()) {
    device->OnConnectionChanged();
    bool opened;
    HidOpenFailure failure;
    {
      std::lock_guard lock(channel.TransferLock());
      opened = channel.WiredPath().Open(s.devicePath, true, true, true, false);
      failure = channel.WiredPath().LastOpenFailure();
      if (opened) {
        channel.SetOpen(true);
        device->SetIdentity(row);
      }
    }
    NoteCommandOpen(*device, entry, s.devicePath, opened, failure);
  }
  if (index < 0) return;
  ShowEntry(index, true, CountVisibleEntries() == 0);
  // Listed with the hint only: nothing talks to a product that could not be opened.
  if (!device->AccessProblem()) entry->ArmTimer(kTimerDeviceReady, 500);
}

void CMainWnd::LosePaired(int slot) {
  DeviceIdentity s = m_discovery->Slot(slot);
  DebugLog(IsKeyboardType(s.deviceType) ? "键盘设备丢失" : "鼠标设备丢失");
  // With no partner left, the whole family goes: its channel is closed and its entry hidden.
  if (!IsPartnerConnected(slot)) {
    DisconnectDevice(FindDevice(FamilyIdentity(m_discovery->Slots(), slot)));
    return;
  }
  // The cable went while the receiver is in: back to the receiver. Losing the receiver while the
  // cable is in use changes nothing.
  if (!IsWirelessType(s.deviceType)) SwitchVariant(slot);
}

void CMainWnd::LoseSingle(int slot) {
  DisconnectDevice(FindDevice(SupportedDevices()[static_cast<size_t>(slot)]));
}

// Order matters here. A recording or key capture tied to the device ends first. Then pending work
// is invalidated, the entry's timers are cancelled and transfers are aborted, and only after that
// are the paths closed under the lock. A null device (a family with no panel) does nothing.
void CMainWnd::DisconnectDevice(CMarovexUSBDevice* device) {
  if (!device) return;
  if (m_recordingPanel && m_recordingPanel == MacroPanelOf(device)) StopRecording();
  if (device == ActiveDevice()) StopKeyCapture();
  // Work still pending for the gone product (a ready sequence armed 500 ms after plugging, a
  // link check, a frame) must not act on it.
  device->OnConnectionChanged();
  int index = EntryIndexOf(device);
  if (index >= 0) m_entries[static_cast<size_t>(index)]->CancelDeviceTimers();
  CHidCommandChannel& channel = device->CommandChannel();
  // The abort comes before the lock is taken; otherwise the lock would wait for a blocked transfer
  // until the product times out.
  AbortTransfers(channel);
  {
    std::lock_guard lock(channel.TransferLock());
    channel.SetOpen(false);
    channel.WiredPath().Close();
    channel.WirelessPath().Close();  // never opened for a single-variant family
  }
  // An access problem goes with the product.
  device->SetAccessProblem(std::nullopt);
  ShowAccessProblem(*device, index >= 0 ? m_entries[static_cast<size_t>(index)] : nullptr);
  // HideEntry may hand the selection to another visible entry.
  if (index >= 0) HideEntry(index);
}

// Swaps the open path of a paired family, in the direction set by the current path. The slot's own
// row is tried first, then its partner's, since the device may carry either variant's identity.
void CMainWnd::SwitchVariant(int slot) {
  DeviceIdentity s = m_discovery->Slot(slot);
  const auto& table = SupportedDevices();
  CMarovexUSBDevice* device = FindDevice(table[static_cast<size_t>(slot)]);
  if (!device && s.paired) device = FindDevice(table[s.partnerIndex]);
  if (!device) return;
  CHidCommandChannel& channel = device->CommandChannel();
  // Read before anything closes, this decides the direction. Example: the cable arrives while the
  // receiver is in use, so nowWireless is true and the cable slot's path opens. The cable goes
  // while it was in use, so nowWireless is false and the partner (receiver) path opens.
  bool nowWireless = channel.IsWireless();
  bool opened = false;
  HidOpenFailure failure;
  std::string openedPath;
  device->OnConnectionChanged();
  AbortTransfers(channel);
  {
    std::lock_guard lock(channel.TransferLock());
    channel.SetOpen(false);
    if (nowWireless) {
      channel.WiredPath().Close();
      openedPath = s.devicePath;
      opened = channel.WiredPath().Open(openedPath, true, true, true, false);
      failure = channel.WiredPath().LastOpenFailure();
    } else {
      DeviceIdentity partner = m_discovery->Slot(s.partnerIndex);
      channel.WirelessPath().Close();
      openedPath = partner.devicePath;
      opened = channel.WirelessPath().Open(openedPath, true, true, true, false);
      failure = channel.WirelessPath().LastOpenFailure();
    }
    if (opened) channel.SetOpen(true);
  }
  int index = EntryIndexOf(device);
  CDeviceOptionUI* entry = index >= 0 ? m_entries[static_cast<size_t>(index)] : nullptr;
  NoteCommandOpen(*device, entry, openedPath, opened, failure);
  // After a failed open the channel stays closed. A hidden entry is shown only to display an
  // access problem.
  if (!opened) {
    // The product stays listed; with no access to the node it says why.
    if (device->AccessProblem() && index >= 0 && !entry->IsEntryVisible())
      ShowEntry(index, true, CountVisibleEntries() == 0);
    return;
  }
  // The channel is on the receiver now.
  if (!nowWireless) {
    channel.SetMode(2);
    if (device->GetPowerPolling() == 1) {
      // Up to 26 link queries of up to 5 s each: on the device's I/O worker.
      std::function<void(int)> sleep = m_sleep;
      // The lambda holds its own copy of the sleep function, so the worker never reads m_sleep.
      // The power state is polled after the loop, whether or not a link query succeeded.
      device->RunIo([device, sleep] {
        CHidCommandChannel& ch = device->CommandChannel();
        for (int attempt = 0; attempt < 26; ++attempt) {
          if (ch.QueryWirelessLink()) break;
          DebugLog("获取2.4G模式失败");
          // Between failed queries it pauses 50 ms: through the test's function when one is set,
          // otherwise through the worker's own pause.
          if (sleep)
            sleep(50);
          else
            device->IoWorker().Pause(50);
        }
        DebugLog("获取2");
        device->PollPowerState();
      });
    }
    // The receiver gets the 2 s wireless watch timer. The cable branch arms the ready timer
    // instead and shows the entry through OnWirelessLink.
    if (entry) entry->ArmTimer(kTimerWirelessWatch, 2000);
    device->StartFrameOutput();  // the receiver's pace
  } else {
    channel.SetMode(1);
    if (entry) entry->ArmTimer(kTimerDeviceReady, 500);
    // With up, every hidden entry of the kind row is shown.
    OnWirelessLink(device->GetKindRow(), true);
    if (device->GetPowerPolling() == 1) device->RunIo([device] { device->PollPowerState(); });
  }
}

// Attaching needs the slot's path and type; detaching is keyed by the type alone. A family without
// a panel is ignored.
void CMainWnd::AttachEventInterface(int slot, bool attach) {
  DeviceIdentity s = m_discovery->Slot(slot);
  CMarovexUSBDevice* device = FindDevice(FamilyIdentity(m_discovery->Slots(), slot));
  if (!device) return;
  if (attach) {
    device->AttachEventInterface(s.devicePath, s.deviceType);
  } else {
    device->DetachEventInterface(s.deviceType);
  }
}

// A link going down hides every entry of the kind row. A link coming up shows the hidden ones,
// selecting one only when the list was empty.
void CMainWnd::OnWirelessLink(int kindRow, bool up) {
  if (kindRow < 0 || kindRow >= kKindRows) return;
  for (CMarovexUSBDevice* device : m_kindDevices[static_cast<size_t>(kindRow)]) {
    int index = EntryIndexOf(device);
    if (index < 0) continue;
    if (!up) {
      HideEntry(index);
      DebugLog("2.4gcesvdfherhue 1");
    } else if (!m_entries[static_cast<size_t>(index)]->IsEntryVisible()) {
      ShowEntry(index, true, CountVisibleEntries() == 0);
    }
  }
}

// ---- Entries
// -------------------------------------------------------------------------------------

CMarovexUSBDevice* CMainWnd::ActiveDevice() const {
  // The first visible selected entry wins. With none selected, it returns the last entry's device
  // even if hidden, and null only when there are no entries.
  for (CDeviceOptionUI* entry : m_entries)
    if (entry->IsEntryVisible() && entry->IsSelected()) return entry->GetDevice();
  return m_entries.empty() ? nullptr : m_entries.back()->GetDevice();
}

// Example: entries hidden, visible, visible give 2, with *firstIndex set to 1.
int CMainWnd::CountVisibleEntries(int* firstIndex) const {
  int count = 0;
  if (firstIndex) *firstIndex = -1;
  for (size_t i = 0; i < m_entries.size(); ++i) {
    if (!m_entries[i]->IsEntryVisible()) continue;
    if (count == 0 && firstIndex) *firstIndex = static_cast<int>(i);
    ++count;
  }
  return count;
}

// Also used to hide (visible false); an index out of range does nothing. With select, both tab
// switches go to the entry's page, and a power index below 0 hides the power switch.
void CMainWnd::ShowEntry(int index, bool visible, bool select) {
  if (index < 0 || index >= static_cast<int>(m_entries.size())) return;
  CDeviceOptionUI* entry = m_entries[static_cast<size_t>(index)];
  entry->SetEntryVisible(visible);
  auto* deviceSwitch = static_cast<CTabLayoutUI*>(m_pm.FindControl("device_switch"));
  auto* powerSwitch = static_cast<CTabLayoutUI*>(m_pm.FindControl("device_power_switch"));
  if (select) {
    if (deviceSwitch) deviceSwitch->SelectItem(entry->TabIndex());
    if (powerSwitch) {
      if (entry->PowerIndex() < 0) {
        powerSwitch->SetVisible(false);
      } else {
        powerSwitch->SetVisible(true);
        powerSwitch->SelectItem(entry->PowerIndex());
      }
    }
    entry->Select();
  }
  // The counts are redone after every change. With no visible entry, the hint shows and both
  // switches return to page 0. Sync is offered from two visible entries up.
  int visibleCount = 0;
  int syncTicked = 0;
  for (CDeviceOptionUI* e : m_entries) {
    if (!e->IsEntryVisible()) continue;
    ++visibleCount;
    if (e->IsSyncTicked()) ++syncTicked;
  }
  if (CControlUI* hint = m_pm.FindControl("No_device_Link")) {
    hint->SetVisible(visibleCount == 0);
    if (visibleCount == 0) {
      if (powerSwitch) powerSwitch->SelectItem(0);
      if (deviceSwitch) deviceSwitch->SelectItem(0);
    }
  }
  SetSyncAvailable(visibleCount >= 2);
  // Example: three visible entries with one ticked leave one ticked box, fewer than two, so that
  // tick is cleared too.
  if (syncTicked < 2)
    for (CDeviceOptionUI* e : m_entries) e->SetSyncTicked(false);
  NotifyDeviceChanged(entry->GetDevice());
}

void CMainWnd::HideEntry(int index) {
  if (index < 0 || index >= static_cast<int>(m_entries.size())) return;
  CDeviceOptionUI* entry = m_entries[static_cast<size_t>(index)];
  // Any running recording stops when the selected entry is hidden, whatever the entry's
  // visibility.
  if (m_recordingPanel && entry->IsSelected()) StopRecording();
  int next = -1;
  // Only a visible selected entry hands its selection on, to the first other visible entry in list
  // order.
  if (entry->IsEntryVisible() && entry->IsSelected()) {
    // The sub-windows that belong to the selected device close with it.
    for (size_t i = 0; i < m_entries.size(); ++i) {
      if (static_cast<int>(i) != index && m_entries[i]->IsEntryVisible()) {
        next = static_cast<int>(i);
        break;
      }
    }
  }
  // The entry is hidden first, so the next ShowEntry counts it as gone.
  ShowEntry(index, false, false);
  if (next >= 0) ShowEntry(next, true, true);
}

// The last visible selected index, or -1 when there is none.
int CMainWnd::SelectedEntryIndex() const {
  int selected = -1;
  for (size_t i = 0; i < m_entries.size(); ++i)
    if (m_entries[i]->IsEntryVisible() && m_entries[i]->IsSelected())
      selected = static_cast<int>(i);
  return selected;
}

void CMainWnd::SelectPreviousEntry() {
  int selected = SelectedEntryIndex();
  // With nothing selected (-1), the loop does not run and nothing changes.
  for (int i = selected - 1; i >= 0; --i) {
    if (m_entries[static_cast<size_t>(i)]->IsEntryVisible()) {
      ShowEntry(i, true, true);
      return;
    }
  }
}

void CMainWnd::SelectNextEntry() {
  int selected = SelectedEntryIndex();
  if (selected < 0) return;
  // Hidden entries are skipped; at the end of the list nothing changes, with no wrap-around.
  for (size_t i = static_cast<size_t>(selected) + 1; i < m_entries.size(); ++i) {
    if (m_entries[i]->IsEntryVisible()) {
      ShowEntry(static_cast<int>(i), true, true);
      return;
    }
  }
}

// ---- Lighting synchronisation
// --------------------------------------------------------------------

bool CMainWnd::ShowDevicePage(const std::string& kind, int page) {
  // The first visible entry whose kind name matches, ignoring case, is the one shown.
  for (size_t i = 0; i < m_entries.size(); ++i) {
    CMarovexUSBDevice* device = m_entries[i]->GetDevice();
    if (!device || !m_entries[i]->IsEntryVisible() || !EqualsNoCase(device->GetKindName(), kind))
      continue;
    ShowEntry(static_cast<int>(i), true, true);
    if (page > 0) {
      device->SetFunctionPage(page);
      if (CDeviceProfileUI* panel = ActiveProfilePanel()) panel->SelectTab(page);
    }
    return true;
  }
  return false;
}

// Withdrawing sync lifts every device's lighting suspension, so LightingSyncTick finds nothing to
// step.
void CMainWnd::SetSyncAvailable(bool available) {
  m_syncAvailable = available;
  if (available) return;
  for (const auto& devices : m_kindDevices)
    for (CMarovexUSBDevice* device : devices) device->CommandChannel().SetLightingSuspended(false);
}

bool CMainWnd::StartLightingSync() {
  return StartLightingSyncFrom(ActiveDevice());
}

bool CMainWnd::StartLightingSyncFrom(CMarovexUSBDevice* source) {
  if (!source) return false;
  // The source's setting is copied once. A mode with no sync counterpart refuses before any device
  // is touched.
  const LightParams setting = source->CurrentLightParams();
  int syncMode = SyncModeFor(source->GetDeviceType(), setting.mode);
  if (syncMode < 0) return false;
  {
    std::lock_guard lock(m_devicesMutex);
    // The sync thread reads the mode and params in LightingSyncTick, hence the lock.
    m_syncMode = syncMode;
    m_syncParams = setting;
  }
  // Every open device, the source included, is suspended and gets the same parameters with its own
  // kind's mode byte, which is then stored, saved and written. Closed channels are skipped.
  for (int kindRow = 0; kindRow < kKindRows; ++kindRow) {
    for (CMarovexUSBDevice* device : m_kindDevices[static_cast<size_t>(kindRow)]) {
      if (!device->CommandChannel().IsOpen()) continue;
      device->CommandChannel().SetLightingSuspended(true);
      LightParams own = setting;
      own.mode = ModeForSync(kindRow, syncMode);
      device->StoreLightParams(own);
      device->SaveProfile();
      device->ShowKeyAssignments();
      device->WriteDeviceParams(0, 0, 0, 0, 0);
    }
  }
  return true;
}

// Only suspended devices take the colour, and every one of their LEDs gets the same packed value.
void CMainWnd::SetAllLeds(uint8_t c0, uint8_t c1, uint8_t c2, uint8_t alpha) {
  uint32_t value = PackLedColour(c0, c1, c2, alpha);
  for (const auto& devices : m_kindDevices) {
    for (CMarovexUSBDevice* device : devices) {
      if (!device->CommandChannel().IsLightingSuspended()) continue;
      for (int i = 0; i < device->GetLedCount(); ++i) device->SetLedColor(i, value);
    }
  }
}

// Runs once per pass of the sync thread and holds the lock for the whole tick, step included. It
// returns false without counting when no open device is suspended or no sync mode is set.
bool CMainWnd::LightingSyncTick(uint32_t nowMs) {
  std::lock_guard lock(m_devicesMutex);
  bool anySuspended = false;
  for (const auto& devices : m_kindDevices)
    for (CMarovexUSBDevice* device : devices)
      if (device->CommandChannel().IsOpen() && device->CommandChannel().IsLightingSuspended())
        anySuspended = true;
  if (!anySuspended || m_syncMode < 0) return false;
  // Ticks are counted as the keyboard's and the mouse's lighting threads count them.
  m_syncTicks.CountPass(nowMs);
  // The speed, clamped to kTopLevel, picks the step period; the effect only advances when the
  // counter says that period has passed.
  if (m_syncTicks.TakeStep(
          LightTables::kFlashPeriods[std::min(m_syncParams.speed, LightTables::kTopLevel)]))
    RunSyncStep(nowMs);
  return true;
}

void CMainWnd::RunSyncStep(uint32_t nowMs) {
  // Sync modes 0..4.
  static constexpr std::array<BaseEffect, 5> kSyncEffects = {BaseEffect::Breathing,
                                                             BaseEffect::Static, BaseEffect::Flash,
                                                             BaseEffect::Spectrum, BaseEffect::Off};
  // The sync mode indexes the table, e.g. 2 gives Flash; a mode outside 0..4 gives Off.
  const BaseEffect effect = m_syncMode >= 0 && m_syncMode < static_cast<int>(kSyncEffects.size())
                                ? kSyncEffects[static_cast<size_t>(m_syncMode)]
                                : BaseEffect::Off;
  // The flash keeps its own state; every other effect shares m_syncState.
  LightEffectState& state = effect == BaseEffect::Flash ? m_syncFlashState : m_syncState;
  // The step returns one packed entry, whose channels are split and written to every suspended
  // device's LEDs.
  const uint32_t entry = StepOf(effect)(state, m_syncParams, nowMs, kSyncEffectRules);
  SetAllLeds(LedC0(entry), LedC1(entry), LedC2(entry), LedAlpha(entry));
}

}  // namespace korvalen
