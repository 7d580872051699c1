/*
 * Exercises FakeProgramBus, a program bus that delivers to a single message handler per bus. Buses
 * that share a FakeBusNetwork compete for a single-instance name: the first claim owns it until
 * that bus is destroyed, and a later bus can raise the owner by sending the owner's handler a
 * product message. Calls made through Incoming() reach the handler as window messages in call
 * order, colour data arrives as copy data capped at six values, and outgoing broadcasts are
 * recorded both on the bus and on its network.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <tuple>
#include <vector>

#include "platform/RegisteredMessages.h"
#include "tests/support/FakeProgramBus.h"

namespace korvalen {
namespace {

using Message = std::tuple<uint32_t, uintptr_t, intptr_t>;

// Stores every message. For copy data, lParam points at a ProgramCopyData, whose bytes are copied
// out during the call as int32 values. For example, cbData 12 gives three values.
struct Recorder {
  std::vector<Message> messages;
  std::vector<int32_t> copied;
  uintptr_t copyTag = 0;
  IProgramBus::MessageHandler Handler() {
    return [this](uint32_t msg, uintptr_t w, intptr_t l) -> intptr_t {
      messages.emplace_back(msg, w, l);
      if (msg == kCopyDataMessage) {
        auto* data = reinterpret_cast<const ProgramCopyData*>(l);
        copyTag = data->dwData;
        copied.resize(data->cbData / sizeof(int32_t));
        std::memcpy(copied.data(), data->lpData, data->cbData);
      }
      return 0;
    };
  }
};

// Only the owner's handler is set, so the single recorded message shows the raise reached the
// first bus, with wParam 0 and lParam 1.
TEST(FakeProgramBusTest, FirstClaimOwnsAndASecondStartRaisesTheFirst) {
  auto network = std::make_shared<FakeBusNetwork>();
  FakeProgramBus first(network), second(network);
  Recorder r;
  first.SetMessageHandler(r.Handler());

  EXPECT_EQ(first.ClaimSingleInstance(), InstanceClaim::Owned);
  EXPECT_EQ(second.ClaimSingleInstance(), InstanceClaim::AlreadyRunning);
  EXPECT_TRUE(second.RaiseRunningInstance());
  EXPECT_EQ(r.messages, std::vector<Message>{Message(RegisterProductMessage(), 0, 1)});
}

// Destroying the owner frees the name. Raising then fails because no owner is left, and a new bus
// can claim the name. A network marked unavailable gives Unavailable instead.
TEST(FakeProgramBusTest, NameIsFreedWhenTheOwnerEndsAndMissingBusIsReported) {
  auto network = std::make_shared<FakeBusNetwork>();
  {
    FakeProgramBus first(network);
    ASSERT_EQ(first.ClaimSingleInstance(), InstanceClaim::Owned);
  }
  FakeProgramBus next(network);
  EXPECT_FALSE(next.RaiseRunningInstance());
  EXPECT_EQ(next.ClaimSingleInstance(), InstanceClaim::Owned);

  auto none = std::make_shared<FakeBusNetwork>();
  none->available = false;
  FakeProgramBus alone(none);
  EXPECT_EQ(alone.ClaimSingleInstance(), InstanceClaim::Unavailable);
}

TEST(FakeProgramBusTest, IncomingCallsBecomeTheirWindowMessages) {
  FakeProgramBus bus;
  Recorder r;
  bus.SetMessageHandler(r.Handler());
  const ProgramMessages m = RegisterProgramMessages();

  bus.Incoming().SetLightingControl(1, 0);
  bus.Incoming().SetLightingControl(0, 1);  // passed on; the window ignores wParam 0
  bus.Incoming().SettingsMessage(7, -1);
  // GameMessage returns true and posts the registered message only for a name it accepts. The
  // expected list below has no entry for "Game_Pause".
  EXPECT_TRUE(bus.Incoming().GameMessage("Game_Kill", 2, 15));
  EXPECT_FALSE(bus.Incoming().GameMessage("Game_Pause", 2, 15));

  EXPECT_EQ(r.messages, (std::vector<Message>{
                            Message(m.lightingControlSet, 1, 0),
                            Message(m.lightingControlSet, 0, 1),
                            Message(m.settingsForward, 7, -1),
                            Message(RegisterWindowMessage("Game_Kill"), 2, 15),
                        }));
}

// Values beyond six are dropped: eight values give the first six. An empty list returns false and
// posts nothing.
TEST(FakeProgramBusTest, ExternalColourArrivesAsCopyDataOfAtMostSixValues) {
  FakeProgramBus bus;
  Recorder r;
  bus.SetMessageHandler(r.Handler());

  EXPECT_TRUE(bus.Incoming().ExternalColour({255, 10, 20}));
  EXPECT_EQ(r.copyTag, kCopyDataExternalColour);
  EXPECT_EQ(r.copied, (std::vector<int32_t>{255, 10, 20}));

  EXPECT_TRUE(bus.Incoming().ExternalColour({1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(r.copied, (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));

  r.messages.clear();
  EXPECT_FALSE(bus.Incoming().ExternalColour({}));
  EXPECT_TRUE(r.messages.empty());
}

// Each broadcast is appended as a (wParam, lParam) pair in call order, and the network holds the
// same list.
TEST(FakeProgramBusTest, BroadcastsAreRecordedOnTheBusAndTheNetwork) {
  auto network = std::make_shared<FakeBusNetwork>();
  FakeProgramBus bus(network);
  EXPECT_TRUE(bus.BroadcastLightingControl(1, 1));
  EXPECT_TRUE(bus.BroadcastLightingControl(1, 0));
  using Pair = std::pair<uintptr_t, intptr_t>;
  EXPECT_EQ(bus.broadcasts, (std::vector<Pair>{{1, 1}, {1, 0}}));
  EXPECT_EQ(network->broadcasts, bus.broadcasts);
}

}  // namespace
}  // namespace korvalen
