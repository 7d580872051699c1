// Host cost of the keyboard's effect renderer: one step of every mode over the 170 LEDs (rainbow
// off and on), and the heaviest key event (a release in the glow with neighbours while keys are
// held).

#include <benchmark/benchmark.h>

#include <cstdint>

#include "lighting/KeyboardRenderer.h"

namespace {

using korvalen::KeyboardRenderer;
using korvalen::LightParams;

constexpr int kLeds = 170;

LightParams Params(int mode, int rainbow) {
  LightParams p;
  p.mode = static_cast<uint8_t>(mode);
  p.brightness = 3;
  p.speed = 4;
  p.direction = 1;
  p.multiColor = static_cast<uint8_t>(rainbow);
  p.red = 40;
  p.green = 90;
  p.blue = 200;
  p.zzccMode = 2;
  return p;
}

void BM_ModeStep(benchmark::State& state) {
  KeyboardRenderer r;
  r.SetParams(Params(static_cast<int>(state.range(0)), static_cast<int>(state.range(1))));
  // Reactive modes with something to do: keys held, waves travelling.
  for (int led : {22, 51, 52, 93}) r.OnKeyEvent(led, 1);
  uint32_t now = 0;
  for (auto _ : state) {
    r.Step(now += 200);
    benchmark::DoNotOptimize(r.GetFrame()[kLeds - 1]);
  }
  state.SetItemsProcessed(state.iterations() * kLeds);
}
BENCHMARK(BM_ModeStep)
    ->Name("KeyboardRenderer/Step")
    ->ArgNames({"mode", "rainbow"})
    ->ArgsProduct({benchmark::CreateDenseRange(1, 30, 1), {0, 1}});

void BM_GlowNeighboursRelease(benchmark::State& state) {
  KeyboardRenderer r;
  r.SetParams(Params(25, 0));
  for (int led : {22, 23, 24, 25, 51, 52, 53, 93}) r.OnKeyEvent(led, 1);
  for (auto _ : state) {
    r.OnKeyEvent(51, 2);
    r.OnKeyEvent(51, 1);
  }
}
BENCHMARK(BM_GlowNeighboursRelease)->Name("KeyboardRenderer/Key25ReleasePress");

}  // namespace
