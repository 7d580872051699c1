#pragma once
// Time as the simulated devices see it. The real clock is used by --simulate; tests use the
// virtual clock, which passes only when a transfer would otherwise wait, so a time-out of
// seconds or an answer that arrives late costs no real time.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <limits>

namespace korvalen::sim {

constexpr int64_t kSimNever = std::numeric_limits<int64_t>::max();

class SimClock {
 public:
  virtual ~SimClock() = default;
  virtual int64_t NowMs() const = 0;
  // A virtual clock is moved by the transfers themselves instead of being waited for.
  virtual bool IsVirtual() const = 0;
  // Moves a virtual clock forward to `ms` (never backwards); the real clock ignores it.
  virtual void AdvanceTo(int64_t ms) = 0;
};

class RealClock : public SimClock {
 public:
  RealClock();
  int64_t NowMs() const override;
  bool IsVirtual() const override { return false; }
  void AdvanceTo(int64_t) override {}

 private:
  std::chrono::steady_clock::time_point start_;
};

class VirtualClock : public SimClock {
 public:
  explicit VirtualClock(int64_t startMs = 0) : now_(startMs) {}
  int64_t NowMs() const override { return now_.load(); }
  bool IsVirtual() const override { return true; }
  void AdvanceTo(int64_t ms) override;
  void Advance(int64_t ms) { AdvanceTo(NowMs() + ms); }

 private:
  std::atomic<int64_t> now_;
};

}  // namespace korvalen::sim
