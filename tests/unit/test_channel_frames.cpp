// Frame layout, checksum, chunking per mode and the channel's set-up state.

#include <gtest/gtest.h>

#include <numeric>

#include "test_channel_fake.h"

namespace korvalen {
namespace {

using namespace testing_channel;

// Builds the expected 64-byte report: the given leading bytes, then zeros up to the end.
Bytes Frame(std::initializer_list<uint8_t> head) {
  Bytes f(64, 0);
  std::copy(head.begin(), head.end(), f.begin());
  return f;
}

// With no data, the count, address and status bytes are all zero, so the sum of bytes three onward
// is the code alone; the checksum's low byte at 1 equals the code and its high byte at 2 stays 0.
TEST(CommandFrame, CommandWithoutDataCarriesItsCodeAsChecksum) {
  const uint8_t codes[] = {0x01, 0x02, 0x1C, 0xAA, 0xFF};
  for (uint8_t code : codes) {
    CommandFrame f = BuildCommandFrame(code, 0, nullptr, 0);
    EXPECT_EQ(Bytes(f.begin(), f.end()), Frame({0x04, code, 0x00, code})) << int(code);
  }
}

TEST(CommandFrame, ChecksumIsLittleEndianSumOfBytesThreeOnwards) {
  const uint8_t data[] = {0x10, 0x20, 0x30};
  // The frame carries count 3 at byte 4 and address 0x0102 little-endian at bytes 5 and 6 (02,
  // 01); status byte 7 is 0 and data starts at byte 8.
  CommandFrame f = BuildCommandFrame(0x06, 0x0102, data, sizeof data);
  // 06 + 03 + 02 + 01 + 10 + 20 + 30 = 0x6C
  EXPECT_EQ(Bytes(f.begin(), f.end()),
            Frame({0x04, 0x6C, 0x00, 0x06, 0x03, 0x02, 0x01, 0x00, 0x10, 0x20, 0x30}));

  // A full frame of 0xFF reaches the high byte: 0x12 + 0x38 + 56 * 0xFF = 0x3812.
  Bytes full(56, 0xFF);
  // The count byte 4 holds 56, which is 0x38, so it adds to the sum too: 0x12 + 0x38 + 0x37C8 =
  // 0x3812, low byte 0x12 and high byte 0x38.
  f = BuildCommandFrame(0x12, 0, full.data(), full.size());
  EXPECT_EQ(f[1], 0x12);
  EXPECT_EQ(f[2], 0x38);
  EXPECT_EQ(f[4], 56);

  // More than one frame's data is cut at 56 bytes.
  Bytes tooLong(80, 0x01);
  // Data is cut to the 56 bytes that fit between byte 8 and byte 63, so the last byte of the
  // report still holds data.
  f = BuildCommandFrame(0x15, 0, tooLong.data(), tooLong.size());
  EXPECT_EQ(f[4], 56);
  EXPECT_EQ(f[63], 0x01);
}

// A new channel has a 512-byte block and 24-byte chunks, though it is neither wireless nor open.
TEST(CommandChannelState, ConstructedState) {
  CHidCommandChannel channel;
  EXPECT_EQ(channel.BlockLength(), 512);
  EXPECT_EQ(channel.ChunkSize(), 24);
  EXPECT_FALSE(channel.IsWireless());
  EXPECT_FALSE(channel.IsOpen());
  EXPECT_FALSE(channel.IsBusy());
  EXPECT_FALSE(channel.IsLightingSuspended());
}

TEST(CommandChannelState, ModeSelectsChunkSize) {
  struct Case {
    int mode;
    bool wireless;
    int chunk;
  };
  const Case cases[] = {
      {1, false, 56}, {2, true, 24}, {0, false, 56}, {3, false, 56}, {-2, false, 56}};
  for (const Case& c : cases) {
    CHidCommandChannel channel;
    channel.SetMode(c.mode);
    EXPECT_EQ(channel.IsWireless(), c.wireless) << c.mode;
    EXPECT_EQ(channel.ChunkSize(), c.chunk) << c.mode;
  }
}

// SetBlockLength accepts 0 through 512 and keeps the old length when it refuses a value.
TEST(CommandChannelState, BlockLengthAtMost512) {
  CHidCommandChannel channel;
  ASSERT_TRUE(channel.SetBlockLength(300));
  EXPECT_FALSE(channel.SetBlockLength(513));
  EXPECT_EQ(channel.BlockLength(), 300);
  EXPECT_FALSE(channel.SetBlockLength(70000));  // would wrap to a small length as 16 bits
  EXPECT_EQ(channel.BlockLength(), 300);
  EXPECT_TRUE(channel.SetBlockLength(512));
  EXPECT_EQ(channel.BlockLength(), 512);
  EXPECT_TRUE(channel.SetBlockLength(0));
}

// No SetMode call yet, so the wired path is used with the constructed 24-byte chunks: the 34-byte
// info record goes as 24 bytes at 0 and 10 bytes at 24, with 1000 ms time-outs.
TEST_F(ChannelTest, ConstructedChannelUsesWiredPathWith24ByteChunks) {
  DeviceInfoRecord info{};
  ASSERT_EQ(channel_.ReadDeviceInfo(info), kChannelOk);
  EXPECT_EQ(wireless_->WriteCount(), 0u);
  EXPECT_EQ(Headers(wired_->Writes()), (std::vector<ChunkHeader>{{0x03, 24, 0}, {0x03, 10, 24}}));
  for (int t : wired_->WriteTimeouts()) EXPECT_EQ(t, 1000);
  for (int t : wired_->ReadTimeouts()) EXPECT_EQ(t, 1000);
}

TEST_F(ChannelTest, ModeChoosesPathAndTimeouts) {
  struct Case {
    int mode;
    bool onWireless;
    int timeout;
  };
  // The last case goes back to mode 1, which shows that leaving wireless mode brings back the
  // wired path and its 1000 ms time-outs.
  const Case cases[] = {{1, false, 1000}, {2, true, 5000}, {1, false, 1000}};
  for (const Case& c : cases) {
    wired_->Clear();
    wireless_->Clear();
    channel_.SetMode(c.mode);
    ASSERT_EQ(channel_.BeginConfig(), kChannelOk);
    FakeConnection& used = c.onWireless ? *wireless_ : *wired_;
    FakeConnection& unused = c.onWireless ? *wired_ : *wireless_;
    EXPECT_EQ(used.WriteCount(), 1u) << c.mode;
    EXPECT_EQ(unused.WriteCount(), 0u) << c.mode;
    EXPECT_EQ(used.WriteTimeouts(), std::vector<int>{c.timeout});
    EXPECT_EQ(used.ReadTimeouts(), std::vector<int>{c.timeout});
  }
}

TEST_F(ChannelTest, CommandsWithoutDataAreOneBareFrame) {
  struct Case {
    const char* name;
    std::function<int(CHidCommandChannel&)> op;
    uint8_t code;
  };
  // Each operation is expected to return 1: for the link query that is a true result, for the
  // others the command's own result.
  const Case cases[] = {
      {"BeginConfig", [](CHidCommandChannel& c) { return c.BeginConfig(); }, 0x01},
      {"EndConfig", [](CHidCommandChannel& c) { return c.EndConfig(); }, 0x02},
      {"ClaimLightingControl", [](CHidCommandChannel& c) { return c.ClaimLightingControl(); },
       0x1C},
      {"QueryWirelessLink",
       [](CHidCommandChannel& c) {
         // The link query is run in mode 2, and mode 1 is restored before returning, so the later
         // cases still use the wired path.
         c.SetMode(2);
         int r = c.QueryWirelessLink() ? 1 : 0;
         c.SetMode(1);
         return r;
       },
       0xAA},
  };
  channel_.SetMode(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    wired_->Clear();
    wireless_->Clear();
    // A reachable device answers the link query with FF in its first data byte.
    wireless_->SetResponder([](const Bytes& r) {
      Bytes a = EchoAnswer(r);
      a[8] = 0xFF;
      return Reply{false, {a}};
    });
    EXPECT_EQ(c.op(channel_), 1);
    // Writes from both connections are pooled so the count of one holds whichever path the
    // operation used.
    std::vector<Bytes> writes = wired_->Writes();
    for (const Bytes& w : wireless_->Writes()) writes.push_back(w);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0], Frame({0x04, c.code, 0x00, c.code}));
  }
}

