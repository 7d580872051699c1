// USB transfer times of the simulated products, on the virtual clock: what a write and a read
// cost, the jitter, the receiver's slower link, and silent products running into the time-out.

#include <functional>
#include <set>
#include <thread>

#include "hid/HidCommandChannel.h"
#include "sim/SimEventCodes.h"
#include "sim/SimTransferTiming.h"
#include "test_sim_helpers.h"

namespace korvalen::sim::testing {
namespace {

// Cable transfers take 3 ms, receiver transfers 7 ms, with no jitter and seed 1, which is the
// field order the jitter test below uses. With no jitter every transfer costs exactly its link's
// time, so the tests can compare clock differences with plain equality.
constexpr SimTransferTiming kSlowBus{3, 7, 0, 1};  // distinct cable and receiver times

// Each test starts with one keyboard whose transfers follow kSlowBus. Nothing is plugged until a
// test or OpenCommand plugs it.
class SimTimingTest : public SimTest {
 protected:
  void SetUp() override {
    // This is set before any product is plugged or opened, so every transfer in these fixtures
    // costs the kSlowBus times.
    backend_->SetTransferTiming(kSlowBus);
    keyboard_ = backend_->AddKeyboard();
  }

  // Plugs the product, then opens its command interface for reading and writing. It returns what
  // OpenRw returns, which may be empty if the open fails.
  std::shared_ptr<IHidConnection> OpenCommand(SimProduct& product) {
    product.Plug();
    return OpenRw(product.PathOf(InterfaceRole::Command));
  }

  // Virtual milliseconds `step` takes.
  int64_t Elapsed(const std::function<void()>& step) {
    // Both readings come from the virtual clock, so only virtual time counts. For example, a write
    // with a 2 ms time-out measures exactly 2.
    const int64_t start = clock_->NowMs();
    step();
    return clock_->NowMs() - start;
  }

