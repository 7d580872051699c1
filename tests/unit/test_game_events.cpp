// Game events from other programs: the active device takes the mode for five seconds after the
// last event; a mode the device does not have is ignored, message and all.

#include <gtest/gtest.h>

#include "app/MainWnd.h"
#include "device/MarovexKeyboardDevice.h"
#include "platform/RegisteredMessages.h"
#include "support/SimulatedMainWindowFixture.h"
#include "uilib/core/UIWindow.h"

namespace korvalen {
namespace {

class GameEventTest : public testing::SimulatedMainWindowFixture {
 protected:
  void SetUp() override {
    SimulatedMainWindowFixture::SetUp();
    if (HasFatalFailure()) return;
    setup->Keyboard().PlugCable();
    ASSERT_TRUE(window->RunDiscoveryPass());
    host.AdvanceTime(1500);
    ASSERT_EQ(window->ActiveDevice(), Keyboard());
    ASSERT_TRUE(Keyboard()->IsProfileLoaded());
  }
  CMarovexKeyboardDevice* Keyboard() {
    return dynamic_cast<CMarovexKeyboardDevice*>(
        window->DevicesOfKind(ToInt(KindRow::Keyboard)).front());
  }
  void Game(int variant, long mode) {
    DuiLib::SendMessage(window->GetHWND(), RegisterGameMessages()[0],
                        static_cast<DuiLib::WPARAM>(variant), static_cast<DuiLib::LPARAM>(mode));
  }
  uint8_t Mode() { return Keyboard()->CurrentLightParams().mode; }
};

TEST_F(GameEventTest, ModeHoldsUntilFiveSecondsAfterTheLastEvent) {
  LightParams p = Keyboard()->CurrentLightParams();
  p.mode = 3;
  p.oldMode = 3;
  Keyboard()->StoreLightParams(p);
  Game(1, 8);
  EXPECT_EQ(Mode(), 8);
  host.AdvanceTime(4000);
  Game(2, 10);  // re-arms the timer
  host.AdvanceTime(4000);
  EXPECT_EQ(Mode(), 10);
  host.AdvanceTime(1500);
  EXPECT_EQ(Mode(), 3);
}

TEST_F(GameEventTest, ModesTheDeviceDoesNotHaveAreIgnored) {
  const uint8_t before = Mode();
  for (long mode : {0L, 31L, 256L + 5, -1L, 1L << 40}) {
    SCOPED_TRACE(mode);
    Game(0, mode);
    EXPECT_EQ(Mode(), before);
  }
  host.AdvanceTime(6000);  // no timer was armed: nothing is restored either
  EXPECT_EQ(Mode(), before);
}

}  // namespace
}  // namespace korvalen
