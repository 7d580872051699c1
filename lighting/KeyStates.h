#pragma once
// Per-key intensities and the key ring of the reactive effects. The lighting thread changes them
// while the UI thread and the event threads mark and clear keys; every byte is stored and loaded
// whole.

#include <array>
#include <atomic>
#include <cstdint>

namespace korvalen {

// One step of a fade curve: curve 0, curve 29, or the curve of every other value. Never below 0.
uint8_t FadeStep(uint8_t value, int curve);

class KeyStates {
 public:
  static constexpr int kKeyCount = 170;
  static constexpr int kRingLength = 23;
  static constexpr int kMarkedKeys = 9;  // ring positions that light the key of the same index

  // Keys and positions outside the tables are ignored; they read as 0.
  uint8_t Intensity(int key) const;
  void SetIntensity(int key, uint8_t value);
  uint8_t Ring(int position) const;
  void SetRing(int position, uint8_t value);

  // Lowers one key's intensity by one step of a fade curve.
  void Fade(int key, int curve);
  // Keys 0..8 whose ring byte is set become fully lit.
  void MarkPressed();
  // Right: the last byte moves to the front; otherwise the first moves to the end.
  void Rotate(bool right);
  void Clear();

 private:
  std::array<std::atomic<uint8_t>, kKeyCount> m_intensity{};
  std::array<std::atomic<uint8_t>, kRingLength> m_ring{};
};

}  // namespace korvalen