  std::shared_ptr<SimKeyboard> keyboard_;
};

// One row per link. name becomes the test's suffix, product picks the keyboard's product on that
// link, and transferMs is what one transfer on that link costs under kSlowBus.
struct LinkCase {
  const char* name;
  // This is a function rather than a reference because keyboard_ only exists after SetUp, while
  // the table is built before any fixture.
  std::function<SimProduct&(SimKeyboard&)> product;
  int64_t transferMs;
};

// Lets gtest print a failing parameter by its name instead of its raw bytes.
void PrintTo(const LinkCase& c, std::ostream* os) {
  *os << c.name;
}

// The times are read from kSlowBus itself, so the expectations follow if those numbers change.
const LinkCase kLinks[] = {
    {"Cable", [](SimKeyboard& k) -> SimProduct& { return k.Cable(); }, kSlowBus.cableMs},
    {"Receiver", [](SimKeyboard& k) -> SimProduct& { return k.Receiver(); }, kSlowBus.receiverMs},
};

class SimLinkTimingTest : public SimTimingTest, public ::testing::WithParamInterface<LinkCase> {
 protected:
  // Looks the product up again on each call, using the parameter's function on this fixture's
  // keyboard_.
  SimProduct& Product() { return GetParam().product(*keyboard_); }
};

// Worked numbers: on the cable, with a transfer of 3, the write returns at start+3 and the answer
// is read at start+6. On the receiver, with 7, these are start+7 and start+14.
TEST_P(SimLinkTimingTest, WriteTakesOneTransferAndTheAnswerOneMore) {
  const int64_t transfer = GetParam().transferMs;
  auto command = OpenCommand(Product());
  // Recording makes Recorded() hold every frame with its direction and virtual time, which the
  // checks below compare with the clock.
  Product().SetRecordSent(true);
  const int64_t start = clock_->NowMs();
  const auto frame = BuildCommandFrame(kCmdBeginConfig, 0);

  ASSERT_EQ(command->Write(frame.data(), frame.size(), 1000).status, HidIoStatus::Ok);
  EXPECT_EQ(clock_->NowMs() - start, transfer) << "the write returns when its OUT transfer ends";
  EXPECT_EQ(At(ReadReport(*command), 3), kCmdBeginConfig);
  EXPECT_EQ(clock_->NowMs() - start, 2 * transfer)
      << "the answer is read when its IN transfer ends";

  // The recording tells when the request reached the product and the answer the host.
  const auto recorded = Product().Recorded();
  // Exactly two frames are expected: the request reaching the product and its answer leaving it.
  ASSERT_EQ(recorded.size(), 2u);
  EXPECT_EQ(recorded[0].timeMs, start + transfer);
  EXPECT_EQ(recorded[1].direction, FrameDirection::FromDevice);
  EXPECT_EQ(recorded[1].timeMs, start + 2 * transfer);
}

// The notification's own delay comes first, then one IN transfer. That makes 20+3=23 ms on the
// cable and 20+7=27 ms on the receiver.
TEST_P(SimLinkTimingTest, NotificationArrivesAfterItsDelayAndOneTransfer) {
  // The wireless tests show that a plugged cable otherwise takes the device off the receiver. This
  // keeps the receiver case from depending on the cable's state.
  keyboard_->SetRadioWhileCabled(true);
  Product().Plug();
  auto events = OpenRw(Product().PathOf(InterfaceRole::Event));
  ASSERT_TRUE(events);
  const int64_t start = clock_->NowMs();
  // The read below has no time-out, so only this notification can end it, and the clock difference
  // is purely delay plus transfer.
  ASSERT_TRUE(keyboard_->SendEvent(kEventSyncRequest, 20));
  EXPECT_EQ(ReadReport(*events, kHidInfinite), EventReport(kEventSyncRequest));
  EXPECT_EQ(clock_->NowMs() - start, 20 + GetParam().transferMs);
}

// With the injected fault, the single write yields three answers, as the loop reads. Each waits
// for the previous IN transfer, so answer n arrives n transfers after the write: 3, 6, 9 ms on the
// cable, or 7, 14, 21 ms on the receiver.
TEST_P(SimLinkTimingTest, AnswersBehindOneAnotherEachTakeTheirTransfer) {
  const int64_t transfer = GetParam().transferMs;
  auto command = OpenCommand(Product());
  Product().InjectFault(SimFault::OtherCode(2));
  const auto frame = BuildCommandFrame(kCmdEndConfig, 0);
  ASSERT_EQ(command->Write(frame.data(), frame.size(), 1000).status, HidIoStatus::Ok);
  // Timing is measured from the end of the write, so the write's own OUT transfer is not counted.
  const int64_t written = clock_->NowMs();
  for (int answer = 1; answer <= 3; ++answer) {
    EXPECT_FALSE(ReadReport(*command).empty());
    EXPECT_EQ(clock_->NowMs() - written, answer * transfer) << "answer " << answer;
  }
}

// The case name becomes the test's suffix, as in
// Links/SimLinkTimingTest.WriteTakesOneTransferAndTheAnswerOneMore/Cable.
INSTANTIATE_TEST_SUITE_P(Links, SimLinkTimingTest, ::testing::ValuesIn(kLinks),
                         [](const auto& info) { return std::string(info.param.name); });

// Twenty round trips per link, so the ordering must hold on every draw the Usb() timing makes, not
// just the first.
TEST_F(SimTimingTest, ReceiverIsSlowerThanTheCableWithTheBusDefaults) {
  backend_->SetTransferTiming(SimTransferTiming::Usb());
  // Both products are plugged below, so without this the receiver would answer as if the device
  // were unreachable.
  keyboard_->SetRadioWhileCabled(true);
  auto cable = OpenCommand(keyboard_->Cable());
  auto receiver = OpenCommand(keyboard_->Receiver());
  const auto frame = BuildCommandFrame(kCmdBeginConfig, 0);
  for (int i = 0; i < 20; ++i) {
    const int64_t viaCable = Elapsed([&] { EXPECT_FALSE(Transact(*cable, frame).empty()); });
    const int64_t viaReceiver = Elapsed([&] { EXPECT_FALSE(Transact(*receiver, frame).empty()); });
    EXPECT_LT(viaCable, viaReceiver);
    // A round trip is two transfers, so at least 2 ms means a cable transfer never costs nothing
    // under the bus defaults.
    EXPECT_GE(viaCable, 2);
  }
}

// The 2 ms time-out is shorter than the 3 ms cable transfer. The write gives up at exactly 2
// virtual ms, and the frame never reaches the product, so the firmware memory is untouched.
TEST_F(SimTimingTest, WriteLongerThanItsTimeOutTimesOutAndSendsNothing) {
  auto command = OpenCommand(keyboard_->Cable());
  const auto frame = BuildCommandFrame(kCmdBeginConfig, 0);
  EXPECT_EQ(Elapsed([&] {
              EXPECT_EQ(command->Write(frame.data(), frame.size(), 2).status,
                        HidIoStatus::TimedOut);
            }),
            2);
  EXPECT_TRUE(keyboard_->Cable().Received().empty());
  EXPECT_EQ(keyboard_->Memory().beginConfigCount, 0);
}

// A product that says nothing: the host's read ends exactly at the channel's time-out, however
// long the transfers are.
struct SilentCase {
  const char* name;
  SimLink link;
  InterfaceRole role;
  std::function<void(SimKeyboard&)> silence;
  int timeoutMs;
};

void PrintTo(const SilentCase& c, std::ostream* os) {
  *os << c.name;
}

// The Late case is the boundary: its answer is due one millisecond after the time-out, so a read
// ending exactly at the time-out must still get nothing.
const SilentCase kSilent[] = {
    {"NoAnswerOnTheCable", SimLink::Cable, InterfaceRole::Command,
     [](SimKeyboard& k) { k.Cable().InjectFault(SimFault::NoAnswer()); }, kWiredTimeoutMs},
    {"AnswerLaterThanTheTimeOutOnTheCable", SimLink::Cable, InterfaceRole::Command,
     [](SimKeyboard& k) { k.Cable().InjectFault(SimFault::Late(kWiredTimeoutMs + 1)); },
     kWiredTimeoutMs},
    {"NoAnswerThroughTheReceiver", SimLink::Receiver, InterfaceRole::Command,
     [](SimKeyboard& k) { k.Receiver().InjectFault(SimFault::NoAnswer()); }, kWirelessTimeoutMs},
    {"SwitchedOffBehindTheReceiverSendsNoNotification", SimLink::Receiver, InterfaceRole::Event,
     [](SimKeyboard& k) {
       // A key press would normally produce a notification, but the keyboard is switched off, so
       // nothing reaches the receiver's event interface.
       k.SetSwitchedOn(false);
       k.PressKey(4);
     },
     kWirelessTimeoutMs},
};

class SimSilentTest : public SimTimingTest, public ::testing::WithParamInterface<SilentCase> {};

TEST_P(SimSilentTest, ReadTimesOutAfterTheChannelTimeOut) {
  const SilentCase& c = GetParam();
  SimProduct& product = c.link == SimLink::Cable ? keyboard_->Cable() : keyboard_->Receiver();
  product.Plug();
  auto connection = OpenRw(product.PathOf(c.role));
  ASSERT_TRUE(connection);
  // The connection is opened before the product is silenced, so only the answer or notification is
  // missing, not the interface.
  c.silence(*keyboard_);
  // Command cases write a request first, so the read waits for its answer. The event case waits
  // for a notification with no request.
  if (c.role == InterfaceRole::Command) {
    const auto frame = BuildCommandFrame(kCmdWriteParams, 0, {1});
    // The write itself succeeds in every command case, because the faults only hold back the
    // answer.
    ASSERT_EQ(connection->Write(frame.data(), frame.size(), c.timeoutMs).status, HidIoStatus::Ok);
  }
  uint8_t buffer[64];
  HidIoResult result;
  // The read ends at exactly the time-out, whether transfers cost 3 or 7 ms.
  EXPECT_EQ(Elapsed([&] { result = connection->Read(buffer, sizeof buffer, c.timeoutMs); }),
            c.timeoutMs);
  EXPECT_EQ(result.status, HidIoStatus::TimedOut);
  EXPECT_EQ(result.transferred, 0u);
}

INSTANTIATE_TEST_SUITE_P(Silent, SimSilentTest, ::testing::ValuesIn(kSilent),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SimTransferClockTest, JitterStaysWithinItsBoundAndFollowsTheSeed) {
  // Cable base 1 ms, receiver base 4 ms, jitter of up to 3 ms, seed 77. Every draw must lie within
  // [base, base+3].
  const SimTransferTiming timing{1, 4, 3, 77};
  SimTransferClock a;
  a.Configure(timing);
  std::vector<int64_t> drawn;
  std::set<int64_t> seen;
  for (int i = 0; i < 400; ++i) {
    // Odd draws use the receiver and even draws the cable, so each link gets 200 of the 400 draws.
    const SimLink link = i % 2 ? SimLink::Receiver : SimLink::Cable;
    const int64_t base = link == SimLink::Receiver ? 4 : 1;
    const int64_t ms = a.Next(link);
    ASSERT_GE(ms, base);
    ASSERT_LE(ms, base + 3);
    // Stores only the jitter part, so a set of size 4 proves that each value from 0 to 3 was
    // drawn.
    seen.insert(ms - base);
    drawn.push_back(ms);
  }
  EXPECT_EQ(seen.size(), 4u) << "every jitter from 0 to 3 ms comes up";

  // b is fresh, a is reconfigured, and other differs only in its seed, so the three can be
  // compared draw for draw with the first run.
  SimTransferClock b;
  b.Configure(timing);
  a.Configure(timing);  // restarts from the seed
  SimTransferClock other;
  other.Configure({1, 4, 3, 78});
  std::vector<int64_t> again, again2, otherSeed;
  for (int i = 0; i < 400; ++i) {
    const SimLink link = i % 2 ? SimLink::Receiver : SimLink::Cable;
    again.push_back(b.Next(link));
    again2.push_back(a.Next(link));
    otherSeed.push_back(other.Next(link));
  }
  EXPECT_EQ(again, drawn);
  EXPECT_EQ(again2, drawn);
  // Changing the seed by one must change at least one of the 400 draws.
  EXPECT_NE(otherSeed, drawn);
}

TEST(SimTransferClockTest, NegativeTimesCountAsNone) {
  SimTransferClock clock;
  // Every field is negative, including the jitter bound. Both links must then cost nothing, with
  // no jitter added.
  clock.Configure({-5, -1, -3, 1});
  EXPECT_EQ(clock.Next(SimLink::Cable), 0);
  EXPECT_EQ(clock.Next(SimLink::Receiver), 0);
}

TEST(SimTransferClockTest, SameSeedGivesTheSameSessionOnTheBackend) {
  // Each session gets its own clock and backend, so nothing carries over between the compared
  // runs. Only the seed changes.
  auto session = [](uint32_t seed) {
    auto clock = std::make_shared<VirtualClock>();
    auto backend = std::make_shared<SimulatedHidBackend>(clock);
    backend->SetTransferTiming({1, 4, 2, seed});
    auto pad = backend->AddMousePad();
    pad->Plug();
    auto command = backend->Open(pad->Product().PathOf(InterfaceRole::Command), true, true, false);
    const auto frame = BuildCommandFrame(kCmdBeginConfig, 0);
    std::vector<int64_t> ends;
    for (int i = 0; i < 30; ++i) {
      uint8_t answer[64];
      EXPECT_EQ(command->Write(frame.data(), frame.size(), 1000).status, HidIoStatus::Ok);
      EXPECT_EQ(command->Read(answer, sizeof answer, 1000).status, HidIoStatus::Ok);
      // Records the virtual time after each round trip. With up to 2 ms of jitter per transfer,
      // these times depend on the seed.
      ends.push_back(clock->NowMs());
    }
    return ends;
  };
  EXPECT_EQ(session(5), session(5));
  EXPECT_NE(session(5), session(6));
}

// A write in the middle of its transfer, in real time: the transfer is long enough that only
// the abort or the unplug can end it.
class SimBlockedWriteTest : public ::testing::Test {
 protected:
  // A real clock and 600000 ms transfers keep the write stuck in its transfer for the whole test,
  // so only Abort or Unplug can end it.
  void SetUp() override {
    backend_->SetTransferTiming({600000, 600000, 0, 1});
    pad_ = backend_->AddMousePad();
    pad_->Plug();
    command_ = backend_->Open(pad_->Product().PathOf(InterfaceRole::Command), true, true, false);
    ASSERT_TRUE(command_);
  }
  // Writes with no time-out on another thread and returns only once the product counts a waiting
  // write. An abort issued earlier would find no pending transfer and be lost, as the transfer
  // tests show.
  std::thread BlockedWrite(HidIoResult* result) {
    std::thread writer([this, result] {
      const auto frame = BuildCommandFrame(kCmdBeginConfig, 0);
      *result = command_->Write(frame.data(), frame.size(), kHidInfinite);
    });
    while (pad_->Product().WaitingWrites() == 0) std::this_thread::yield();
    return writer;
  }

