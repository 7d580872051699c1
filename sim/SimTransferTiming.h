#pragma once
// How long each USB interrupt transfer of a simulated product takes: one OUT transfer for every
// report the host writes, one IN transfer for every report the product sends. A product on its
// own cable is polled faster than one reached through a 2.4 GHz receiver, whose radio hop adds
// to every transfer. A little seeded jitter keeps host code from relying on exact timing while
// leaving a run repeatable.

#include <cstdint>
#include <random>

namespace korvalen::sim {

enum class SimLink : uint8_t { Cable, Receiver };

struct SimTransferTiming {
  int cableMs = 0;     // each transfer of a product on its own cable
  int receiverMs = 0;  // each transfer through a receiver
  int jitterMs = 0;    // each transfer takes up to this much longer, drawn afresh
  uint32_t seed = 1;   // of the jitter

  // No transfer time at all: the firmware's answer is there as soon as the write returns.
  static SimTransferTiming Instant() { return {}; }
  // What a real bus gives: 1 ms a transfer on the cable, 4 ms through the receiver, up to 1 ms
  // of jitter.
  static SimTransferTiming Usb() { return {1, 4, 1, 1}; }
};

// Draws transfer times; guarded by the simulator's lock.
class SimTransferClock {
 public:
  SimTransferClock() { Configure(SimTransferTiming::Instant()); }
  // Takes new times and restarts the jitter from the seed.
  void Configure(const SimTransferTiming& timing);
  const SimTransferTiming& Timing() const { return timing_; }
  // The duration of the next transfer on `link`, in milliseconds.
  int64_t Next(SimLink link);

 private:
  SimTransferTiming timing_;
  std::mt19937 random_;
};

}  // namespace korvalen::sim
