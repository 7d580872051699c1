// Reads and writes on simulated connections: waiting, time-outs, abort, unplugging mid-transfer.

#include <atomic>
#include <thread>

#include "sim/SimEventCodes.h"
#include "test_sim_helpers.h"

namespace korvalen::sim::testing {
namespace {

// Each test gets a keyboard with its cable plugged and both cable interfaces open for reading and
// writing. The test stops if either open fails.
class SimTransferTest : public SimTest {
 protected:
  void SetUp() override {
    keyboard_ = backend_->AddKeyboard();
    keyboard_->PlugCable();
    command_ = OpenRw(keyboard_->Cable().PathOf(InterfaceRole::Command));
    events_ = OpenRw(keyboard_->Cable().PathOf(InterfaceRole::Event));
    ASSERT_TRUE(command_ && events_);
  }

  // Runs an endless read of the event interface in a thread and returns once it waits.
  std::thread BlockedEventRead(HidIoResult* result) {
    std::thread reader([this, result] {
      uint8_t buffer[8] = {};
      *result = events_->Read(buffer, sizeof buffer, kHidInfinite);
    });
    while (keyboard_->Cable().WaitingReads() == 0) std::this_thread::yield();
    return reader;
  }

  std::shared_ptr<SimKeyboard> keyboard_;
  std::shared_ptr<IHidConnection> command_;
  std::shared_ptr<IHidConnection> events_;
};

// Nothing was written, so the read waits out the full 1000 virtual ms and returns with no bytes.
TEST_F(SimTransferTest, ReadWithNothingToReadTimesOutOnTheVirtualClock) {
  uint8_t buffer[64];
  const int64_t start = clock_->NowMs();
  const HidIoResult r = command_->Read(buffer, sizeof buffer, 1000);
  EXPECT_EQ(r.status, HidIoStatus::TimedOut);
  EXPECT_EQ(r.transferred, 0u);
  EXPECT_EQ(clock_->NowMs() - start, 1000);
}

// The unplug fails the blocked read and every later read and write on the same handles, even after
// the cable is plugged in again.
TEST_F(SimTransferTest, UnplugDuringABlockedReadFailsItAndEverythingAfter) {
  HidIoResult result{HidIoStatus::Ok, 99};
  std::thread reader = BlockedEventRead(&result);
  keyboard_->UnplugCable();
  reader.join();
  EXPECT_EQ(result.status, HidIoStatus::Failed);

  const auto frame = BuildCommandFrame(kCmdBeginConfig, 0);
  EXPECT_EQ(command_->Write(frame.data(), frame.size(), 1000).status, HidIoStatus::Failed);
  uint8_t buffer[64];
  EXPECT_EQ(command_->Read(buffer, sizeof buffer, 1000).status, HidIoStatus::Failed);

  // Plugged again: the old handle stays dead, a new one works.
  keyboard_->PlugCable();
  EXPECT_EQ(command_->Write(frame.data(), frame.size(), 1000).status, HidIoStatus::Failed);
  // Only a handle opened after the replug works. It answers with the command code echoed at byte
  // 3.
  auto fresh = OpenRw(keyboard_->Cable().PathOf(InterfaceRole::Command));
  ASSERT_TRUE(fresh);
  EXPECT_EQ(At(Transact(*fresh, frame), 3), kCmdBeginConfig);
}

// Abort ends only the read that was waiting, and the handle stays usable for the next read.
TEST_F(SimTransferTest, AbortWakesABlockedReadAndLaterReadsWork) {
  HidIoResult result{HidIoStatus::Ok, 99};
  std::thread reader = BlockedEventRead(&result);
  events_->Abort();
  reader.join();
  EXPECT_EQ(result.status, HidIoStatus::Aborted);

  ASSERT_TRUE(keyboard_->SendEvent(kEventSyncRequest));
  EXPECT_EQ(ReadReport(*events_, kHidInfinite), EventReport(kEventSyncRequest));
}

// An abort with nothing pending is not remembered, so the next read still gets the notification.
TEST_F(SimTransferTest, AbortWithoutAPendingReadLeavesTheNextReadAlone) {
  events_->Abort();
  ASSERT_TRUE(keyboard_->SendEvent(kEventSyncRequest));
  EXPECT_EQ(ReadReport(*events_), EventReport(kEventSyncRequest));
}

TEST_F(SimTransferTest, ReportSentFromAnotherThreadWakesAnEndlessRead) {
  HidIoResult result{HidIoStatus::Failed, 0};
  std::thread reader = BlockedEventRead(&result);
  // The key press from the test thread produces a 3-byte report that wakes the endless read. The
  // 8-byte buffer holds it whole.
  ASSERT_TRUE(keyboard_->PressKey(7));
  reader.join();
  EXPECT_EQ(result.status, HidIoStatus::Ok);
  EXPECT_EQ(result.transferred, 3u);
}

// Each refused write fails before reaching the product: a short frame, an undeclared first byte, a
// write to the input-only event interface, or a write on a read-only handle.
TEST_F(SimTransferTest, WritesTheCollectionDoesNotDeclareAreRefused) {
  auto frame = BuildCommandFrame(kCmdBeginConfig, 0);
  // 63 bytes, one fewer than the 64-byte command frame used elsewhere.
  EXPECT_EQ(command_->Write(frame.data(), 63, 1000).status, HidIoStatus::Failed);
  frame[0] = 0x05;
  EXPECT_EQ(command_->Write(frame.data(), frame.size(), 1000).status, HidIoStatus::Failed);
  frame[0] = 0x03;
  EXPECT_EQ(events_->Write(frame.data(), 3, 1000).status, HidIoStatus::Failed);  // input only

  auto readOnly =
      backend_->Open(keyboard_->Cable().PathOf(InterfaceRole::Command), true, false, false);
  const auto good = BuildCommandFrame(kCmdBeginConfig, 0);
  EXPECT_EQ(readOnly->Write(good.data(), good.size(), 1000).status, HidIoStatus::Failed);
  EXPECT_TRUE(keyboard_->Cable().Received().empty());
  EXPECT_EQ(keyboard_->Memory().beginConfigCount, 0);
}

// A second handle that only reads the same command collection receives a copy of the same answer.
TEST_F(SimTransferTest, EveryReaderOfTheCollectionGetsTheAnswer) {
  auto probe =
      backend_->Open(keyboard_->Cable().PathOf(InterfaceRole::Command), true, false, false);
  const auto answer = Transact(*command_, BuildCommandFrame(kCmdBeginConfig, 0));
  EXPECT_EQ(ReadReport(*probe), answer);
}

// An 8-byte buffer takes the first 8 bytes of the 64-byte answer and reports 8 transferred. The
// command code echoed at byte 3 falls inside that part.
TEST_F(SimTransferTest, ShortBufferTakesThePartThatFits) {
  ASSERT_EQ(command_->Write(BuildCommandFrame(kCmdEndConfig, 0).data(), 64, 1000).status,
            HidIoStatus::Ok);
  uint8_t buffer[8] = {};
  const HidIoResult r = command_->Read(buffer, sizeof buffer, 1000);
  EXPECT_EQ(r.status, HidIoStatus::Ok);
  EXPECT_EQ(r.transferred, 8u);
  EXPECT_EQ(buffer[3], kCmdEndConfig);
}

TEST_F(SimTransferTest, ClosingAConnectionForgetsIt) {
  // Counts live handles: two from SetUp. Dropping the last reference removes one, and unplugging
  // drops the rest.
  EXPECT_EQ(keyboard_->Cable().OpenConnections(), 2u);
  command_.reset();
  EXPECT_EQ(keyboard_->Cable().OpenConnections(), 1u);
  keyboard_->UnplugCable();
  EXPECT_EQ(keyboard_->Cable().OpenConnections(), 0u);
}

TEST(SimRealClockTest, AnswerArrivesWithoutAVirtualClock) {
  // A default-constructed backend has no virtual clock, so the answer must arrive in real time
  // within the 1000 ms time-out.
  auto backend = std::make_shared<SimulatedHidBackend>();
  auto pad = backend->AddMousePad();
  pad->Plug();
  auto connection = backend->Open(pad->Product().PathOf(InterfaceRole::Command), true, true, false);
  ASSERT_TRUE(connection);
  const auto frame = BuildReadFrame(kCmdReadShort, 0, 6);
  ASSERT_EQ(connection->Write(frame.data(), frame.size(), 1000).status, HidIoStatus::Ok);
  uint8_t buffer[64] = {};
  const HidIoResult r = connection->Read(buffer, sizeof buffer, 1000);
  EXPECT_EQ(r.status, HidIoStatus::Ok);
  EXPECT_EQ(buffer[3], kCmdReadShort);
  EXPECT_EQ(buffer[8], 100);
}

TEST(SimRealClockTest, NotificationAfterADelayWakesAnEndlessRead) {
  auto backend = std::make_shared<SimulatedHidBackend>();
  auto pad = backend->AddMousePad();
  pad->Plug();
  auto events = backend->Open(pad->Product().PathOf(InterfaceRole::Event), true, true, false);
  // The 20 ms delay passes in real time, and the endless read waits for it.
  ASSERT_TRUE(pad->SendEvent(kEventSyncRequest, 20));
  uint8_t buffer[8] = {};
  const HidIoResult r = events->Read(buffer, sizeof buffer, kHidInfinite);
  EXPECT_EQ(r.status, HidIoStatus::Ok);
  EXPECT_EQ(buffer[1], 0x01);
  EXPECT_EQ(buffer[2], 0x04);
}

TEST(SimVirtualClockTest, NeverMovesBackwards) {
  VirtualClock clock(50);
  // Moving to an earlier time leaves the clock at 50. Advance then adds 25, giving 75.
  clock.AdvanceTo(20);
  EXPECT_EQ(clock.NowMs(), 50);
  clock.Advance(25);
  EXPECT_EQ(clock.NowMs(), 75);
}

}  // namespace
}  // namespace korvalen::sim::testing
