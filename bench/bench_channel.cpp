// Command channel throughput: transactions per second, and the cost of one full keyboard
// lighting frame (510 bytes) on the cable and through the receiver. Over the emulated keyboard
// the figures include the firmware emulator; over the loopback interface, which echoes at once,
// they are the host's own cost (framing, locks, the HID layer, logging).

#include <benchmark/benchmark.h>

#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "hid/HidBackend.h"
#include "hid/HidCommandChannel.h"
#include "sim/SimulatedHidBackend.h"

namespace {

using namespace korvalen;

// An interface that echoes every request at once with status 0.
class LoopbackConnection : public IHidConnection {
 public:
  HidIoResult Read(uint8_t* buffer, size_t length, int) override {
    std::lock_guard lock(mutex_);
    if (answers_.empty()) return {HidIoStatus::TimedOut, 0};
    const CommandFrame& a = answers_.front();
    const size_t n = std::min(length, a.size());
    std::copy(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(n), buffer);
    answers_.pop_front();
    return {HidIoStatus::Ok, n};
  }
  HidIoResult Write(const uint8_t* buffer, size_t length, int) override {
    CommandFrame a{};
    std::copy(buffer, buffer + std::min(length, a.size()), a.begin());
    a[7] = 0;
    std::lock_guard lock(mutex_);
    answers_.push_back(a);
    return {HidIoStatus::Ok, length};
  }
  void Abort() override {}
  HidAttributes Attributes() const override { return {0x320F, 0x8989, 0x0100}; }
  std::vector<uint8_t> ReportDescriptor() const override {
    return {0x06, 0x1C, 0xFF, 0x09, 0x92, 0xA1, 0x01, 0x85, 0x04, 0x15, 0x00, 0x26, 0xFF, 0x00,
            0x75, 0x08, 0x95, 0x3F, 0x09, 0x01, 0x81, 0x02, 0x09, 0x02, 0x91, 0x02, 0xC0};
  }

 private:
  std::mutex mutex_;
  std::deque<CommandFrame> answers_;
};

class LoopbackBackend : public IHidBackend {
 public:
  bool Enumerate(std::vector<HidInterfaceRecord>* interfaces) override {
    *interfaces = {{.path = "loopback"}};
    return true;
  }
  bool IsPresent(const std::string&) override { return true; }
  HidOpenResult OpenInterface(const std::string&, bool, bool, bool) override {
    return std::make_shared<LoopbackConnection>();
  }
};

enum Target { kLoopback = 0, kSimulator = 1 };

// A channel opened the way the main window opens one, in the given mode, on the loopback
// interface or on the emulated keyboard (its cable or its receiver).
class OpenChannel {
 public:
  OpenChannel(int mode, int target) {
    previous_ = GetHidBackend();
    const bool wireless = mode == kChannelModeWireless;
    std::string path = "/dev/hidraw0#vid_320f&pid_8989&mi_01&col04";
    if (target == kSimulator) {
      auto backend =
          std::make_shared<sim::SimulatedHidBackend>(std::make_shared<sim::VirtualClock>());
      keyboard_ = backend->AddKeyboard();
      sim::SimProduct& product = wireless ? keyboard_->Receiver() : keyboard_->Cable();
      product.Plug();
      path = product.PathOf(sim::InterfaceRole::Command);
      SetHidBackend(backend);
    } else {
      SetHidBackend(std::make_shared<LoopbackBackend>());
    }
    std::lock_guard lock(channel.TransferLock());
    CHidDevice& device = wireless ? channel.WirelessPath() : channel.WiredPath();
    ok = device.Open(path, true, true, true, false);
    channel.SetOpen(ok);
    channel.SetMode(mode);
  }
  ~OpenChannel() {
    channel.SetOpen(false);
    channel.WiredPath().Close();
    channel.WirelessPath().Close();
    SetHidBackend(previous_);
  }
  CHidCommandChannel channel;
  bool ok = false;

 private:
  std::shared_ptr<IHidBackend> previous_;
  std::shared_ptr<sim::SimKeyboard> keyboard_;
};

std::string Label(const benchmark::State& state) {
  return std::string(state.range(0) == kChannelModeWireless ? "wireless" : "wired") +
         (state.range(1) == kSimulator ? ", emulated keyboard" : ", loopback");
}

// One logged request/answer per iteration (a 6-byte status read).
void BM_ChannelTransaction(benchmark::State& state) {
  OpenChannel open(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  if (!open.ok) {
    state.SkipWithError("could not open the interface");
    return;
  }
  uint8_t status[6];
  for (auto _ : state) {
    if (open.channel.ReadShort(status, sizeof status, 0) != kChannelOk) {
      state.SkipWithError("transaction failed");
      break;
    }
    benchmark::DoNotOptimize(status);
  }
  state.SetItemsProcessed(state.iterations());
  state.SetLabel(Label(state));
}
BENCHMARK(BM_ChannelTransaction)
    ->ArgsProduct({{kChannelModeWired, kChannelModeWireless}, {kSimulator, kLoopback}})
    ->Unit(benchmark::kMicrosecond);

// One full keyboard frame (170 LEDs x 3 bytes) with WriteLightFrame: 10 chunks on the cable,
// 22 through the receiver.
void BM_KeyboardLightFrame(benchmark::State& state) {
  OpenChannel open(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  if (!open.ok) {
    state.SkipWithError("could not open the interface");
    return;
  }
  std::vector<uint8_t> frame(510);
  uint8_t phase = 0;
  for (auto _ : state) {
    for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<uint8_t>(i + phase);
    ++phase;
    if (open.channel.WriteLightFrame(frame.data(), frame.size()) != kChannelOk) {
      state.SkipWithError("frame failed");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(frame.size()));
  state.SetLabel(Label(state));
}
BENCHMARK(BM_KeyboardLightFrame)
    ->ArgsProduct({{kChannelModeWired, kChannelModeWireless}, {kSimulator, kLoopback}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
