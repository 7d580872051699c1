#pragma once
// The tick counting of a lighting thread: a tick is counted per pass, or whenever the millisecond
// clock has moved on by more than 1 ms since the last counted tick; an effect steps once the
// count reaches its threshold, and the count starts over. A thread may sleep through the ticks
// that would only be counted and count them at once.
//
// Used by one thread at a time.

#include <cstdint>

namespace korvalen {

class LightTickCounter {
 public:
  enum class Counting { ByClock, PerPass };

  explicit LightTickCounter(Counting counting = Counting::ByClock) : m_counting(counting) {}

  void SetCounting(Counting counting) { m_counting = counting; }
  Counting GetCounting() const { return m_counting; }

  // No ticks counted; the clock as it stands now is the last counted value.
  void Start(uint32_t nowMs);
  // One pass of the thread at nowMs.
  void CountPass(uint32_t nowMs);
  // True, and the count starts over, once the count has reached `threshold`.
  bool TakeStep(uint32_t threshold);
  // For a thread that slept through several steps: how many are due (at most `limit`); the ticks
  // toward the next one are kept, so the effect keeps its pace.
  uint32_t TakeSteps(uint32_t threshold, uint32_t limit);
  // Ticks that will only be counted before the one that reaches `threshold` (0 when the next
  // pass may step).
  uint32_t IdleTicksBefore(uint32_t threshold) const;
  // Counts `ticks` idle ticks at once at nowMs; counted by the clock, the last of them lies 2 ms
  // back, so the coming pass counts again.
  void CountIdle(uint32_t ticks, uint32_t nowMs);

  uint32_t Count() const { return m_count; }

 private:
  Counting m_counting;
  uint32_t m_count = 0;
  uint32_t m_lastCountedMs = 0;
};

}  // namespace korvalen
