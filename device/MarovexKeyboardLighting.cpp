// The keyboard device object's per-key lighting: the colour list (the base LED frame, one entry
// per logical key), custom colour groups, the live frame of the host-driven modes, the keys the
// reactive modes light up, and the host renderer that draws every mode.

#include <algorithm>

#include "common/DebugLog.h"
#include "device/MarovexKeyboardDevice.h"
#include "lighting/KeyboardModeSteps.h"
#include "lighting/LedEntry.h"

namespace korvalen {

namespace {

// Passed to WritePage as the page size when a colour group is uploaded; the group number picks the
// page.
constexpr uint16_t kColourPageSize = 512;
// The action code of a press in OnDeviceKeyEvent; a release (2) reaches the renderer but sets no
// intensity.
constexpr int kKeyPressed = 1;
// The reactive effects light logical key 62 as key 55.
constexpr int kAliasKey = 62;
// The alias is applied before the mode check, so key 62's intensity and LED are key 55's.
constexpr int kAliasTarget = 55;

// Only these modes react to key events; OnDeviceKeyEvent drops events in every other mode.
bool IsReactiveMode(uint8_t mode) {
  return mode == 7 || mode == 8 || mode == 9 || mode == 25;
}

}  // namespace

// Builds a zeroed kLightFrameLength buffer and puts each logical key's colour as three bytes at 3
// × its LED, so keys without an LED leave zeros. Scaling is c × alpha >> 8: channel 200 at alpha
// 128 gives 100. For a colour group alpha is 256, so 200 stays 200.
std::vector<uint8_t> CMarovexKeyboardDevice::ColourBuffer(const KeyboardKeyTables& tables,
                                                          bool scaleByAlpha) const {
  std::vector<uint8_t> buffer(kLightFrameLength, 0);
  const int keys = std::min(kLogicalKeyCount, GetLedCount());
  for (int i = 0; i < keys; ++i) {
    const uint8_t led = tables.LedOf(i);
    // LEDs at or past keyCount are skipped, so every byte written lies within the first 3 ×
    // keyCount that callers send.
    if (led == kNoLed || led >= tables.keyCount) continue;
    // A colour group holds the custom colours; the live frame what the colour list shows.
    const uint32_t entry = scaleByAlpha ? GetLedColor(i) : m_customColours.Get(i);
    const unsigned alpha = scaleByAlpha ? LedAlpha(entry) : 256;
    const size_t at = 3 * size_t{led};
    buffer[at] = static_cast<uint8_t>(LedC0(entry) * alpha >> 8);
    buffer[at + 1] = static_cast<uint8_t>(LedC1(entry) * alpha >> 8);
    buffer[at + 2] = static_cast<uint8_t>(LedC2(entry) * alpha >> 8);
  }
  return buffer;
}

void CMarovexKeyboardDevice::SendLightFrame() {
  if (!IsLightingOutputEnabled()) return;
  UpdateLedButtons();
  if (!IsHostDrivenMode(CurrentLightParams().mode)) return;
  const auto tables = KeyTables();
  if (!tables) return;
  const std::vector<uint8_t> frame = ColourBuffer(*tables, true);
  // Only 3 bytes per key of the keyboard's table are sent, not the whole buffer; a 100-key table
  // sends 300 bytes.
  const size_t length = 3 * static_cast<size_t>(tables->keyCount);
  if (m_commandChannel.WriteLightFrame(frame.data(), length) != kChannelOk)
    PauseAfterFailure(kFailedFramePauseMs);
}

// Starts from the current custom colour of every LED index, then overwrites each key whose three
// bytes lie wholly inside the page, with an alpha from the brightness. A key whose triple runs
// past the page keeps its old colour. If BrightnessOf gives 256, alpha is 255.
void CMarovexKeyboardDevice::TakeCustomColours(int group, const std::vector<uint8_t>& page) {
  const auto tables = KeyTables();
  if (!tables) return;
  const auto alpha =
      static_cast<uint8_t>(LightTables::BrightnessOf(m_lightInfo.brightness) * 255 / 256);
  std::vector<RgbaColor> colours(static_cast<size_t>(GetLedCount()));
  for (size_t i = 0; i < colours.size(); ++i) {
    const uint32_t entry = m_customColours.Get(static_cast<int>(i));
    colours[i] = {LedC0(entry), LedC1(entry), LedC2(entry), LedAlpha(entry)};
  }
  const int keys = std::min(kLogicalKeyCount, GetLedCount());
  for (int i = 0; i < keys; ++i) {
    const uint8_t led = tables->LedOf(i);
    const size_t at = 3 * size_t{led};
    if (led == kNoLed || at + 2 >= page.size()) continue;
    colours[static_cast<size_t>(i)] = {page[at], page[at + 1], page[at + 2], alpha};
    SetCustomColour(i, PackLedColour(page[at], page[at + 1], page[at + 2], alpha));
  }
  // The colour list and the custom colours change even without a profile; only the save depends on
  // it.
  if (!IsProfileLoaded()) return;
  m_profile.SetCustomColors(colours, group);
  SaveProfile();
}

// Only 0 to kKeyboardColourGroups − 1 are accepted. The working setting changes before the profile
// check; the colours themselves are taken by ApplyCustomColours.
void CMarovexKeyboardDevice::SetCustomGroup(int group) {
  if (group < 0 || group >= kKeyboardColourGroups) return;
  m_lightInfo.customGroup = static_cast<uint8_t>(group);
  if (!IsProfileLoaded()) return;
  m_profile.SetCustomGroupIndex(group);
  SaveProfile();
}

// Each colour the profile holds for the current group goes through SetCustomColour, so preview and
// renderer see it. The upload then does nothing outside mode 19.
void CMarovexKeyboardDevice::ApplyCustomColours() {
  const int group = m_lightInfo.customGroup;
  const std::vector<RgbaColor> colours = m_profile.GetCustomColors(group, GetLedCount());
  for (size_t i = 0; i < colours.size(); ++i) {
    const RgbaColor& c = colours[i];
    SetCustomColour(static_cast<int>(i), PackLedColour(c.red, c.green, c.blue, c.alpha));
  }
  ShowLedPreview();
  UploadCustomColours();
}

void CMarovexKeyboardDevice::UploadCustomColours() {
  if (m_lightInfo.mode != kKeyboardModeCustomColours) return;
  const auto tables = KeyTables();
  if (!tables) return;
  const int group = m_lightInfo.customGroup;
  // customGroup is unsigned, so only the upper bound needs checking.
  if (group >= kKeyboardColourGroups) return;
  std::vector<uint8_t> page = ColourBuffer(*tables, false);
  // Trims the buffer to 3 bytes per key, the same length SendLightFrame sends.
  page.resize(3 * static_cast<size_t>(tables->keyCount));
  // The page is moved into the task, so the I/O worker owns its bytes after this returns. The
  // write counts as done only on kChannelOk.
  RunWrite("colour group", [this, page = std::move(page), group] {
    return m_commandChannel.WritePage(page.data(), page.size(), static_cast<uint16_t>(group),
                                      kColourPageSize) == kChannelOk;
  });
}

// The key keeps its alpha, but an alpha of 0 becomes 255, so a key never given a colour shows the
// painted one. The colour changes before the profile check, so a 0 answer can still have changed
// the preview.
int CMarovexKeyboardDevice::PaintCustomKey(int key) {
  if (m_lightInfo.mode != kKeyboardModeCustomColours || key < 0 || key >= GetLedCount()) return 0;
  const uint8_t alpha = LedAlpha(m_customColours.Get(key));
  SetCustomColour(key, PackLedColour(m_lightInfo.red, m_lightInfo.green, m_lightInfo.blue,
                                     alpha ? alpha : 255));
  if (!IsProfileLoaded()) return 0;
  std::vector<RgbaColor> colours(static_cast<size_t>(GetLedCount()));
  for (size_t i = 0; i < colours.size(); ++i) {
    const uint32_t entry = m_customColours.Get(static_cast<int>(i));
    colours[i] = {LedC0(entry), LedC1(entry), LedC2(entry), LedAlpha(entry)};
  }
  m_profile.SetCustomColors(colours, m_lightInfo.customGroup);
  SaveProfile();
  ShowLedPreview();
  // UploadCustomColours returns silently without tables, so this check is what makes 1 mean the
  // write was queued.
  if (!KeyTables()) return 0;
  UploadCustomColours();
  return 1;
}

void CMarovexKeyboardDevice::OnDeviceKeyEvent(int position, int action) {
  const auto tables = KeyTables();
  if (!tables) return;
  int key = tables->LogicalKeyAt(position);
  if (key < 0) return;
  if (key == kAliasKey) key = kAliasTarget;
  if (!IsReactiveMode(CurrentLightParams().mode)) return;
  // A press lights the key fully; the reactive effect fades it from there.
  if (action == kKeyPressed) SetKeyIntensity(key, 0xFF);
  const int led = LedOfKey(tables.get(), key);
  if (led < 0) return;
  std::lock_guard lock(m_rendererMutex);
  // Syncing first means the event reaches the effect of the mode that is current now, even if the
  // mode changed since the last pass.
  SyncRendererLocked();
  m_renderer.OnKeyEvent(led, action);
}

// ---- Host renderer ----

int CMarovexKeyboardDevice::LedOfKey(const KeyboardKeyTables* tables, int key) {
  // Key 10 without tables gives LED 10; with tables, a value IsLed rejects gives -1.
  if (key < 0 || key >= kLogicalKeyCount) return -1;
  if (!tables) return key;
  const uint8_t led = tables->LedOf(key);
  return KeyboardLightTables::IsLed(led) ? led : -1;
}

// Updates both stores: the custom colours that groups upload and mode 19 draws, and the colour
// list the preview shows. It then wakes the lighting thread so the next pass takes the change.
void CMarovexKeyboardDevice::SetCustomColour(int key, uint32_t entry) {
  m_customColours.Set(key, entry);
  SetLedColor(key, entry);
  WakeLightingThread();
}

void CMarovexKeyboardDevice::SyncRendererLocked() {
  const LightParams params = CurrentLightParams();
  if (params.mode == kKeyboardModeCustomColours) {
    const auto tables = KeyTables();
    for (int key = 0; key < kLogicalKeyCount; ++key) {
      const int led = LedOfKey(tables.get(), key);
      if (led >= 0) m_renderer.SetCustomColour(led, m_customColours.Get(key));
    }
  }
  // External channels are stored raw and clamped here: 300 becomes 255, −5 becomes 0.
  auto channel = [this](size_t i) {
    return static_cast<uint8_t>(std::clamp<int32_t>(m_externalColour[i].load(), 0, 255));
  };
  m_renderer.SetExternalColour(channel(0), channel(1), channel(2));
  // exchange clears the flag, so only one sync acts on a restart request.
  const bool restart = m_rendererRestart.exchange(false);
  // Computed before SetParams, so it compares against the mode the renderer was running. Init runs
  // only for a restart in the same mode.
  const bool changed = !m_renderer.IsStarted() || m_renderer.Mode() != params.mode;
  m_renderer.SetParams(params);
  if (restart && !changed) m_renderer.Init();
}

// Frame entries are by LED and the colour list by logical key. Keys without an LED keep their
// colour. Without tables, key i reads frame[i].
void CMarovexKeyboardDevice::PublishRendererFrameLocked() {
  const auto tables = KeyTables();
  const KeyboardRenderer::Frame& frame = m_renderer.GetFrame();
  const int keys = std::min(kLogicalKeyCount, GetLedCount());
  for (int key = 0; key < keys; ++key) {
    const int led = LedOfKey(tables.get(), key);
    if (led >= 0) SetLedColor(key, frame[static_cast<size_t>(led)]);
  }
}

void CMarovexKeyboardDevice::LightingDefaultStep() {
  const uint32_t now = NowTicks();
  std::lock_guard lock(m_rendererMutex);
  SyncRendererLocked();
  // With a shown preview of a keyboard-run effect, one pass may take up to 64 steps, matching the
  // longer sleep that IdleTicksForThread gives.
  m_renderer.SetStepLimit(PreviewStepsBatchedLocked() ? kPreviewBatchSteps : 1);
  m_renderer.RunPass(now);
  PublishRendererFrameLocked();
}

// Steps the given mode, not the mode in the parameters; each base-effect step below passes its own
// fixed number.
void CMarovexKeyboardDevice::StepRendererNow(uint8_t mode) {
  const uint32_t now = NowTicks();
  std::lock_guard lock(m_rendererMutex);
  SyncRendererLocked();
  m_renderer.StepMode(mode, now);
  PublishRendererFrameLocked();
}

// Base-class modes use the base timing. Overrides, or a setting the renderer has not taken, mean
// no sleep. Otherwise the renderer's wait is raised to a floor: if the renderer asks for 3 ticks
// in a still, drawn mode, the answer is max(3, kStillModeTicks).
uint32_t CMarovexKeyboardDevice::IdleTicksBeforeNextStep() const {
  const uint8_t mode = CurrentLightParams().mode;
  if (FindLightingMode(LightingModes(), mode)) return CMarovexUSBDevice::IdleTicksBeforeNextStep();
  if (HasLightOverrides()) return 0;
  std::lock_guard lock(m_rendererMutex);
  // A setting the renderer has not taken yet is taken on the next pass.
  if (!m_renderer.IsStarted() || m_renderer.Mode() != mode || m_rendererRestart.load()) return 0;
  const uint32_t ticks = m_renderer.IdleTicksBeforeNextStep();
  // A still mode draws the same picture until something changes.
  if (m_renderer.IsStill() && IsLightDrawn()) return std::max(ticks, kStillModeTicks);
  // The keyboard renders its own effects: with nobody looking at the preview, two steps a
  // second keep the frame the bus reports alive.
  if (!IsPreviewShown() && !IsHostDrivenMode(mode)) return std::max(ticks, kUnseenPreviewTicks);
  return ticks;
}

// True only when every listed condition holds and the renderer is already running this mode as a
// moving effect with a keyboard step.
bool CMarovexKeyboardDevice::PreviewStepsBatchedLocked() const {
  const uint8_t mode = CurrentLightParams().mode;
  if (!IsPreviewShown() || IsHostDrivenMode(mode) || HasLightOverrides() ||
      FindLightingMode(LightingModes(), mode))
    return false;
  return m_renderer.IsStarted() && m_renderer.Mode() == mode && !m_renderer.IsStill() &&
         HasKeyboardModeStep(mode);
}

uint32_t CMarovexKeyboardDevice::IdleTicksForThread() const {
  // Called before the lock is taken, because IdleTicksBeforeNextStep locks the same non-recursive
  // mutex itself.
  const uint32_t ticks = IdleTicksBeforeNextStep();
  std::lock_guard lock(m_rendererMutex);
  return PreviewStepsBatchedLocked() ? std::max(ticks, kPreviewBatchTicks) : ticks;
}

void CMarovexKeyboardDevice::OnLedFrameChanged() {
  // Only the live modes send frames; the others would wake the worker for nothing.
  if (IsHostDrivenMode(CurrentLightParams().mode)) IoWorker().MarkFrameChanged();
}

void CMarovexKeyboardDevice::CountIdleTicks(uint32_t ticks, uint32_t nowMs) {
  // The base class and the renderer advance by the same ticks, so their timing stays in step.
  CMarovexUSBDevice::CountIdleTicks(ticks, nowMs);
  std::lock_guard lock(m_rendererMutex);
  m_renderer.CountIdleTicks(ticks, nowMs);
}

void CMarovexKeyboardDevice::DrawLightOverrides(uint32_t nowMs) {
  // The renderer's own modes draw overrides in RunPass; only modes with base-class steps need this
  // separate layer.
  if (!FindLightingMode(LightingModes(), CurrentLightParams().mode)) return;
  std::lock_guard lock(m_rendererMutex);
  m_renderer.RunOverrideLayer(nowMs);
  PublishRendererFrameLocked();
}

void CMarovexKeyboardDevice::LightStepSpectrum() {
  // Every base-effect step below goes through StepRendererNow, with its mode number fixed.
  StepRendererNow(4);
}

void CMarovexKeyboardDevice::LightStepFlash() {
  StepRendererNow(23);
}

void CMarovexKeyboardDevice::LightStepBreathingCycle() {
  StepRendererNow(26);
}

void CMarovexKeyboardDevice::LightStepFlashCycle() {
  StepRendererNow(27);
}

void CMarovexKeyboardDevice::LightStepOff() {
  StepRendererNow(28);
}

void CMarovexKeyboardDevice::SetEffectListPlayer(KeyboardRenderer::FrameHook player) {
  // Each hook setter swaps the hook under the renderer's lock, so a pass never sees it half
  // replaced.
  std::lock_guard lock(m_rendererMutex);
  m_renderer.SetEffectListPlayer(std::move(player));
}

void CMarovexKeyboardDevice::SetLightOverrideLayer(KeyboardRenderer::FrameHook layer) {
  std::lock_guard lock(m_rendererMutex);
  m_renderer.SetOverrideLayer(std::move(layer));
}

void CMarovexKeyboardDevice::SetMusicStep(KeyboardRenderer::FrameHook music) {
  std::lock_guard lock(m_rendererMutex);
  m_renderer.SetMusicStep(std::move(music));
}

KeyboardRenderer::Frame CMarovexKeyboardDevice::RendererFrame() const {
  // Both readers copy under the lock, so other threads get one consistent frame or state.
  std::lock_guard lock(m_rendererMutex);
  return m_renderer.GetFrame();
}

KeyboardEffectState CMarovexKeyboardDevice::RendererState() const {
  std::lock_guard lock(m_rendererMutex);
  return m_renderer.State();
}

void CMarovexKeyboardDevice::OnAudioColour(const int32_t* values, int count) {
  if (!values) return;
  // At most six values are kept: a count of 8 stores 6, and a count of 0 or less stores nothing
  // but still wakes the thread.
  const int kept = std::min<int>(count, static_cast<int>(m_externalColour.size()));
  for (int i = 0; i < kept; ++i) m_externalColour[static_cast<size_t>(i)].store(values[i]);
  WakeLightingThread();
}

}  // namespace korvalen
