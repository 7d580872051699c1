// Faults injected into a product's command interface, seen through the HID seam.

#include <functional>

#include "test_sim_helpers.h"

namespace korvalen::sim::testing {
namespace {

// Fixture for the fault tests: a mouse with only its receiver plugged, and the receiver's command
// interface opened for reading and writing. Each test injects faults into that receiver and
// watches what crosses the HID connection.
class SimFaultTest : public SimTest {
 protected:
  void SetUp() override {
    mouse_ = backend_->AddMouse();
    mouse_->PlugReceiver();
    command_ = OpenRw(Receiver().PathOf(InterfaceRole::Command));
    // A fatal failure in SetUp keeps the test body from running on a null connection.
    ASSERT_TRUE(command_);
  }
  SimProduct& Receiver() { return mouse_->Receiver(); }
  bool Write(const std::vector<uint8_t>& frame) {
    // Only the write's status is judged here. Any answer stays on the connection for a later
    // ReadReport to take.
    return command_->Write(frame.data(), frame.size(), 5000).status == HidIoStatus::Ok;
  }
  // Reads the mouse's memory directly rather than through the command interface, so it shows what
  // a write did even when no answer comes back.
  uint8_t ParamByte(size_t at) const { return mouse_->Memory().params[at]; }

  std::shared_ptr<SimMouse> mouse_;
  std::shared_ptr<IHidConnection> command_;
  // A one-byte parameter write of 0x5A at address 1. ShowsTheFaultOnce checks ParamByte(1) to tell
  // whether the write reached memory.
  const std::vector<uint8_t> write_ = BuildCommandFrame(kCmdWriteParams, 1, {0x5A});
};

// One row of the fault table: the fault, whether the write call returns Ok, whether address 1 now
// holds 0x5A, the answers expected, and an optional check.
struct FaultCase {
  const char* name;
  SimFault fault;
  bool writeSucceeds;
  bool memoryChanged;
  // What reads with the channel's 5000 ms time-out see: the command code of each answer, or -1
  // for a read that gets nothing, in order.
  std::vector<int> answers;
  // Called with what the first read got, which is empty when nothing came; null means no further
  // check.
  std::function<void(const std::vector<uint8_t>& firstAnswer)> check;
};

// Makes gtest name a case by its name in test names and failure messages.
void PrintTo(const FaultCase& c, std::ostream* os) {
  *os << c.name;
}

// Late(6000) passes the 5000 ms read time-out, so the first read is empty and the second gets the
// late answer. OtherCode(1) puts one 0x12 answer ahead of the real one, and OtherCode(2, 0x05)
// puts two 0x05 answers ahead. A status fault leaves memory as it was and puts the status in byte
// 7.
const FaultCase kFaults[] = {
    {"NoAnswer", SimFault::NoAnswer(), true, true, {-1}, nullptr},
    {"LateWithinTheTimeOut", SimFault::Late(800), true, true, {kCmdWriteParams}, nullptr},
    {"LateBeyondTheTimeOut", SimFault::Late(6000), true, true, {-1, kCmdWriteParams}, nullptr},
    {"StatusFE",
     SimFault::Status(0xFE),
     true,
     false,
     {kCmdWriteParams},
     [](const auto& a) { EXPECT_EQ(At(a, 7), 0xFE); }},
    {"StatusFF",
     SimFault::Status(0xFF),
     true,
     false,
     {kCmdWriteParams},
     [](const auto& a) { EXPECT_EQ(At(a, 7), 0xFF); }},
    {"ShortAnswer",
     SimFault::Short(20),
     true,
     true,
     {kCmdWriteParams},
     [](const auto& a) { EXPECT_EQ(a.size(), 20u); }},
    {"OtherCodeOnce", SimFault::OtherCode(1), true, true, {0x12, kCmdWriteParams, -1}, nullptr},
    {"OtherCodeTwice",
     SimFault::OtherCode(2, 0x05),
     true,
     true,
     {0x05, 0x05, kCmdWriteParams, -1},
     nullptr},
    {"WriteFails", SimFault::WriteFails(), false, false, {-1}, nullptr},
};

class SimFaultKindTest : public SimFaultTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(SimFaultKindTest, ShowsTheFaultOnce) {
  const FaultCase& c = GetParam();
  Receiver().InjectFault(c.fault);
  EXPECT_EQ(Write(write_), c.writeSucceeds);
  EXPECT_EQ(ParamByte(1) == 0x5A, c.memoryChanged);

  std::vector<uint8_t> first;
  for (size_t i = 0; i < c.answers.size(); ++i) {
    SCOPED_TRACE(i);
    const auto answer = ReadReport(*command_, 5000);
    // Kept even when empty, so the check sees exactly what the first read got.
    if (i == 0) first = answer;
    if (c.answers[i] < 0) {
      EXPECT_TRUE(answer.empty());
    } else {
      // Fatal, so that answer[3] is never read past the end of a short report; byte 3 carries the
      // command code.
      ASSERT_GE(answer.size(), 4u);
      EXPECT_EQ(answer[3], c.answers[i]);
    }
  }
  if (c.check) c.check(first);

