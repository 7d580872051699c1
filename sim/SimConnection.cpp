#include "sim/SimConnection.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace korvalen::sim {

SimConnection::SimConnection(std::shared_ptr<SimHub> hub, std::shared_ptr<SimProduct> product,
                             std::shared_ptr<SimConnectionState> state)
    : hub_(std::move(hub)), product_(std::move(product)), state_(std::move(state)) {}

HidIoResult SimConnection::Read(uint8_t* buffer, size_t length, int timeoutMs) {
  std::unique_lock lock(hub_->mutex);
  SimConnectionState& c = *state_;
  if (c.gone || !c.read || buffer == nullptr || length == 0) return {};
  SimClock& clock = *hub_->clock;
  const uint64_t abortGeneration = c.abortGeneration;
  const int64_t deadline = timeoutMs < 0 ? kSimNever : clock.NowMs() + timeoutMs;
  for (;;) {
    if (c.abortGeneration != abortGeneration) return {HidIoStatus::Aborted, 0};
    if (c.gone) return {};
    const int64_t now = clock.NowMs();
    if (!c.queue.empty() && c.queue.front().dueMs <= now) {
      std::vector<uint8_t> report = std::move(c.queue.front().bytes);
      c.queue.pop_front();
      const size_t n = std::min(length, report.size());
      std::memcpy(buffer, report.data(), n);
      return {HidIoStatus::Ok, n};
    }
    if (now >= deadline) return {HidIoStatus::TimedOut, 0};
    const int64_t next = c.queue.empty() ? kSimNever : c.queue.front().dueMs;
    const int64_t wake = std::min(next, deadline);
    if (clock.IsVirtual() && wake != kSimNever) {
      clock.AdvanceTo(wake);
      continue;
    }
    ++c.waitingReads;
    if (wake == kSimNever) {
      hub_->changed.wait(lock);
    } else {
      hub_->changed.wait_until(
          lock, std::chrono::steady_clock::now() + std::chrono::milliseconds(wake - now));
    }
    --c.waitingReads;
  }
}

HidIoResult SimConnection::Write(const uint8_t* buffer, size_t length, int) {
  if (buffer == nullptr) return {};
  std::lock_guard lock(hub_->mutex);
  return product_->WriteLocked(*state_, buffer, length);
}

void SimConnection::Abort() {
  std::lock_guard lock(hub_->mutex);
  ++state_->abortGeneration;
  hub_->changed.notify_all();
}

HidAttributes SimConnection::Attributes() const {
  return product_->Attributes();
}

std::vector<uint8_t> SimConnection::ReportDescriptor() const {
  return product_->DescriptorOf(state_->collection);
}

}  // namespace korvalen::sim
