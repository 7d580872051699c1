/*
 * The real clock counts steady-clock milliseconds since its construction; the virtual clock only
 * moves forward.
 */
#include "sim/SimClock.h"

namespace korvalen::sim {

RealClock::RealClock() : start_(std::chrono::steady_clock::now()) {}

int64_t RealClock::NowMs() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                               start_)
      .count();
}

void VirtualClock::AdvanceTo(int64_t ms) {
  int64_t current = now_.load();
  // A failed compare-exchange reloads current, so the loop stops once the stored time is at least
  // ms.
  while (ms > current && !now_.compare_exchange_weak(current, ms)) {
  }
}

}  // namespace korvalen::sim
