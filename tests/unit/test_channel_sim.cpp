// The command channel against the emulated keyboard on its cable and through its receiver: real
// frame exchanges with the firmware emulator, its memory and its faults.

#include <gtest/gtest.h>

#include <numeric>

#include "hid/HidCommandChannel.h"
#include "sim/SimulatedHidBackend.h"

namespace korvalen {
namespace {

// Runs the channel against the simulated backend on a virtual clock; each test connects one path
// itself, through ConnectCable or ConnectReceiver.
class ChannelSimTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = GetHidBackend();
    backend_ = std::make_shared<sim::SimulatedHidBackend>(std::make_shared<sim::VirtualClock>());
    SetHidBackend(backend_);
    keyboard_ = backend_->AddKeyboard();
    // The sleep is a no-op, so the pause before EndConfig costs no real time.
    channel_.SetSleepFunction([](int) {});
  }
  // The channel is marked closed before its paths close, and the earlier backend is put back for
  // other tests.
  void TearDown() override {
    channel_.SetOpen(false);
    channel_.WiredPath().Close();
    channel_.WirelessPath().Close();
    SetHidBackend(previous_);
  }

  // As the main window connects a keyboard variant: open the path under the transfer lock, mark
  // the channel open, set the mode.
  void ConnectCable() {
    // The path is opened and the channel marked open under the transfer lock, so no transfer can
    // run on a half-opened channel.
    keyboard_->PlugCable();
    std::lock_guard lock(channel_.TransferLock());
    ASSERT_TRUE(channel_.WiredPath().Open(keyboard_->Cable().PathOf(sim::InterfaceRole::Command),
                                          true, true, true, false));
    channel_.SetOpen(true);
    channel_.SetMode(kChannelModeWired);
  }
  void ConnectReceiver() {
    keyboard_->PlugReceiver();
    std::lock_guard lock(channel_.TransferLock());
    ASSERT_TRUE(channel_.WirelessPath().Open(
        keyboard_->Receiver().PathOf(sim::InterfaceRole::Command), true, true, true, false));
    channel_.SetOpen(true);
    channel_.SetMode(kChannelModeWireless);
  }

  // Picks the frames whose byte 3 is the code, skipping any shorter than 7 bytes, and returns the
  // count at byte 4 with the little-endian address at bytes 5 and 6.
  static std::vector<std::pair<int, int>> CountsAndAddresses(
      const std::vector<std::vector<uint8_t>>& frames, uint8_t code) {
    std::vector<std::pair<int, int>> out;
    for (const auto& f : frames)
      if (f.size() >= 7 && f[3] == code) out.emplace_back(f[4], f[5] | (f[6] << 8));
    return out;
  }

  std::shared_ptr<IHidBackend> previous_;
  std::shared_ptr<sim::SimulatedHidBackend> backend_;
  std::shared_ptr<sim::SimKeyboard> keyboard_;
  CHidCommandChannel channel_;
};

TEST_F(ChannelSimTest, CableExchange) {
  ConnectCable();
  // Clearing the recording after connecting makes BeginConfig the first frame received.
  keyboard_->Cable().ClearRecorded();

  ASSERT_EQ(channel_.BeginConfig(), kChannelOk);
  DeviceInfoRecord info{};
  ASSERT_EQ(channel_.ReadDeviceInfo(info), kChannelOk);
  EXPECT_EQ(info, keyboard_->Memory().deviceInfo);
  EXPECT_TRUE(channel_.QueryWirelessLink());

  // 66 bytes at address 128 split on the cable into 56 at 128 and 10 at 184; reading them back
  // after EndConfig checks that the emulator stored them.
  std::vector<uint8_t> params(66);
  std::iota(params.begin(), params.end(), uint8_t{0x30});
  ASSERT_EQ(channel_.WriteParams(params.data(), params.size(), 128), kChannelOk);
  ASSERT_EQ(channel_.EndConfig(), kChannelOk);
  std::vector<uint8_t> back(66);
  ASSERT_EQ(channel_.ReadParams(back.data(), back.size(), 128), kChannelOk);
  EXPECT_EQ(back, params);

  const auto frames = keyboard_->Cable().Received();
  ASSERT_FALSE(frames.empty());
  // The first frame is the bare BeginConfig request, byte for byte.
  std::vector<uint8_t> begin(64, 0);
  begin[0] = 0x04;
  // With no data the checksum is the code, so byte 1 and byte 3 both hold 0x01.
  begin[1] = begin[3] = 0x01;
  EXPECT_EQ(frames[0], begin);
  EXPECT_EQ(CountsAndAddresses(frames, 0x03), (std::vector<std::pair<int, int>>{{34, 0}}));
  EXPECT_EQ(CountsAndAddresses(frames, 0x06),
            (std::vector<std::pair<int, int>>{{56, 128}, {10, 184}}));
  // The wired link query sends nothing.
  EXPECT_TRUE(CountsAndAddresses(frames, 0xAA).empty());
  // One BeginConfig and one EndConfig were counted by the emulated firmware.
  const auto memory = keyboard_->Memory();
  EXPECT_EQ(memory.beginConfigCount, 1);
  EXPECT_EQ(memory.endConfigCount, 1);
}

