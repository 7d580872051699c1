// The keyboard and mouse reached over their cable or through their receiver.

#include <functional>

#include "sim/SimEventCodes.h"
#include "test_sim_helpers.h"

namespace korvalen::sim::testing {
namespace {

// Every test in the suite runs once per row: once with a keyboard and once with a mouse, each
// added through its own backend call.
struct FamilyCase {
  const char* name;
  std::function<std::shared_ptr<SimWirelessPeripheral>(SimulatedHidBackend&)> add;
};

void PrintTo(const FamilyCase& c, std::ostream* os) {
  *os << c.name;
}

const FamilyCase kFamilies[] = {
    {"Keyboard",
     [](SimulatedHidBackend& b) -> std::shared_ptr<SimWirelessPeripheral> {
       return b.AddKeyboard();
     }},
    {"Mouse",
     [](SimulatedHidBackend& b) -> std::shared_ptr<SimWirelessPeripheral> { return b.AddMouse(); }},
};

class SimWirelessTest : public SimTest, public ::testing::WithParamInterface<FamilyCase> {
 protected:
  // Only adds the device. Each test plugs the cable or receiver it needs.
  void SetUp() override { device_ = GetParam().add(*backend_); }

  std::shared_ptr<IHidConnection> OpenCommand(SimProduct& product) {
    return OpenRw(product.PathOf(InterfaceRole::Command));
  }

