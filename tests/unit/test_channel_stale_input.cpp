// What the interface had queued before a request: an answer that came after its reader gave up,
// or a queue filled by reports nobody read. Each request starts from an empty queue.

#include <gtest/gtest.h>

#include "test_channel_fake.h"

namespace korvalen {
namespace {

using namespace testing_channel;

// An answer to ReadParams at `address` whose data bytes are all `fill`.
Bytes ReadParamsAnswer(uint16_t address, uint8_t fill) {
  const CommandFrame request = BuildCommandFrame(ChannelCommand::ReadParams, address, nullptr, 0);
  Bytes answer = EchoAnswer(Bytes(request.begin(), request.end()));
  std::fill(answer.begin() + 8, answer.end(), fill);
  return answer;
}

TEST_F(ChannelTest, QueuedReportsAreThrownAwayBeforeTheRequest) {
  struct Case {
    const char* name;
    int mode;
    size_t queueLimit;  // as the kernel: reports beyond it are dropped
    std::vector<Bytes> queued;
  };
  const Case cases[] = {
      // The late answer of an earlier ReadParams echoes the same command and would be taken for
      // this request's answer.
      {"late answer, same command", 1, SIZE_MAX, {ReadParamsAnswer(0, 0xEE)}},
      {"late answer through the receiver", 2, SIZE_MAX, {ReadParamsAnswer(0, 0xEE)}},
      // A queue filled by reports nobody read: the answer would be dropped, and the two reads
      // would both get stale reports, the second one used as the answer.
      {"full queue", 1, 64, std::vector<Bytes>(64, AnswerWithCode(0x12, 0xEE))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    channel_.SetMode(c.mode);
    FakeConnection& active = Active();
    active.Clear();
    active.SetQueueLimit(c.queueLimit);
    for (const Bytes& report : c.queued) active.QueueAnswer(report);
    std::vector<int> discardsAtWrite;
    active.SetOnWrite([&](const Bytes&) { discardsAtWrite.push_back(active.Discards()); });

    std::vector<uint8_t> buffer(10, 0);
    EXPECT_EQ(channel_.ReadParams(buffer.data(), buffer.size(), 100), kChannelOk);
    // The device's answer for address 100: data byte i is the low byte of 100 + i.
    for (size_t i = 0; i < buffer.size(); ++i) EXPECT_EQ(buffer[i], 100 + i) << i;
    EXPECT_EQ(active.Discarded(), c.queued.size());
    EXPECT_EQ(discardsAtWrite, std::vector<int>{1}) << "the queue is emptied before the write";
    EXPECT_EQ(active.Reads(), 1);
    active.SetOnWrite(nullptr);
  }
}

TEST_F(ChannelTest, EveryChunkStartsFromAnEmptyQueue) {
  channel_.SetMode(1);
  // Each request leaves a stray report behind its answer.
  wired_->SetResponder([](const Bytes& request) {
    return Reply{false, {EchoAnswer(request), AnswerWithCode(0x12, 0xEE)}};
  });
  std::vector<uint8_t> buffer(150, 0);
  ASSERT_EQ(channel_.ReadParams(buffer.data(), buffer.size(), 0), kChannelOk);
  for (size_t i = 0; i < buffer.size(); ++i) ASSERT_EQ(buffer[i], static_cast<uint8_t>(i)) << i;
  EXPECT_EQ(wired_->WriteCount(), 3u);
  EXPECT_EQ(wired_->Discards(), 3);
  EXPECT_EQ(wired_->Discarded(), 2u);  // the strays of the first two chunks
}

TEST_F(ChannelTest, NothingIsDiscardedOnAClosedChannel) {
  wired_->QueueAnswer(AnswerWithCode(0x05, 0xEE));
  channel_.SetOpen(false);
  uint8_t buffer[10];
  EXPECT_EQ(channel_.ReadParams(buffer, sizeof buffer, 0), kChannelNoAnswer);
  EXPECT_EQ(wired_->Discards(), 0);
  EXPECT_EQ(wired_->PendingAnswers(), 1u);
}

}  // namespace
}  // namespace korvalen
