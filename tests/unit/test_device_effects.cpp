// The device's side of the lighting engine: the virtual effect steps run the engine's steps on the
// device's light setting, effect state, clock and LED frame; the LED colour list and the key
// operations go to the engine; a new light setting starts its effect afresh.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "device/MarovexUSBDevice.h"
#include "lighting/BaseEffects.h"
#include "test_device_fixture.h"

namespace korvalen::test {
namespace {

// Each test gets a device with four LEDs and a clock that the test moves by hand through now_.
class DeviceEffectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    device_.SetLedCount(4);
    // The lambda reads now_ on every call, so adding to now_ moves the device's clock at once,
    // without any real waiting.
    device_.SetTickSource([this] { return now_; });
  }
  // Every LED holds the same entry.
  void ExpectAllLeds(uint32_t entry) const {
    // Checks every LED the device reports, which is four after SetUp, and names the failing LED's
    // index.
    for (int i = 0; i < device_.GetLedCount(); ++i)
      EXPECT_EQ(device_.GetLedColor(i), entry) << "LED " << i;
  }

  CMarovexUSBDevice device_;
  uint32_t now_ = 100000;
};

// One parameter row per effect. It pairs a device step with the engine step it must match, and the
// name becomes the test's suffix.
struct StepCase {
  const char* name;
  // A no-argument member of the device, called through .* on the fixture's device.
  void (CMarovexUSBDevice::*operation)();
  // Called with a state, the light setting, the time and the rules. The test needs it to advance
  // the state it is given, because that same state is compared with the device's after each step.
  BaseEffectStep engine;
};

class DeviceStepTest : public DeviceEffectTest, public ::testing::WithParamInterface<StepCase> {};

