// What the main window tells and offers the device API: which devices are shown, and the
// notification that a device's visible state changed.

#include "app/DeviceOptionUI.h"
#include "app/MainWnd.h"
#include "device/MarovexUSBDevice.h"

namespace korvalen {

bool CMainWnd::IsDeviceShown(const CMarovexUSBDevice* device) const {
  if (!device) return false;
  for (const CDeviceOptionUI* entry : m_entries)
    if (entry->GetDevice() == device) return entry->IsEntryVisible();
  return false;
}

void CMainWnd::NotifyDeviceChanged(const CMarovexUSBDevice* device) {
  // What changed may be the light setting (a profile switch, a script): the panel follows.
  for (const auto& devices : m_kindDevices)
    for (CMarovexUSBDevice* d : devices)
      if (d == device) FollowLightSetting(d);
  if (!m_deviceObserver || !device) return;
  int kindRow = -1;
  {
    // The lighting synchronisation thread takes this lock; the observer (bus signals) runs
    // outside it.
    std::lock_guard lock(m_devicesMutex);
    for (int row = 0; row < kKindRows && kindRow < 0; ++row)
      for (const CMarovexUSBDevice* d : m_kindDevices[static_cast<size_t>(row)])
        if (d == device) kindRow = row;
  }
  if (kindRow >= 0) m_deviceObserver(kindRow);
}

}  // namespace korvalen