TEST_F(ChannelTest, EndConfigPausesTenMillisecondsBeforeSending) {
  // The write hook runs before the answer is made, so seeing the 10 ms sleep already recorded here
  // shows it came before the frame was sent.
  wired_->SetOnWrite([this](const Bytes&) { EXPECT_EQ(sleeps_, std::vector<int>{10}); });
  ASSERT_EQ(channel_.EndConfig(), kChannelOk);
  EXPECT_EQ(sleeps_, std::vector<int>{10});
  // BeginConfig adds no sleep: the record still holds one entry.
  ASSERT_EQ(channel_.BeginConfig(), kChannelOk);
  EXPECT_EQ(sleeps_.size(), 1u);
}

// Chunk headers of every operation that moves data, in both modes.
struct ChunkCase {
  const char* name;
  int mode;
  uint16_t blockLength;
  std::function<int(CHidCommandChannel&)> op;
  std::vector<ChunkHeader> chunks;
};

class ChannelChunkTest : public ChannelTest, public ::testing::WithParamInterface<ChunkCase> {};

// Besides the headers, every written frame must be 64 bytes, start with report ID 4, have status
// byte 7 at zero and carry a checksum equal to the 16-bit sum of bytes 3 to 63.
TEST_P(ChannelChunkTest, ChunkCountsAndAddresses) {
  const ChunkCase& c = GetParam();
  channel_.SetMode(c.mode);
  ASSERT_TRUE(channel_.SetBlockLength(c.blockLength));
  EXPECT_EQ(c.op(channel_), kChannelOk);
  EXPECT_EQ(Headers(Active().Writes()), c.chunks);
  for (const Bytes& w : Active().Writes()) {
    EXPECT_EQ(w.size(), 64u);
    EXPECT_EQ(w[0], 0x04);
    EXPECT_EQ(w[7], 0x00);
    EXPECT_EQ(w[1] | (w[2] << 8), std::accumulate(w.begin() + 3, w.end(), 0) & 0xFFFF);
  }
}

