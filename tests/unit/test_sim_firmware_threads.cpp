// The simulation the program runs: real time, USB transfer times and one firmware thread per
// product. Only order and content are checked here; the timing itself is tested on the virtual
// clock.

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "sim/SimEventCodes.h"
#include "sim/SimHeadsetFirmware.h"
#include "sim/SimulatedSetup.h"
#include "test_sim_helpers.h"

namespace korvalen::sim::testing {
namespace {

// The names of this process's threads as the kernel has them.
std::set<std::string> ThreadNames() {
  // Lists /proc/self/task, one entry per thread, and reads each thread's comm file. If listing
  // fails, ec is set and the set comes back empty.
  std::set<std::string> names;
  std::error_code ec;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", ec)) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    // A thread that ends between listing and reading leaves an unreadable file, and that entry is
    // skipped.
    if (std::getline(comm, name)) names.insert(name);
  }
  return names;
}

// Writes one frame and reads the next report; empty when either failed.
std::vector<uint8_t> Exchange(IHidConnection& c, const std::vector<uint8_t>& frame) {
  if (c.Write(frame.data(), frame.size(), 5000).status != HidIoStatus::Ok) return {};
  std::vector<uint8_t> answer(64, 0);
  const HidIoResult r = c.Read(answer.data(), answer.size(), 5000);
  if (r.status != HidIoStatus::Ok) return {};
  // Trimmed to the bytes actually read, so a short answer shows as a short vector.
  answer.resize(r.transferred);
  return answer;
}

// A headset report that sets the red of the first LED of bank 0x22.
std::vector<uint8_t> HeadsetReport(uint8_t red) {
  // Byte 0 is the report id 0xFF, byte 1 is bank 0x22, byte 2 is selector 0xAA, and byte 4 is the
  // first LED's value.
  std::vector<uint8_t> report(kHeadsetReportSize, 0);
  report[0] = 0xFF;
  report[1] = 0x22;
  report[2] = 0xAA;
  report[4] = red;
  return report;
}

// Program-style setup with real time, transfer times and firmware threads. SetUp plugs both
// receivers and keeps radio on while cabled, so cable and receiver products both answer.
class SimProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setup_ = SimulatedSetup::ForProgram();
    setup_->PlugAll();
    setup_->Apply("plug", "keyboard-receiver", nullptr);
    setup_->Apply("plug", "mouse-receiver", nullptr);
    setup_->Keyboard().SetRadioWhileCabled(true);
    setup_->Mouse().SetRadioWhileCabled(true);
  }
  std::shared_ptr<IHidConnection> Open(SimProduct& product) {
    return setup_->Backend()->Open(product.PathOf(InterfaceRole::Command), true, true, false);
  }

  std::unique_ptr<SimulatedSetup> setup_;
};

TEST_F(SimProgramTest, EveryProductAnswersOnItsOwnNamedThread) {
  // One thread for each of the six products: keyboard cable and receiver, mouse cable and
  // receiver, mouse pad, and headset.
  EXPECT_EQ(setup_->Backend()->FirmwareThreadCount(), 6u);
  const SimTransferTiming timing = setup_->Backend()->TransferTiming();
  EXPECT_EQ(timing.cableMs, 1);
  EXPECT_EQ(timing.receiverMs, 4);
  // Once a product has answered, its thread has named itself.
  for (SimProduct* product :
       {&setup_->Keyboard().Cable(), &setup_->Keyboard().Receiver(), &setup_->Mouse().Cable(),
        &setup_->Mouse().Receiver(), &setup_->MousePad().Product()}) {
    auto connection = Open(*product);
    ASSERT_TRUE(connection);
    // The streamed product name labels whichever product fails to answer.
    EXPECT_EQ(At(Exchange(*connection, BuildCommandFrame(kCmdBeginConfig, 0)), 3), kCmdBeginConfig)
        << product->Name();
  }
  SimProduct& headset = setup_->Headset().Product();
  auto connection = Open(headset);
  const std::vector<uint8_t> report = HeadsetReport(1);
  ASSERT_EQ(connection->Write(report.data(), report.size(), 1000).status, HidIoStatus::Ok);
  while (headset.FirmwareBacklog() > 0) std::this_thread::yield();

  const std::set<std::string> names = ThreadNames();
  for (const char* name :
       {"sim-kbd", "sim-kbd-rx", "sim-mouse", "sim-mouse-rx", "sim-pad", "sim-hs"})
    EXPECT_TRUE(names.count(name)) << name;
}

