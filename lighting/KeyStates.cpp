/*
 * Stores one atomic byte per key intensity and per ring position, loaded and stored with relaxed
 * ordering, so each byte is read and written whole but no ordering holds between bytes. Every
 * access goes through the bounds-checked accessors, on which Fade, MarkPressed and Rotate build.
 */
#include "lighting/KeyStates.h"

#include <algorithm>

namespace korvalen {

namespace {

constexpr auto kRelaxed = std::memory_order_relaxed;

template <size_t N>
bool Inside(int index) {
  return index >= 0 && index < static_cast<int>(N);
}

}  // namespace

uint8_t FadeStep(uint8_t value, int curve) {
  const int v = value;
  int step = 0;
  if (curve == 0) {
    // The step depends on the value's band: on curve 0 a value of 100 has bit 0x40 set, loses 30
    // and becomes 70.
    step = v >= 128 ? 40 : (v & 0x40) ? 30 : (v & 0x20) ? 15 : v > 16 ? 8 : v > 0 ? 1 : 0;
  } else if (curve == 29) {
    // On curve 29 a value of 100 misses 0x90 but hits 0x70, so it loses 35.
    step = (v & 0x90) ? 45 : (v & 0x70) ? 35 : v > 0 ? 1 : 0;
  } else {
    step = v >= 128 ? 40 : (v & 0x40) ? 30 : (v & 0x20) ? 10 : v > 16 ? 8 : v > 0 ? 1 : 0;
  }
  // Curve 29 can overshoot 0 (bit 4 set below 45); a fading key stays dark instead of wrapping.
  return static_cast<uint8_t>(std::max(v - step, 0));
}

uint8_t KeyStates::Intensity(int key) const {
  return Inside<kKeyCount>(key) ? m_intensity[static_cast<size_t>(key)].load(kRelaxed) : 0;
}

void KeyStates::SetIntensity(int key, uint8_t value) {
  if (Inside<kKeyCount>(key)) m_intensity[static_cast<size_t>(key)].store(value, kRelaxed);
}

uint8_t KeyStates::Ring(int position) const {
  return Inside<kRingLength>(position) ? m_ring[static_cast<size_t>(position)].load(kRelaxed) : 0;
}

void KeyStates::SetRing(int position, uint8_t value) {
  if (Inside<kRingLength>(position)) m_ring[static_cast<size_t>(position)].store(value, kRelaxed);
}

void KeyStates::Fade(int key, int curve) {
  if (Inside<kKeyCount>(key)) SetIntensity(key, FadeStep(Intensity(key), curve));
}

void KeyStates::MarkPressed() {
  for (int i = 0; i < kMarkedKeys; ++i)
    if (Ring(i) != 0) SetIntensity(i, 255);
}

void KeyStates::Rotate(bool right) {
  std::array<uint8_t, kRingLength> ring{};
  // Rotates a copy and writes it back byte by byte, so the ring is not changed as one unit.
  for (int i = 0; i < kRingLength; ++i) ring[static_cast<size_t>(i)] = Ring(i);
  if (right)
    std::rotate(ring.rbegin(), ring.rbegin() + 1, ring.rend());
  else
    std::rotate(ring.begin(), ring.begin() + 1, ring.end());
  for (int i = 0; i < kRingLength; ++i) SetRing(i, ring[static_cast<size_t>(i)]);
}

void KeyStates::Clear() {
  for (auto& v : m_intensity) v.store(0, kRelaxed);
  for (auto& v : m_ring) v.store(0, kRelaxed);
}

}  // namespace korvalen