  // Taken once: the next request is answered normally.
  EXPECT_EQ(Receiver().PendingFaults(), 0u);
  // A different command after the fault has been used. A normal answer is a full kFrameSize frame
  // with kStatusOk in byte 7.
  const auto next = Transact(*command_, BuildReadFrame(kCmdReadShort, 0, 6), 5000);
  ASSERT_EQ(next.size(), kFrameSize);
  EXPECT_EQ(At(next, 3), kCmdReadShort);
  EXPECT_EQ(At(next, 7), kStatusOk);
}

INSTANTIATE_TEST_SUITE_P(Kinds, SimFaultKindTest, ::testing::ValuesIn(kFaults),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SimFaultTest, LateAnswerReachesTheNextTransactionFirst) {
  // The reader gives up after 1000 ms; the answer comes at 1500 ms and is what the next request's
  // first read gets, with the real answer behind it.
  Receiver().InjectFault(SimFault::Late(1500).ForCommand(kCmdReadDeviceInfo));
  // The 1000 ms time-out runs out before the answer arrives at 1500 ms, so Transact returns empty.
  EXPECT_TRUE(Transact(*command_, BuildReadFrame(kCmdReadDeviceInfo, 0, 24), 1000).empty());
  // Written without Transact because two reports are read back after it.
  ASSERT_TRUE(Write(BuildReadFrame(kCmdReadShort, 0, 6)));
  EXPECT_EQ(At(ReadReport(*command_, 1000), 3), kCmdReadDeviceInfo);
  EXPECT_EQ(At(ReadReport(*command_, 1000), 3), kCmdReadShort);
  // The virtual clock has passed 1500 ms, so the late answer came when due rather than early.
  EXPECT_GE(clock_->NowMs(), 1500);
}

TEST_F(SimFaultTest, FaultForOneCommandLetsOthersThrough) {
  // ForCommand limits the fault to parameter writes. The read before it leaves the fault pending,
  // with a count of one.
  Receiver().InjectFault(SimFault::Status(0xFE).ForCommand(kCmdWriteParams));
  EXPECT_EQ(At(Transact(*command_, BuildReadFrame(kCmdReadParams, 0, 4)), 7), kStatusOk);
  EXPECT_EQ(Receiver().PendingFaults(), 1u);
  EXPECT_EQ(At(Transact(*command_, write_), 7), 0xFE);
  EXPECT_EQ(Receiver().PendingFaults(), 0u);
}

TEST_F(SimFaultTest, FaultRepeatsAsOftenAsAsked) {
  // Times(2) lets the fault take two requests; the third is answered normally.
  Receiver().InjectFault(SimFault::NoAnswer().Times(2));
  EXPECT_TRUE(Transact(*command_, write_, 5000).empty());
  EXPECT_TRUE(Transact(*command_, write_, 5000).empty());
  EXPECT_EQ(At(Transact(*command_, write_, 5000), 3), kCmdWriteParams);
}

TEST_F(SimFaultTest, FaultAfterSomeRequestsHitsALaterOne) {
  // After(2) counts only matching requests. The parameter read does not count: two writes pass,
  // and the third write takes the fault.
  Receiver().InjectFault(SimFault::Status(0xFE).ForCommand(kCmdWriteParams).After(2));
  EXPECT_EQ(At(Transact(*command_, BuildReadFrame(kCmdReadParams, 0, 4)), 7), kStatusOk);
  EXPECT_EQ(At(Transact(*command_, write_), 7), kStatusOk);
  EXPECT_EQ(At(Transact(*command_, write_), 7), kStatusOk);
  EXPECT_EQ(At(Transact(*command_, write_), 7), 0xFE);
  EXPECT_EQ(Receiver().PendingFaults(), 0u);
}

TEST_F(SimFaultTest, LastingFaultHoldsUntilCleared) {
  // Times(-1) keeps the fault on every request until ClearFaults is called.
  Receiver().InjectFault(SimFault::Status(0xFF).Times(-1));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(At(Transact(*command_, write_), 7), 0xFF);
  Receiver().ClearFaults();
  EXPECT_EQ(At(Transact(*command_, write_), 7), kStatusOk);
}

TEST_F(SimFaultTest, FaultsAreTakenInTheOrderInjected) {
  // Queued faults are used one per request: the status fault first, then the short answer, then a
  // full frame.
  Receiver().InjectFault(SimFault::Status(0xFE));
  Receiver().InjectFault(SimFault::Short(10));
  EXPECT_EQ(At(Transact(*command_, write_), 7), 0xFE);
  EXPECT_EQ(Transact(*command_, write_).size(), 10u);
  EXPECT_EQ(Transact(*command_, write_).size(), kFrameSize);
}

TEST_F(SimFaultTest, FaultsOfTheReceiverDoNotReachTheCable) {
  // The cable is a separate product with its own fault list, so a lasting fault on the receiver
  // leaves it answering.
  Receiver().InjectFault(SimFault::NoAnswer().Times(-1));
  mouse_->PlugCable();
  auto cable = OpenRw(mouse_->Cable().PathOf(InterfaceRole::Command));
  EXPECT_EQ(At(Transact(*cable, write_), 3), kCmdWriteParams);
}

}  // namespace
}  // namespace korvalen::sim::testing