// Shared 512-byte buffers, large enough for every block length and count used by the cases below.
std::vector<uint8_t> g_source(512);
std::vector<uint8_t> g_sink(512);

int ReadInfo(CHidCommandChannel& c) {
  DeviceInfoRecord info{};
  return c.ReadDeviceInfo(info);
}

// Traces: 100 bytes at 0x80 over a wired path are 56 at 0x80 and 44 at 0xB8 (0x80 + 56); 71
// wireless bytes at 384 are 24, 24 and 23 at 384, 408 and 432; a 150-byte block read wired is 56,
// 56 and 38; a third of a 150-byte block is 50, so wireless 24, 24, 2; a third of 100 rounds down
// to 33; code 0x17 keeps 56-byte chunks even in wireless mode.
INSTANTIATE_TEST_SUITE_P(
    Operations, ChannelChunkTest,
    ::testing::Values(
        ChunkCase{"DeviceInfoWired", 1, 512, ReadInfo, {{0x03, 34, 0}}},
        ChunkCase{"DeviceInfoWireless", 2, 512, ReadInfo, {{0x03, 24, 0}, {0x03, 10, 24}}},
        ChunkCase{"ParamsReadWired",
                  1,
                  512,
                  [](CHidCommandChannel& c) { return c.ReadParams(g_sink.data(), 100, 0x80); },
                  {{0x05, 56, 0x80}, {0x05, 44, 0xB8}}},
        ChunkCase{"ParamsReadWireless",
                  2,
                  512,
                  [](CHidCommandChannel& c) { return c.ReadParams(g_sink.data(), 71, 384); },
                  {{0x05, 24, 384}, {0x05, 24, 408}, {0x05, 23, 432}}},
        ChunkCase{"ParamsWriteWired",
                  1,
                  512,
                  [](CHidCommandChannel& c) { return c.WriteParams(g_source.data(), 66, 256); },
                  {{0x06, 56, 256}, {0x06, 10, 312}}},
        ChunkCase{"ConfigBlockReadWired",
                  1,
                  150,
                  [](CHidCommandChannel& c) { return c.ReadConfigBlock(g_sink); },
                  {{0x07, 56, 0}, {0x07, 56, 56}, {0x07, 38, 112}}},
        ChunkCase{"ConfigBlockWriteWireless",
                  2,
                  60,
                  [](CHidCommandChannel& c) { return c.WriteConfigBlock(g_source, 0); },
                  {{0x09, 24, 0}, {0x09, 24, 24}, {0x09, 12, 48}}},
        ChunkCase{"PageReadWired",
                  1,
                  512,
                  [](CHidCommandChannel& c) { return c.ReadPage(g_sink.data(), 60, 2, 256); },
                  {{0x0A, 56, 512}, {0x0A, 4, 568}}},
        ChunkCase{"PageWriteWireless",
                  2,
                  512,
                  [](CHidCommandChannel& c) { return c.WritePage(g_source.data(), 30, 1, 100); },
                  {{0x0B, 24, 100}, {0x0B, 6, 124}}},
        ChunkCase{"Data15Wireless",
                  2,
                  512,
                  [](CHidCommandChannel& c) { return c.WriteData15(g_source.data(), 50); },
                  {{0x15, 24, 0}, {0x15, 24, 24}, {0x15, 2, 48}}},
        ChunkCase{"Data17WirelessStillUses56",
                  2,
                  512,
                  [](CHidCommandChannel& c) { return c.WriteData17(g_source.data(), 120); },
                  {{0x17, 56, 0}, {0x17, 56, 56}, {0x17, 8, 112}}},
        ChunkCase{"ShortWireless",
                  2,
                  512,
                  [](CHidCommandChannel& c) { return c.ReadShort(g_sink.data(), 6, 0x10); },
                  {{0x1A, 6, 0x10}}},
        ChunkCase{"BlockThirdWireless",
                  2,
                  150,
                  [](CHidCommandChannel& c) { return c.ReadBlockThird(g_sink); },
                  {{0x1B, 24, 0}, {0x1B, 24, 24}, {0x1B, 2, 48}}},
        ChunkCase{"BlockThirdRoundsDown",
                  1,
                  100,
                  [](CHidCommandChannel& c) { return c.ReadBlockThird(g_sink); },
                  {{0x1B, 33, 0}}},
        ChunkCase{"LightFrameWired",
                  1,
                  512,
                  [](CHidCommandChannel& c) { return c.WriteLightFrame(g_source.data(), 130); },
                  {{0x12, 56, 0}, {0x12, 56, 56}, {0x12, 18, 112}}}),
    [](const ::testing::TestParamInfo<ChunkCase>& info) { return info.param.name; });

