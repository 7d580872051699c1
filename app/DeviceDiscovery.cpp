#include "app/DeviceDiscovery.h"

#include <vector>

namespace korvalen {

CDeviceDiscovery::CDeviceDiscovery(Callbacks callbacks)
    : m_callbacks(std::move(callbacks)), m_slots(MakeSlotList()) {}

DeviceSlotList CDeviceDiscovery::Slots() const {
  std::lock_guard lock(m_mutex);
  return m_slots;
}

DeviceIdentity CDeviceDiscovery::Slot(int index) const {
  std::lock_guard lock(m_mutex);
  if (index < 0 || index >= static_cast<int>(m_slots.size())) return DeviceIdentity{};
  return m_slots[static_cast<size_t>(index)];
}

bool CDeviceDiscovery::AnySlotFree() const {
  std::lock_guard lock(m_mutex);
  for (const DeviceIdentity& slot : m_slots)
    if (IsSlotFree(slot)) return true;
  return false;
}

bool CDeviceDiscovery::RunPass() {
  if (AnySlotFree()) {
    if (!m_probe.EnumerateInterfaces()) return false;
    ClaimNewInterfaces();
    if (!m_firstPassAnnounced) {
      m_firstPassAnnounced = true;
      if (m_callbacks.firstPassDone) m_callbacks.firstPassDone();
    }
    m_probe.ReleaseInterfaceList();
  }
  DropLostInterfaces();
  return true;
}

void CDeviceDiscovery::ClaimNewInterfaces() {
  while (const HidInterfaceRecord* record = m_probe.NextInterface()) {
    DeviceIdentity candidate = CandidateFromRecord(*record);
    {
      std::lock_guard lock(m_mutex);
      if (!IsCandidate(m_slots, candidate)) continue;
    }
    // A path that cannot be opened now is tried again on the next pass.
    CHidDevice probe;
    if (!probe.Open(record->path, true, false, true, false)) continue;
    candidate.vendorId = probe.Attributes().vendorId;
    candidate.productId = probe.Attributes().productId;
    candidate.usagePage = probe.Capabilities().usagePage;
    candidate.usage = probe.Capabilities().usage;
    int slotIndex = -1;
    bool claimed;
    {
      std::lock_guard lock(m_mutex);
      claimed = ClaimSlot(m_slots, candidate, &slotIndex);
    }
    if (claimed && m_callbacks.slotFound) m_callbacks.slotFound(slotIndex);
    probe.Close();
  }
}

void CDeviceDiscovery::DropLostInterfaces() {
  std::vector<std::pair<int, std::string>> connected;
  {
    std::lock_guard lock(m_mutex);
    for (size_t i = 0; i < m_slots.size(); ++i)
      if (m_slots[i].connected) connected.emplace_back(static_cast<int>(i), m_slots[i].devicePath);
  }
  for (const auto& [index, path] : connected) {
    if (CHidDevice::IsPresent(path)) continue;
    {
      std::lock_guard lock(m_mutex);
      ReleaseSlot(m_slots, index);
    }
    if (m_callbacks.slotLost) m_callbacks.slotLost(index);
  }
}

}  // namespace korvalen