// Five host threads, each driving a different product at once.
TEST_F(SimProgramTest, ConcurrentHostsGetTheirOwnAnswersInOrder) {
  std::vector<SimProduct*> products = {&setup_->Keyboard().Cable(), &setup_->Keyboard().Receiver(),
                                       &setup_->Mouse().Cable(), &setup_->Mouse().Receiver(),
                                       &setup_->MousePad().Product()};
  constexpr int kRounds = 10;
  std::vector<std::vector<std::vector<uint8_t>>> answers(products.size());
  std::vector<std::vector<std::vector<uint8_t>>> sent(products.size());
  std::vector<std::thread> hosts;
  for (size_t p = 0; p < products.size(); ++p) {
    auto connection = Open(*products[p]);
    ASSERT_TRUE(connection);
    // The connection is captured by value, which keeps it alive for the thread. Each thread
    // touches only row p of sent and answers.
    hosts.emplace_back([&, p, connection] {
      for (int round = 0; round < kRounds; ++round) {
        // Each product gets its own bytes at its own address, then reads them back.
        const uint8_t value = uint8_t(16 * p + round);
        const uint16_t address = uint16_t(200 + p);
        sent[p].push_back(BuildCommandFrame(kCmdWriteParams, address, {value}));
        answers[p].push_back(Exchange(*connection, sent[p].back()));
        const auto read = BuildReadFrame(kCmdReadParams, address, 1);
        sent[p].push_back(read);
        answers[p].push_back(Exchange(*connection, read));
      }
    });
  }
  for (auto& host : hosts) host.join();

  for (size_t p = 0; p < products.size(); ++p) {
    SCOPED_TRACE(products[p]->Name());
    ASSERT_EQ(answers[p].size(), 2u * kRounds);
    for (int round = 0; round < kRounds; ++round) {
      EXPECT_EQ(At(answers[p][2 * round], 3), kCmdWriteParams) << round;
      EXPECT_EQ(At(answers[p][2 * round + 1], 3), kCmdReadParams) << round;
      // Byte kFrameDataOffset of the read-back answer equals the value written earlier in the same
      // round.
      EXPECT_EQ(At(answers[p][2 * round + 1], kFrameDataOffset), 16 * int(p) + round) << round;
    }
    EXPECT_EQ(products[p]->Received(), sent[p]) << "the frames reached it in the order written";
  }
}

TEST_F(SimProgramTest, HeadsetTakesItsReportsOnItsThread) {
  SimProduct& product = setup_->Headset().Product();
  auto connection = Open(product);
  ASSERT_TRUE(connection);
  const std::vector<uint8_t> report = HeadsetReport(9);
  // The three writes return before the firmware thread has necessarily taken them.
  for (int i = 0; i < 3; ++i)
    ASSERT_EQ(connection->Write(report.data(), report.size(), 1000).status, HidIoStatus::Ok);
  // The firmware thread takes them after the writes return; stopping the threads answers the
  // rest at once.
  setup_->Backend()->StopFirmwareThreads();
  EXPECT_EQ(setup_->Backend()->FirmwareThreadCount(), 0u);
  EXPECT_EQ(setup_->Headset().Leds().reportsTaken, 3);
  EXPECT_EQ(setup_->Headset().Leds().colour[0][0][0], 9);
}

TEST_F(SimProgramTest, ProductsAddedLaterGetAThreadAndUnplugFailsAWaitingRead) {
  auto pad = setup_->Backend()->AddMousePad();
  // The pad added after setup gets a seventh firmware thread.
  EXPECT_EQ(setup_->Backend()->FirmwareThreadCount(), 7u);
  pad->Plug();
  auto events =
      setup_->Backend()->Open(pad->Product().PathOf(InterfaceRole::Event), true, true, false);
  ASSERT_TRUE(events);
  ASSERT_TRUE(pad->SendEvent(kEventSyncRequest));
  uint8_t buffer[8] = {};
  EXPECT_EQ(events->Read(buffer, sizeof buffer, kHidInfinite).status, HidIoStatus::Ok);
  // Byte 1 of the event report holds the event code's low byte.
  EXPECT_EQ(buffer[1], kEventSyncRequest & 0xFF);

  // Preset to Ok and 99, so the check below proves that the reader's Read overwrote it.
  HidIoResult result{HidIoStatus::Ok, 99};
  std::thread reader([&] { result = events->Read(buffer, sizeof buffer, kHidInfinite); });
  while (pad->Product().WaitingReads() == 0) std::this_thread::yield();
  pad->Unplug();
  reader.join();
  EXPECT_EQ(result.status, HidIoStatus::Failed);
}

}  // namespace
}  // namespace korvalen::sim::testing
