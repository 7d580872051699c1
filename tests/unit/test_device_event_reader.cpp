// The parts of a device's event interfaces: decoding one input report into an event code with a
// copy of the report layout, and the reader that opens an event interface, reads it on its own
// thread and stops that thread out of a blocked read.

#include <gtest/gtest.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "common/ThreadName.h"
#include "device/DeviceEventReader.h"
#include "device/EventCodeDecoder.h"
#include "hid/HidReportDescriptor.h"
#include "sim/SimEventCodes.h"
#include "sim/SimReportDescriptors.h"
#include "test_device_fixture.h"
#include "test_hid_descriptors.h"

namespace korvalen::test {
namespace {

HidPreparsedData LayoutOf(const std::vector<uint8_t>& descriptor) {
  std::vector<HidPreparsedData> collections;
  std::string error;
  EXPECT_TRUE(ParseHidReportDescriptor(descriptor.data(), descriptor.size(), &collections, &error))
      << error;
  EXPECT_FALSE(collections.empty());
  return collections.empty() ? HidPreparsedData() : collections.front();
}

struct DecodeCase {
  const char* name;
  const std::vector<uint8_t>* descriptor;
  std::vector<uint8_t> report;
  uint16_t code;
};

class EventCodeDecodeTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(EventCodeDecodeTest, FirstInputFieldGivesTheCode) {
  const DecodeCase& c = GetParam();
  const HidPreparsedData layout = LayoutOf(*c.descriptor);
  EventCodeDecoder decoder(layout, 0);
  EXPECT_EQ(decoder.Decode(c.report.data(), static_cast<uint32_t>(c.report.size())), c.code);
}

const std::vector<uint8_t> kSimEvent = sim::EventDescriptor();

INSTANTIATE_TEST_SUITE_P(
    Reports, EventCodeDecodeTest,
    ::testing::Values(
        // The product's event collection: a 16-bit selector whose usage is the code.
        DecodeCase{"SyncRequest", &kSimEvent, sim::EventReport(sim::kEventSyncRequest), 0x0401},
        DecodeCase{"KeyPressed", &kSimEvent, sim::EventReport(sim::EventKeyPressed(7)), 0x0507},
        DecodeCase{"NothingSelected", &kSimEvent, sim::EventReport(0), 0},
        // A usage outside the selector's range selects nothing.
        DecodeCase{"OutOfRange", &kSimEvent, sim::EventReport(0x2000), 0},
        DecodeCase{"Consumer", &testing::kConsumerControl, {0x03, 0xE9, 0x00}, 0xE9},
        // Another report ID fills nothing; an empty report is refused.
        DecodeCase{"OtherReportId", &kSimEvent, {0x04, 0x01, 0x04}, 0},
        DecodeCase{"Empty", &kSimEvent, {}, 0},
        // A value field gives its usage, not its value.
        DecodeCase{"ValueField", &testing::kVendorCommand, std::vector<uint8_t>(64, 0x04), 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Several reports through one decoder (its fields are reused): each code stands on its own.
TEST(EventCodeDecoderTest, ConsecutiveReportsThroughOneDecoder) {
  EventCodeDecoder decoder(LayoutOf(kSimEvent), 3);
  EXPECT_GE(decoder.BufferSize(), 64u);
  auto decode = [&](const std::vector<uint8_t>& report) {
    return decoder.Decode(report.data(), static_cast<uint32_t>(report.size()));
  };
  EXPECT_EQ(decode(sim::EventReport(sim::kEventGlow)), sim::kEventGlow);
  EXPECT_EQ(decode(sim::EventReport(sim::kEventSyncRequest)), sim::kEventSyncRequest);
  EXPECT_EQ(decode(sim::EventReport(0)), 0);
  EXPECT_EQ(decode(sim::EventReport(sim::kEventFullReload)), sim::kEventFullReload);
}

// ---- The reader against the simulator ----

class DeviceEventReaderTest : public DeviceFixture {
 protected:
  void SetUp() override {
    DeviceFixture::SetUp();
    pad_ = backend_->AddMousePad();
    pad_->Plug();
    path_ = pad_->Product().PathOf(sim::InterfaceRole::Event);
  }

  std::vector<uint16_t> Codes() const {
    std::lock_guard lock(mutex_);
    return codes_;
  }
  void Record(uint16_t code) {
    std::lock_guard lock(mutex_);
    codes_.push_back(code);
    threadNames_.push_back(CurrentThreadName());
  }

  std::shared_ptr<sim::SimMousePad> pad_;
  std::string path_;
  CHidDevice device_;
  std::recursive_mutex lock_;
  mutable std::mutex mutex_;
  std::vector<uint16_t> codes_;
  std::vector<std::string> threadNames_;
};

TEST_F(DeviceEventReaderTest, StepReadsOneReportAndHandsItsCodeOn) {
  CDeviceEventReader reader(device_, lock_);
  reader.SetCodeHandler([this](uint16_t code) { Record(code); });
  EXPECT_EQ(reader.Step(), EventReadPass::NotOpen);
  ASSERT_TRUE(reader.Open(path_));
  EXPECT_TRUE(reader.IsOpen());
  for (uint16_t code : {sim::kEventGlow, sim::kEventSyncRequest, sim::EventKeyPressed(3)}) {
    ASSERT_TRUE(pad_->SendEvent(code));
    EXPECT_EQ(reader.Step(), EventReadPass::Handled);
  }
  EXPECT_EQ(Codes(), (std::vector<uint16_t>{sim::kEventGlow, sim::kEventSyncRequest,
                                            sim::EventKeyPressed(3)}));
  reader.Close();
  EXPECT_FALSE(reader.IsOpen());
  EXPECT_FALSE(device_.IsOpen());
  EXPECT_EQ(reader.Step(), EventReadPass::NotOpen);
}

TEST_F(DeviceEventReaderTest, ReadOfAnUnpluggedInterfaceFails) {
  CDeviceEventReader reader(device_, lock_);
  ASSERT_TRUE(reader.Open(path_));
  pad_->Unplug();
  EXPECT_EQ(reader.Step(), EventReadPass::ReadFailed);
  reader.Close();
}

TEST_F(DeviceEventReaderTest, PathThatDoesNotOpenLeavesItClosed) {
  CDeviceEventReader reader(device_, lock_);
  EXPECT_FALSE(reader.Open("/sim/none/vid_320f&pid_1004&mi_01&col03"));
  EXPECT_FALSE(reader.IsOpen());
  EXPECT_FALSE(device_.IsOpen());
}

// The wired interface's open flag is the event channel's, which others read as "event channel
// open"; a reader without an owner keeps its own and leaves the channel alone.
TEST_F(DeviceEventReaderTest, OpenFlagLivesWithItsOwner) {
  CHidCommandChannel channel;
  CDeviceEventReader wired(channel.WiredPath(), channel.TransferLock(), &channel);
  CDeviceEventReader wireless(channel.WirelessPath(), channel.EventLock());
  ASSERT_TRUE(wireless.Open(path_));
  EXPECT_TRUE(wireless.IsOpen());
  EXPECT_FALSE(channel.IsOpen());
  EXPECT_FALSE(wired.IsOpen());
  ASSERT_TRUE(wired.Open(path_));
  EXPECT_TRUE(channel.IsOpen());
  wired.Close();
  EXPECT_FALSE(channel.IsOpen());
  EXPECT_TRUE(wireless.IsOpen());
  channel.SetOpen(true);
  EXPECT_TRUE(wired.IsOpen());
  channel.SetOpen(false);
  wireless.Close();
}

TEST_F(DeviceEventReaderTest, ThreadReadsUnderItsNameAndStopsOutOfABlockedRead) {
  CDeviceEventReader reader(device_, lock_);
  reader.SetCodeHandler([this](uint16_t code) { Record(code); });
  ASSERT_TRUE(reader.Open(path_));
  reader.Start("kv-evt-test", 1, "reader done");
  EXPECT_TRUE(reader.IsRunning());
  ASSERT_TRUE(pad_->SendEvent(sim::kEventSyncRequest));
  ASSERT_TRUE(Host().PumpUntil([&] { return !Codes().empty(); }));
  EXPECT_EQ(Codes(), std::vector<uint16_t>{sim::kEventSyncRequest});
  {
    std::lock_guard lock(mutex_);
    EXPECT_EQ(threadNames_, std::vector<std::string>{"kv-evt-test"});
  }
  // Nothing more comes: the thread sits in its read until the stop wakes it.
  ASSERT_TRUE(Host().PumpUntil([&] { return device_.ReadPending(); }));
  reader.Stop(1000);
  EXPECT_FALSE(reader.IsRunning());
  EXPECT_EQ(Log().Count("reader done"), 1u);
  EXPECT_EQ(Log().Count("线程退出：：对象处于激发状态\n"), 1u);
  EXPECT_FALSE(Log().Contains("超时"));
  EXPECT_TRUE(reader.IsOpen()) << "stopping the thread leaves the interface open";
  // Stopping again does nothing; starting again reads again.
  reader.Stop(1000);
  EXPECT_EQ(Log().Count("线程退出：：对象处于激发状态\n"), 1u);
  reader.Start("kv-evt-test", 1, "reader done");
  ASSERT_TRUE(pad_->SendEvent(sim::kEventGlow));
  ASSERT_TRUE(Host().PumpUntil([&] { return Codes().size() == 2; }));
  reader.Stop(1000);
  reader.Close();
}

// A reader going away with its thread still running stops it first.
TEST_F(DeviceEventReaderTest, DestroyingTheReaderStopsItsThread) {
  {
    CDeviceEventReader reader(device_, lock_);
    ASSERT_TRUE(reader.Open(path_));
    reader.Start("kv-evt-test", 1, "reader done");
    ASSERT_TRUE(Host().PumpUntil([&] { return device_.ReadPending(); }));
  }
  EXPECT_EQ(Log().Count("reader done"), 1u);
  EXPECT_FALSE(Log().Contains("超时"));
  device_.Close();
}

}  // namespace
}  // namespace korvalen::test
