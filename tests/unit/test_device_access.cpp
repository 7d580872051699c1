// A product whose device node the user may not open (no udev rule yet): the window lists it with
// the hint, the device reports the problem, the debug log names the node and the error, nothing
// talks to the product, and once it can be opened it connects like any other.

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <memory>
#include <string>

#include "app/DeviceOptionUI.h"
#include "app/MainWnd.h"
#include "device/DeviceAccessProblem.h"
#include "device/MarovexUSBDevice.h"
#include "hid/HidBackend.h"
#include "hid/hidraw/HidrawBackend.h"
#include "sim/SimulatedSetup.h"
#include "support/ProgramFixture.h"
#include "support/SimulatedMainWindowFixture.h"
#include "unit/test_hid_descriptors.h"
#include "unit/test_hidraw_fake_sysfs.h"

namespace korvalen {
namespace {

using namespace DuiLib;

constexpr int kKeyboardEntry = 1;  // created at start-up after the mouse's

// What the window must show for a product it may not open.
void ExpectListedWithHint(CDeviceOptionUI* entry, const std::string& node,
                          const DebugLogCapture& log) {
  CMarovexUSBDevice* device = entry->GetDevice();
  EXPECT_TRUE(entry->IsEntryVisible());
  ASSERT_TRUE(device->AccessProblem().has_value());
  const DeviceAccessProblem& problem = *device->AccessProblem();
  EXPECT_EQ(problem.node, node);
  EXPECT_EQ(problem.systemError, EACCES);
  EXPECT_EQ(problem.hint, AccessHintLine(node));
  EXPECT_NE(problem.commands.find(ProgramFolder() + "udev/70-korvalen.rules"), std::string::npos);
  EXPECT_EQ(entry->AccessHint(), problem.hint);
  CControlUI* label = entry->FindSubControl("device_access_hint");
  ASSERT_NE(label, nullptr);
  EXPECT_TRUE(label->IsVisible());
  EXPECT_EQ(label->GetText(), problem.hint);
  EXPECT_EQ(entry->GetDesignHeight(), 52 + label->GetDesignHeight());
  EXPECT_TRUE(
      log.Contains("cannot open " + node + " (access denied): Permission denied (errno 13)"))
      << "no log line names the node and the error";
  // Nothing talks to it.
  EXPECT_FALSE(device->CommandChannel().IsOpen());
  EXPECT_FALSE(device->IsLightingThreadRunning());
  for (uint32_t timer : {kTimerLightFrame, kTimerDeviceReady, kTimerPowerPoll, kTimerWirelessWatch})
    EXPECT_FALSE(entry->HasTimer(timer)) << timer;
}

void ExpectNoHint(CDeviceOptionUI* entry) {
  EXPECT_FALSE(entry->GetDevice()->AccessProblem().has_value());
  EXPECT_EQ(entry->AccessHint(), "");
  CControlUI* label = entry->FindSubControl("device_access_hint");
  ASSERT_NE(label, nullptr);
  EXPECT_FALSE(label->IsVisible());
  EXPECT_EQ(entry->GetDesignHeight(), 52);
}

// ---- Simulated products ------------------------------------------------------------------------

class DeviceAccessTest : public testing::SimulatedMainWindowFixture {
 protected:
  void Pass(int ms = 600) {
    ASSERT_TRUE(window->RunDiscoveryPass());
    host.AdvanceTime(static_cast<uint64_t>(ms));
  }
  void Deny(sim::SimProduct& product, bool denied) {
    for (sim::InterfaceRole role : {sim::InterfaceRole::Command, sim::InterfaceRole::Event}) {
      const std::string path = product.PathOf(role);
      if (!path.empty()) setup->Backend()->SetAccessDenied(path, denied);
    }
  }
  CDeviceOptionUI* EntryOf(int kindRow) {
    for (CDeviceOptionUI* entry : window->Entries())
      if (entry->GetDevice()->GetKindRow() == kindRow) return entry;
    return nullptr;
  }
};

struct ProductCase {
  const char* name;
  std::function<sim::SimProduct&(sim::SimulatedSetup&)> product;
  bool framed;  // the connect sequence sends command frames to it
};

const ProductCase kProducts[] = {
    {"keyboard cable",
     [](sim::SimulatedSetup& s) -> sim::SimProduct& { return s.Keyboard().Cable(); }, true},
    {"mouse receiver",
     [](sim::SimulatedSetup& s) -> sim::SimProduct& { return s.Mouse().Receiver(); }, true},
    {"mouse pad", [](sim::SimulatedSetup& s) -> sim::SimProduct& { return s.MousePad().Product(); },
     true},
    {"headset", [](sim::SimulatedSetup& s) -> sim::SimProduct& { return s.Headset().Product(); },
     false},
};

TEST_F(DeviceAccessTest, ProductWithoutAccessIsListedWithTheHintAndConnectsAfterAReplug) {
  for (const ProductCase& c : kProducts) {
    SCOPED_TRACE(c.name);
    sim::SimProduct& product = c.product(*setup);
    const std::string node = product.PathOf(sim::InterfaceRole::Command);
    Deny(product, true);
    product.Plug();
    Pass();
    CDeviceOptionUI* entry = nullptr;
    for (CDeviceOptionUI* e : window->Entries())
      if (e->GetDevice()->AccessProblem()) entry = e;
    ASSERT_NE(entry, nullptr) << "no device reports the access problem";
    ExpectListedWithHint(entry, node, log);
    EXPECT_FALSE(window->GetPaintManager().FindControl("No_device_Link")->IsVisible());
    Pass(5000);
    EXPECT_TRUE(product.Received().empty()) << "frames went to a product that was not opened";
    EXPECT_TRUE(entry->GetDevice()->AccessProblem().has_value()) << "forgotten on a later pass";

    // The rule is installed, the product replugged.
    product.Unplug();
    Pass();
    ExpectNoHint(entry);
    EXPECT_FALSE(entry->IsEntryVisible());
    Deny(product, false);
    product.Plug();
    Pass();
    ExpectNoHint(entry);
    EXPECT_TRUE(entry->IsEntryVisible());
    EXPECT_TRUE(entry->GetDevice()->CommandChannel().IsOpen());
    if (c.framed) {
      EXPECT_FALSE(product.Received().empty()) << "no connect sequence";
    }

    product.Unplug();
    Pass();
    log.Clear();
  }
}

// `udevadm trigger` grants access to the node in place: the product connects without a replug.
TEST_F(DeviceAccessTest, AccessGrantedInPlaceConnectsOnTheNextPasses) {
  sim::SimProduct& cable = setup->Keyboard().Cable();
  Deny(cable, true);
  cable.Plug();
  Pass();
  CDeviceOptionUI* entry = window->Entries().at(kKeyboardEntry);
  ExpectListedWithHint(entry, cable.PathOf(sim::InterfaceRole::Command), log);

  Deny(cable, false);
  Pass();
  Pass();
  ExpectNoHint(entry);
  EXPECT_TRUE(entry->IsEntryVisible());
  EXPECT_TRUE(entry->GetDevice()->CommandChannel().IsOpen());
  EXPECT_FALSE(cable.Received().empty()) << "no connect sequence";
}

// ---- The hidraw backend ------------------------------------------------------------------------

// The real backend over a fake sysfs tree whose node for the keyboard's cable refuses opens as a
// node without the udev rule does.
class HidrawDeviceAccessTest : public testing::ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    HidrawOptions options;
    options.sysfsRoot = sysfs.Root();
    options.devRoot = testing::kDev;
    options.openNode = [this](const std::string& node, int flags) {
      return sysfs.Open(node, flags);
    };
    SetHidBackend(std::make_shared<HidrawBackend>(options));
    window = std::make_unique<CMainWnd>(nullptr);
    window->SetWorkersEnabled(false);
    window->SetSleepFunction([](int) {});
    ASSERT_TRUE(window->Create(nullptr, "KORVALEN", WS_POPUP | WS_VISIBLE, 0, 0, 0,
                               CMainWnd::kWidth, CMainWnd::kHeight));
  }
  void TearDown() override {
    if (window && IsWindow(window->GetHWND())) window->DestroyWindow();
    window.reset();
    SetHidBackend(nullptr);
    ProgramFixture::TearDown();
  }
  void PlugKeyboardCable(const std::string& node, const std::string& usbDevice) {
    sysfs.Add({.name = node,
               .usbDevice = usbDevice,
               .interfaceNumber = 1,
               .descriptor = testing::kFourCollections});
  }

