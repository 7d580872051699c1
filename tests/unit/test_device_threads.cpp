// The two worker threads of the device objects: the lighting thread's pass (tick counting on an
// injected clock, mode tables of the four kinds), the synchronisation thread reading event
// reports from the device simulator, attaching and detaching event interfaces, and the stop logs.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "device/MarovexHS6533Device.h"
#include "device/MarovexKeyboardDevice.h"
#include "device/MarovexMouseDevice.h"
#include "device/MarovexMousePadDevice.h"
#include "sim/SimEventCodes.h"
#include "test_device_fixture.h"
#include "ui/DeviceKeyButtonUI.h"

namespace korvalen::test {
namespace {

// Remembers which base step the lighting thread ran instead of running it.
template <class Base>
class StepRecorder : public Base {
 public:
  void LightStepBreathing() override { ran.push_back("Breathing"); }
  void LightStepBreathingCycle() override { ran.push_back("BreathingCycle"); }
  void LightStepStatic() override { ran.push_back("Static"); }
  void LightStepSpectrum() override { ran.push_back("Spectrum"); }
  void LightStepFlash() override { ran.push_back("Flash"); }
  void LightStepFlashCycle() override { ran.push_back("FlashCycle"); }
  void LightStepOff() override { ran.push_back("Off"); }
  std::vector<std::string> ran;
};

enum class Kind { Keyboard, Mouse, MousePad, Headset };

std::unique_ptr<CMarovexUSBDevice> MakeDevice(Kind kind) {
  switch (kind) {
    case Kind::Keyboard:
      return std::make_unique<CMarovexKeyboardDevice>();
    case Kind::Mouse:
      return std::make_unique<CMarovexMouseDevice>();
    case Kind::MousePad:
      return std::make_unique<CMarovexMousePadDevice>();
    case Kind::Headset:
      return std::make_unique<CMarovexHS6533Device>();
  }
  return nullptr;
}

struct ModeCase {
  Kind kind;
  uint8_t mode;
  // nullptr: no base step, the default handling runs; kOwnStep: the kind's own effect steps.
  const char* step;
};

constexpr const char* kOwnStep = "own";

class LightingModeTest : public ::testing::TestWithParam<ModeCase> {
 protected:
  template <class Base>
  std::vector<std::string> Run(uint8_t mode) {
    StepRecorder<Base> device;
    device.CommandChannel().SetOpen(true);
    SetLighting(device, mode, 4, 4, 1, 0);
    CMarovexUSBDevice::LightingPass last = CMarovexUSBDevice::LightingPass::Counted;
    // Enough passes for the slowest threshold at speed 4 (7 ticks, 2 ms apart).
    for (uint32_t t = 2; t <= 40 && device.ran.empty(); t += 2) {
      last = device.LightingThreadStep(t);
      if (last == CMarovexUSBDevice::LightingPass::Stepped && device.ran.empty()) break;
    }
    if (device.ran.empty()) {
      EXPECT_EQ(last, GetParam().step == kOwnStep ? CMarovexUSBDevice::LightingPass::Stepped
                                                  : CMarovexUSBDevice::LightingPass::Default);
    }
    return device.ran;
  }
};

TEST_P(LightingModeTest, ModeByteSelectsTheBaseStep) {
  const ModeCase& c = GetParam();
  std::vector<std::string> ran;
  switch (c.kind) {
    case Kind::Keyboard:
      ran = Run<CMarovexKeyboardDevice>(c.mode);
      break;
    case Kind::Mouse:
      ran = Run<CMarovexMouseDevice>(c.mode);
      break;
    case Kind::MousePad:
      ran = Run<CMarovexMousePadDevice>(c.mode);
      break;
    case Kind::Headset:
      ran = Run<CMarovexHS6533Device>(c.mode);
      break;
  }
  if (c.step && c.step != kOwnStep)
    EXPECT_EQ(ran, (std::vector<std::string>{c.step}));
  else
    EXPECT_TRUE(ran.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Tables, LightingModeTest,
    ::testing::Values(
        ModeCase{Kind::Keyboard, 4, "Spectrum"}, ModeCase{Kind::Keyboard, 23, "Flash"},
        ModeCase{Kind::Keyboard, 26, "BreathingCycle"}, ModeCase{Kind::Keyboard, 27, "FlashCycle"},
        ModeCase{Kind::Keyboard, 28, "Off"}, ModeCase{Kind::Keyboard, 1, nullptr},
        ModeCase{Kind::Keyboard, 22, nullptr}, ModeCase{Kind::Mouse, 1, "Spectrum"},
        ModeCase{Kind::Mouse, 2, "Breathing"}, ModeCase{Kind::Mouse, 3, "Static"},
        ModeCase{Kind::Mouse, 4, "Flash"}, ModeCase{Kind::Mouse, 7, "BreathingCycle"},
        ModeCase{Kind::Mouse, 8, "FlashCycle"}, ModeCase{Kind::Mouse, 9, "Off"},
        ModeCase{Kind::Mouse, 0, kOwnStep}, ModeCase{Kind::Mouse, 5, kOwnStep},
        ModeCase{Kind::Mouse, 6, kOwnStep}, ModeCase{Kind::Mouse, 10, nullptr},
        ModeCase{Kind::MousePad, 1, "Spectrum"}, ModeCase{Kind::MousePad, 2, "Breathing"},
        ModeCase{Kind::MousePad, 3, "Static"}, ModeCase{Kind::MousePad, 4, "Flash"},
        ModeCase{Kind::MousePad, 8, "Off"}, ModeCase{Kind::MousePad, 0, kOwnStep},
        ModeCase{Kind::MousePad, 6, kOwnStep}, ModeCase{Kind::MousePad, 7, kOwnStep},
        ModeCase{Kind::MousePad, 9, nullptr}, ModeCase{Kind::Headset, 0, kOwnStep},
        ModeCase{Kind::Headset, 7, kOwnStep}, ModeCase{Kind::Headset, 1, "Spectrum"},
        ModeCase{Kind::Headset, 3, "Static"}, ModeCase{Kind::Headset, 8, "Off"},
        ModeCase{Kind::Headset, 9, nullptr}));

TEST(LightingPassTest, ClosedOrSuspendedChannelRunsNoStep) {
  StepRecorder<CMarovexMouseDevice> device;
  SetLighting(device, 3, 4, 4, 0, 0);
  EXPECT_EQ(device.LightingThreadStep(100), CMarovexUSBDevice::LightingPass::ChannelClosed);
  device.CommandChannel().SetOpen(true);
  device.CommandChannel().SetLightingSuspended(true);
  for (uint32_t t = 102; t < 200; t += 2)
    EXPECT_EQ(device.LightingThreadStep(t), CMarovexUSBDevice::LightingPass::Suspended);
  EXPECT_TRUE(device.ran.empty());
}

// The thread sleeps through ticks that would only be counted; counting them at once must bring
// the step on the same pass as counting them one by one.
TEST(LightingPassTest, IdleTicksAreCountedAtOnce) {
  StepRecorder<CMarovexMousePadDevice> pad;  // one tick per pass
  pad.CommandChannel().SetOpen(true);
  SetLighting(pad, 2, 4, 0, 1, 0);  // breathing, speed 0: a step every 28 passes
  ASSERT_EQ(pad.IdleTicksBeforeNextStep(), 27u);
  StepRecorder<CMarovexMousePadDevice> oneByOne;
  oneByOne.CommandChannel().SetOpen(true);
  SetLighting(oneByOne, 2, 4, 0, 1, 0);
  for (int i = 0; i < 27; ++i) oneByOne.LightingThreadStep(0);
  pad.CountIdleTicks(27, 0);
  EXPECT_EQ(pad.IdleTicksBeforeNextStep(), 0u);
  EXPECT_EQ(pad.LightingThreadStep(0), oneByOne.LightingThreadStep(0));
  EXPECT_EQ(pad.ran, oneByOne.ran);
  EXPECT_EQ(pad.ran.size(), 1u);
  EXPECT_EQ(pad.IdleTicksBeforeNextStep(), 27u);

  SetLighting(pad, 9, 4, 0, 1, 0);  // a user light: the player runs on every pass
  EXPECT_EQ(pad.IdleTicksBeforeNextStep(), 0u);

  // Clock-counted: after its idle ticks the next pass counts the last one and steps.
  StepRecorder<CMarovexKeyboardDevice> keyboard;
  keyboard.CommandChannel().SetOpen(true);
  SetLighting(keyboard, 4, 4, 0, 1, 0);  // speed 0: 5 ticks
  keyboard.LightingThreadStep(1000);     // first tick
  ASSERT_EQ(keyboard.IdleTicksBeforeNextStep(), 3u);
  keyboard.CountIdleTicks(3, 1008);
  EXPECT_EQ(keyboard.LightingThreadStep(1008), CMarovexUSBDevice::LightingPass::Stepped);
  EXPECT_EQ(keyboard.IdleTicksBeforeNextStep(), 4u);
}

// A mode whose picture does not move is drawn once and then slept through until a change wakes
// the thread; a moving mode keeps its own step count.
TEST(LightingPassTest, StillModesSleepOnceDrawnUntilAChange) {
  StepRecorder<CMarovexMousePadDevice> pad;
  pad.CommandChannel().SetOpen(true);
  SetLighting(pad, 3, 4, 0, 1, 0);  // static
  ASSERT_LT(pad.IdleTicksBeforeNextStep(), CMarovexUSBDevice::kStillModeTicks) << "not drawn yet";
  for (int i = 0; i < 200 && pad.ran.empty(); ++i) pad.LightingThreadStep(0);
  ASSERT_FALSE(pad.ran.empty());
  EXPECT_GE(pad.IdleTicksBeforeNextStep(), CMarovexUSBDevice::kStillModeTicks);
  // A new colour: drawn by the next step, not after the long sleep.
  SetLighting(pad, 3, 4, 0, 1, 0);
  EXPECT_LT(pad.IdleTicksBeforeNextStep(), CMarovexUSBDevice::kStillModeTicks);
  pad.WakeLightingThread();
  EXPECT_FALSE(pad.IsLightDrawn());

  SetLighting(pad, 2, 4, 0, 1, 0);  // breathing moves: its own count after every step
  const size_t before = pad.ran.size();
  for (int i = 0; i < 200 && pad.ran.size() == before; ++i) pad.LightingThreadStep(0);
  EXPECT_EQ(pad.IdleTicksBeforeNextStep(), 27u);
}

// The keyboard shows its own effects: its preview steps run rarely while nobody sees them, but
// a mode the host streams keeps its pace.
TEST(LightingPassTest, KeyboardPreviewNobodySeesStepsRarely) {
  StepRecorder<CMarovexKeyboardDevice> keyboard;
  keyboard.CommandChannel().SetOpen(true);
  SetLighting(keyboard, 1, 4, 4, 1, 0);  // wave, fastest
  keyboard.LightingThreadStep(1000);
  const uint32_t seen = keyboard.IdleTicksBeforeNextStep();
  keyboard.SetPreviewShown(false);
  EXPECT_GE(keyboard.IdleTicksBeforeNextStep(), CMarovexUSBDevice::kUnseenPreviewTicks);
  keyboard.SetPreviewShown(true);
  EXPECT_EQ(keyboard.IdleTicksBeforeNextStep(), seen);
}

// A shown preview is all that sees the keyboard's own effect: its thread takes the steps a few at
// a time; the live modes, still modes and user lights keep their own pace.
TEST(LightingPassTest, KeyboardShownPreviewTakesItsStepsAFewAtATime) {
  struct Case {
    const char* name;
    uint8_t mode;
    bool batched;
  };
  for (const Case& c : {Case{"wave", 1, true}, Case{"sparkle", 10, true}, Case{"music", 29, false},
                        Case{"external colour", 30, false}, Case{"user light", 22, false}}) {
    SCOPED_TRACE(c.name);
    StepRecorder<CMarovexKeyboardDevice> keyboard;
    keyboard.CommandChannel().SetOpen(true);
    SetLighting(keyboard, c.mode, 4, 4, 1, 0);
    keyboard.LightingThreadStep(1000);
    keyboard.LightingThreadStep(1002);
    const uint32_t own = keyboard.IdleTicksBeforeNextStep();
    if (c.batched) {
      EXPECT_GE(keyboard.IdleTicksForThread(), CMarovexKeyboardDevice::kPreviewBatchTicks);
      keyboard.SetPreviewShown(false);  // unseen: the rare steps of before
      EXPECT_EQ(keyboard.IdleTicksForThread(), keyboard.IdleTicksBeforeNextStep());
    } else {
      EXPECT_EQ(keyboard.IdleTicksForThread(), own);
    }
  }
}

// Where the host's frames reach nobody but the preview (the headset, a mouse on its receiver),
// an unseen preview steps rarely; a product animated by the host's frames keeps its pace.
TEST(LightingPassTest, UnseenPreviewStepsRarelyOnlyWhereNoFramesReachTheProduct) {
  struct Case {
    const char* name;
    Kind kind;
    bool receiver;
    bool slowsDown;
  };
  // The headset's LEDs take the host's frames in its own reports, as the mouse pad's do.
  for (const Case& c : {Case{"headset", Kind::Headset, false, false},
                        Case{"mouse on the receiver", Kind::Mouse, true, true},
                        Case{"mouse on its cable", Kind::Mouse, false, false},
                        Case{"mouse pad", Kind::MousePad, false, false}}) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<CMarovexUSBDevice> device = MakeDevice(c.kind);
    device->CommandChannel().SetOpen(true);
    if (c.receiver) device->CommandChannel().SetMode(kChannelModeWireless);
    SetLighting(*device, 2, 4, 4, 1, 0);  // breathing, fastest
    for (int i = 0; i < 50; ++i) device->LightingThreadStep(1000 + 2 * i);
    const uint32_t seen = device->IdleTicksBeforeNextStep();
    ASSERT_LT(seen, CMarovexUSBDevice::kUnseenPreviewTicks);
    device->SetPreviewShown(false);
    if (c.slowsDown)
      EXPECT_GE(device->IdleTicksBeforeNextStep(), CMarovexUSBDevice::kUnseenPreviewTicks);
    else
      EXPECT_EQ(device->IdleTicksBeforeNextStep(), seen);
    device->SetPreviewShown(true);
    EXPECT_EQ(device->IdleTicksBeforeNextStep(), seen);
  }
}

// Keyboard and mouse count a tick whenever the clock moved on by more than 1 ms.
TEST(LightingPassTest, ClockTicksNeedMoreThanOneMillisecond) {
  StepRecorder<CMarovexKeyboardDevice> device;
  device.CommandChannel().SetOpen(true);
  SetLighting(device, 4, 4, 0, 1, 0);  // speed 0: 5 ticks
  uint32_t now = 1000;
  int passes = 0;
  // The same millisecond, and the next one, count nothing.
  for (int i = 0; i < 20; ++i)
    EXPECT_EQ(device.LightingThreadStep(1000), CMarovexUSBDevice::LightingPass::Counted);
  EXPECT_EQ(device.LightingThreadStep(1001), CMarovexUSBDevice::LightingPass::Counted);
  while (device.ran.empty()) {
    now += 2;
    device.LightingThreadStep(now);
    ++passes;
  }
  // 1000 itself was the first counted tick (from 0), then 4 more.
  EXPECT_EQ(passes, 4);
  // Speed 4 steps on every counted tick.
  SetLighting(device, 4, 4, 4, 1, 0);
  device.LightingThreadStep(now += 2);
  device.LightingThreadStep(now += 2);
  EXPECT_EQ(device.ran.size(), 3u);
}

// The mouse pad and the headset count one tick per pass, whatever the clock says.
TEST(LightingPassTest, PadCountsOneTickPerPass) {
  StepRecorder<CMarovexMousePadDevice> device;
  device.CommandChannel().SetOpen(true);
  SetLighting(device, 1, 4, 0, 1, 0);  // speed 0: 28 passes
  int passes = 0;
  while (device.ran.empty()) {
    device.LightingThreadStep(5);
    ++passes;
  }
  EXPECT_EQ(passes, 28);
}

struct ExitCase {
  Kind kind;
  const char* lightingExit;
  const char* syncExit;
};

class ThreadLogTest : public DeviceFixture, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(ThreadLogTest, LightingThreadStopsWithItsTexts) {
  auto device = MakeDevice(GetParam().kind);
  device->StartLightingThread();
  EXPECT_TRUE(device->IsLightingThreadRunning());
  device->StopLightingThread();
  EXPECT_FALSE(device->IsLightingThreadRunning());
  EXPECT_EQ(Log().Count(GetParam().lightingExit), 1u);
  EXPECT_EQ(Log().Count("线程退出：：对象处于激发状态\n"), 1u);
  EXPECT_FALSE(Log().Contains("超时"));
  // Stopping again finds no exit event and does nothing.
  device->StopLightingThread();
  EXPECT_EQ(Log().Count("线程退出：：对象处于激发状态\n"), 1u);
}

TEST_P(ThreadLogTest, SyncThreadStopsWithItsTexts) {
  auto device = MakeDevice(GetParam().kind);
  device->StartSyncThread();
  device->StopSyncThread();
  EXPECT_EQ(Log().Count(GetParam().syncExit), 1u);
  EXPECT_EQ(Log().Count("线程退出：：对象处于激发状态\n"), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ThreadLogTest,
    ::testing::Values(ExitCase{Kind::Keyboard, "KB灯光线程设定退出", "MS 设备同步线程设定退出"},
                      ExitCase{Kind::Mouse, "MS灯光线程设定退出", "MS 设备同步线程设定退出"},
                      ExitCase{Kind::MousePad, "MS灯光线程设定退出", "MS设备同步线程设定退出"},
                      ExitCase{Kind::Headset, "MS灯光线程设定退出", "MS设备同步线程设定退出"}));

// The lighting thread fills the LED list while the UI thread sends frames and changes the
// lighting record: no lock between them (run under ThreadSanitizer too).
TEST_F(DeviceFixture, LightingThreadRunsTheEffectBesideTheFrameTimer) {
  auto device = BuildDevice<CMarovexMousePadDevice>(
      "<MarovexMousePadDevice><SelectPanel name=\"mousepad_device_key_light\">"
      "<DeviceKeyButton name=\"key_0\" userdata=\"light_0\"/>"
      "<DeviceKeyButton name=\"key_14\" userdata=\"light_14\"/>"
      "</SelectPanel></MarovexMousePadDevice>");
  ASSERT_TRUE(device);
  device->SetLayoutFile("XML/DeviceXml/mousepaddevice.xml");
  device->SetLedCount(15);
  device->BindKeyButtons();
  device->CommandChannel().SetOpen(true);
  device->CommandChannel().SetMode(kChannelModeWireless);  // frames stay on the host
  SetLighting(*device, 3, 4, 4, 0, 0, 1, 2, 3);            // static
  device->StartLightingThread();
  auto frameShows = [&](uint32_t colour, int alpha) {
    device->SendLightFrame();
    const IDeviceKeyLight* button = device->GetLedButton(14);
    return button->GetLightColor() == colour && button->GetLightAlpha() == alpha;
  };
  EXPECT_TRUE(Host().PumpUntil([&] { return frameShows(0x00030201, 255); }));
  SetLighting(*device, 1, 4, 4, 1, 0);  // colour cycle
  EXPECT_TRUE(Host().PumpUntil([&] {
    device->SendLightFrame();
    return device->GetPhase() > 3;
  }));
  SetLighting(*device, 8, 4, 4, 0, 0);  // off
  EXPECT_TRUE(Host().PumpUntil([&] { return frameShows(0, 0); }));
  device->StopLightingThread();
}

// The UI thread replaces the light list and the user light's steps while the lighting thread
// draws them: both sides take the lighting lock (run under ThreadSanitizer too).
TEST_F(DeviceFixture, ListsAreReplacedWhileTheLightingThreadDrawsThem) {
  CMarovexMousePadDevice pad;
  pad.SetLedCount(15);
  pad.CommandChannel().SetOpen(true);
  SetLighting(pad, 9, 4, 4, 0, 0);  // a user light
  pad.SetEffectList({EffectListEntry{.mode = 1, .brightness = 4, .red = 1, .timeMs = 1}});
  pad.StartLightingThread();
  EXPECT_TRUE(Host().PumpUntil([&] { return pad.GetLedColor(0) == PackLedColour(1, 0, 0, 255); }));
  for (uint8_t round = 1; round <= 20; ++round) {
    std::vector<LightListRecord> records(static_cast<size_t>(round), LightListRecord{});
    records.back() = LightListRecord{.mode = 1, .brightness = 4, .blue = round, .valid = 1};
    pad.SetLightList(records);
    pad.SetEffectList({EffectListEntry{.mode = 1, .brightness = 4, .red = round, .timeMs = 1},
                       EffectListEntry{.mode = 5, .brightness = 4, .timeMs = 1}});
  }
  // Record 19 lies past the 15 LEDs; the steps alternate every millisecond.
  EXPECT_TRUE(Host().PumpUntil([&] { return pad.GetLedColor(0) == PackLedColour(20, 0, 0, 255); }));
  pad.SetLightList({{}, {}, LightListRecord{.mode = 1, .brightness = 4, .blue = 7, .valid = 1}});
  EXPECT_TRUE(Host().PumpUntil([&] { return pad.GetLedColor(2) == PackLedColour(0, 0, 7, 255); }));
  pad.ClearLightList();
  pad.ClearEffectList();
  EXPECT_TRUE(
      Host().PumpUntil([&] { return pad.GetLedColor(0) == 0u && pad.GetLedColor(2) == 0u; }));
  pad.StopLightingThread();
  EXPECT_TRUE(pad.GetEffectList().empty());
}

// ---- Synchronisation thread against the simulator ----

class SyncThreadTest : public DeviceFixture {
 protected:
  bool ArmedWith(const FakeListEntry& entry, uint32_t id, uint32_t ms) {
    return Host().PumpUntil([&] {
      for (const auto& [armedId, armedMs] : entry.Armed())
        if (armedId == id && armedMs == ms) return true;
      return false;
    });
  }
};

TEST_F(SyncThreadTest, PadSyncRequestArmsTimer1002ForHalfASecond) {
  auto pad = backend_->AddMousePad();
  pad->Plug();
  CMarovexMousePadDevice device;
  FakeListEntry entry;
  device.SetListEntry(&entry);
  device.AttachEventInterface(pad->Product().PathOf(sim::InterfaceRole::Event),
                              DeviceType::MousePad);
  ASSERT_TRUE(device.IsEventInterfaceOpen(CMarovexUSBDevice::kEventWired));
  ASSERT_TRUE(device.IsSyncThreadRunning());
  ASSERT_TRUE(pad->SendEvent(sim::kEventSyncRequest));
  EXPECT_TRUE(ArmedWith(entry, kTimerSyncRequest, 500));
  EXPECT_TRUE(Log().Contains("接收到自动添加设备的同步信息要求  TEST"));
  EXPECT_EQ(Log().Count("接收到自动添加设备的同步信息要求"), 2u);  // the TEST line contains it
  device.DetachEventInterface(DeviceType::MousePad);
  EXPECT_FALSE(device.IsEventInterfaceOpen(CMarovexUSBDevice::kEventWired));
  EXPECT_TRUE(Log().Contains("MS设备同步线程设定退出"));
}

struct VariantCase {
  bool keyboard;
  bool receiver;
};

class SyncVariantTest : public SyncThreadTest, public ::testing::WithParamInterface<VariantCase> {};

// Keyboard and mouse: 50 ms, on the record their variant selects.
TEST_P(SyncVariantTest, KeyboardAndMouseArmTimer1002ForFiftyMilliseconds) {
  const VariantCase& c = GetParam();
  std::shared_ptr<sim::SimWirelessPeripheral> peripheral;
  std::unique_ptr<CMarovexUSBDevice> device;
  uint16_t type = 0;
  if (c.keyboard) {
    peripheral = backend_->AddKeyboard();
    device = std::make_unique<CMarovexKeyboardDevice>();
    type = c.receiver ? DeviceType::KeyboardWireless : DeviceType::KeyboardWired;
  } else {
    peripheral = backend_->AddMouse();
    device = std::make_unique<CMarovexMouseDevice>();
    type = c.receiver ? DeviceType::MouseWireless : DeviceType::MouseWired;
  }
  sim::SimProduct& product = c.receiver ? peripheral->Receiver() : peripheral->Cable();
  product.Plug();
  FakeListEntry entry;
  device->SetListEntry(&entry);
  device->AttachEventInterface(product.PathOf(sim::InterfaceRole::Event), type);
  const auto record =
      c.receiver ? CMarovexUSBDevice::kEventWireless : CMarovexUSBDevice::kEventWired;
  const auto other =
      c.receiver ? CMarovexUSBDevice::kEventWired : CMarovexUSBDevice::kEventWireless;
  EXPECT_EQ(device->EventRecordFor(type), record);
  EXPECT_TRUE(device->IsEventInterfaceOpen(record));
  EXPECT_FALSE(device->IsEventInterfaceOpen(other));
  EXPECT_TRUE(device->IsSyncThreadRunning(record));
  ASSERT_TRUE(peripheral->SendEvent(sim::kEventSyncRequest));
  EXPECT_TRUE(ArmedWith(entry, kTimerSyncRequest, 50));
  // Detaching the other variant changes nothing.
  device->DetachEventInterface(c.receiver ? (c.keyboard ? 1 : 2) : (c.keyboard ? 9 : 6));
  EXPECT_TRUE(device->IsEventInterfaceOpen(record));
  device->DetachEventInterface(type);
  EXPECT_FALSE(device->IsEventInterfaceOpen(record));
  EXPECT_FALSE(device->IsSyncThreadRunning(record));
  EXPECT_TRUE(Log().Contains("MS 设备同步线程设定退出"));
}

INSTANTIATE_TEST_SUITE_P(Variants, SyncVariantTest,
                         ::testing::Values(VariantCase{true, false}, VariantCase{true, true},
                                           VariantCase{false, false}, VariantCase{false, true}));

// Only the keyboard and the mouse keep a second record; a pad's wireless type would still be
// the wired record.
TEST_F(SyncThreadTest, SingleRecordKindsAlwaysUseTheWiredRecord) {
  CMarovexMousePadDevice pad;
  EXPECT_EQ(pad.EventRecordFor(DeviceType::MouseWireless), CMarovexUSBDevice::kEventWired);
  CMarovexKeyboardDevice keyboard;
  EXPECT_EQ(keyboard.EventRecordFor(DeviceType::KeyboardWireless),
            CMarovexUSBDevice::kEventWireless);
  EXPECT_EQ(keyboard.EventRecordFor(DeviceType::KeyboardWired), CMarovexUSBDevice::kEventWired);
}

TEST_F(SyncThreadTest, DetachWakesTheBlockedReadAtOnce) {
  auto pad = backend_->AddMousePad();
  pad->Plug();
  CMarovexMousePadDevice device;
  device.AttachEventInterface(pad->Product().PathOf(sim::InterfaceRole::Event),
                              DeviceType::MousePad);
  // Wait until the thread sits in its read with nothing to come.
  ASSERT_TRUE(Host().PumpUntil([&] { return device.EventChannel().WiredPath().ReadPending(); }));
  device.DetachEventInterface(DeviceType::MousePad);
  EXPECT_EQ(Log().Count("线程退出：：对象处于激发状态\n"), 1u);
  EXPECT_FALSE(Log().Contains("超时"));
  EXPECT_FALSE(device.IsSyncThreadRunning());
  EXPECT_FALSE(device.EventChannel().WiredPath().IsOpen());
  // Attaching again works and reads again.
  FakeListEntry entry;
  device.SetListEntry(&entry);
  device.AttachEventInterface(pad->Product().PathOf(sim::InterfaceRole::Event),
                              DeviceType::MousePad);
  ASSERT_TRUE(pad->SendEvent(sim::kEventSyncRequest));
  EXPECT_TRUE(ArmedWith(entry, kTimerSyncRequest, 500));
}

TEST_F(SyncThreadTest, StoppingTheThreadAloneAlsoWakesTheRead) {
  auto pad = backend_->AddMousePad();
  pad->Plug();
  CMarovexMousePadDevice device;
  device.AttachEventInterface(pad->Product().PathOf(sim::InterfaceRole::Event),
                              DeviceType::MousePad);
  ASSERT_TRUE(Host().PumpUntil([&] { return device.EventChannel().WiredPath().ReadPending(); }));
  device.StopSyncThread();
  EXPECT_EQ(Log().Count("线程退出：：对象处于激发状态\n"), 1u);
  EXPECT_TRUE(device.IsEventInterfaceOpen(CMarovexUSBDevice::kEventWired));
}

TEST_F(SyncThreadTest, StepDecodesOneReportAndOnlyTheSyncRequestArmsTheTimer) {
  auto pad = backend_->AddMousePad();
  pad->Plug();
  CMarovexMousePadDevice device;
  FakeListEntry entry;
  device.SetListEntry(&entry);
  EXPECT_EQ(device.SyncThreadStep(), CMarovexUSBDevice::SyncPass::NotOpen);
  device.AttachEventInterface(pad->Product().PathOf(sim::InterfaceRole::Event),
                              DeviceType::MousePad);
  device.StopSyncThread();  // the test drives the passes itself
  Log().Clear();

  ASSERT_TRUE(pad->SendEvent(sim::kEventGlow));
  EXPECT_EQ(device.SyncThreadStep(), CMarovexUSBDevice::SyncPass::Handled);
  EXPECT_EQ(Log().Count("接收到自动添加设备的同步信息要求  TEST"), 1u);
  EXPECT_EQ(Log().Count("接收到自动添加设备的同步信息要求"), 1u);
  EXPECT_TRUE(entry.Armed().empty());

  ASSERT_TRUE(pad->SendEvent(sim::kEventSyncRequest));
  EXPECT_EQ(device.SyncThreadStep(), CMarovexUSBDevice::SyncPass::Handled);
  // On the UI thread the timer is armed directly.
  EXPECT_EQ(entry.Armed(), (std::vector<std::pair<uint32_t, uint32_t>>{{1002, 500}}));
  EXPECT_EQ(Log().Count("接收到自动添加设备的同步信息要求"), 3u);
  device.DetachEventInterface(DeviceType::MousePad);
}

TEST_F(SyncThreadTest, TimerRequestQueuedForAGoneEntryIsDropped) {
  auto pad = backend_->AddMousePad();
  pad->Plug();
  CMarovexMousePadDevice device;
  FakeListEntry entry;
  device.SetListEntry(&entry);
  device.AttachEventInterface(pad->Product().PathOf(sim::InterfaceRole::Event),
                              DeviceType::MousePad);
  ASSERT_TRUE(pad->SendEvent(sim::kEventSyncRequest));
  // The request is on its way to the UI thread; the entry goes before it arrives.
  for (int i = 0; i < 5000 && Host().PendingTaskCount() == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_GT(Host().PendingTaskCount(), 0u);
  device.SetListEntry(nullptr);
  Host().RunPending();
  EXPECT_TRUE(entry.Armed().empty());
  device.DetachEventInterface(DeviceType::MousePad);
}

TEST_F(SyncThreadTest, PathThatDoesNotOpenStartsNoThread) {
  CMarovexMousePadDevice device;
  device.AttachEventInterface("/sim/none/vid_320f&pid_1004&mi_01&col03", DeviceType::MousePad);
  EXPECT_FALSE(device.IsEventInterfaceOpen(CMarovexUSBDevice::kEventWired));
  EXPECT_FALSE(device.IsSyncThreadRunning());
  device.DetachEventInterface(DeviceType::MousePad);  // nothing to do
}

TEST_F(SyncThreadTest, DestroyingTheDeviceStopsEveryThread) {
  auto keyboard = backend_->AddKeyboard();
  keyboard->PlugCable();
  keyboard->PlugReceiver();
  {
    CMarovexKeyboardDevice device;
    device.CommandChannel().SetOpen(true);
    device.StartLightingThread();
    device.AttachEventInterface(keyboard->Cable().PathOf(sim::InterfaceRole::Event),
                                DeviceType::KeyboardWired);
    device.AttachEventInterface(keyboard->Receiver().PathOf(sim::InterfaceRole::Event),
                                DeviceType::KeyboardWireless);
    ASSERT_TRUE(device.IsSyncThreadRunning(CMarovexUSBDevice::kEventWired));
    ASSERT_TRUE(device.IsSyncThreadRunning(CMarovexUSBDevice::kEventWireless));
  }
  EXPECT_EQ(Log().Count("线程退出：：对象处于激发状态\n"), 3u);
  EXPECT_EQ(Log().Count("KB灯光线程设定退出"), 1u);
  EXPECT_EQ(Log().Count("MS 设备同步线程设定退出"), 2u);
  EXPECT_FALSE(Log().Contains("超时"));
}

}  // namespace
}  // namespace korvalen::test

namespace korvalen::test {
namespace {

// The shutdown lines of device workers, for the outcomes the device threads do not normally
// reach.
TEST_F(DeviceFixture, DeviceWorkerTextsForTimeOutAndError) {
  WorkerThread never(3, WorkerLogTexts::Device());
  EXPECT_EQ(never.Wait(std::chrono::milliseconds(1)), WaitResult::Error);
  EXPECT_EQ(Log().Count("线程退出：：错误\n"), 1u);
  EXPECT_FALSE(Log().Contains("错误\n3"));

  auto stop = std::make_shared<ManualResetEvent>();
  ManualResetEvent release;
  WorkerThread stuck(4, WorkerLogTexts::Device());
  ASSERT_TRUE(stuck.Start(stop, [&release](const ManualResetEvent&) {
    release.Wait();
    return false;
  }));
  EXPECT_EQ(stuck.StopAndWait(std::chrono::milliseconds(5)), WaitResult::TimedOut);
  EXPECT_EQ(Log().Count("线程退出：：对象处于非激发状态，超时\n"), 1u);
  EXPECT_FALSE(stuck.WaitForEnd(std::chrono::milliseconds(1)));
  release.Set();
  stuck.WaitForEnd();  // detached, yet its end can still be awaited
  EXPECT_TRUE(stuck.WaitForEnd(std::chrono::milliseconds(0)));
}

}  // namespace
}  // namespace korvalen::test
