// The main window's device list with simulated products: entries shown and hidden as products
// come and go, the cable/receiver switch, the hint, and lighting synchronisation.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <random>
#include <thread>

#include "app/DeviceOptionUI.h"
#include "app/MainWnd.h"
#include "common/FileUtils.h"
#include "device/MarovexUSBDevice.h"
#include "hid/HidBackend.h"
#include "sim/SimulatedSetup.h"
#include "support/SimulatedMainWindowFixture.h"
#include "ui/DeviceProfileUI.h"
#include "uilib/controls/UICombo.h"
#include "uilib/controls/UITabLayout.h"

namespace korvalen {
namespace {

using namespace DuiLib;

constexpr int kMouseEntry = 0;  // created at start-up, mouse first
constexpr int kKeyboardEntry = 1;

class DeviceListTest : public testing::SimulatedMainWindowFixture {
 protected:
  // One discovery pass, then the UI catches up with timers due within `ms`.
  void Pass(int ms = 600) {
    ASSERT_TRUE(window->RunDiscoveryPass());
    host.AdvanceTime(static_cast<uint64_t>(ms));
  }
  CDeviceOptionUI* Entry(int i) { return window->Entries().at(static_cast<size_t>(i)); }
  bool Visible(int i) { return Entry(i)->IsEntryVisible(); }
  CMarovexUSBDevice* Device(int i) { return Entry(i)->GetDevice(); }
  CControlUI* Find(const char* name) { return window->GetPaintManager().FindControl(name); }
};

TEST_F(DeviceListTest, StartsWithMouseAndKeyboardPanelsHiddenAndTheHintShown) {
  ASSERT_EQ(window->Entries().size(), 2u);
  EXPECT_EQ(Device(kMouseEntry)->GetKindName(), "mouse");
  EXPECT_EQ(Device(kKeyboardEntry)->GetKindName(), "keyboard");
  EXPECT_FALSE(Visible(kMouseEntry));
  EXPECT_FALSE(Visible(kKeyboardEntry));
  EXPECT_TRUE(Find("No_device_Link")->IsVisible());
}

TEST_F(DeviceListTest, ReceiverEntryAppearsOnlyAfterTheFirstGoodLinkCheck) {
  setup->Keyboard().PlugReceiver();
  ASSERT_TRUE(window->RunDiscoveryPass());
  EXPECT_FALSE(Visible(kKeyboardEntry)) << "shown before the link was checked";
  EXPECT_TRUE(Device(kKeyboardEntry)->CommandChannel().IsOpen());
  EXPECT_TRUE(Device(kKeyboardEntry)->CommandChannel().IsWireless());
  host.AdvanceTime(499);
  EXPECT_FALSE(Visible(kKeyboardEntry));
  host.AdvanceTime(1);
  EXPECT_TRUE(Visible(kKeyboardEntry));
  EXPECT_FALSE(Find("No_device_Link")->IsVisible());
}

TEST_F(DeviceListTest, CableWhileReceiverIsInUseSwitchesTheSamePanelAndBack) {
  setup->Mouse().PlugReceiver();
  Pass();
  ASSERT_TRUE(Visible(kMouseEntry));
  size_t entries = window->Entries().size();
  CHidCommandChannel& channel = Device(kMouseEntry)->CommandChannel();
  ASSERT_TRUE(channel.IsWireless());

  setup->Mouse().PlugCable();
  Pass();
  EXPECT_EQ(window->Entries().size(), entries);
  EXPECT_FALSE(channel.IsWireless());
  EXPECT_TRUE(channel.IsOpen());
  EXPECT_TRUE(Visible(kMouseEntry));

  setup->Mouse().UnplugCable();
  Pass();
  EXPECT_TRUE(channel.IsWireless());
  EXPECT_TRUE(channel.IsOpen());
  EXPECT_TRUE(Visible(kMouseEntry));
}

TEST_F(DeviceListTest, ReceiverUnpluggedWhileCableIsInUseChangesNothing) {
  setup->Keyboard().PlugCable();
  Pass();
  setup->Keyboard().PlugReceiver();
  Pass();
  CHidCommandChannel& channel = Device(kKeyboardEntry)->CommandChannel();
  ASSERT_FALSE(channel.IsWireless());
  setup->Keyboard().UnplugReceiver();
  Pass();
  EXPECT_FALSE(channel.IsWireless());
  EXPECT_TRUE(channel.IsOpen());
  EXPECT_TRUE(Visible(kKeyboardEntry));
}

TEST_F(DeviceListTest, LastDeviceUnpluggedShowsTheHintAndSelectsTabZero) {
  setup->MousePad().Plug();
  Pass();
  int padEntry = static_cast<int>(window->Entries().size()) - 1;
  ASSERT_TRUE(Visible(padEntry));
  auto* deviceSwitch = static_cast<CTabLayoutUI*>(Find("device_switch"));
  EXPECT_NE(deviceSwitch->GetCurSel(), 0);
  setup->MousePad().Unplug();
  Pass();
  EXPECT_FALSE(Visible(padEntry));
  EXPECT_TRUE(Find("No_device_Link")->IsVisible());
  EXPECT_EQ(deviceSwitch->GetCurSel(), 0);
  EXPECT_EQ(static_cast<CTabLayoutUI*>(Find("device_power_switch"))->GetCurSel(), 0);
  EXPECT_FALSE(Device(padEntry)->CommandChannel().IsOpen());
}

TEST_F(DeviceListTest, HeadsetThenMousePadAreAppendedInThatOrder) {
  setup->Headset().Plug();
  Pass();
  // The headset gets no framed lighting traffic, only its own 17-byte LED reports.
  for (const auto& report : setup->Headset().Product().Received()) {
    ASSERT_EQ(report.size(), 17u);
    EXPECT_EQ(report[0], 0xFF);
  }
  setup->MousePad().Plug();
  Pass();
  ASSERT_EQ(window->Entries().size(), 4u);
  EXPECT_EQ(Device(2)->GetKindName(), "HD");
  EXPECT_EQ(Device(3)->GetKindName(), "MousePad");
}

TEST_F(DeviceListTest, OneVisibleEntryMakesSyncUnavailableAndClearsSuspension) {
  setup->Keyboard().PlugCable();
  setup->MousePad().Plug();
  Pass();
  EXPECT_TRUE(window->IsSyncAvailable());
  Device(kKeyboardEntry)->CommandChannel().SetLightingSuspended(true);
  setup->MousePad().Unplug();
  Pass();
  EXPECT_FALSE(window->IsSyncAvailable());
  EXPECT_FALSE(Device(kKeyboardEntry)->CommandChannel().IsLightingSuspended());
}

TEST_F(DeviceListTest, SynchronisationFromAnUnmappedModeChangesNothing) {
  setup->Keyboard().PlugCable();
  setup->Mouse().PlugCable();
  Pass();
  window->ShowEntry(kKeyboardEntry, true, true);
  Device(kKeyboardEntry)->SetLightParams(7, 0, 0, 0);  // mode 7: not one the sync knows
  EXPECT_FALSE(window->StartLightingSync());
  EXPECT_FALSE(Device(kMouseEntry)->CommandChannel().IsLightingSuspended());

  Device(kKeyboardEntry)->SetLightParams(6 | 4 << 8, 0xFF << 8, 0, 0);  // static, full, red
  ASSERT_TRUE(window->StartLightingSync());
  EXPECT_EQ(window->SyncMode(), 1);
  EXPECT_TRUE(Device(kMouseEntry)->CommandChannel().IsLightingSuspended());
  EXPECT_EQ(Device(kMouseEntry)->GetLightParams()[0] & 0xFF, 3u) << "mouse static mode";
  // Speed 0: a step after 28 ticks, counted by the clock (more than 1 ms apart).
  for (uint32_t t = 1; t <= 56; ++t) window->LightingSyncTick(t);
  EXPECT_EQ(Device(kMouseEntry)->GetLedColor(0), PackLedColour(255, 0, 0, 255));
}

// Real lighting thread, real time: waits until the pad's first LED holds `entry`.
bool WaitForLed(CMarovexUSBDevice* device, uint32_t entry) {
  for (int i = 0; i < 400 && device->GetLedColor(0) != entry; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return device->GetLedColor(0) == entry;
}

TEST_F(DeviceListTest, ReadyPadRunsItsProfileAndAProfileSwitchRelightsIt) {
  setup->MousePad().Plug();
  Pass(1000);
  const int padEntry = static_cast<int>(window->Entries().size()) - 1;
  CMarovexUSBDevice* pad = Device(padEntry);
  ASSERT_TRUE(pad->IsLightingThreadRunning()) << "ready sequence ran";
  EXPECT_EQ(pad->LightRecordByte(0), 1) << "the default profile's colour cycle";
  auto* panel = dynamic_cast<CDeviceProfileUI*>(pad->GetProfilePanel());
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(pad->GetCurrentProfileId(), panel->GetCurrentProfileId());

  // A second profile whose light is a static, full-brightness blue.
  panel->SetMessageFunction([](const std::string&, int) { return 1; });
  ASSERT_TRUE(panel->AddProfile());
  const std::string path = panel->GetProfileFilePath(1);
  Json::Value document = LoadJsonFile(path);
  if (!document["Device"].isArray()) {
    document["Device"] = LoadJsonFile(programFolder + "DefaultData/MousePad.Json")["Device"];
  }
  Json::Value& light = document["Device"][0]["LightInfo"];
  light["SelectItem"] = 3;
  light["Light"] = 4;
  light["MultiColor"] = 0;
  light["Red"] = 0;
  light["Green"] = 0;
  light["Blue"] = 255;
  ASSERT_EQ(SaveJsonFile(path, document), 0);

  ASSERT_TRUE(panel->SelectProfile(0));
  auto* combo =
      static_cast<CComboUI*>(panel->FindSubControl("device_profile_combo")->GetInterface("Combo"));
  combo->SelectItem(1, false, true);
  host.AdvanceTime(400);
  EXPECT_EQ(pad->LightRecordByte(0), 3);
  ASSERT_TRUE(WaitForLed(pad, PackLedColour(0, 0, 255, 255)));
  host.AdvanceTime(5);  // the entry's frame timer sends the colours
  const auto frame = setup->MousePad().Memory().lightFrame;
  ASSERT_GE(frame.size(), 45u);
  for (size_t led = 0; led < 15; ++led)
    EXPECT_EQ((std::vector<uint8_t>(frame.begin() + 3 * led, frame.begin() + 3 * led + 3)),
              (std::vector<uint8_t>{0, 0, 254}))
        << led;
}

TEST_F(DeviceListTest, WirelessWatchFollowsTheLinkAndIgnoresALostReceiver) {
  setup->Mouse().PlugReceiver();
  Pass();
  ASSERT_TRUE(Visible(kMouseEntry));

  // The mouse switched off: the next supervision round hides the entry, a later one shows it.
  setup->Mouse().SetSwitchedOn(false);
  host.AdvanceTime(2000);
  EXPECT_FALSE(Visible(kMouseEntry));
  setup->Mouse().SetSwitchedOn(true);
  host.AdvanceTime(3000);
  EXPECT_TRUE(Visible(kMouseEntry));

  // The receiver gone: a supervision round still due must not bring the entry back.
  setup->Mouse().UnplugReceiver();
  Pass(0);
  ASSERT_FALSE(Visible(kMouseEntry));
  host.AdvanceTime(3000);
  EXPECT_FALSE(Visible(kMouseEntry));
  EXPECT_FALSE(Device(kMouseEntry)->IsWirelessLinkUp());
}

TEST_F(DeviceListTest, ActiveDeviceAndNeighbourSelection) {
  setup->Keyboard().PlugCable();
  setup->Mouse().PlugCable();
  setup->Headset().Plug();
  Pass();
  window->ShowEntry(kMouseEntry, true, true);
  EXPECT_EQ(window->ActiveDevice(), Device(kMouseEntry));
  window->SelectPreviousEntry();  // nothing before the first: no wrap
  EXPECT_EQ(window->ActiveDevice(), Device(kMouseEntry));
  window->SelectNextEntry();
  EXPECT_EQ(window->ActiveDevice(), Device(kKeyboardEntry));
  window->SelectNextEntry();
  window->SelectNextEntry();
  EXPECT_EQ(window->ActiveDevice(), Device(2));
  int first = -2;
  EXPECT_EQ(window->CountVisibleEntries(&first), 3);
  EXPECT_EQ(first, 0);
}

// The window's own workers run: discovery passes come from the discovery thread while the test
// plugs and unplugs. Everything else runs on virtual time: the host's timers, the simulator's
// clock, and the pauses of the window and its devices.
class DeviceListStormTest : public DeviceListTest {
 protected:
  void SetUp() override {
    workers = true;
    DeviceListTest::SetUp();
  }
  // Whether the discovery slots hold exactly the plugged products (each keyboard, mouse and pad
  // product has a command and an event slot, the headset one).
  bool DiscoverySeesThePlugged() {
    const bool plugged[] = {
        setup->Keyboard().Cable().IsPlugged(),   setup->Keyboard().Receiver().IsPlugged(),
        setup->Mouse().Cable().IsPlugged(),      setup->Mouse().Receiver().IsPlugged(),
        setup->MousePad().Product().IsPlugged(), setup->Headset().Product().IsPlugged()};
    const DeviceSlotList slots = window->Discovery().Slots();
    for (size_t slot = 0; slot < slots.size(); ++slot)
      if (slots[slot].connected != plugged[slot / 2]) return false;
    return true;
  }
};

TEST_F(DeviceListStormTest, HotPlugStormWithThreadsRunningEndsConsistent) {
  ASSERT_TRUE(window->WorkersRunning());
  std::mt19937 random(1234);
  const std::vector<std::string> products = sim::SimulatedSetup::Products();
  for (int cycle = 0; cycle < 300; ++cycle) {
    const std::string& product = products[random() % products.size()];
    setup->Apply(random() % 2 ? "plug" : "unplug", product, nullptr);
    // Let the UI thread take what the discovery thread sends, with time moving on.
    host.RunPending();
    host.AdvanceTime(random() % 20);
    // Now and then the storm waits for the discovery thread to catch up, so that its passes
    // meet the storm at every stage.
    if (cycle % 30 == 29) {
      ASSERT_TRUE(host.PumpUntil([&] { return DiscoverySeesThePlugged(); }));
    }
  }
  for (const std::string& product : products) setup->Apply("unplug", product, nullptr);
  setup->Apply("plug", "keyboard-cable", nullptr);
  setup->Apply("plug", "headset", nullptr);
  ASSERT_TRUE(host.PumpUntil(
      [&] {
        host.AdvanceTime(600);
        return DiscoverySeesThePlugged();
      },
      10000));
  host.AdvanceTime(600);
  EXPECT_TRUE(Visible(kKeyboardEntry));
  EXPECT_FALSE(Visible(kMouseEntry));
  EXPECT_EQ(window->CountVisibleEntries(), 2);
  window->DestroyWindow();
  EXPECT_FALSE(window->WorkersRunning());
}

}  // namespace
}  // namespace korvalen
