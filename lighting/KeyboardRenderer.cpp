/*
 * Keeps the keyboard's setting, effect state and frame, and turns clock passes into drawing.
 * SetParams restarts the mode only on the first call or a mode change. RunPass counts ticks, then
 * runs the music callback, as many mode steps as are due (capped by m_stepLimit) or the player,
 * and then the override layer. Key events and custom or external colours change state that later
 * steps read.
 */
#include "lighting/KeyboardRenderer.h"

#include "lighting/KeyboardKeyEffects.h"
#include "lighting/LedEntry.h"

namespace korvalen {

KeyboardRenderer::KeyboardRenderer() = default;

// The inputs refer to the members, so steps see the latest custom and external colours.
KeyboardStepInputs KeyboardRenderer::Inputs(uint32_t nowMs) {
  return {m_params, nowMs, m_random, m_custom, m_externalColour};
}

void KeyboardRenderer::SetParams(const LightParams& params) {
  // A new speed or direction in the same mode keeps the running state.
  const bool restart = !m_started || params.mode != m_params.mode;
  m_params = params;
  if (restart) Init();
}

void KeyboardRenderer::Init() {
  m_started = true;
  StartKeyboardMode(m_params.mode, m_state, m_frame, Inputs(0));
}

void KeyboardRenderer::StartTicks(uint32_t nowMs) {
  m_ticks.Start(nowMs);
}

// Player modes report 0 idle ticks.
uint32_t KeyboardRenderer::IdleTicksBeforeNextStep() const {
  const uint8_t mode = m_params.mode;
  if (mode == kKeyboardModeAudio) return m_ticks.IdleTicksBefore(kMusicTicks);
  if (HasKeyboardModeStep(mode))
    return m_ticks.IdleTicksBefore(KeyboardLightTables::StepTicks(mode, m_params.speed));
  return 0;
}

bool KeyboardRenderer::IsStill() const {
  // Their steps draw the custom or the external colours, which change only from outside.
  return m_params.mode == kKeyboardModeCustom || m_params.mode == kKeyboardModeExternalColour;
}

KeyboardRenderer::Pass KeyboardRenderer::RunPass(uint32_t nowMs) {
  m_ticks.CountPass(nowMs);
  const uint8_t mode = m_params.mode;
  // Stays Counted when no step fell due.
  Pass pass = Pass::Counted;
  if (mode == kKeyboardModeAudio) {
    if (m_ticks.TakeStep(kMusicTicks)) {
      if (m_music) m_music(m_frame, nowMs);
      pass = Pass::Music;
    }
  } else if (HasKeyboardModeStep(mode)) {
    const uint32_t steps =
        m_ticks.TakeSteps(KeyboardLightTables::StepTicks(mode, m_params.speed), m_stepLimit);
    // Several due steps run back to back to catch up.
    for (uint32_t i = 0; i < steps; ++i) StepKeyboardMode(mode, m_state, m_frame, Inputs(nowMs));
    if (steps > 0) pass = Pass::Stepped;
  } else {
    RunPlayer(nowMs);
    pass = Pass::Player;
  }
  RunOverrideLayer(nowMs);
  return pass;
}

// Runs one step without tick accounting or the override layer.
void KeyboardRenderer::Step(uint32_t nowMs) {
  const uint8_t mode = m_params.mode;
  if (mode == kKeyboardModeAudio) {
    if (m_music) m_music(m_frame, nowMs);
  } else if (!StepKeyboardMode(mode, m_state, m_frame, Inputs(nowMs))) {
    RunPlayer(nowMs);
  }
}

bool KeyboardRenderer::StepMode(uint8_t mode, uint32_t nowMs) {
  return StepKeyboardMode(mode, m_state, m_frame, Inputs(nowMs));
}

void KeyboardRenderer::RunPlayer(uint32_t nowMs) {
  // Without a player the frame goes dark.
  if (m_player)
    m_player(m_frame, nowMs);
  else
    m_frame.fill(0);
}

void KeyboardRenderer::RunOverrideLayer(uint32_t nowMs) {
  if (m_overrideLayer) m_overrideLayer(m_frame, nowMs);
}

bool KeyboardRenderer::OnKeyEvent(int led, int action) {
  return ApplyKeyboardKeyEvent(m_params.mode, m_state, led, action, m_random);
}

void KeyboardRenderer::SetCustomColour(int led, uint32_t entry) {
  // LED numbers of 170 or more, and negative ones, are ignored.
  if (KeyboardLightTables::IsLed(led)) m_custom[static_cast<std::size_t>(led)] = entry;
}

void KeyboardRenderer::SetExternalColour(uint8_t red, uint8_t green, uint8_t blue) {
  m_externalColour = PackLedColour(red, green, blue, 0);
}

}  // namespace korvalen
