// Notifications the simulated devices send on their event interface.

#include <functional>

#include "sim/SimEventCodes.h"
#include "test_sim_helpers.h"

namespace korvalen::sim::testing {
namespace {

// The keyboard is plugged by cable, the mouse by receiver, and the pad directly. The accessors are
// public so the free functions in EventCase rows can reach the devices.
class SimEventTest : public SimTest {
 public:
  SimKeyboard& Kb() { return *keyboard_; }
  SimMouse& Ms() { return *mouse_; }
  SimMousePad& Pd() { return *pad_; }

 protected:
  void SetUp() override {
    keyboard_ = backend_->AddKeyboard();
    mouse_ = backend_->AddMouse();
    pad_ = backend_->AddMousePad();
    keyboard_->PlugCable();
    mouse_->PlugReceiver();
    pad_->Plug();
  }
  // Opens the event collection of the given link.
  std::shared_ptr<IHidConnection> Events(SimProduct& product) {
    return OpenRw(product.PathOf(InterfaceRole::Event));
  }

  std::shared_ptr<SimKeyboard> keyboard_;
  std::shared_ptr<SimMouse> mouse_;
  std::shared_ptr<SimMousePad> pad_;
};

// product picks the link whose event interface is read; act makes the device send; code is the
// 16-bit value expected in the report.
struct EventCase {
  const char* name;
  std::function<SimProduct&(SimEventTest&)> product;
  std::function<bool(SimEventTest&)> act;
  uint16_t code;
};

void PrintTo(const EventCase& c, std::ostream* os) {
  *os << c.name;
}

class SimEventCodeTest : public SimEventTest, public ::testing::WithParamInterface<EventCase> {};

SimProduct& KeyboardCable(SimEventTest& t) {
  return t.Kb().Cable();
}
SimProduct& MouseReceiver(SimEventTest& t) {
  return t.Ms().Receiver();
}
SimProduct& PadProduct(SimEventTest& t) {
  return t.Pd().Product();
}

// The code is the report's two bytes after the ID, low byte first. KeyReleased(200) gives 0x06C8,
// where 0xC8 is 200, and KeyPressed(5) gives 0x0505.
const EventCase kEvents[] = {
    {"SyncRequest", KeyboardCable,
     [](SimEventTest& t) { return t.Kb().SendEvent(kEventSyncRequest); }, 0x0401},
    {"FullReload", KeyboardCable,
     [](SimEventTest& t) { return t.Kb().SendEvent(kEventFullReload); }, 0x0402},
    {"KeyPressed", KeyboardCable, [](SimEventTest& t) { return t.Kb().PressKey(5); }, 0x0505},
    {"KeyReleased", KeyboardCable, [](SimEventTest& t) { return t.Kb().ReleaseKey(200); }, 0x06C8},
    {"KeyboardProfile", KeyboardCable,
     [](SimEventTest& t) { return t.Kb().SwitchOnboardProfile(3); }, 0x1003},
    {"ProfileWithValue", KeyboardCable,
     [](SimEventTest& t) { return t.Kb().SendEvent(EventProfileAndValue(3, 2)); }, 0x1123},
    {"MouseGlow", MouseReceiver, [](SimEventTest& t) { return t.Ms().SendEvent(kEventGlow); },
     0x0403},
    {"MouseStage", MouseReceiver, [](SimEventTest& t) { return t.Ms().SelectDpiStage(4); }, 0x1140},
    {"PadSync", PadProduct, [](SimEventTest& t) { return t.Pd().SendEvent(kEventSyncRequest); },
     0x0401},
};

TEST_P(SimEventCodeTest, ArrivesAsOneConsumerUsage) {
  const EventCase& c = GetParam();
  // The event interface is opened before the action, because reports sent with no reader are not
  // kept.
  auto events = Events(c.product(*this));
  ASSERT_TRUE(events);
  ASSERT_TRUE(c.act(*this));
  const auto report = ReadReport(*events);
  ASSERT_EQ(report.size(), 3u);
  // Byte 0 is report ID 3, and the code follows low byte first.
  EXPECT_EQ(report[0], 0x03);
  EXPECT_EQ(report[1] | (report[2] << 8), c.code);
  // A zero timeout checks that the action sent exactly one report.
  EXPECT_TRUE(ReadReport(*events, 0).empty());
}

INSTANTIATE_TEST_SUITE_P(Codes, SimEventCodeTest, ::testing::ValuesIn(kEvents),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SimEventTest, ProfileSwitchOnTheDeviceChangesItsMemory) {
  auto events = Events(keyboard_->Cable());
  ASSERT_TRUE(keyboard_->SwitchOnboardProfile(2));
  EXPECT_EQ(keyboard_->Memory().params[0], 2);

  ASSERT_TRUE(mouse_->SwitchOnboardProfile(1));
  ASSERT_TRUE(mouse_->SelectDpiStage(3));
  // Profile 1's block starts at params byte 128, and byte 12 of it holds the active stage, as in
  // the dump test.
  EXPECT_EQ(mouse_->Memory().params[128 + 12], 3);
}

TEST_F(SimEventTest, ReleaseReportsFollowWhenSwitchedOn) {
  auto events = Events(keyboard_->Cable());
  keyboard_->SetEventReleaseReports(true);
  ASSERT_TRUE(keyboard_->PressKey(1));
  EXPECT_EQ(ReadReport(*events), EventReport(EventKeyPressed(1)));
  // With release reports on, each notification is followed by a report whose code is 0.
  EXPECT_EQ(ReadReport(*events), EventReport(0));
}

TEST_F(SimEventTest, DelayedNotificationComesWhenItIsDue) {
  auto events = Events(keyboard_->Cable());
  ASSERT_TRUE(keyboard_->SendEvent(kEventSyncRequest, 300));
  // The report is due at 300 ms, so a 100 ms read returns nothing.
  EXPECT_TRUE(ReadReport(*events, 100).empty());
  EXPECT_EQ(ReadReport(*events, 1000), EventReport(kEventSyncRequest));
  // The wait ends once the report is due, so the virtual clock reads 300, not 1100.
  EXPECT_EQ(clock_->NowMs(), 300);
}

TEST_F(SimEventTest, NotificationsGoToTheEventInterfaceOnly) {
  auto command = OpenRw(keyboard_->Cable().PathOf(InterfaceRole::Command));
  ASSERT_TRUE(keyboard_->SendEvent(kEventSyncRequest));
  // A zero timeout on the command interface must find nothing, since notifications go only to the
  // event interface.
  EXPECT_TRUE(ReadReport(*command, 0).empty());
}

TEST_F(SimEventTest, NotificationWithNobodyReadingIsNotKeptForLaterOpens) {
  ASSERT_TRUE(keyboard_->SendEvent(kEventSyncRequest));
  auto events = Events(keyboard_->Cable());
  // The event interface is opened only after the notification was sent, so there is nothing to
  // read.
  EXPECT_TRUE(ReadReport(*events, 0).empty());
}

TEST_F(SimEventTest, UnreadReportsAreDroppedOldestFirst) {
  auto events = Events(keyboard_->Cable());
  for (int p = 0; p < 100; ++p) ASSERT_TRUE(keyboard_->PressKey(uint8_t(p)));
  // At most 64 unread reports are kept. After 100 presses the oldest remaining is press 36, which
  // is 100 − 64.
  EXPECT_EQ(ReadReport(*events), EventReport(EventKeyPressed(100 - 64)));
}

}  // namespace
}  // namespace korvalen::sim::testing
