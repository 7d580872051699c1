#pragma once
// The band levels handed from the main thread (each delivery overwrites them) to the lighting
// thread (each music step takes them and leaves zeros), one value at a time without a lock: a
// delivery that lands while a step takes them may show one step late, never torn values.

#include <array>
#include <atomic>
#include <cstdint>
#include <span>

namespace korvalen {

class MusicBandInput {
 public:
  static constexpr int kBands = 25;
  using Levels = std::array<int32_t, kBands>;

  // The first 25 values (fewer leave the rest as they are).
  void Store(std::span<const int32_t> levels);
  // The levels, leaving zeros: a step that finds no new delivery sees silence.
  Levels Take();

 private:
  std::array<std::atomic<int32_t>, kBands> m_levels{};
};

}  // namespace korvalen
