// The main window's music messages over the simulated devices: spectra (from the capture or
// another program) reach the keyboard wherever it sits in the device list, capture notices
// without data are ignored, and the external colour is limited on arrival.

#include <gtest/gtest.h>

#include <vector>

#include "app/MainWnd.h"
#include "audio/AudioMessages.h"
#include "device/MarovexKeyboardDevice.h"
#include "platform/IProgramBus.h"
#include "support/SimulatedMainWindowFixture.h"

namespace korvalen {
namespace {

class MainWindowMusicTest : public testing::SimulatedMainWindowFixture {
 protected:
  void SetUp() override {
    SimulatedMainWindowFixture::SetUp();
    if (HasFatalFailure()) return;
    // The mouse's entry comes first in the list.
    setup->Mouse().PlugCable();
    setup->Keyboard().PlugCable();
    ASSERT_TRUE(window->RunDiscoveryPass());
    host.AdvanceTime(1500);
    ASSERT_TRUE(Keyboard()->IsProfileLoaded());
    ASSERT_GE(window->ListedDevices().size(), 2u);
    ASSERT_NE(window->ListedDevices().front(), Keyboard());
  }
  CMarovexKeyboardDevice* Keyboard() {
    return dynamic_cast<CMarovexKeyboardDevice*>(
        window->DevicesOfKind(ToInt(KindRow::Keyboard)).front());
  }
  bool Send(uintptr_t code, const std::vector<int32_t>& values) {
    ProgramCopyData data;
    data.dwData = code;
    data.cbData = static_cast<uint32_t>(values.size() * sizeof(int32_t));
    data.lpData = values.empty() ? nullptr : values.data();
    return window->OnCopyData(&data);
  }
};

TEST_F(MainWindowMusicTest, SpectraReachTheKeyboardBehindTheMouse) {
  LightParams p = Keyboard()->CurrentLightParams();
  p.mode = 29;
  Keyboard()->StoreLightParams(p);
  Keyboard()->SetLightColor(2, 0, 1);  // sub-mode 2: each delivery feeds the beat
  EXPECT_FALSE(Send(kMusicCopyStarted, {}));
  EXPECT_FALSE(Send(kMusicCopyStopped, {}));
  EXPECT_EQ(window->MusicBands().FrameCounter(), 0);
  // Loud, changing spectra: every third one is a delivery.
  for (int i = 0; i < 3; ++i)
    EXPECT_TRUE(Send(kMusicCopySpectrum, std::vector<int32_t>(500, i % 2 ? 0 : 8000)));
  EXPECT_GT(Keyboard()->MusicState().beat, 0);
}

TEST_F(MainWindowMusicTest, ExternalColourIsLimitedOnArrival) {
  LightParams p = Keyboard()->CurrentLightParams();
  p.mode = 30;
  p.brightness = 4;
  Keyboard()->StoreLightParams(p);
  EXPECT_TRUE(Send(kMusicCopyColour, {100000, -7, 128, 1, 2, 3, 99, 99}));
  uint32_t now = 6000;
  Keyboard()->SetTickSource([&now] { return now; });
  for (int i = 0; i < 4; ++i) Keyboard()->LightingThreadStep(now += 2);
  EXPECT_EQ(Keyboard()->RendererFrame()[0] & 0xFFFFFFu, 255u | 0u << 8 | 128u << 16);
}

}  // namespace
}  // namespace korvalen
