#include "app/SimKeyboardLighting.h"

#include <algorithm>

#include "device/KeyboardParamBlock.h"
#include "device/LightRecord.h"
#include "lighting/KeyboardLightTables.h"
#include "lighting/LedEntry.h"

namespace korvalen {

namespace {

constexpr size_t kPageSize = 512;
constexpr size_t kLedCount = KeyboardLightTables::kLedCount;

// Bytes the keyboard was never given read as 0, as in a fresh memory.
uint8_t ByteAt(const std::vector<uint8_t>& area, size_t at) {
  return at < area.size() ? area[at] : 0;
}

KeyboardParamBlock ActiveBlock(const sim::SimFirmwareMemory& memory) {
  const size_t start = size_t{kKeyboardParamStride} * ByteAt(memory.params, 0);
  KeyboardParamBlock block{};
  for (size_t i = 0; i < block.size(); ++i) block[i] = ByteAt(memory.params, start + i);
  return block;
}

}  // namespace

SimKeyboardLighting::SimKeyboardLighting(std::vector<int32_t> modeCodes)
    : m_modeCodes(std::move(modeCodes)) {}

SimKeyboardLighting::SimKeyboardLighting() : SimKeyboardLighting(IdentityModeCodes()) {}

std::optional<std::vector<uint8_t>> SimKeyboardLighting::Frame(const sim::SimFirmwareMemory& memory,
                                                               uint64_t nowMs) {
  const KeyboardParamBlock block = ActiveBlock(memory);
  if (block[1] == kHostDrivenModeCode) return std::nullopt;
  const std::optional<uint8_t> mode = KeyboardModeOfCode(block[1], m_modeCodes);
  if (mode && IsHostDrivenMode(*mode)) return std::nullopt;
  if (!mode) return std::vector<uint8_t>(3 * kLedCount, 0);

  LightSetting light;
  KeyboardSystemSettings system;
  ApplyKeyboardParams(block, m_modeCodes, light, system);
  LightParams params = LightParamsOf(light);

  std::lock_guard lock(m_mutex);
  // Mode 19 draws the group page; a page beyond the memory is dark. New colours show at once.
  const bool coloursChanged = LoadCustomColours(memory, block[26]);
  if (!m_running || *m_running != params ||
      (coloursChanged && params.mode == kKeyboardModeCustomColours)) {
    // A new setting starts its effect afresh, as the keyboard does when it is written.
    m_running = params;
    m_renderer.SetParams(params);
    m_renderer.Init();
    m_renderer.StartTicks(static_cast<uint32_t>(nowMs));
    m_renderer.Step(static_cast<uint32_t>(nowMs));
    m_lastMs = nowMs;
  }
  CatchUp(nowMs);
  return ScaledFrame();
}

bool SimKeyboardLighting::LoadCustomColours(const sim::SimFirmwareMemory& memory, uint8_t group) {
  const size_t page = kPageSize * group;
  bool changed = false;
  for (size_t led = 0; led < kLedCount; ++led) {
    const size_t at = page + 3 * led;
    const uint32_t entry = PackLedColour(ByteAt(memory.pages, at), ByteAt(memory.pages, at + 1),
                                         ByteAt(memory.pages, at + 2), 0xFF);
    changed |= m_renderer.CustomColours()[led] != entry;
    m_renderer.SetCustomColour(static_cast<int>(led), entry);
  }
  return changed;
}

void SimKeyboardLighting::CatchUp(uint64_t nowMs) {
  if (nowMs <= m_lastMs) return;  // a clock that went back shows the frame as it is
  uint64_t from = std::max(m_lastMs, nowMs > kCatchUpMs ? nowMs - kCatchUpMs : 0);
  if (from > m_lastMs) m_renderer.StartTicks(static_cast<uint32_t>(from));
  for (uint64_t t = from + 1; t <= nowMs; ++t) m_renderer.RunPass(static_cast<uint32_t>(t));
  m_lastMs = nowMs;
}

std::vector<uint8_t> SimKeyboardLighting::ScaledFrame() const {
  // As the host scales the frames it sends: each colour byte × alpha >> 8.
  std::vector<uint8_t> out(3 * kLedCount);
  const KeyboardRenderer::Frame& frame = m_renderer.GetFrame();
  for (size_t led = 0; led < kLedCount; ++led) {
    const uint32_t entry = frame[led];
    const uint32_t alpha = LedAlpha(entry);
    out[3 * led] = static_cast<uint8_t>(LedC0(entry) * alpha >> 8);
    out[3 * led + 1] = static_cast<uint8_t>(LedC1(entry) * alpha >> 8);
    out[3 * led + 2] = static_cast<uint8_t>(LedC2(entry) * alpha >> 8);
  }
  return out;
}

}  // namespace korvalen
