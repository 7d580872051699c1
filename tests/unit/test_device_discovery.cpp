// Discovery passes against the simulated products: slots claimed and freed, and what is never
// opened.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "app/DeviceDiscovery.h"
#include "hid/HidBackend.h"
#include "sim/SimulatedHidBackend.h"
#include "unit/test_hid_descriptors.h"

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

// A backend whose listed paths carry no identity at all: discovery must go by the records.
class OpaquePathBackend : public IHidBackend {
 public:
  struct Interface {
    HidInterfaceRecord record;
    std::vector<uint8_t> descriptor;
  };
  std::vector<Interface> interfaces;
  std::vector<std::string> opened;
  std::vector<std::string> unopenable;
  uint64_t generation = 0;
  int listings = 0;

  uint64_t ListingGeneration() override { return generation; }
  bool Enumerate(std::vector<HidInterfaceRecord>* records) override {
    ++listings;
    records->clear();
    for (const Interface& i : interfaces) records->push_back(i.record);
    return true;
  }
  bool IsPresent(const std::string& path) override { return Find(path) != nullptr; }
  HidOpenResult OpenInterface(const std::string& path, bool, bool, bool) override {
    opened.push_back(path);
    const Interface* i = Find(path);
    if (!i || std::count(unopenable.begin(), unopenable.end(), path)) return nullptr;
    return std::make_shared<Connection>(
        HidAttributes{i->record.vendorId, i->record.productId, 0x0100}, i->descriptor);
  }

 private:
  class Connection : public IHidConnection {
   public:
    Connection(HidAttributes attributes, std::vector<uint8_t> descriptor)
        : attributes_(attributes), descriptor_(std::move(descriptor)) {}
    HidIoResult Read(uint8_t*, size_t, int) override { return {HidIoStatus::TimedOut, 0}; }
    HidIoResult Write(const uint8_t*, size_t length, int) override {
      return {HidIoStatus::Ok, length};
    }
    void Abort() override {}
    HidAttributes Attributes() const override { return attributes_; }
    std::vector<uint8_t> ReportDescriptor() const override { return descriptor_; }

   private:
    HidAttributes attributes_;
    std::vector<uint8_t> descriptor_;
  };

  const Interface* Find(const std::string& path) const {
    for (const Interface& i : interfaces)
      if (i.record.path == path) return &i;
    return nullptr;
  }
};

TEST(DiscoveryRecords, CandidatesComeFromTheRecordsNotFromThePaths) {
  auto backend = std::make_shared<OpaquePathBackend>();
  backend->interfaces = {
      {{"/dev/hidraw3", 0x320F, 0x1004, 1, 4, 0xFF1C, 0x92}, testing::kVendorCommand},
      {{"/dev/hidraw4", 0x320F, 0x1004, 1, 3, 0x000C, 0x01}, testing::kConsumerControl},
      // Its path spells the headset, its fields an interface no row has: never opened.
      {{"/dev/hidraw5#vid_0c76&pid_1630&mi_03", 0x0C76, 0x1630, 2, 0, 0x000C, 0x01},
       testing::kConsumerControl},
  };
  SetHidBackend(backend);
  std::vector<int> found;
  CDeviceDiscovery discovery({[&](int slot) { found.push_back(slot); }, nullptr, nullptr});
  ASSERT_TRUE(discovery.RunPass());
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, (std::vector<int>{8, 9}));  // the mouse pad's command and event rows
  EXPECT_EQ(discovery.Slot(8).devicePath, "/dev/hidraw3");
  EXPECT_EQ(discovery.Slot(9).devicePath, "/dev/hidraw4");
  EXPECT_EQ(backend->opened, (std::vector<std::string>{"/dev/hidraw3", "/dev/hidraw4"}));
  SetHidBackend(nullptr);
}

// Listing reads every node's descriptor, so a pass lists only when the bus may have changed.
TEST(DiscoveryRecords, ListsOnlyWhenTheBusMayHaveChanged) {
  auto backend = std::make_shared<OpaquePathBackend>();
  backend->interfaces = {
      {{"/dev/hidraw3", 0x320F, 0x1004, 1, 4, 0xFF1C, 0x92}, testing::kVendorCommand}};
  SetHidBackend(backend);
  std::vector<int> found;
  CDeviceDiscovery discovery({[&](int slot) { found.push_back(slot); }, nullptr, nullptr});

  backend->generation = 7;
  ASSERT_TRUE(discovery.RunPass());
  ASSERT_EQ(found, (std::vector<int>{8}));
  EXPECT_EQ(backend->listings, 1);
  ASSERT_TRUE(discovery.RunPass());
  EXPECT_EQ(backend->listings, 1) << "nothing announced: no listing";

  // A product plugged in: the backend's count moves and the next pass finds it.
  backend->interfaces.push_back(
      {{"/dev/hidraw4", 0x320F, 0x1004, 1, 3, 0x000C, 0x01}, testing::kConsumerControl});
  backend->unopenable = {"/dev/hidraw4"};
  backend->generation = 8;
  ASSERT_TRUE(discovery.RunPass());
  EXPECT_EQ(backend->listings, 2);
  // Its interface could not be opened yet: listed again on the next pass, change or not.
  backend->unopenable.clear();
  ASSERT_TRUE(discovery.RunPass());
  EXPECT_EQ(backend->listings, 3);
  EXPECT_EQ(found, (std::vector<int>{8, 9}));
  ASSERT_TRUE(discovery.RunPass());
  EXPECT_EQ(backend->listings, 3);

  // A system whose udev announces nothing still lists now and then.
  for (int i = 0; i < 25; ++i) ASSERT_TRUE(discovery.RunPass());
  EXPECT_EQ(backend->listings, 4);

  // A backend that cannot tell lists on every pass.
  backend->generation = 0;
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(discovery.RunPass());
  EXPECT_EQ(backend->listings, 7);
  SetHidBackend(nullptr);
}

TEST_F(DiscoveryTest, SimulatedBusAnnouncesPlugsAndUnplugs) {
  auto mouse = backend->AddMouse();
  const uint64_t added = backend->ListingGeneration();
  mouse->PlugCable();
  const uint64_t plugged = backend->ListingGeneration();
  EXPECT_NE(plugged, added);
  EXPECT_EQ(backend->ListingGeneration(), plugged) << "no change, no new count";
  mouse->UnplugCable();
  EXPECT_NE(backend->ListingGeneration(), plugged);
}

TEST_F(DiscoveryTest, EnumerationFailureEndsThePasses) {
  backend->SetEnumerationFails(true);
  EXPECT_FALSE(discovery->RunPass());
  EXPECT_EQ(firstPasses, 0);
}

}  // namespace
}  // namespace korvalen