TEST_F(ChannelSimTest, ReceiverExchange) {
  ConnectReceiver();
  keyboard_->Receiver().ClearRecorded();

  EXPECT_TRUE(channel_.QueryWirelessLink());
  DeviceInfoRecord info{};
  ASSERT_EQ(channel_.ReadDeviceInfo(info), kChannelOk);
  EXPECT_EQ(info, keyboard_->Memory().deviceInfo);
  const auto frames = keyboard_->Receiver().Received();
  // Through the receiver the 34-byte record goes in 24-byte chunks, and the link query sends one
  // 0xAA frame, unlike on the cable.
  EXPECT_EQ(CountsAndAddresses(frames, 0x03),
            (std::vector<std::pair<int, int>>{{24, 0}, {10, 24}}));
  EXPECT_EQ(CountsAndAddresses(frames, 0xAA).size(), 1u);

  // A full keyboard frame through the receiver: 22 chunks, all taken by the device.
  std::vector<uint8_t> frame(510, 0x11);
  // 510 bytes in 24-byte chunks are 21 full ones and one of 6, hence 22.
  const int before = keyboard_->Memory().lightFrameChunks;
  ASSERT_EQ(channel_.WriteLightFrame(frame.data(), frame.size()), kChannelOk);
  EXPECT_EQ(keyboard_->Memory().lightFrameChunks - before, 22);
}

TEST_F(ChannelSimTest, ReceiverWithoutItsKeyboard) {
  ConnectReceiver();
  // With the keyboard off, the receiver still answers but the link query fails and reads give
  // kChannelNoLink; switching it back on restores both.
  keyboard_->SetSwitchedOn(false);
  EXPECT_FALSE(channel_.QueryWirelessLink());
  DeviceInfoRecord info{};
  EXPECT_EQ(channel_.ReadDeviceInfo(info), kChannelNoLink);
  keyboard_->SetSwitchedOn(true);
  EXPECT_TRUE(channel_.QueryWirelessLink());
  EXPECT_EQ(channel_.ReadDeviceInfo(info), kChannelOk);
}

TEST_F(ChannelSimTest, FirmwareFaults) {
  ConnectCable();
  std::vector<uint8_t> data(150, 0x42);
  struct Case {
    const char* name;
    sim::SimFault fault;
    int result;
  };
  // Each fault hits only code 0x06, the command WriteParams sends; the 150 bytes go as three wired
  // chunks.
  const Case cases[] = {
      {"statusFE", sim::SimFault::Status(0xFE).ForCommand(0x06), kChannelStatusFE},
      {"statusFF", sim::SimFault::Status(0xFF).ForCommand(0x06), kChannelStatusFF},
      {"writeFails", sim::SimFault::WriteFails().ForCommand(0x06), kChannelWriteFailed},
      {"noAnswer", sim::SimFault::NoAnswer().ForCommand(0x06), kChannelNoAnswer},
      {"strayAnswer", sim::SimFault::OtherCode(1).ForCommand(0x06), kChannelOk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Faults are cleared before each case so only one is active; the call after the loop shows
    // nothing lingers.
    keyboard_->Cable().ClearFaults();
    keyboard_->Cable().InjectFault(c.fault);
    EXPECT_EQ(channel_.WriteParams(data.data(), data.size(), 0), c.result);
  }
  keyboard_->Cable().ClearFaults();
  EXPECT_EQ(channel_.WriteParams(data.data(), data.size(), 0), kChannelOk);
}

TEST_F(ChannelSimTest, AnswerThatCameTooLateIsNotTakenForTheNextRequest) {
  ConnectCable();
  std::vector<uint8_t> params(120);
  std::iota(params.begin(), params.end(), uint8_t{0x40});
  // The values start at 0x40, so an answer for address 0 would give 0x40 onward, while one for
  // address 100 gives 0xA4 onward.
  ASSERT_EQ(channel_.WriteParams(params.data(), params.size(), 0), kChannelOk);

  // The answer for address 0 comes after both reads of 1000 ms gave up, and is queued by the time
  // the next request, for address 100, goes out; it echoes the same command.
  keyboard_->Cable().InjectFault(sim::SimFault::Late(2500).ForCommand(ChannelCommand::ReadParams));
  std::vector<uint8_t> data(10, 0);
  EXPECT_EQ(channel_.ReadParams(data.data(), data.size(), 0), kChannelNoAnswer);
  backend_->Clock().AdvanceTo(backend_->Clock().NowMs() + 1000);

  ASSERT_EQ(channel_.ReadParams(data.data(), data.size(), 100), kChannelOk);
  // Getting bytes 100 to 109 shows the late answer for address 0, though it echoes the same
  // command, was not taken as the answer to this request.
  EXPECT_EQ(data, std::vector<uint8_t>(params.begin() + 100, params.begin() + 110));
}

// Unplugged after connecting: BeginConfig must fail and the channel must not stay marked busy.
TEST_F(ChannelSimTest, UnpluggedKeyboardFailsTheTransaction) {
  ConnectCable();
  keyboard_->UnplugCable();
  EXPECT_NE(channel_.BeginConfig(), kChannelOk);
  EXPECT_FALSE(channel_.IsBusy());
}

}  // namespace
}  // namespace korvalen
