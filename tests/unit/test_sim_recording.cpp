// What a product records of the reports that pass it.

#include "sim/SimEventCodes.h"
#include "test_sim_helpers.h"

namespace korvalen::sim::testing {
namespace {

// Fixture: a keyboard with only its receiver plugged, and the receiver's command and event
// interfaces both open.
class SimRecordingTest : public SimTest {
 protected:
  void SetUp() override {
    keyboard_ = backend_->AddKeyboard();
    keyboard_->PlugReceiver();
    command_ = OpenRw(Receiver().PathOf(InterfaceRole::Command));
    events_ = OpenRw(Receiver().PathOf(InterfaceRole::Event));
  }
  SimProduct& Receiver() { return keyboard_->Receiver(); }

  std::shared_ptr<SimKeyboard> keyboard_;
  std::shared_ptr<IHidConnection> command_;
  std::shared_ptr<IHidConnection> events_;
};

TEST_F(SimRecordingTest, KeepsTheExactBytesTheHostWroteInOrder) {
  const auto begin = BuildCommandFrame(kCmdBeginConfig, 0);
  const auto write = BuildCommandFrame(kCmdWriteParams, 29, {1, 2, 3, 4});
  // The answers are not examined; Received keeps only the frames the host wrote.
  Transact(*command_, begin);
  Transact(*command_, write);

  const auto received = Receiver().Received();
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0], begin);
  EXPECT_EQ(received[1], write);

  const auto recorded = Receiver().Recorded();
  ASSERT_EQ(recorded.size(), 2u);  // answers are not recorded unless asked for
  EXPECT_EQ(recorded[1].direction, FrameDirection::ToDevice);
  EXPECT_EQ(recorded[1].role, InterfaceRole::Command);
  EXPECT_EQ(recorded[1].interfaceNumber, 1);
  EXPECT_EQ(recorded[1].collectionNumber, 4);
  EXPECT_EQ(recorded[1].path, Receiver().PathOf(InterfaceRole::Command));
}

TEST_F(SimRecordingTest, RecordsWhatTheProductSendsWhenAsked) {
  // Adds what the product sends, answers and events alike, to Recorded; Received still holds host
  // frames only.
  Receiver().SetRecordSent(true);
  const auto answer = Transact(*command_, BuildReadFrame(kCmdReadShort, 0, 6));
  ASSERT_TRUE(keyboard_->SendEvent(kEventSyncRequest));

  const auto recorded = Receiver().Recorded();
  // Three entries: the read request, its answer, and the event report.
  ASSERT_EQ(recorded.size(), 3u);
  EXPECT_EQ(recorded[1].direction, FrameDirection::FromDevice);
  EXPECT_EQ(recorded[1].bytes, answer);
  EXPECT_EQ(recorded[2].direction, FrameDirection::FromDevice);
  EXPECT_EQ(recorded[2].role, InterfaceRole::Event);
  EXPECT_EQ(recorded[2].collectionNumber, 3);
  EXPECT_EQ(recorded[2].bytes, EventReport(kEventSyncRequest));
  // The event went out from the product, so nothing was received on the event interface.
  EXPECT_TRUE(Receiver().Received(InterfaceRole::Event).empty());
}

TEST_F(SimRecordingTest, RecordsFramesThatReachedTheProductOnly) {
  // With WriteFails the frame never reaches the product, so nothing is received.
  Receiver().InjectFault(SimFault::WriteFails());
  const auto lost = BuildCommandFrame(kCmdEndConfig, 0);
  EXPECT_EQ(command_->Write(lost.data(), lost.size(), 1000).status, HidIoStatus::Failed);
  EXPECT_TRUE(Receiver().Received().empty());

  // A frame refused by the firmware did reach it.
  auto bad = BuildCommandFrame(kCmdEndConfig, 0);
  // With byte 1 cleared, the firmware refuses the frame, yet it still appears in Received.
  bad[1] = 0;
  Transact(*command_, bad);
  EXPECT_EQ(Receiver().Received(), (std::vector<std::vector<uint8_t>>{bad}));
}

TEST_F(SimRecordingTest, UnreachableDeviceStillLeavesTheFramesAtTheReceiver) {
  // With the keyboard switched off, the receiver still takes and keeps the frame.
  keyboard_->SetSwitchedOn(false);
  const auto frame = BuildCommandFrame(kCmdWriteParams, 0, {1});
  Transact(*command_, frame);
  EXPECT_EQ(Receiver().Received(), (std::vector<std::vector<uint8_t>>{frame}));
}

TEST_F(SimRecordingTest, ClearStartsAfresh) {
  Transact(*command_, BuildCommandFrame(kCmdBeginConfig, 0));
  // Clearing empties Recorded and Received alike, so only the later frame remains.
  Receiver().ClearRecorded();
  EXPECT_TRUE(Receiver().Recorded().empty());
  Transact(*command_, BuildCommandFrame(kCmdEndConfig, 0));
  ASSERT_EQ(Receiver().Received().size(), 1u);
  EXPECT_EQ(Receiver().Received()[0][3], kCmdEndConfig);
}

TEST_F(SimRecordingTest, LimitKeepsOnlyTheLatestReports) {
  // With a limit of 2, writes at addresses 0 to 4 leave only the frames for 3 and 4.
  backend_->SetRecordLimit(2);
  for (uint8_t address = 0; address < 5; ++address)
    Transact(*command_, BuildCommandFrame(kCmdWriteParams, address, {address}));
  const auto received = Receiver().Received();
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0], BuildCommandFrame(kCmdWriteParams, 3, {3}));
  EXPECT_EQ(received[1], BuildCommandFrame(kCmdWriteParams, 4, {4}));
}

TEST_F(SimRecordingTest, CableAndReceiverRecordApart) {
  keyboard_->PlugCable();
  // The receiver stays reachable, but a frame sent over the cable is recorded only by the cable
  // product.
  keyboard_->SetRadioWhileCabled(true);
  auto cable = OpenRw(keyboard_->Cable().PathOf(InterfaceRole::Command));
  Transact(*cable, BuildCommandFrame(kCmdBeginConfig, 0));
  EXPECT_EQ(keyboard_->Cable().Received().size(), 1u);
  EXPECT_TRUE(Receiver().Received().empty());
}

}  // namespace
}  // namespace korvalen::sim::testing
