#pragma once
// The LED frame: one colour entry (lighting/LedEntry.h) per LED. A lighting thread writes it while
// the UI thread reads it, with no lock between them: every entry is stored and loaded whole, so a
// frame may mix entries of two consecutive steps but never holds a half-written one.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

namespace korvalen {

class LedFrame {
 public:
  // Reallocates when the count changes, and zeroes every entry in every case. Not while another
  // thread uses the frame.
  void Resize(int count);
  int Count() const { return m_count.load(std::memory_order_relaxed); }

  // Indexes outside the frame are ignored; they read as 0.
  uint32_t Get(int index) const;
  void Set(int index, uint32_t entry);
  void Fill(uint32_t entry);

  // Called after an entry changed its value (not for a store of the same value), from the thread
  // that changed it. Set before any other thread uses the frame.
  void SetChangeObserver(std::function<void()> observer) { m_observer = std::move(observer); }

 private:
  std::atomic<int> m_count{0};
  std::unique_ptr<std::atomic<uint32_t>[]> m_entries;
  std::function<void()> m_observer;
};

}  // namespace korvalen