// Filling with 0xEE lets the loop find any byte written past the 90 requested.
TEST_F(ChannelTest, ReadsPutEachChunkAtItsPosition) {
  for (int mode : {1, 2}) {
    channel_.SetMode(mode);
    std::vector<uint8_t> buffer(100, 0xEE);
    ASSERT_EQ(channel_.ReadParams(buffer.data(), 90, 0x200), kChannelOk);
    // The fake's data byte i is the low byte of (chunk address + i).
    for (size_t i = 0; i < 90; ++i) ASSERT_EQ(buffer[i], uint8_t(0x200 + i)) << mode << " " << i;
    for (size_t i = 90; i < 100; ++i) ASSERT_EQ(buffer[i], 0xEE) << "written past the length";
  }
}

// The data runs 1 to 130, so any chunk sent out of order or cut short changes the joined bytes.
TEST_F(ChannelTest, WritesCarryEachChunksData) {
  std::vector<uint8_t> data(130);
  std::iota(data.begin(), data.end(), uint8_t{1});
  for (int mode : {1, 2}) {
    wired_->Clear();
    wireless_->Clear();
    channel_.SetMode(mode);
    ASSERT_EQ(channel_.WritePage(data.data(), data.size(), 0, 0), kChannelOk);
    std::vector<uint8_t> sent;
    for (const Bytes& w : Active().Writes()) {
      // Only the first count bytes after the header are data; the remainder of the 64 must be
      // zero.
      sent.insert(sent.end(), w.begin() + 8, w.begin() + 8 + w[4]);
      for (size_t i = 8 + w[4]; i < 64; ++i) ASSERT_EQ(w[i], 0) << "data not zero-filled";
    }
    EXPECT_EQ(sent, data);
  }
}

