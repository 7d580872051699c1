#pragma once
// State shared by the simulated backend, its products and every open connection: one lock for
// all of it (the firmware answers under it and never waits, so the lock is held only briefly), a
// condition that wakes waiting transfers, the clock, and the transfer times.

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "sim/SimClock.h"
#include "sim/SimTransferTiming.h"

namespace korvalen::sim {

class SimProduct;

struct SimHub {
  explicit SimHub(std::shared_ptr<SimClock> c) : clock(std::move(c)) {}

  // Guards everything of the simulated bus; each connection waits on its own condition.
  std::mutex mutex;
  std::shared_ptr<SimClock> clock;
  SimTransferClock transfers;  // guarded by mutex
  // Guarded by mutex: every product in the order it was made; each lists its paths while plugged.
  // Products belong to their devices (which hold the hub), so the hub only refers to them.
  std::vector<std::weak_ptr<SimProduct>> products;
  int nextSerial = 1;
  // Guarded by mutex: moves on with every plug, unplug, new or vanished product.
  uint64_t listingChanges = 1;
  // Reports each product keeps in its recording; the oldest go first. Tests keep everything;
  // a long simulated session keeps a window so that it does not grow without bound.
  size_t recordLimit = SIZE_MAX;
};

}  // namespace korvalen::sim
