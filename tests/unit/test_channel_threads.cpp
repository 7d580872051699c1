// The channel used from several threads: lock re-entrancy, lighting chunks dropped while a
// settings command is in flight, and answers that never cross between threads.

#include <gtest/gtest.h>

#include <atomic>
#include <future>

#include "common/DebugLog.h"
#include "test_channel_fake.h"

namespace korvalen {
namespace {

using namespace testing_channel;

// Data byte i of every answer is (code xor the low byte of address + i), so an answer that
// reaches the wrong request shows.
Reply TaggedEcho(const Bytes& r) {
  Bytes a = EchoAnswer(r);
  const uint16_t address = static_cast<uint16_t>(r[5] | (r[6] << 8));
  for (int i = 8; i < 64; ++i) a[i] = static_cast<uint8_t>(r[3] ^ uint8_t(address + i - 8));
  std::this_thread::yield();
  return Reply{false, {a}};
}

TEST_F(ChannelTest, LocksAreReentrant) {
  channel_.SetMode(1);
  std::lock_guard command(channel_.CommandLock());
  std::lock_guard bulk(channel_.BulkLock());
  std::lock_guard event(channel_.EventLock());
  std::lock_guard transfer(channel_.TransferLock());
  // The main window's pattern: open and set the mode while holding the transfer lock.
  channel_.SetOpen(false);
  ASSERT_TRUE(channel_.WiredPath().Open(kWiredPath, true, true, true, false));
  channel_.SetOpen(true);
  channel_.SetMode(1);

  std::vector<uint8_t> buf(100, 0);
  EXPECT_EQ(channel_.BeginConfig(), kChannelOk);
  EXPECT_EQ(channel_.ReadParams(buf.data(), 100, 0), kChannelOk);
  EXPECT_EQ(channel_.WritePage(buf.data(), 100, 0, 0), kChannelOk);
  EXPECT_EQ(channel_.WriteLightFrame(buf.data(), 100), kChannelOk);
  EXPECT_EQ(channel_.WriteData17(buf.data(), 100), kChannelOk);
  EXPECT_EQ(channel_.EndConfig(), kChannelOk);
  EXPECT_TRUE(channel_.QueryWirelessLink());
}

TEST_F(ChannelTest, LightingChunksAreDroppedWhileAnotherTransactionRuns) {
  channel_.SetMode(1);
  std::promise<void> inWrite;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  wired_->SetOnWrite([&](const Bytes& r) {
    if (r[3] != 0x01) return;
    inWrite.set_value();
    released.wait();
  });

  auto settings = std::async(std::launch::async, [this] { return channel_.BeginConfig(); });
  inWrite.get_future().wait();
  ASSERT_TRUE(channel_.IsBusy());

  DebugLogCapture log;
  std::vector<uint8_t> frame(510, 0x40);
  EXPECT_EQ(channel_.WriteLightFrame(frame.data(), frame.size()), kChannelOk);
  EXPECT_EQ(log.Count("放弃灯光数据"), 10u);  // every wired chunk of the frame

  release.set_value();
  EXPECT_EQ(settings.get(), kChannelOk);
  EXPECT_FALSE(channel_.IsBusy());
  for (const Bytes& w : wired_->Writes()) EXPECT_NE(w[3], 0x12) << "a dropped chunk was sent";

  // Once the settings command is done the next frame goes out whole.
  log.Clear();
  EXPECT_EQ(channel_.WriteLightFrame(frame.data(), frame.size()), kChannelOk);
  EXPECT_EQ(log.Count("放弃灯光数据"), 0u);
  size_t sent = 0;
  for (const Bytes& w : wired_->Writes()) sent += w[3] == 0x12;
  EXPECT_EQ(sent, 10u);
}

TEST_F(ChannelTest, LightingAndSettingsThreadsKeepTheirAnswersApart) {
  for (int mode : {1, 2}) {
    SCOPED_TRACE(mode);
    channel_.SetMode(mode);
    Active().SetResponder(TaggedEcho);
    std::atomic<bool> stop{false};
    std::atomic<int> lightingFailures{0};
    std::atomic<int> frames{0};

    std::thread lighting([&] {
      std::vector<uint8_t> frame(510, 0x20);
      while (!stop.load()) {
        if (channel_.WriteLightFrame(frame.data(), frame.size()) != kChannelOk) ++lightingFailures;
        ++frames;
      }
    });

    int settingsFailures = 0;
    int wrongData = 0;
    std::vector<uint8_t> params(71);
    std::vector<uint8_t> block(66, 0x5A);
    for (int i = 0; i < 150; ++i) {
      const uint16_t base = static_cast<uint16_t>(128 * (i % 4));
      if (channel_.BeginConfig() != kChannelOk) ++settingsFailures;
      if (channel_.ReadParams(params.data(), params.size(), base) != kChannelOk) ++settingsFailures;
      for (size_t k = 0; k < params.size(); ++k)
        if (params[k] != uint8_t(0x05 ^ uint8_t(base + k))) ++wrongData;
      if (channel_.WriteParams(block.data(), block.size(), base) != kChannelOk) ++settingsFailures;
      if (channel_.EndConfig() != kChannelOk) ++settingsFailures;
    }
    // Let the lighting thread run a few frames on its own as well.
    while (frames.load() < 5) std::this_thread::yield();
    stop = true;
    lighting.join();

    EXPECT_EQ(settingsFailures, 0);
    EXPECT_EQ(wrongData, 0);
    EXPECT_EQ(lightingFailures.load(), 0);
    EXPECT_EQ(Active().PendingAnswers(), 0u);
    EXPECT_FALSE(channel_.IsBusy());
  }
}

TEST_F(ChannelTest, BusyStaysSetWhileAnyTransactionIsInFlight) {
  // Two overlapping transactions: the first one to finish must not clear the other's busy state.
  channel_.SetMode(1);
  std::promise<void> firstIn, secondIn, releaseFirst, releaseSecond;
  std::shared_future<void> releasedFirst = releaseFirst.get_future().share();
  std::shared_future<void> releasedSecond = releaseSecond.get_future().share();
  std::atomic<int> writes{0};
  wired_->SetOnWrite([&](const Bytes&) {
    const int n = ++writes;
    if (n == 1) {
      firstIn.set_value();
      releasedFirst.wait();
    } else if (n == 2) {
      secondIn.set_value();
      releasedSecond.wait();
    }
  });
  auto first = std::async(std::launch::async, [this] { return channel_.BeginConfig(); });
  firstIn.get_future().wait();
  auto second = std::async(std::launch::async, [this] { return channel_.ClaimLightingControl(); });
  releaseFirst.set_value();
  EXPECT_EQ(first.get(), kChannelOk);
  secondIn.get_future().wait();
  EXPECT_TRUE(channel_.IsBusy());
  std::vector<uint8_t> frame(56, 1);
  EXPECT_EQ(channel_.WriteLightFrame(frame.data(), frame.size()), kChannelOk);
  releaseSecond.set_value();
  EXPECT_EQ(second.get(), kChannelOk);
  EXPECT_FALSE(channel_.IsBusy());
  for (const Bytes& w : wired_->Writes()) EXPECT_NE(w[3], 0x12);
}

}  // namespace
}  // namespace korvalen
