// The mouse's recoil patterns on the device API, over the main window and the simulated mouse:
// an imported file shows on the page and reaches the mouse by the page's own write, and refused
// calls change nothing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/DeviceApi.h"
#include "app/RecoilRouting.h"
#include "common/FileUtils.h"
#include "device/DeviceFamilies.h"
#include "device/MarovexMouseDevice.h"
#include "macro/RecoilGunFiles.h"
#include "support/FileText.h"
#include "support/SimulatedMainWindowFixture.h"
#include "ui/ShootControlUI.h"

namespace korvalen {
namespace {

// The fixture plugs in the simulated mouse, runs discovery, and keeps the mouse device and its
// recoil panel; both are asserted non-null because every test uses them.
class DeviceApiRecoilTest : public testing::SimulatedMainWindowFixture {
 protected:
  void SetUp() override {
    SimulatedMainWindowFixture::SetUp();
    if (HasFatalFailure()) return;
    api = std::make_unique<CDeviceApi>(*window);
    setup->Mouse().PlugCable();
    ASSERT_TRUE(window->RunDiscoveryPass());
    host.AdvanceTime(1500);
    ASSERT_TRUE(api->Properties(ApiFamily::Mouse).present);
    mouse =
        dynamic_cast<CMarovexMouseDevice*>(window->DevicesOfKind(ToInt(KindRow::Mouse)).front());
    ASSERT_NE(mouse, nullptr);
    panel = RecoilPanelOf(mouse);
    ASSERT_NE(panel, nullptr);
  }
  void TearDown() override {
    api.reset();
    SimulatedMainWindowFixture::TearDown();
  }
  // Returns the stored file text for one gun in the mouse's data folder, so imports and exports
  // can be compared as plain text.
  std::string Gun(int gun) {
    return testing::ReadFileText(RecoilGunPath(mouse->UserDataFolder(), gun));
  }

  std::unique_ptr<CDeviceApi> api;
  CMarovexMouseDevice* mouse = nullptr;
  CShootControlUI* panel = nullptr;
};

TEST_F(DeviceApiRecoilTest, AnImportedGunIsShownListedAndWrittenLikeThePagesOwn) {
  Json::Value doc;
  // The bullet values 3, true, 7, false, 90 read back below as "3 left 7 down 90".
  WriteRecoilBullet(doc, 0, RecoilBullet{3, true, 7, false, 90});
  const std::string source = tempFolder + "/one.shoot";
  testing::WriteFileText(source, StyledJsonText(doc));
  // Gun 0 must be the one on screen, or the imported value would not show in the page's edit box.
  ASSERT_EQ(panel->GetCurrentGun(), 0);

  ASSERT_TRUE(api->ImportRecoil(ApiFamily::Mouse, 0, source).ok());
  EXPECT_EQ(Gun(0), testing::ReadFileText(source));
  EXPECT_EQ(mouse->FindSubControl("bullet_x_eidt")->GetText(), "3") << "the page shows it";
  const auto bullets = api->RecoilBullets(ApiFamily::Mouse, 0);
  ASSERT_TRUE(bullets.ok());
  // Thirty bullets are listed even though only one was written; the rest read as zeros.
  ASSERT_EQ(bullets.value.size(), 30u);
  EXPECT_EQ(bullets.value[0], "3 left 7 down 90");
  EXPECT_EQ(bullets.value[1], "0 right 0 down 0");

  // The write goes through the page's own write, and the checks fix bytes at set offsets of the
  // simulated mouse's memory.
  ASSERT_TRUE(api->WriteRecoil(ApiFamily::Mouse).ok());
  const std::vector<uint8_t> memory = setup->Mouse().Memory().data17;
  EXPECT_EQ(memory[0], 0xAA);
  EXPECT_EQ(memory[24], 6) << "gun 0 holds the imported bullet";
  EXPECT_EQ(memory[24 + 4 + 8 + 3], 3);

  const std::string target = tempFolder + "/out.shoot";
  ASSERT_TRUE(api->ExportRecoil(ApiFamily::Mouse, 0, target).ok());
  EXPECT_EQ(testing::ReadFileText(target), Gun(0));
}

TEST_F(DeviceApiRecoilTest, RefusedCallsChangeNothing) {
  const std::string gun1 = Gun(1);
  testing::WriteFileText(tempFolder + "/bad.shoot", R"({"Events":[{"Type":1,"Button":"x"}]})");
  struct Case {
    DeviceApiStatus status;
    DeviceApiError error;
  };
  // Each call runs while the array is built, in this order, so every refusal happens before gun
  // 1's file is compared again.
  const Case cases[] = {
      {api->ImportRecoil(ApiFamily::Mouse, 1, tempFolder + "/bad.shoot"),
       DeviceApiError::InvalidArgument},
      {api->ImportRecoil(ApiFamily::Mouse, 1, "relative.shoot"), DeviceApiError::InvalidArgument},
      {api->ImportRecoil(ApiFamily::Mouse, 1, RecoilGunPath(mouse->UserDataFolder(), 1)),
       DeviceApiError::InvalidArgument},
      {api->ExportRecoil(ApiFamily::Mouse, 1, RecoilGunPath(mouse->UserDataFolder(), 1)),
       DeviceApiError::InvalidArgument},
      {api->ImportRecoil(ApiFamily::Mouse, 4, tempFolder + "/bad.shoot"),
       DeviceApiError::InvalidArgument},
      {api->ImportRecoil(ApiFamily::Keyboard, 1, tempFolder + "/bad.shoot"),
       DeviceApiError::InvalidArgument},
      {api->WriteRecoil(ApiFamily::MousePad), DeviceApiError::InvalidArgument},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.status.error, c.error) << c.status.message;
    // Every refusal also carries a message for the caller.
    EXPECT_FALSE(c.status.message.empty());
  }
  EXPECT_EQ(Gun(1), gun1);

  // A stored gun file that is not valid gun data makes the write fail before it begins: the
  // mouse's begin-config count stays the same.
  testing::WriteFileText(RecoilGunPath(mouse->UserDataFolder(), 3), "[]");
  const int begins = setup->Mouse().Memory().beginConfigCount;
  EXPECT_EQ(api->WriteRecoil(ApiFamily::Mouse).error, DeviceApiError::Failed);
  EXPECT_EQ(setup->Mouse().Memory().beginConfigCount, begins);
  // This is Failed rather than InvalidArgument because the arguments are valid and only the stored
  // file is bad.
  EXPECT_EQ(api->RecoilBullets(ApiFamily::Mouse, 3).status.error, DeviceApiError::Failed);
}

}  // namespace
}  // namespace korvalen
