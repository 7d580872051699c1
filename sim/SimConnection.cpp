/*
 * Gives the program a handle on one collection of a simulated product. All state lives in a
 * SimConnectionState guarded by the hub's mutex. Read and Write both measure time on the hub's
 * clock. A virtual clock is moved straight to the next moment that matters, while a real clock is
 * waited on through the connection's condition variable. Each transfer snapshots the abort
 * generation on entry, so only an Abort() issued after that point ends it.
 */
#include "sim/SimConnection.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace korvalen::sim {

namespace {

// Condition waits need a steady-clock time point, so a span on the simulator's clock is turned
// into real time here.
std::chrono::steady_clock::time_point RealTimeAfter(int64_t ms) {
  return std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
}

}  // namespace

SimConnection::SimConnection(std::shared_ptr<SimHub> hub, std::shared_ptr<SimProduct> product,
                             std::shared_ptr<SimConnectionState> state)
    : hub_(std::move(hub)), product_(std::move(product)), state_(std::move(state)) {}

HidIoResult SimConnection::Read(uint8_t* buffer, size_t length, int timeoutMs) {
  std::unique_lock lock(hub_->mutex);
  SimConnectionState& c = *state_;
  // Returns the default-constructed result without waiting.
  if (c.gone || !c.read || buffer == nullptr || length == 0) return {};
  SimClock& clock = *hub_->clock;
  const uint64_t abortGeneration = c.abortGeneration;
  // A negative time-out never expires. A zero time-out checks the queue once and then times out.
  const int64_t deadline = timeoutMs < 0 ? kSimNever : clock.NowMs() + timeoutMs;
  for (;;) {
    // The abort check comes before the queue, so an aborted read returns Aborted even when a
    // report is ready.
    if (c.abortGeneration != abortGeneration) return {HidIoStatus::Aborted, 0};
    if (c.gone) return {};
    const int64_t now = clock.NowMs();
    // Only reports whose due time has passed are handed out. For example, a report due at 120 is
    // held while the clock reads 100.
    if (!c.queue.empty() && c.queue.front().dueMs <= now) {
      std::vector<uint8_t> report = std::move(c.queue.front().bytes);
      c.queue.pop_front();
      // A report longer than the buffer is cut to `length`, and its remainder is lost.
      const size_t n = std::min(length, report.size());
      std::memcpy(buffer, report.data(), n);
      return {HidIoStatus::Ok, n};
    }
    if (now >= deadline) return {HidIoStatus::TimedOut, 0};
    int64_t next = c.queue.empty() ? kSimNever : c.queue.front().dueMs;
    // Right after a write its answer takes at least one IN transfer: looking before then would
    // only wake the reader for nothing.
    if (c.queue.empty() && now < c.answerNotBeforeMs) next = c.answerNotBeforeMs;
    // The wait ends at whichever comes first, the next due report or the deadline.
    const int64_t wake = std::min(next, deadline);
    // Virtual time may not pass while a firmware thread has yet to answer: its answer could be
    // due before the deadline.
    const bool firmwareBusy = product_->FirmwareBusyLocked();
    // Example: at 100, with a report due at 130 and a deadline at 200, the clock jumps to 130 and
    // the next pass hands out the report.
    if (clock.IsVirtual() && wake != kSimNever && !firmwareBusy) {
      clock.AdvanceTo(wake);
      continue;
    }
    ++c.waitingReads;
    // With nothing scheduled, or a virtual clock held back by busy firmware, the read waits only
    // for a notify.
    if (wake == kSimNever || clock.IsVirtual()) {
      c.readerWakeMs = kSimNever;
      c.changed.wait(lock);
    } else {
      // The wake moment is published so other code can see when this blocked reader wakes by
      // itself.
      c.readerWakeMs = wake;
      c.changed.wait_until(lock, RealTimeAfter(std::max<int64_t>(wake - now, 0)));
    }
    --c.waitingReads;
  }
}

HidIoResult SimConnection::Write(const uint8_t* buffer, size_t length, int timeoutMs) {
  std::unique_lock lock(hub_->mutex);
  SimConnectionState& c = *state_;
  const HidIoResult check = product_->CheckWriteLocked(c, buffer, length);
  if (check.status != HidIoStatus::Ok) return check;
  const uint64_t abortGeneration = c.abortGeneration;
  const int64_t transfer = product_->TransferTimeLocked();
  // Example: an 8 ms transfer with a 5 ms time-out waits 5 ms and then returns TimedOut without
  // taking the report.
  const bool inTime = timeoutMs < 0 || transfer <= timeoutMs;
  const int64_t end = hub_->clock->NowMs() + (inTime ? transfer : timeoutMs);
  const HidIoStatus waited = WaitForTransferLocked(lock, end, abortGeneration);
  if (waited != HidIoStatus::Ok) return {waited, 0};
  if (!inTime) return {HidIoStatus::TimedOut, 0};
  const HidIoResult taken = product_->TakeWriteLocked(c, buffer, length);
  // Only a real clock needs this lower bound, because a virtual clock never sleeps past a due
  // answer.
  if (taken.status == HidIoStatus::Ok && !hub_->clock->IsVirtual())
    c.answerNotBeforeMs = hub_->clock->NowMs() + product_->ShortestTransferLocked();
  // The lock is dropped first, so the woken firmware thread can take the hub's mutex.
  lock.unlock();
  product_->WakeFirmwareUnlocked();
  return taken;
}

HidIoStatus SimConnection::WaitForTransferLocked(std::unique_lock<std::mutex>& lock, int64_t until,
                                                 uint64_t abortGeneration) {
  SimConnectionState& c = *state_;
  SimClock& clock = *hub_->clock;
  for (;;) {
    if (c.abortGeneration != abortGeneration) return HidIoStatus::Aborted;
    if (c.gone) return HidIoStatus::Failed;
    const int64_t now = clock.NowMs();
    if (now >= until) return HidIoStatus::Ok;
    if (clock.IsVirtual()) {
      // A virtual clock is moved to the transfer's end, and the loop then returns Ok.
      clock.AdvanceTo(until);
      continue;
    }
    ++c.waitingWrites;
    c.changed.wait_until(lock, RealTimeAfter(until - now));
    --c.waitingWrites;
  }
}

void SimConnection::Abort() {
  std::lock_guard lock(hub_->mutex);
  // Reads and writes of this connection share the one condition, so every waiter is woken to see
  // the new generation.
  ++state_->abortGeneration;
  state_->changed.notify_all();
}

HidAttributes SimConnection::Attributes() const {
  return product_->Attributes();
}

std::vector<uint8_t> SimConnection::ReportDescriptor() const {
  return product_->DescriptorOf(state_->collection);
}

}  // namespace korvalen::sim