  std::shared_ptr<SimulatedHidBackend> backend_ =
      std::make_shared<SimulatedHidBackend>(std::make_shared<RealClock>());
  std::shared_ptr<SimMousePad> pad_;
  std::shared_ptr<IHidConnection> command_;
};

TEST_F(SimBlockedWriteTest, AbortEndsItAndNothingIsSent) {
  // Preset to Ok and 99, so the checks below see what the writer thread assigned, not a default.
  HidIoResult result{HidIoStatus::Ok, 99};
  std::thread writer = BlockedWrite(&result);
  command_->Abort();
  writer.join();
  EXPECT_EQ(result.status, HidIoStatus::Aborted);
  EXPECT_EQ(result.transferred, 0u);
  // An abort in the middle of the transfer delivers nothing to the product.
  EXPECT_TRUE(pad_->Product().Received().empty());
}

TEST_F(SimBlockedWriteTest, UnplugFailsIt) {
  HidIoResult result{HidIoStatus::Ok, 99};
  std::thread writer = BlockedWrite(&result);
  pad_->Unplug();
  writer.join();
  EXPECT_EQ(result.status, HidIoStatus::Failed);
  EXPECT_TRUE(pad_->Product().Received().empty());
}

// The firmware answering on its own thread, driven here step by step on the virtual clock.
class SimFirmwareStepTest : public SimTimingTest {
 protected:
  void SetUp() override {
    SimTimingTest::SetUp();
    // The connection is opened while the firmware still answers inline, and threading is turned on
    // only afterwards.
    command_ = OpenCommand(keyboard_->Cable());
    keyboard_->Cable().SetFirmwareThreaded(true);
  }
  void Write(const std::vector<uint8_t>& frame) {
    ASSERT_EQ(command_->Write(frame.data(), frame.size(), 1000).status, HidIoStatus::Ok);
  }
  // A read on another thread, returned once it waits.
  std::thread BlockedRead(std::vector<uint8_t>* answer, HidIoResult* result) {
    std::thread reader([this, answer, result] {
      answer->assign(64, 0);
      *result = command_->Read(answer->data(), answer->size(), 1000);
    });
    while (keyboard_->Cable().WaitingReads() == 0) std::this_thread::yield();
    return reader;
  }

