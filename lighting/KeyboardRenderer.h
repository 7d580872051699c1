#pragma once
// The keyboard's effect renderer: the running setting, the effect state and the LED frame (one
// PackLedColour entry per keyboard LED number), advanced one pass of the lighting thread at a
// time on an injected clock. No threads, no devices: the owner calls it from its lighting thread
// and guards it as it needs.
//
// Two layers belong to the owner and run through hooks: the effect-list player (mode 22 and any
// mode outside 1..30, on every pass) and the per-key override layer (after every pass). Music
// (mode 29) is a third hook; without one it draws nothing.

#include <cstdint>
#include <functional>
#include <span>

#include "lighting/KeyboardEffectState.h"
#include "lighting/KeyboardModeSteps.h"
#include "lighting/LightParams.h"
#include "lighting/LightRandom.h"
#include "lighting/LightTickCounter.h"

namespace korvalen {

class KeyboardRenderer {
 public:
  using Frame = KeyboardFrame;
  // Draws into the frame (LED numbers) at nowMs.
  using FrameHook = std::function<void(std::span<uint32_t> frame, uint32_t nowMs)>;

  enum class Pass {
    Counted,  // a tick may have been counted; the mode's threshold was not reached
    Stepped,  // the mode's step ran
    Music,    // the music hook ran (mode 29)
    Player,   // the effect-list player ran
  };

  KeyboardRenderer();

  // Makes `params` the running setting. A mode other than the running one (or the first setting)
  // starts its effect afresh (Init).
  void SetParams(const LightParams& params);
  const LightParams& Params() const { return m_params; }
  uint8_t Mode() const { return m_params.mode; }
  bool IsStarted() const { return m_started; }

  // The mode-change start of the running mode: effect state reset, then the mode's seeds, wave
  // cells, custom colours or spread hues. The frame keeps its entries otherwise.
  void Init();

  // Tick counting starts at nowMs with no tick counted.
  void StartTicks(uint32_t nowMs);
  // One pass of the lighting thread: counts a tick when the clock moved on by more than 1 ms,
  // steps the mode when its threshold (by speed) is reached, runs the music hook every second
  // tick in mode 29 and the player on every pass in mode 22 and outside 1..30, then the override
  // layer.
  Pass RunPass(uint32_t nowMs);
  // Passes that would only count a tick before the mode's next step (0 where every pass draws:
  // the user light); the thread may sleep through them and count them at once.
  uint32_t IdleTicksBeforeNextStep() const;
  // The mode's picture changes only when the settings or the colours do.
  bool IsStill() const;
  void CountIdleTicks(uint32_t ticks, uint32_t nowMs) { m_ticks.CountIdle(ticks, nowMs); }
  // How many due steps of a mode's own effect one pass may run: above 1 where the thread sleeps
  // through several of them (only a preview sees the frames), so the effect keeps its pace.
  void SetStepLimit(uint32_t limit) { m_stepLimit = limit; }
  // One step of the running mode now, whatever the ticks (modes without a step run their hook).
  void Step(uint32_t nowMs);
  // One step of `mode`'s effect on the running state and setting (the whole-keyboard effects
  // stepped by name); false for a mode without a step of its own.
  bool StepMode(uint8_t mode, uint32_t nowMs);
  // The per-key override layer alone.
  void RunOverrideLayer(uint32_t nowMs);

  // A key event by LED number: action 1 down, 2 up. Acts by the running mode; false when the
  // mode has no key effect (nothing changes).
  bool OnKeyEvent(int led, int action);

  // Mode 19 draws these colours (alpha ignored); indexed by LED number.
  void SetCustomColour(int led, uint32_t entry);
  const Frame& CustomColours() const { return m_custom; }
  // Mode 30's colour.
  void SetExternalColour(uint8_t red, uint8_t green, uint8_t blue);

  // Hook points; an empty function removes the hook. Without a player the player's modes draw
  // every LED off (no effect list to play).
  void SetEffectListPlayer(FrameHook player) { m_player = std::move(player); }
  void SetOverrideLayer(FrameHook layer) { m_overrideLayer = std::move(layer); }
  void SetMusicStep(FrameHook music) { m_music = std::move(music); }

  const Frame& GetFrame() const { return m_frame; }
  const KeyboardEffectState& State() const { return m_state; }
  KeyboardEffectState& MutableState() { return m_state; }
  LightRandom& Random() { return m_random; }
  const LightTickCounter& Ticks() const { return m_ticks; }

  static constexpr uint32_t kMusicTicks = 2;

 private:
  KeyboardStepInputs Inputs(uint32_t nowMs);
  void RunPlayer(uint32_t nowMs);

  LightParams m_params;
  bool m_started = false;
  KeyboardEffectState m_state;
  Frame m_frame{};
  Frame m_custom{};
  uint32_t m_externalColour = 0;
  LightRandom m_random;
  LightTickCounter m_ticks{LightTickCounter::Counting::ByClock};
  uint32_t m_stepLimit = 1;
  FrameHook m_player;
  FrameHook m_overrideLayer;
  FrameHook m_music;
};

}  // namespace korvalen
