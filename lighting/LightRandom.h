#pragma once
// The random source of the lighting effects (hues, sparkle positions): a small xorshift
// generator by default, or a function the owner supplies (tests make the draws known).

#include <cstdint>
#include <functional>

namespace korvalen {

class LightRandom {
 public:
  explicit LightRandom(uint32_t seed = 0x9E3779B9u) { Seed(seed); }

  void Seed(uint32_t seed) { m_state = seed ? seed : 1; }
  // Draws from `source` instead; an empty function returns to the generator.
  void SetSource(std::function<uint32_t()> source) { m_source = std::move(source); }

  // Uniform enough for effects: 0..bound-1; 0 when bound is 0.
  uint32_t Below(uint32_t bound) {
    if (bound == 0) return 0;
    return Next() % bound;
  }

 private:
  uint32_t Next() {
    if (m_source) return m_source();
    m_state ^= m_state << 13;
    m_state ^= m_state >> 17;
    m_state ^= m_state << 5;
    return m_state;
  }

  uint32_t m_state = 1;
  std::function<uint32_t()> m_source;
};

}  // namespace korvalen
