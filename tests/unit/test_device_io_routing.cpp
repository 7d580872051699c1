// What the device list does with the device's I/O worker: the link checks of a receiver whose
// product is off, work pending for a product that went away, power polling while the window is
// in the tray, and the window's own workers at exit.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "app/DeviceOptionUI.h"
#include "app/MainWnd.h"
#include "device/MarovexUSBDevice.h"
#include "hid/HidBackend.h"
#include "sim/SimulatedSetup.h"
#include "support/SimulatedMainWindowFixture.h"
#include "test_gated_backend.h"

namespace korvalen {
namespace {

using namespace DuiLib;

constexpr int kMouseEntry = 0;
constexpr int kKeyboardEntry = 1;

class DeviceIoRoutingTest : public testing::SimulatedMainWindowFixture {
 protected:
  void Pass(int ms = 600) {
    ASSERT_TRUE(window->RunDiscoveryPass());
    host.AdvanceTime(static_cast<uint64_t>(ms));
  }
  CDeviceOptionUI* Entry(int i) { return window->Entries().at(static_cast<size_t>(i)); }
  CMarovexUSBDevice* Device(int i) { return Entry(i)->GetDevice(); }
  bool HintShown() { return window->GetPaintManager().FindControl("No_device_Link")->IsVisible(); }
  sim::SimWirelessPeripheral& Family(int entry) {
    if (entry == kKeyboardEntry) return setup->Keyboard();
    return setup->Mouse();
  }
};

class SwitchedOffProductTest : public DeviceIoRoutingTest,
                               public ::testing::WithParamInterface<int> {};

// A receiver whose product is off or out of range is no connected device: its entry stays
// hidden and the hint stays up, until the product answers; and it goes again when the product
// is switched off later.
TEST_P(SwitchedOffProductTest, ReceiverWithoutItsProductShowsNoEntry) {
  const int entry = GetParam();
  Family(entry).SetSwitchedOn(false);
  Family(entry).PlugReceiver();
  Pass(10000);
  EXPECT_FALSE(Entry(entry)->IsEntryVisible());
  EXPECT_TRUE(HintShown());
  EXPECT_GT(Entry(entry)->RetryCount(), 0) << "the ready sequence keeps checking";
  EXPECT_FALSE(Device(entry)->IsLightingThreadRunning()) << "no ready sequence without a link";

  Family(entry).SetSwitchedOn(true);
  host.AdvanceTime(3000);
  EXPECT_TRUE(Entry(entry)->IsEntryVisible());
  EXPECT_FALSE(HintShown());

  Family(entry).SetSwitchedOn(false);
  host.AdvanceTime(6000);  // link supervision every 3 s
  EXPECT_FALSE(Entry(entry)->IsEntryVisible());
  EXPECT_TRUE(HintShown());
}

INSTANTIATE_TEST_SUITE_P(KeyboardAndMouse, SwitchedOffProductTest,
                         ::testing::Values(kKeyboardEntry, kMouseEntry));

TEST_F(DeviceIoRoutingTest, ProductGoneBeforeItsReadySequenceIsLeftAlone) {
  setup->MousePad().Plug();
  ASSERT_TRUE(window->RunDiscoveryPass());
  const int padEntry = static_cast<int>(window->Entries().size()) - 1;
  CMarovexUSBDevice* pad = Device(padEntry);
  host.AdvanceTime(200);
  const size_t received = setup->MousePad().Product().Received().size();
  setup->MousePad().Unplug();  // within the 500 ms before the ready sequence
  ASSERT_TRUE(window->RunDiscoveryPass());
  host.AdvanceTime(5000);
  EXPECT_FALSE(pad->IsLightingThreadRunning());
  EXPECT_FALSE(pad->IoWorker().FramesArmed());
  EXPECT_FALSE(Entry(padEntry)->HasTimer(kTimerDeviceReady));
  EXPECT_EQ(setup->MousePad().Product().Received().size(), received) << "nothing sent";
}

TEST_F(DeviceIoRoutingTest, TrayPausesPowerPollingOfMiceAndKeyboardsOnly) {
  setup->Keyboard().PlugCable();
  setup->Mouse().PlugCable();
  setup->MousePad().Plug();
  Pass();
  struct Case {
    int entry;
    int pausedInTray;
  };
  TNotifyUI click;
  click.sType = DUI_MSGTYPE_CLICK;
  click.pSender = window->GetPaintManager().FindControl("closebtn");
  ASSERT_NE(click.pSender, nullptr);
  window->Notify(click);
  const int padEntry = static_cast<int>(window->Entries().size()) - 1;
  for (const Case c : {Case{kKeyboardEntry, 1}, Case{kMouseEntry, 1}, Case{padEntry, 0}})
    EXPECT_EQ(Device(c.entry)->IsPollingPaused(), c.pausedInTray) << c.entry;
  window->BringToFront();
  for (int entry : {kKeyboardEntry, kMouseEntry}) EXPECT_EQ(Device(entry)->IsPollingPaused(), 0);
}

// The window goes on while the device's I/O worker waits for a slow receiver: the link check of
// the ready sequence runs there, and its answer comes back to the UI thread as a task.
TEST_F(DeviceIoRoutingTest, TheWindowDoesNotWaitForAnAnswerFromTheReceiver) {
  auto gated = std::make_shared<GatedBackend>(setup->Backend());
  SetHidBackend(gated);
  CMarovexUSBDevice* keyboard = Device(kKeyboardEntry);
  keyboard->StartIoWorker();
  setup->Keyboard().PlugReceiver();
  ASSERT_TRUE(window->RunDiscoveryPass());
  gated->SetOpen(false);
  host.AdvanceTime(500);  // the ready timer: would hang here if it read on this thread
  ASSERT_TRUE(host.PumpUntil([&] { return gated->Waiting() == 1; }));
  EXPECT_FALSE(Entry(kKeyboardEntry)->IsEntryVisible()) << "not before the receiver answered";
  host.AdvanceTime(100);  // timers keep running meanwhile
  gated->SetOpen(true);
  EXPECT_TRUE(host.PumpUntil([&] { return Entry(kKeyboardEntry)->IsEntryVisible(); }));
  keyboard->IoWorker().Stop();
}

// A discovery pass that is still running when the window goes: the backend holds it until the
// window has given up waiting.
class SlowBackend : public IHidBackend {
 public:
  bool Enumerate(std::vector<HidInterfaceRecord>* paths) override {
    std::unique_lock lock(mutex_);
    entered_ = true;
    changed_.notify_all();
    changed_.wait(lock, [this] { return released_; });
    paths->clear();
    finished_ = true;
    return true;
  }
  bool IsPresent(const std::string&) override { return false; }
  HidOpenResult OpenInterface(const std::string&, bool, bool, bool) override { return nullptr; }
  void WaitUntilEntered() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return entered_; });
  }
  void Release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }
  bool Finished() {
    std::lock_guard lock(mutex_);
    return finished_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool entered_ = false, released_ = false, finished_ = false;
};

class WindowExitTest : public testing::SimulatedMainWindowFixture {
 protected:
  void SetUp() override {
    workers = true;
    testing::SimulatedMainWindowFixture::SetUp();
  }
};

TEST_F(WindowExitTest, WindowOutlivesADiscoveryPassThatOutlastsTheStopWait) {
  auto slow = std::make_shared<SlowBackend>();
  SetHidBackend(slow);
  slow->WaitUntilEntered();
  window->SetWorkerStopWait(std::chrono::milliseconds(10));
  DebugLogCapture log;
  // Let the pass end only after the window has logged the time-out.
  std::thread releaser([&] {
    while (!log.Contains("所有对象处于非激发状态，超时"))
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    slow->Release();
  });
  window.reset();  // the pass's step points at the window
  const bool passEndedFirst = slow->Finished();
  releaser.join();
  EXPECT_TRUE(passEndedFirst);
}

}  // namespace
}  // namespace korvalen