TEST_F(ChannelTest, FullKeyboardLightFrame) {
  std::vector<uint8_t> frame(510, 0x7F);
  struct Case {
    int mode;
    size_t frames;
    uint8_t lastCount;
  };
  // For 510 bytes, wired: 9 chunks of 56 make 504, so a tenth carries 6; wireless: 21 chunks of 24
  // make 504, so the 22nd carries 6.
  for (Case c : {Case{1, 10, 6}, Case{2, 22, 6}}) {
    wired_->Clear();
    wireless_->Clear();
    channel_.SetMode(c.mode);
    ASSERT_EQ(channel_.WriteLightFrame(frame.data(), frame.size()), kChannelOk);
    auto writes = Active().Writes();
    ASSERT_EQ(writes.size(), c.frames);
    EXPECT_EQ(writes.back()[4], c.lastCount);
  }
}

// With a 300-byte block, the whole-block calls need at least 300 bytes and the third-block read
// needs 100; shorter buffers get kChannelNoAnswer before anything is sent.
TEST_F(ChannelTest, BlockOperationsRefuseBuffersShorterThanTheBlock) {
  ASSERT_TRUE(channel_.SetBlockLength(300));
  std::vector<uint8_t> small(299);
  EXPECT_EQ(channel_.ReadConfigBlock(small), kChannelNoAnswer);
  EXPECT_EQ(channel_.WriteConfigBlock(small, 0), kChannelNoAnswer);
  std::vector<uint8_t> third(99);
  EXPECT_EQ(channel_.ReadBlockThird(third), kChannelNoAnswer);
  EXPECT_EQ(TotalWrites(), 0u);
  std::vector<uint8_t> enough(100);
  EXPECT_EQ(channel_.ReadBlockThird(enough), kChannelOk);
}

// ReadShort allows one chunk only: 25 is over the wireless 24 and 57 over the wired 56, and both
// are refused before any write.
TEST_F(ChannelTest, ReadShortRefusesMoreThanOneChunk) {
  std::vector<uint8_t> buffer(64, 0xEE);
  channel_.SetMode(2);
  EXPECT_EQ(channel_.ReadShort(buffer.data(), 25, 0), kChannelNoAnswer);
  channel_.SetMode(1);
  EXPECT_EQ(channel_.ReadShort(buffer.data(), 57, 0), kChannelNoAnswer);
  EXPECT_EQ(TotalWrites(), 0u);
  EXPECT_EQ(channel_.ReadShort(buffer.data(), 56, 0), kChannelOk);
  // At address 0 the echoed data byte i is i, so byte 55 is 55 and byte 56 keeps its 0xEE.
  EXPECT_EQ(buffer[55], 55);
  EXPECT_EQ(buffer[56], 0xEE);
}

// Any page but 0 is refused with kChannelBadPage, and nothing is written.
TEST_F(ChannelTest, WriteConfigBlockOnlyForPageZero) {
  for (int page : {1, 2, -1}) {
    EXPECT_EQ(channel_.WriteConfigBlock(g_source, page), kChannelBadPage) << page;
  }
  EXPECT_EQ(TotalWrites(), 0u);
}

}  // namespace
}  // namespace korvalen