  std::shared_ptr<IHidConnection> command_;
  // Left unset except where a test sets it. FirmwareStep returns false when it finds this event
  // set.
  ManualResetEvent stop_;
};

TEST_F(SimFirmwareStepTest, WriteIsHandedOverAndAnsweredByTheStep) {
  Write(BuildCommandFrame(kCmdBeginConfig, 0));
  // The write has finished its transfer and the product holds the frame, but the command waits in
  // the backlog.
  EXPECT_EQ(keyboard_->Cable().FirmwareBacklog(), 1u);
  EXPECT_EQ(keyboard_->Memory().beginConfigCount, 0) << "not carried out before the step";
  EXPECT_EQ(keyboard_->Cable().Received().size(), 1u) << "but it did reach the product";

  EXPECT_TRUE(keyboard_->Cable().FirmwareStep(stop_));
  EXPECT_EQ(keyboard_->Cable().FirmwareBacklog(), 0u);
  EXPECT_EQ(keyboard_->Memory().beginConfigCount, 1);
  EXPECT_EQ(At(ReadReport(*command_), 3), kCmdBeginConfig);
}

TEST_F(SimFirmwareStepTest, ReadWaitsForTheFirmwareWithoutMovingVirtualTime) {
  Write(BuildCommandFrame(kCmdEndConfig, 0));
  const int64_t written = clock_->NowMs();
  std::vector<uint8_t> answer;
  HidIoResult result;
  std::thread reader = BlockedRead(&answer, &result);
  // A read waiting on the firmware does not move virtual time, so its 1000 ms time-out cannot
  // expire before the step.
  EXPECT_EQ(clock_->NowMs(), written);
  EXPECT_TRUE(keyboard_->Cable().FirmwareStep(stop_));
  reader.join();
  EXPECT_EQ(result.status, HidIoStatus::Ok);
  EXPECT_EQ(answer[3], kCmdEndConfig);
  // After the step the answer costs one cable transfer, 3 ms, counted from the end of the write.
  EXPECT_EQ(clock_->NowMs() - written, kSlowBus.cableMs);
}

TEST_F(SimFirmwareStepTest, AbortWakesAReadThatWaitsForTheFirmware) {
  Write(BuildCommandFrame(kCmdEndConfig, 0));
  std::vector<uint8_t> answer;
  HidIoResult result;
  std::thread reader = BlockedRead(&answer, &result);
  command_->Abort();
  reader.join();
  EXPECT_EQ(result.status, HidIoStatus::Aborted);
}

// Unplugging drops the queued command without running it, so the firmware memory never sees it.
TEST_F(SimFirmwareStepTest, UnplugDropsWhatTheFirmwareHadNotAnswered) {
  Write(BuildCommandFrame(kCmdBeginConfig, 0));
  keyboard_->UnplugCable();
  EXPECT_EQ(keyboard_->Cable().FirmwareBacklog(), 0u);
  EXPECT_EQ(keyboard_->Memory().beginConfigCount, 0);
}

TEST_F(SimFirmwareStepTest, StepEndsOnItsStopEventAndTurningThreadsOffAnswersTheRest) {
  Write(BuildCommandFrame(kCmdBeginConfig, 0));
  stop_.Set();
  // With stop_ already set, the step returns false at once and leaves the queued command in place.
  EXPECT_FALSE(keyboard_->Cable().FirmwareStep(stop_));
  EXPECT_EQ(keyboard_->Cable().FirmwareBacklog(), 1u);

  // Turning threading off answers the command left in the backlog right away.
  keyboard_->Cable().SetFirmwareThreaded(false);
  EXPECT_EQ(keyboard_->Cable().FirmwareBacklog(), 0u);
  EXPECT_EQ(At(ReadReport(*command_), 3), kCmdBeginConfig);
  // From now on the write answers at once again.
  Write(BuildCommandFrame(kCmdEndConfig, 0));
  EXPECT_EQ(At(ReadReport(*command_), 3), kCmdEndConfig);
}

}  // namespace
}  // namespace korvalen::sim::testing