  testing::FakeSysfs sysfs;
  std::unique_ptr<CMainWnd> window;
};

// The UI clock is not advanced here: the fake node has no firmware behind it to answer the
// connect sequence.
TEST_F(HidrawDeviceAccessTest, NodeWithoutAccessIsListedWithTheHintUntilReplugged) {
  sysfs.Refuse("hidraw1", EACCES);
  PlugKeyboardCable("hidraw1", "1-1");
  ASSERT_TRUE(window->RunDiscoveryPass());
  CDeviceOptionUI* entry = window->Entries().at(kKeyboardEntry);
  ExpectListedWithHint(entry, testing::kDev + "/hidraw1", log);

  sysfs.Remove("hidraw1");
  ASSERT_TRUE(window->RunDiscoveryPass());
  ExpectNoHint(entry);
  EXPECT_FALSE(entry->IsEntryVisible());

  // Plugged in again once the rule is there: a new node.
  PlugKeyboardCable("hidraw4", "1-4");
  ASSERT_TRUE(window->RunDiscoveryPass());
  ExpectNoHint(entry);
  EXPECT_TRUE(entry->IsEntryVisible());
  EXPECT_TRUE(entry->GetDevice()->CommandChannel().IsOpen());
  EXPECT_TRUE(entry->HasTimer(kTimerDeviceReady)) << "no connect sequence armed";
}

}  // namespace
}  // namespace korvalen
