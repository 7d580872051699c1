// The main window's lighting synchronisation over simulated devices: the starting device's effect
// mapped onto every connected family's own mode, and the synchronised effect stepped by the
// engine's steps under the synchronisation's rules at the devices' tick rate.

#include <gtest/gtest.h>

#include <string>

#include "app/DeviceOptionUI.h"
#include "app/MainWnd.h"
#include "device/MarovexUSBDevice.h"
#include "lighting/BaseEffects.h"
#include "support/SimulatedMainWindowFixture.h"

namespace korvalen {
namespace {

class LightingSyncTest : public testing::SimulatedMainWindowFixture {
 protected:
  void SetUp() override {
    SimulatedMainWindowFixture::SetUp();
    setup->Keyboard().PlugCable();
    setup->Mouse().PlugCable();
    setup->MousePad().Plug();
    setup->Headset().Plug();
    ASSERT_TRUE(window->RunDiscoveryPass());
    host.AdvanceTime(600);  // every device ready
    // Only the synchronisation writes the LEDs from here on.
    for (CDeviceOptionUI* entry : window->Entries()) entry->GetDevice()->StopLightingThread();
  }
  CMarovexUSBDevice* Device(const std::string& kind) {
    for (CDeviceOptionUI* entry : window->Entries())
      if (entry->GetDevice()->GetKindName() == kind) return entry->GetDevice();
    ADD_FAILURE() << "no " << kind;
    return nullptr;
  }
  // Makes `kind` the active device running `params`.
  void Activate(const std::string& kind, const LightParams& params) {
    for (size_t i = 0; i < window->Entries().size(); ++i)
      if (window->Entries()[i]->GetDevice() == Device(kind))
        window->ShowEntry(static_cast<int>(i), true, true);
    ASSERT_EQ(window->ActiveDevice(), Device(kind));
    Device(kind)->StoreLightParams(params);
  }
  static LightParams Light(uint8_t mode, uint8_t brightness, uint8_t speed, uint8_t multiColor) {
    LightParams p;
    p.mode = mode;
    p.brightness = brightness;
    p.speed = speed;
    p.direction = 1;
    p.multiColor = multiColor;
    p.red = 10;
    p.green = 20;
    p.blue = 30;
    return p;
  }
};

TEST_F(LightingSyncTest, EveryFamilyTakesItsOwnModeAndTheStartersLevelsAndColour) {
  struct Case {
    const char* starter;
    uint8_t mode;
    int syncMode;
    uint8_t keyboard, mouse, pad, headset;
  };
  const Case cases[] = {
      {"keyboard", 6, 1, 6, 3, 3, 3},   // static
      {"keyboard", 5, 0, 5, 2, 2, 2},   // breathing
      {"mouse", 9, 4, 28, 9, 8, 8},     // off
      {"MousePad", 4, 2, 23, 4, 4, 4},  // flash
      {"HD", 1, 3, 4, 1, 1, 1},         // spectrum
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.starter) + " " + std::to_string(c.mode));
    Activate(c.starter, Light(c.mode, 3, 2, 1));
    ASSERT_TRUE(window->StartLightingSync());
    EXPECT_EQ(window->SyncMode(), c.syncMode);
    const std::pair<const char*, uint8_t> own[] = {
        {"keyboard", c.keyboard}, {"mouse", c.mouse}, {"MousePad", c.pad}, {"HD", c.headset}};
    for (const auto& [kind, mode] : own) {
      SCOPED_TRACE(kind);
      LightParams expected = Light(c.mode, 3, 2, 1);
      expected.mode = mode;
      EXPECT_EQ(Device(kind)->CurrentLightParams(), expected);
      EXPECT_TRUE(Device(kind)->CommandChannel().IsLightingSuspended());
    }
  }
  // A mode without a synchronised effect starts nothing.
  Activate("keyboard", Light(7, 3, 2, 1));
  EXPECT_FALSE(window->StartLightingSync());
  EXPECT_EQ(Device("mouse")->CurrentLightParams().mode, 1);
}

// Synchronised breathing with multicolour: a step every 7 ticks at speed 4, ticks counted by the
// clock (more than 1 ms apart), each step the engine's under the synchronisation's rules.
TEST_F(LightingSyncTest, SynchronisedEffectStepsAtTheDevicesTickRate) {
  Activate("mouse", Light(2, 4, 4, 1));
  ASSERT_TRUE(window->StartLightingSync());
  LightEffectState expected;
  const LightParams params = Light(2, 4, 4, 1);
  uint32_t now = 0;
  for (int step = 0; step < 3; ++step) {
    SCOPED_TRACE(step);
    const uint32_t before = Device("MousePad")->GetLedColor(0);
    for (int tick = 0; tick < 6; ++tick) window->LightingSyncTick(now += 2);
    window->LightingSyncTick(now += 1);  // not a tick
    EXPECT_EQ(Device("MousePad")->GetLedColor(0), before);
    window->LightingSyncTick(now += 1);
    const uint32_t entry = StepBreathing(expected, params, now, kSyncEffectRules);
    for (const char* kind : {"keyboard", "mouse", "MousePad", "HD"})
      EXPECT_EQ(Device(kind)->GetLedColor(0), entry) << kind;
  }
  // Phase 1 moved the colour on, phases 2 and 3 did not.
  EXPECT_EQ(expected.colourIndex, 16);
}

}  // namespace
}  // namespace korvalen