  std::shared_ptr<SimWirelessPeripheral> device_;
};

TEST_P(SimWirelessTest, ReceiverForwardsToTheDevice) {
  device_->PlugReceiver();
  auto receiver = OpenCommand(device_->Receiver());
  ASSERT_TRUE(receiver);
  // While the device is reachable, the receiver's link answer carries 0xFF at byte 8. The
  // unreachable test expects a different value there.
  const auto link = Transact(*receiver, BuildCommandFrame(kCmdWirelessLink, 0));
  EXPECT_EQ(At(link, 3), kCmdWirelessLink);
  EXPECT_EQ(At(link, 8), 0xFF);
  const auto info = Transact(*receiver, BuildReadFrame(kCmdReadDeviceInfo, 0, 24));
  EXPECT_EQ(At(info, 3), kCmdReadDeviceInfo);
  // The device info read through the receiver matches the device's own memory, so the receiver
  // forwarded the read.
  EXPECT_EQ(At(Data(info, 6), 5), device_->Memory().deviceInfo[5]);
}

// Each row is one way of making the receiver lose its device.
struct UnreachableCase {
  const char* name;
  std::function<void(SimWirelessPeripheral&)> makeUnreachable;
};

const UnreachableCase kUnreachable[] = {
    {"SwitchedOff", [](SimWirelessPeripheral& d) { d.SetSwitchedOn(false); }},
    {"OutOfRange", [](SimWirelessPeripheral& d) { d.SetInRange(false); }},
    {"CablePluggedIn", [](SimWirelessPeripheral& d) { d.PlugCable(); }},
};

TEST_P(SimWirelessTest, UnreachableDeviceMakesTheReceiverAnswerAA) {
  device_->PlugReceiver();
  auto receiver = OpenCommand(device_->Receiver());
  for (const UnreachableCase& c : kUnreachable) {
    SCOPED_TRACE(c.name);
    // These three lines restore a reachable device before each case, so the cases do not stack on
    // one another.
    device_->SetSwitchedOn(true);
    device_->SetInRange(true);
    device_->UnplugCable();
    c.makeUnreachable(*device_);
    EXPECT_FALSE(device_->ReceiverReachesDevice());
    const SimFirmwareMemory before = device_->Memory();

    // Every forwarded command code gets a full-size answer carrying kCodeUnreachable at byte 3.
    for (uint8_t code : {kCmdReadDeviceInfo, kCmdWriteParams, kCmdWriteLightFrame, kCmdEndConfig}) {
      const auto answer = Transact(*receiver, BuildCommandFrame(code, 0, {1, 2, 3}));
      ASSERT_EQ(answer.size(), kFrameSize);
      EXPECT_EQ(answer[3], kCodeUnreachable) << int(code);
    }
    // The link query is still answered with its own code, because the receiver answers it itself,
    // but byte 8 now differs from the reachable value.
    const auto link = Transact(*receiver, BuildCommandFrame(kCmdWirelessLink, 0));
    EXPECT_EQ(At(link, 3), kCmdWirelessLink);
    EXPECT_NE(At(link, 8), 0xFF);
    // The parameters and the end-config count are unchanged, which shows that none of the commands
    // reached the device.
    EXPECT_EQ(device_->Memory().params, before.params);
    EXPECT_EQ(device_->Memory().endConfigCount, before.endConfigCount);
  }
}

TEST_P(SimWirelessTest, SwitchingBackOnRestoresTheLink) {
  device_->PlugReceiver();
  auto receiver = OpenCommand(device_->Receiver());
  device_->SetSwitchedOn(false);
  EXPECT_EQ(At(Transact(*receiver, BuildReadFrame(kCmdReadShort, 0, 6)), 3), kCodeUnreachable);
  device_->SetSwitchedOn(true);
  EXPECT_EQ(At(Transact(*receiver, BuildReadFrame(kCmdReadShort, 0, 6)), 3), kCmdReadShort);
}

TEST_P(SimWirelessTest, CableAndReceiverShareOneMemory) {
  device_->PlugCable();
  device_->PlugReceiver();
  // Keeps the receiver linked while the cable is plugged, so both paths reach the same memory.
  device_->SetRadioWhileCabled(true);
  auto cable = OpenCommand(device_->Cable());
  auto receiver = OpenCommand(device_->Receiver());
  // Writes 7, 8, 9 at offset 3 over the cable and expects status OK at byte 7. The receiver then
  // reads the same bytes back.
  ASSERT_EQ(At(Transact(*cable, BuildCommandFrame(kCmdWriteParams, 3, {7, 8, 9})), 7), kStatusOk);
  EXPECT_EQ(Data(Transact(*receiver, BuildReadFrame(kCmdReadParams, 3, 3)), 3),
            (std::vector<uint8_t>{7, 8, 9}));
}

// A plugged cable sends commands and notifications through the cable only. Unplugging it gives
// both back to the receiver.
TEST_P(SimWirelessTest, PluggingTheCableMovesTheDeviceOffTheReceiver) {
  device_->PlugReceiver();
  auto receiver = OpenCommand(device_->Receiver());
  auto receiverEvents = OpenRw(device_->Receiver().PathOf(InterfaceRole::Event));

  device_->PlugCable();
  auto cable = OpenCommand(device_->Cable());
  auto cableEvents = OpenRw(device_->Cable().PathOf(InterfaceRole::Event));
  EXPECT_EQ(At(Transact(*cable, BuildReadFrame(kCmdReadShort, 0, 6)), 3), kCmdReadShort);
  EXPECT_EQ(At(Transact(*receiver, BuildReadFrame(kCmdReadShort, 0, 6)), 3), kCodeUnreachable);
  ASSERT_TRUE(device_->SendEvent(kEventSyncRequest));
  EXPECT_EQ(ReadReport(*cableEvents), EventReport(kEventSyncRequest));
  // A read with a 0 ms time-out returns empty at once, because the receiver got nothing.
  EXPECT_TRUE(ReadReport(*receiverEvents, 0).empty());

  device_->UnplugCable();
  EXPECT_EQ(At(Transact(*receiver, BuildReadFrame(kCmdReadShort, 0, 6)), 3), kCmdReadShort);
  ASSERT_TRUE(device_->SendEvent(kEventFullReload));
  EXPECT_EQ(ReadReport(*receiverEvents), EventReport(kEventFullReload));
}

TEST_P(SimWirelessTest, NoNotificationWithoutALink) {
  // SendEvent returns false when the device has no link: first with nothing plugged, then with the
  // receiver plugged but the device switched off.
  EXPECT_FALSE(device_->SendEvent(kEventSyncRequest));  // nothing plugged
  device_->PlugReceiver();
  device_->SetSwitchedOn(false);
  EXPECT_FALSE(device_->SendEvent(kEventSyncRequest));
  device_->SetSwitchedOn(true);
  EXPECT_TRUE(device_->SendEvent(kEventSyncRequest));
}

INSTANTIATE_TEST_SUITE_P(Families, SimWirelessTest, ::testing::ValuesIn(kFamilies),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korvalen::sim::testing
