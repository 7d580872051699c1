#pragma once
// What one open collection holds inside the simulator; guarded by the hub's lock.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

namespace korvalen::sim {

struct SimPendingReport {
  int64_t dueMs = 0;
  std::vector<uint8_t> bytes;
};

struct SimConnectionState {
  int collection = 0;
  bool read = false;
  bool write = false;
  bool exclusive = false;
  bool gone = false;             // the product was unplugged since the open
  uint64_t abortGeneration = 0;  // Abort() moves it on; a waiting transfer sees the change
  int waitingReads = 0;          // reads blocked on the hub's condition right now
  int64_t readerWakeMs = 0;      // when the one blocked read wakes by itself (real time)
  // An answer to the last write may come; none can be due before this (real time).
  int64_t answerNotBeforeMs = 0;
  int waitingWrites = 0;               // writes blocked in their transfer right now
  std::deque<SimPendingReport> queue;  // input reports, in arrival order
  // Transfers of this connection wait here (with the hub's lock). One per connection: an answer
  // for the keyboard's command interface must not wake every reader of every product.
  std::condition_variable changed;
};

// Like the system's report buffer: the oldest reports are dropped when nobody reads.
constexpr size_t kSimInputQueueLimit = 64;

}  // namespace korvalen::sim
