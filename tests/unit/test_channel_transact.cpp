// Transactions: answer matching, result codes, answer status, the closed channel, logging and
// the wireless link query.

#include <gtest/gtest.h>

#include "common/DebugLog.h"
#include "test_channel_fake.h"

namespace korvalen {
namespace {

using namespace testing_channel;

// Every cause a transfer can end with, and the code the channel's callers see for it.
TEST(ChannelTransferResult, EachCauseHasItsResultCode) {
  // Four causes (Closed, Refused, TimedOut, ReadFailed) all map to kChannelNoAnswer, so a caller
  // cannot tell them apart by the code alone; each of the others has a code of its own.
  const std::pair<TransferCause, int> cases[] = {
      {TransferCause::Ok, kChannelOk},
      {TransferCause::Closed, kChannelNoAnswer},
      {TransferCause::Refused, kChannelNoAnswer},
      {TransferCause::TimedOut, kChannelNoAnswer},
      {TransferCause::ReadFailed, kChannelNoAnswer},
      {TransferCause::WriteFailed, kChannelWriteFailed},
      {TransferCause::NoLink, kChannelNoLink},
      {TransferCause::StatusFF, kChannelStatusFF},
      {TransferCause::StatusFE, kChannelStatusFE},
      {TransferCause::BadPage, kChannelBadPage},
  };
  for (const auto& [cause, code] : cases) {
    SCOPED_TRACE(TransferCauseName(cause));
    // Success is built with 64 bytes and Failure with 5, so the Bytes() check shows that a result
    // returns the count given to either factory, failures included.
    const ChannelTransferResult result = cause == TransferCause::Ok
                                             ? ChannelTransferResult::Success(64)
                                             : ChannelTransferResult::Failure(cause, 5);
    EXPECT_EQ(ChannelResultCode(result), code);
    EXPECT_EQ(result.IsOk(), cause == TransferCause::Ok);
    EXPECT_EQ(result.Bytes(), cause == TransferCause::Ok ? 64u : 5u);
  }
}

// One operation run against a closed channel: name labels the failure message, op calls the
// channel and returns its result, and expected is the code that result must equal.
struct ClosedCase {
  const char* name;
  std::function<int(CHidCommandChannel&)> op;
  int expected;
};

// Every public operation must return its expected code on a closed channel in both modes, leave
// the busy flag clear, and reach neither fake connection.
TEST_F(ChannelTest, ClosedChannelAnswersZeroWithoutIo) {
  std::vector<uint8_t> buf(512, 0);
  // Every case expects 0 except WriteConfigBlock with index 1, which returns -201 even though the
  // channel is closed.
  const ClosedCase cases[] = {
      {"BeginConfig", [](auto& c) { return c.BeginConfig(); }, 0},
      {"EndConfig", [](auto& c) { return c.EndConfig(); }, 0},
      {"ReadDeviceInfo",
       [](auto& c) {
         DeviceInfoRecord r{};
         return c.ReadDeviceInfo(r);
       },
       0},
      {"ReadParams", [&](auto& c) { return c.ReadParams(buf.data(), 10, 0); }, 0},
      {"WriteParams", [&](auto& c) { return c.WriteParams(buf.data(), 10, 0); }, 0},
      {"ReadConfigBlock", [&](auto& c) { return c.ReadConfigBlock(buf); }, 0},
      {"WriteConfigBlock0", [&](auto& c) { return c.WriteConfigBlock(buf, 0); }, 0},
      {"WriteConfigBlock1", [&](auto& c) { return c.WriteConfigBlock(buf, 1); }, -201},
      {"ReadPage", [&](auto& c) { return c.ReadPage(buf.data(), 10, 1, 64); }, 0},
      {"WritePage", [&](auto& c) { return c.WritePage(buf.data(), 10, 1, 64); }, 0},
      {"WriteLightFrame", [&](auto& c) { return c.WriteLightFrame(buf.data(), 100); }, 0},
      {"WriteData15", [&](auto& c) { return c.WriteData15(buf.data(), 10); }, 0},
      {"WriteData17", [&](auto& c) { return c.WriteData17(buf.data(), 10); }, 0},
      {"ReadShort", [&](auto& c) { return c.ReadShort(buf.data(), 6, 0); }, 0},
      {"ReadBlockThird", [&](auto& c) { return c.ReadBlockThird(buf); }, 0},
      {"ClaimLightingControl", [](auto& c) { return c.ClaimLightingControl(); }, 0},
      {"Transact",
       [](auto& c) {
         // The first four bytes match the BeginConfig frame that TransactLogsBothFramesAsHexDumps
         // expects in the log, and the rest of the 64-byte request is zero.
         uint8_t req[64] = {4, 1, 0, 1}, rep[64];
         // got starts at 99, so the check below shows that Transact writes 0 into it on a closed
         // channel instead of leaving it untouched.
         size_t got = 99;
         int r = c.Transact(req, 64, rep, 64, &got);
         EXPECT_EQ(got, 0u);
         return r;
       },
       0},
  };
  // The channel is closed once before the mode loop, so both the wired and the wireless path are
  // tried in the same closed state.
  channel_.SetOpen(false);
  for (int mode : {1, 2}) {
    channel_.SetMode(mode);
    for (const ClosedCase& c : cases) {
      EXPECT_EQ(c.op(channel_), c.expected) << c.name << " mode " << mode;
      EXPECT_FALSE(channel_.IsBusy()) << c.name;
    }
  }
  // The link query still answers on a closed channel: true in mode 1 and false in mode 2.
  channel_.SetMode(1);
  EXPECT_TRUE(channel_.QueryWirelessLink());
  channel_.SetMode(2);
  EXPECT_FALSE(channel_.QueryWirelessLink());
  // These counters confirm that no case, the two link queries included, wrote to or read from
  // either fake.
  EXPECT_EQ(TotalWrites(), 0u);
  EXPECT_EQ(wired_->Reads() + wireless_->Reads(), 0);
}

// The responder would fail any write, so a true result together with zero writes shows that mode 1
// answers the link query without asking the device.
TEST_F(ChannelTest, WiredLinkQueryIsTrueWithoutIo) {
  channel_.SetMode(1);
  wired_->SetResponder([](const Bytes&) { return Reply{true, {}}; });
  EXPECT_TRUE(channel_.QueryWirelessLink());
  EXPECT_EQ(TotalWrites(), 0u);
}

// In mode 2 the query sends a request whose command byte is 0xAA; only 0xFF at data byte 8, in an
// answer with the default status, counts as reachable.
TEST_F(ChannelTest, WirelessLinkQuery) {
  struct Case {
    const char* name;
    Reply (*reply)(const Bytes&);
    bool up;
  };
  const Case cases[] = {
      {"reachable",
       [](const Bytes& r) {
         Bytes a = EchoAnswer(r);
         // Byte 8 is the first byte after the eight header bytes; 0xFF there marks the device as
         // reachable.
         a[8] = 0xFF;
         return Reply{false, {a}};
       },
       true},
      {"unreachable",
       [](const Bytes& r) {
         Bytes a = EchoAnswer(r);
         a[8] = 0x01;
         return Reply{false, {a}};
       },
       false},
      {"statusFE",
       [](const Bytes& r) {
         // A 0xFE status outweighs the data byte: even with 0xFF at byte 8 the link is reported
         // down.
         Bytes a = EchoAnswer(r, 0xFE);
         a[8] = 0xFF;
         return Reply{false, {a}};
       },
       false},
      {"statusFF",
       [](const Bytes& r) {
         Bytes a = EchoAnswer(r, 0xFF);
         a[8] = 0xFF;
         return Reply{false, {a}};
       },
       false},
      {"noAnswer",
       [](const Bytes&) {
         // No answer frame at all: the read ends without data and the query returns false.
         return Reply{false, {}};
       },
       false},
      {"writeFails",
       [](const Bytes&) {
         // The first Reply field makes the write fail, so nothing is read and the query is false.
         return Reply{true, {}};
       },
       false},
  };
  channel_.SetMode(2);
  for (const Case& c : cases) {
    // Clear resets the recorded writes, so Writes()[0] below is this case's first request.
    wireless_->Clear();
    wireless_->SetResponder(c.reply);
    EXPECT_EQ(channel_.QueryWirelessLink(), c.up) << c.name;
    // At least one write happens in every case, the failing write included, so the request always
    // goes out before its outcome decides the result.
    ASSERT_GE(wireless_->WriteCount(), 1u);
    EXPECT_EQ(wireless_->Writes()[0][3], 0xAA);
  }
}

// A 0xFE or 0xFF status in any chunk's answer stops a multi-chunk transfer at that chunk with -103
// or -102; the other statuses tried (0x00, 0x01, 0xFD) let all chunks go through with result 1.
TEST_F(ChannelTest, AnswerStatusEndsTheOperation) {
  struct Case {
    uint8_t status;
    int result;
    size_t frames;
  };
  // Each case gives the status put into the second answer, the result, and the writes expected:
  // with 0xFE or 0xFF two frames go out and the third chunk is never sent.
  const Case cases[] = {{0xFE, -103, 2}, {0xFF, -102, 2}, {0x00, 1, 3}, {0x01, 1, 3}, {0xFD, 1, 3}};
  std::vector<uint8_t> buf(150, 0);
  for (const Case& c : cases) {
    for (int mode : {1, 2}) {
      SCOPED_TRACE(testing::Message() << "status " << int(c.status) << " mode " << mode);
      channel_.SetMode(mode);
      // The wireless path carries fewer bytes per chunk, so 150 bytes on the cable and 60 through
      // the receiver both take three chunks.
      const size_t length = mode == 1 ? 150 : 60;  // three chunks either way
      int frame = 0;
      auto responder = [&](const Bytes& r) {
        // frame counts answers across the whole operation, so only the second chunk's answer
        // carries the status under test and the others carry 0.
        return Reply{false, {EchoAnswer(r, ++frame == 2 ? c.status : 0)}};
      };
      Active().SetResponder(responder);
      // Clearing after the responder is set, and resetting frame, gives the write and the read
      // each a fresh count starting at chunk one.
      Active().Clear();
      frame = 0;
      EXPECT_EQ(channel_.WriteParams(buf.data(), length, 0), c.result);
      EXPECT_EQ(Active().WriteCount(), c.frames);
      Active().Clear();
      frame = 0;
      EXPECT_EQ(channel_.ReadParams(buf.data(), length, 0), c.result);
      EXPECT_EQ(Active().WriteCount(), c.frames);
      Active().SetResponder(nullptr);
    }
  }
}

// Commands without a data payload report the status the same way: 0xFE gives -103 and 0xFF gives
// -102.
TEST_F(ChannelTest, StatusOfACommandWithoutData) {
  wired_->SetResponder([](const Bytes& r) { return Reply{false, {EchoAnswer(r, 0xFE)}}; });
  EXPECT_EQ(channel_.BeginConfig(), -103);
  EXPECT_EQ(channel_.EndConfig(), -103);
  wired_->SetResponder([](const Bytes& r) { return Reply{false, {EchoAnswer(r, 0xFF)}}; });
  EXPECT_EQ(channel_.ClaimLightingControl(), -102);
  uint8_t six[6];
  EXPECT_EQ(channel_.ReadShort(six, 6, 0), -102);
}

// When the first answer does not echo the request the channel reads exactly once more and takes
// that second answer whether or not it echoes; it never reads a third time.
TEST_F(ChannelTest, AnswerToAnotherCommandIsReadAgainOnce) {
  channel_.SetMode(1);
  struct Case {
    const char* name;
    std::vector<Bytes> answers;
    uint8_t expectedData;
    size_t leftOver;
  };
  const Case cases[] = {
      // The echo comes second: it is used.
      {"once", {AnswerWithCode(0x05, 0x11), AnswerWithCode(0x1A, 0x22)}, 0x22, 0},
      // Neither answer echoes the request: the second one is used whatever it holds, and no
      // third read happens.
      {"twice",
       {AnswerWithCode(0x05, 0x11), AnswerWithCode(0x06, 0x33), AnswerWithCode(0x1A, 0x44)},
       0x33,
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    wired_->Clear();
    // The answers are captured by value, so the responder does not refer to the loop's case after
    // it moves on.
    std::vector<Bytes> answers = c.answers;
    wired_->SetResponder([answers](const Bytes&) { return Reply{false, answers}; });
    uint8_t data[6] = {};
    EXPECT_EQ(channel_.ReadShort(data, 6, 0), kChannelOk);
    // Both cases read exactly twice; in "twice" the echoing third answer is never read and stays
    // queued, which leftOver counts.
    EXPECT_EQ(wired_->Reads(), 2);
    EXPECT_EQ(wired_->PendingAnswers(), c.leftOver);
    for (uint8_t b : data) EXPECT_EQ(b, c.expectedData);
  }
}

// In mode 2 an answer with code 0xAA ends the request at once with kChannelNoLink, after a single
// read and with the caller's buffer left as it was.
TEST_F(ChannelTest, ReceiverWithoutItsDeviceAnswersAA) {
  const std::vector<Bytes> answers = {AnswerWithCode(0xAA, 0), AnswerWithCode(0x1A, 0x55)};
  wired_->SetResponder([&](const Bytes&) { return Reply{false, answers}; });
  wireless_->SetResponder([&](const Bytes&) { return Reply{false, answers}; });
  uint8_t data[6] = {};

  channel_.SetMode(2);
  EXPECT_EQ(channel_.ReadShort(data, 6, 0), kChannelNoLink);
  EXPECT_EQ(wireless_->Reads(), 1);
  EXPECT_EQ(data[0], 0);

  // Only the receiver sends 0xAA: on the cable it is just an answer to something else.
  channel_.SetMode(1);
  EXPECT_EQ(channel_.ReadShort(data, 6, 0), kChannelOk);
  // Two reads on the cable: the 0xAA frame is passed over as a mismatch and the second answer's
  // data 0x55 is used.
  EXPECT_EQ(wired_->Reads(), 2);
  EXPECT_EQ(data[0], 0x55);
}

TEST_F(ChannelTest, ShortAnswersAreZeroFilled) {
  // The first answer is long and belongs to another command; the short second one must not
  // show any of its bytes.
  Bytes shortAnswer = {0x04, 0x00, 0x00, 0x05, 0x09, 0x00, 0x00, 0x00, 0x11, 0x22};
  // The short answer echoes code 0x05 and holds two data bytes after the eight-byte header;
  // ReadParams copies 0x11 and 0x22 and zero-fills the other seven bytes, so neither the first
  // answer's 0x99 nor the 0xEE fill shows.
  wired_->SetResponder([&](const Bytes&) {
    return Reply{false, {AnswerWithCode(0x06, 0x99), shortAnswer}};
  });
  channel_.SetMode(1);
  std::vector<uint8_t> buf(9, 0xEE);
  EXPECT_EQ(channel_.ReadParams(buf.data(), 9, 0), kChannelOk);
  EXPECT_EQ(buf, (std::vector<uint8_t>{0x11, 0x22, 0, 0, 0, 0, 0, 0, 0}));

  wired_->SetResponder([&](const Bytes&) { return Reply{false, {shortAnswer}}; });
  // Code 0x05 in byte 3 matches the short answer, so it is accepted on the first read.
  uint8_t request[64] = {0x04, 0x05, 0x00, 0x05};
  std::vector<uint8_t> reply(80, 0xEE);
  size_t got = 0;
  // got reports the answer's real length, 10; the rest of the 70-byte reply capacity is
  // zero-filled and the bytes past it keep their 0xEE.
  EXPECT_EQ(channel_.Transact(request, 64, reply.data(), 70, &got), kChannelOk);
  EXPECT_EQ(got, shortAnswer.size());
  EXPECT_TRUE(std::equal(shortAnswer.begin(), shortAnswer.end(), reply.begin()));
  for (size_t i = shortAnswer.size(); i < 70; ++i) EXPECT_EQ(reply[i], 0) << i;
  for (size_t i = 70; i < 80; ++i) EXPECT_EQ(reply[i], 0xEE) << "written past the reply";

  // A reply buffer shorter than a frame receives only its own length.
  std::vector<uint8_t> small(12, 0xEE);
  // With a capacity of 8, byte 7 receives the answer's byte 7, which is 0x00, and byte 8 keeps its
  // fill.
  EXPECT_EQ(channel_.Transact(request, 64, small.data(), 8, &got), kChannelOk);
  EXPECT_EQ(small[7], 0x00);
  EXPECT_EQ(small[8], 0xEE);
}

// Transact always writes a 64-byte frame: a 5-byte request is padded with zeros and a 100-byte one
// keeps only its first 64 bytes.
TEST_F(ChannelTest, RequestsAreZeroFilledOrCutTo64Bytes) {
  uint8_t shortRequest[5] = {0x04, 0x01, 0x00, 0x01, 0x00};
  uint8_t reply[64];
  EXPECT_EQ(channel_.Transact(shortRequest, 5, reply, 64, nullptr), kChannelOk);
  std::vector<uint8_t> longRequest(100, 0x07);
  longRequest[3] = 0x15;
  EXPECT_EQ(channel_.Transact(longRequest.data(), longRequest.size(), reply, 64, nullptr),
            kChannelOk);
  auto writes = wired_->Writes();
  ASSERT_EQ(writes.size(), 2u);
  EXPECT_EQ(Bytes(writes[0].begin(), writes[0].begin() + 5), Bytes(shortRequest, shortRequest + 5));
  for (size_t i = 5; i < 64; ++i) EXPECT_EQ(writes[0][i], 0);
  EXPECT_EQ(writes[1], Bytes(longRequest.begin(), longRequest.begin() + 64));
}

// The second chunk's write fails, so the operation stops with kChannelWriteFailed after two writes
// and only the first chunk's read, and the busy flag is still cleared.
TEST_F(ChannelTest, FailedWriteEndsWithMinusOneAndReadsNothing) {
  int frame = 0;
  wired_->SetResponder([&](const Bytes& r) { return ++frame == 2 ? Reply{true, {}} : Echo(r); });
  std::vector<uint8_t> buf(150, 1);
  channel_.SetMode(1);
  EXPECT_EQ(channel_.WriteParams(buf.data(), 150, 0), kChannelWriteFailed);
  EXPECT_EQ(wired_->WriteCount(), 2u);
  EXPECT_EQ(wired_->Reads(), 1);
  EXPECT_FALSE(channel_.IsBusy());
}

// With no answer, ReadParams gives kChannelNoAnswer after a single write, leaves the buffer
// unchanged and clears the busy flag.
TEST_F(ChannelTest, ReadTimeoutGivesZeroAndLeavesNothingBehind) {
  wired_->SetResponder([](const Bytes&) { return Reply{false, {}}; });
  std::vector<uint8_t> buf(20, 0xEE);
  channel_.SetMode(1);
  EXPECT_EQ(channel_.ReadParams(buf.data(), 20, 0), kChannelNoAnswer);
  EXPECT_EQ(wired_->WriteCount(), 1u);
  EXPECT_EQ(buf[0], 0xEE);
  EXPECT_FALSE(channel_.IsBusy());
  EXPECT_EQ(wired_->PendingAnswers(), 0u);

  // The next transaction is unaffected.
  wired_->SetResponder(nullptr);
  EXPECT_EQ(channel_.ReadParams(buf.data(), 20, 0), kChannelOk);
  EXPECT_EQ(buf[19], 19);
}

// Each dump line holds 32 bytes in groups of four, with three spaces after the first three groups
// and two after the rest.
const char* const kBeginConfigLine =
    "04 01 00 01   00 00 00 00   00 00 00 00   00 00 00 00  00 00 00 00  00 00 00 00  00 00 00 "
    "00  00 00 00 00";
const char* const kZeroLine =
    "00 00 00 00   00 00 00 00   00 00 00 00   00 00 00 00  00 00 00 00  00 00 00 00  00 00 00 "
    "00  00 00 00 00";

// Six lines are logged: a heading, the request in two 32-byte lines, a second heading, then the
// answer in two lines; byte 63 of the answer, 0xAB, shows in lowercase at the end of the last
// line.
TEST_F(ChannelTest, TransactLogsBothFramesAsHexDumps) {
  wired_->SetResponder([](const Bytes& r) {
    Bytes a = EchoAnswer(r, 0);
    a[63] = 0xAB;
    return Reply{false, {a}};
  });
  DebugLogCapture log;
  ASSERT_EQ(channel_.BeginConfig(), kChannelOk);
  const std::vector<std::string> lines = log.Lines();
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], "命令");
  EXPECT_EQ(lines[1], kBeginConfigLine);
  EXPECT_EQ(lines[2], kZeroLine);
  EXPECT_EQ(lines[3], "返回");
  // The answer starts 04 00 00 01: the echoed request with status 0 in byte 1.
  EXPECT_EQ(lines[4].substr(0, 13), "04 00 00 01  ");
  EXPECT_EQ(lines[5].substr(lines[5].size() - 2), "ab");
}

// Neither TransactQuiet nor a light frame writes anything to the debug log.
TEST_F(ChannelTest, QuietTransactionsAndLightFramesAreNotLogged) {
  DebugLogCapture log;
  uint8_t request[64] = {0x04, 0x01, 0x00, 0x01}, reply[64];
  EXPECT_EQ(channel_.TransactQuiet(request, 64, reply, 64, nullptr), kChannelOk);
  std::vector<uint8_t> frame(510, 1);
  EXPECT_EQ(channel_.WriteLightFrame(frame.data(), frame.size()), kChannelOk);
  EXPECT_TRUE(log.Lines().empty());
}

// When the write fails only the request heading is logged; there is no answer to dump.
TEST_F(ChannelTest, FailedWriteIsLoggedWithoutAnAnswer) {
  wired_->SetResponder([](const Bytes&) { return Reply{true, {}}; });
  DebugLogCapture log;
  EXPECT_EQ(channel_.BeginConfig(), kChannelWriteFailed);
  EXPECT_EQ(log.Count("命令"), 1u);
  EXPECT_EQ(log.Count("返回"), 0u);
}

// A 0xFF status in the third chunk's answer ends the frame with kChannelStatusFF, and no later
// chunk is written.
TEST_F(ChannelTest, LightFrameStopsAtTheFirstFailedChunk) {
  int frame = 0;
  wired_->SetResponder([&](const Bytes& r) {
    return ++frame == 3 ? Reply{false, {EchoAnswer(r, 0xFF)}} : Echo(r);
  });
  std::vector<uint8_t> data(510, 1);
  channel_.SetMode(1);
  EXPECT_EQ(channel_.WriteLightFrame(data.data(), data.size()), kChannelStatusFF);
  EXPECT_EQ(wired_->WriteCount(), 3u);
}

}  // namespace
}  // namespace korvalen