// Each step, from a few states and settings, leaves the device where the engine's step leaves an
// explicit state, with every LED showing the entry the engine returns.
TEST_P(DeviceStepTest, RunsTheEngineStepOnTheDeviceState) {
  const StepCase& c = GetParam();
  // The two loops cover all four combinations of multicolour flag and direction, each starting
  // from a fresh SetLighting.
  for (uint8_t multicolour : {0, 1}) {
    for (uint8_t direction : {0, 1}) {
      SetLighting(device_, 1, 3, 4, direction, multicolour, 40, 90, 200);
      // Phase and colour index are set after SetLighting because a change of mode resets both to
      // 0. On the first pass the mode changes to 1.
      device_.SetPhase(126);
      device_.SetColourIndex(176);
      // The snapshot is taken after the setters, so the engine and the device start each
      // combination from the same state.
      LightEffectState expected = device_.GetEffectState();
      for (int step = 0; step < 6; ++step) {
        now_ += 700;  // the flash effects toggle every second step
        // The engine runs before the device step and with the same now_, so both see one clock
        // reading.
        const uint32_t entry =
            c.engine(expected, device_.CurrentLightParams(), now_, kDeviceEffectRules);
        (device_.*c.operation)();
        // ASSERT stops the combination at the first mismatch, since every later step builds on the
        // state.
        ASSERT_EQ(device_.GetEffectState(), expected) << "step " << step;
        ExpectAllLeds(entry);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Steps, DeviceStepTest,
    ::testing::Values(
        StepCase{"Breathing", &CMarovexUSBDevice::LightStepBreathing, StepBreathing},
        StepCase{"BreathingCycle", &CMarovexUSBDevice::LightStepBreathingCycle, StepBreathingCycle},
        StepCase{"Static", &CMarovexUSBDevice::LightStepStatic, StepStatic},
        StepCase{"Spectrum", &CMarovexUSBDevice::LightStepSpectrum, StepSpectrum},
        StepCase{"Flash", &CMarovexUSBDevice::LightStepFlash, StepFlash},
        StepCase{"FlashCycle", &CMarovexUSBDevice::LightStepFlashCycle, StepFlashCycle},
        StepCase{"Off", &CMarovexUSBDevice::LightStepOff, StepOff}),
    [](const auto& info) { return std::string(info.param.name); });

// Mode 4 with colour 1, 2, 3. The first step lights all LEDs and records now_ as the toggle time.
// At 1399 ms nothing has toggled yet. At 1400 ms every LED reads 0, so at 700 ms per step the
// toggle falls on every second step.
TEST_F(DeviceEffectTest, FlashTogglesOnTheInjectedClock) {
  SetLighting(device_, 4, 4, 4, 0, 0, 1, 2, 3);
  device_.LightStepFlash();
  // Brightness level 4 gives alpha 255 here.
  ExpectAllLeds(PackLedColour(1, 2, 3, 255));
  EXPECT_EQ(device_.GetLastToggleTime(), now_);
  now_ += 1399;
  device_.LightStepFlash();
  EXPECT_EQ(device_.GetBlinkState(), 1);
  now_ += 1;
  device_.LightStepFlash();
  ExpectAllLeds(0);
}

// Only a change of the mode byte resets phase, colour index and key intensity. Changing
// brightness, speed, direction or colour with mode 2 kept keeps all three.
TEST_F(DeviceEffectTest, ANewModeStartsTheEffectAndTheKeysAfresh) {
  SetLighting(device_, 2, 4, 4, 1, 1);
  device_.SetPhase(77);
  device_.SetColourIndex(32);
  device_.SetKeyIntensity(3, 200);
  SetLighting(device_, 2, 1, 0, 0, 0, 5, 6, 7);  // same mode, other levels and colour
  EXPECT_EQ(device_.GetPhase(), 77);
  EXPECT_EQ(device_.GetKeyIntensity(3), 200);
  SetLighting(device_, 3, 1, 0, 0, 0, 5, 6, 7);
  EXPECT_EQ(device_.GetPhase(), 0);
  EXPECT_EQ(device_.GetColourIndex(), 0);
  EXPECT_EQ(device_.GetKeyIntensity(3), 0);
}

// The packed record words and the typed setting must describe the same thing. Byte 0 of the record
// is the mode, byte 9 carries zzccMode, and unpacking the packed words gives p back.
TEST_F(DeviceEffectTest, RecordWordsAndTheTypedSettingAgree) {
  LightParams p;
  p.mode = 27;
  p.brightness = 3;
  p.speed = 4;
  p.direction = 1;
  p.red = 10;
  p.zzccMode = 2;
  device_.StoreLightParams(p);
  EXPECT_EQ(device_.GetLightParams(), PackLightRecord(p));
  EXPECT_EQ(device_.LightRecordByte(0), 27);
  EXPECT_EQ(device_.LightRecordByte(9), 2);
  EXPECT_EQ(device_.LightRecordByte(16), 0);
  const LightRecordWords words = PackLightRecord(p);
  // The words are zeroed first, so the final match can only come from unpacking the four words.
  device_.SetLightParams(0, 0, 0, 0);
  device_.SetLightParams(words[0], words[1], words[2], words[3]);
  EXPECT_EQ(device_.CurrentLightParams(), p);
}

// With four LEDs, indices outside 0 to 3 are dropped on write and read back as 0. Index 3, the
// last valid one, keeps its full 32-bit entry.
TEST_F(DeviceEffectTest, LedColoursOutsideTheListAreIgnored) {
  device_.SetLedColor(-1, 5);
  device_.SetLedColor(4, 5);
  device_.SetLedColor(3, 0x01020304);
  EXPECT_EQ(device_.GetLedColor(-1), 0u);
  EXPECT_EQ(device_.GetLedColor(4), 0u);
  EXPECT_EQ(device_.GetLedColor(3), 0x01020304u);
}

// SetLedCount clears the colours and every 14-byte work record even when the count does not
// change. Growing from 4 to 6 resizes both lists, and index 5 then accepts a colour.
TEST_F(DeviceEffectTest, SetLedCountZeroesEvenWithTheSameCount) {
  for (int i = 0; i < 4; ++i) device_.SetLedColor(i, 0xAABBCCDD);
  // Record 2 is dirtied so that the zeroing has something to show.
  device_.LedWorkRecords()[2].fill(7);
  device_.SetLedCount(4);
  ExpectAllLeds(0);
  for (const auto& record : device_.LedWorkRecords())
    EXPECT_EQ(record, (std::array<uint8_t, 14>{}));
  device_.SetLedCount(6);
  EXPECT_EQ(device_.GetLedCount(), 6);
  EXPECT_EQ(device_.LedWorkRecords().size(), 6u);
  device_.SetLedColor(5, 9);
  EXPECT_EQ(device_.GetLedColor(5), 9u);
}

// A default device's key table. Fade step 29 takes key 42 from 255 to 210. The 23-entry ring
// holding 1 to 23 rotates so that 23 comes first. ClearKeyStates zeroes both the intensities and
// the ring.
TEST(DeviceKeyStateTest, KeyOperationsWorkOnTheDevicesKeyStates) {
  CMarovexUSBDevice device;
  device.SetKeyIntensity(42, 255);
  device.KeyFadeStep(42, 29);
  EXPECT_EQ(device.GetKeyIntensity(42), 210);
  device.KeyFadeStep(170, 0);  // outside the table: nothing
  for (int i = 0; i < 23; ++i) device.SetKeyRing(i, static_cast<uint8_t>(i + 1));
  device.RotateKeyRing(true);
  EXPECT_EQ(device.GetKeyRing(0), 23);
  device.MarkPressedKeys();
  EXPECT_EQ(device.GetKeyIntensity(8), 255);
  device.ClearKeyStates();
  EXPECT_EQ(device.GetKeyIntensity(42), 0);
  EXPECT_EQ(device.GetKeyRing(0), 0);
}

}  // namespace
}  // namespace korvalen::test
