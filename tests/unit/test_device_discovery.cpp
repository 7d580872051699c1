// Discovery passes against the simulated products: slots claimed and freed, and what is never
// opened.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/DeviceDiscovery.h"
#include "hid/HidBackend.h"
#include "sim/SimulatedHidBackend.h"

namespace korvalen {
namespace {

class DiscoveryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    backend = std::make_shared<sim::SimulatedHidBackend>();
    SetHidBackend(backend);
    discovery = std::make_unique<CDeviceDiscovery>(CDeviceDiscovery::Callbacks{
        [this](int slot) { found.push_back(slot); }, [this](int slot) { lost.push_back(slot); },
        [this] { ++firstPasses; }});
  }
  void TearDown() override {
    discovery.reset();
    SetHidBackend(nullptr);
  }

  std::shared_ptr<sim::SimulatedHidBackend> backend;
  std::unique_ptr<CDeviceDiscovery> discovery;
  std::vector<int> found, lost;
  int firstPasses = 0;
};

TEST_F(DiscoveryTest, EveryProductFillsItsSlotsInTableOrder) {
  auto keyboard = backend->AddKeyboard();
  auto mouse = backend->AddMouse();
  auto pad = backend->AddMousePad();
  auto headset = backend->AddHeadset();
  keyboard->PlugCable();
  mouse->PlugReceiver();
  pad->Plug();
  headset->Plug();
  ASSERT_TRUE(discovery->RunPass());
  std::sort(found.begin(), found.end());
  // Keyboard cable: command and event rows; mouse receiver: rows 6 and 7; pad 8, 9; headset 10.
  EXPECT_EQ(found, (std::vector<int>{0, 1, 6, 7, 8, 9, 10}));
  EXPECT_EQ(firstPasses, 1);
  DeviceIdentity slot = discovery->Slot(0);
  EXPECT_EQ(slot.connected, 1);
  EXPECT_FALSE(slot.devicePath.empty());

  found.clear();
  ASSERT_TRUE(discovery->RunPass());
  EXPECT_TRUE(found.empty()) << "a claimed interface is claimed once";
  EXPECT_EQ(firstPasses, 1);
}

TEST_F(DiscoveryTest, UnpluggingFreesTheSlotsAndReplugClaimsThemAgain) {
  auto mouse = backend->AddMouse();
  mouse->PlugCable();
  ASSERT_TRUE(discovery->RunPass());
  ASSERT_EQ(found.size(), 2u);
  mouse->UnplugCable();
  ASSERT_TRUE(discovery->RunPass());
  std::sort(lost.begin(), lost.end());
  EXPECT_EQ(lost, (std::vector<int>{4, 5}));
  EXPECT_TRUE(IsSlotFree(discovery->Slot(4)));
  found.clear();
  mouse->PlugCable();
  ASSERT_TRUE(discovery->RunPass());
  EXPECT_EQ(found.size(), 2u);
}

TEST_F(DiscoveryTest, SecondIdenticalProductFindsNoFreeSlot) {
  auto first = backend->AddMousePad();
  auto second = backend->AddMousePad();
  first->Plug();
  second->Plug();
  ASSERT_TRUE(discovery->RunPass());
  EXPECT_EQ(found.size(), 2u);
  found.clear();
  // The first one goes: its slots are freed, and the second is claimed on the next pass.
  first->Unplug();
  ASSERT_TRUE(discovery->RunPass());
  ASSERT_TRUE(discovery->RunPass());
  EXPECT_EQ(found.size(), 2u);
}

TEST_F(DiscoveryTest, EnumerationFailureEndsThePasses) {
  backend->SetEnumerationFails(true);
  EXPECT_FALSE(discovery->RunPass());
  EXPECT_EQ(firstPasses, 0);
}

}  // namespace
}  // namespace korvalen
