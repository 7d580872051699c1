/*
 * Runs discovery passes that match HID interfaces to device slots and announce each slot found or
 * lost through the callbacks. RunPass lists interfaces only when a slot is free and the listing
 * may have changed, claims slots for candidates, then every pass drops slots whose interface
 * vanished and retries slots claimed without access. The slot list and the denied set are shared
 * with the UI thread under m_mutex. The lock is held only while touching them, and is released
 * around device opens and callbacks. m_relist, m_listedGeneration and m_passesSinceListing decide
 * when the next listing happens.
 */
#include "app/DeviceDiscovery.h"

#include <cstring>
#include <vector>

#include "common/DebugLog.h"

namespace korvalen {

// The slot list is built once here; passes only claim and release its entries.
CDeviceDiscovery::CDeviceDiscovery(Callbacks callbacks)
    : m_callbacks(std::move(callbacks)), m_slots(MakeSlotList()) {}

// Returns a copy, so the caller can read it without holding the lock.
DeviceSlotList CDeviceDiscovery::Slots() const {
  std::lock_guard lock(m_mutex);
  return m_slots;
}

DeviceIdentity CDeviceDiscovery::Slot(int index) const {
  std::lock_guard lock(m_mutex);
  // An index outside the list yields a default identity instead of failing.
  if (index < 0 || index >= static_cast<int>(m_slots.size())) return DeviceIdentity{};
  return m_slots[static_cast<size_t>(index)];
}

bool CDeviceDiscovery::AnySlotFree() const {
  std::lock_guard lock(m_mutex);
  for (const DeviceIdentity& slot : m_slots)
    if (IsSlotFree(slot)) return true;
  return false;
}

// Drop and recheck run on every pass, even when no listing happens, so a removal is seen within
// one pass.
bool CDeviceDiscovery::RunPass() {
  if (AnySlotFree() && ListingMayHaveChanged()) {
    // Read before listing: a change during the listing is seen by the next pass.
    const uint64_t generation = ListingGenerationNow();
    // On failure the counters and m_relist stay untouched and the caller ends the thread.
    if (!m_probe.EnumerateInterfaces()) return false;
    m_listedGeneration = generation;
    m_passesSinceListing = 0;
    m_relist = false;
    ClaimNewInterfaces();
    // firstPassDone fires after the first successful listing has claimed its slots, and only once.
    if (!m_firstPassAnnounced) {
      m_firstPassAnnounced = true;
      if (m_callbacks.firstPassDone) m_callbacks.firstPassDone();
    }
    m_probe.ReleaseInterfaceList();
  } else {
    // Counts skipped listings. Once it reaches kPassesBetweenListings (20), ListingMayHaveChanged
    // forces a listing.
    ++m_passesSinceListing;
  }
  DropLostInterfaces();
  RecheckDeniedInterfaces();
  return true;
}

void CDeviceDiscovery::ClaimNewInterfaces() {
  // Walks the listing until NextInterface returns null.
  while (const HidInterfaceRecord* record = m_probe.NextInterface()) {
    DeviceIdentity candidate = CandidateFromRecord(*record);
    {
      std::lock_guard lock(m_mutex);
      // Leaving the block on continue releases the lock, so the open below runs unlocked.
      if (!IsCandidate(m_slots, candidate)) continue;
    }
    // A path that cannot be opened now is tried again on the next pass, unless the user may not
    // open it: then the listing's own identity stands in and the slot is claimed all the same.
    CHidDevice probe;
    const bool opened = probe.Open(record->path, true, false, true, false);
    const HidOpenFailure failure = probe.LastOpenFailure();
    // Any failure other than denied access sets m_relist, so the next pass lists again and retries
    // this path.
    if (!opened && failure.error != HidOpenError::AccessDenied) {
      m_relist = true;
      continue;
    }
    // An opened device's own attributes and capabilities replace the values taken from the
    // listing.
    if (opened) {
      candidate.vendorId = probe.Attributes().vendorId;
      candidate.productId = probe.Attributes().productId;
      candidate.usagePage = probe.Capabilities().usagePage;
      candidate.usage = probe.Capabilities().usage;
    }
    int slotIndex = -1;
    bool claimed;
    {
      std::lock_guard lock(m_mutex);
      claimed = ClaimSlot(m_slots, candidate, &slotIndex);
      // The denied index is recorded under the same lock as the claim, so the UI thread never sees
      // the slot claimed without it.
      if (claimed && !opened) m_deniedSlots.insert(slotIndex);
    }
    if (claimed && !opened) {
      DebugLog("interface %s listed without access: %s cannot be opened: %s (errno %d)\n",
               record->path.c_str(), failure.node.c_str(), std::strerror(failure.systemError),
               failure.systemError);
    }
    // slotFound is called only for a claimed slot; a candidate that claims nothing is closed
    // silently.
    if (claimed && m_callbacks.slotFound) m_callbacks.slotFound(slotIndex);
    probe.Close();
  }
}

// Paths are copied under the lock, and presence is checked outside it. ReleaseAndAnnounce takes
// the lock again for each release.
void CDeviceDiscovery::DropLostInterfaces() {
  std::vector<std::pair<int, std::string>> connected;
  {
    std::lock_guard lock(m_mutex);
    for (size_t i = 0; i < m_slots.size(); ++i)
      if (m_slots[i].connected) connected.emplace_back(static_cast<int>(i), m_slots[i].devicePath);
  }
  for (const auto& [index, path] : connected) {
    if (CHidDevice::IsPresent(path)) continue;
    ReleaseAndAnnounce(index);
  }
}

// A denied slot whose path now opens is released. The m_relist that ReleaseAndAnnounce sets makes
// the next pass find it again with its real identity.
void CDeviceDiscovery::RecheckDeniedInterfaces() {
  std::vector<std::pair<int, std::string>> denied;
  {
    std::lock_guard lock(m_mutex);
    for (int index : m_deniedSlots)
      denied.emplace_back(index, m_slots[static_cast<size_t>(index)].devicePath);
  }
  for (const auto& [index, path] : denied) {
    CHidDevice probe;
    if (!probe.Open(path, true, false, true, false)) continue;
    probe.Close();
    DebugLog("interface %s can be opened now\n", path.c_str());
    ReleaseAndAnnounce(index);
  }
}

uint64_t CDeviceDiscovery::ListingGenerationNow() const {
  const std::shared_ptr<IHidBackend> backend = GetHidBackend();
  // With no backend this yields 0, which ListingMayHaveChanged reads as unknown, so every eligible
  // pass lists.
  return backend ? backend->ListingGeneration() : 0;
}

bool CDeviceDiscovery::ListingMayHaveChanged() const {
  // Examples: before the first announced pass, after a failed open, or once 20 passes have gone by
  // without a listing, this returns true whatever the generation says.
  if (!m_firstPassAnnounced || m_relist || m_passesSinceListing >= kPassesBetweenListings)
    return true;
  const uint64_t generation = ListingGenerationNow();
  return generation == 0 || generation != m_listedGeneration;
}

// Announces after unlocking, so the handler can call Slots or Slot without waiting on this pass.
void CDeviceDiscovery::ReleaseAndAnnounce(int slotIndex) {
  // A freed slot may take an interface the last listing had to leave aside.
  m_relist = true;
  {
    std::lock_guard lock(m_mutex);
    ReleaseSlot(m_slots, slotIndex);
    m_deniedSlots.erase(slotIndex);
  }
  if (m_callbacks.slotLost) m_callbacks.slotLost(slotIndex);
}

}  // namespace korvalen
