#include "sim/SimTransferTiming.h"

#include <algorithm>

namespace korvalen::sim {

void SimTransferClock::Configure(const SimTransferTiming& timing) {
  timing_ = timing;
  timing_.cableMs = std::max(timing_.cableMs, 0);
  timing_.receiverMs = std::max(timing_.receiverMs, 0);
  timing_.jitterMs = std::max(timing_.jitterMs, 0);
  random_.seed(timing_.seed);
}

int64_t SimTransferClock::Next(SimLink link) {
  const int64_t base = link == SimLink::Receiver ? timing_.receiverMs : timing_.cableMs;
  if (timing_.jitterMs == 0) return base;
  // Plain modulo instead of a distribution: the standard libraries differ in how distributions
  // draw, and a seed must give the same times everywhere.
  return base + int64_t(random_() % (uint32_t(timing_.jitterMs) + 1));
}

}  // namespace korvalen::sim
