// Host cost of the device lighting engine for a full keyboard (170 LEDs): one base effect step of
// each kind, and SendLightFrame building the 512-byte frame and scaling every LED. The channel is
// in wireless mode without a path, so nothing leaves the process and the figures are the
// engine's own.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "device/MarovexUSBDevice.h"

namespace {

using korvalen::CMarovexUSBDevice;
using korvalen::PackLedColour;

constexpr int kKeyboardLeds = 170;

void SetUpDevice(CMarovexUSBDevice& device, uint8_t mode, uint8_t speed, uint8_t multicolour) {
  device.SetLedCount(kKeyboardLeds);
  device.SetLightParams(PackLedColour(mode, 3, speed, 1), PackLedColour(multicolour, 40, 90, 200),
                        0, 0);
  uint32_t now = 0;
  // Each call is a new 200 ms unit, so the flash effects toggle on every step.
  device.SetTickSource([now]() mutable { return now += 200 * 28; });
}

template <void (CMarovexUSBDevice::*Step)()>
void BM_EffectStep(benchmark::State& state) {
  CMarovexUSBDevice device;
  SetUpDevice(device, 0, 4, 1);
  for (auto _ : state) {
    (device.*Step)();
    benchmark::DoNotOptimize(device.GetLedColor(kKeyboardLeds - 1));
  }
  state.SetItemsProcessed(state.iterations() * kKeyboardLeds);
}

BENCHMARK_TEMPLATE(BM_EffectStep, &CMarovexUSBDevice::LightStepBreathing)->Name("Effect/Breathing");
BENCHMARK_TEMPLATE(BM_EffectStep, &CMarovexUSBDevice::LightStepBreathingCycle)
    ->Name("Effect/BreathingCycle");
BENCHMARK_TEMPLATE(BM_EffectStep, &CMarovexUSBDevice::LightStepStatic)->Name("Effect/Static");
BENCHMARK_TEMPLATE(BM_EffectStep, &CMarovexUSBDevice::LightStepSpectrum)->Name("Effect/Spectrum");
BENCHMARK_TEMPLATE(BM_EffectStep, &CMarovexUSBDevice::LightStepFlash)->Name("Effect/Flash");
BENCHMARK_TEMPLATE(BM_EffectStep, &CMarovexUSBDevice::LightStepFlashCycle)
    ->Name("Effect/FlashCycle");
BENCHMARK_TEMPLATE(BM_EffectStep, &CMarovexUSBDevice::LightStepOff)->Name("Effect/Off");

void BM_SendLightFrameBuild(benchmark::State& state) {
  CMarovexUSBDevice device;
  SetUpDevice(device, 0, 4, 1);
  device.CommandChannel().SetMode(korvalen::kChannelModeWireless);
  device.LightStepSpectrum();
  for (auto _ : state) {
    device.SendLightFrame();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kKeyboardLeds);
}
BENCHMARK(BM_SendLightFrameBuild)->Name("Frame/SendLightFrame170");

}  // namespace
