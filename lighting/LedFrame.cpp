/*
 * Keeps the entries in an atomic array sized by Resize; Get and Set check every index against the
 * stored count, and only changing writes reach the observer.
 */
#include "lighting/LedFrame.h"

#include <algorithm>

namespace korvalen {

void LedFrame::Resize(int count) {
  // A negative count gives an empty frame.
  count = std::max(count, 0);
  if (count != Count()) {
    m_entries = std::make_unique<std::atomic<uint32_t>[]>(static_cast<size_t>(count));
    m_count.store(count);
  }
  Fill(0);
}

uint32_t LedFrame::Get(int index) const {
  if (index < 0 || index >= Count()) return 0;
  return m_entries[static_cast<size_t>(index)].load(std::memory_order_relaxed);
}

void LedFrame::Set(int index, uint32_t entry) {
  if (index < 0 || index >= Count()) return;
  auto& slot = m_entries[static_cast<size_t>(index)];
  // Skipping an equal value keeps the observer quiet while an effect redraws what is already
  // shown.
  if (slot.load(std::memory_order_relaxed) == entry) return;
  slot.store(entry, std::memory_order_relaxed);
  if (m_observer) m_observer();
}

void LedFrame::Fill(uint32_t entry) {
  const int count = Count();
  for (int i = 0; i < count; ++i)
    m_entries[static_cast<size_t>(i)].store(entry, std::memory_order_relaxed);
  if (m_observer) m_observer();
}

}  // namespace korvalen
