// Music lighting on the device API and in korvalenctl: on and off through light mode 29 and back,
// the music mode stored in the profile, refusals that change nothing, and the command line.

#include <gtest/gtest.h>

#include <memory>

#include "app/DeviceApi.h"
#include "app/MainWnd.h"
#include "audio/AudioStyleFile.h"
#include "common/DataFolders.h"
#include "ctl/CtlCommandLine.h"
#include "ctl/CtlMusicCommand.h"
#include "device/DeviceFamilies.h"
#include "device/MarovexKeyboardDevice.h"
#include "support/SimulatedMainWindowFixture.h"

namespace korvalen {
namespace {

class DeviceApiMusicTest : public testing::SimulatedMainWindowFixture {
 protected:
  void SetUp() override {
    SimulatedMainWindowFixture::SetUp();
    if (HasFatalFailure()) return;
    api = std::make_unique<CDeviceApi>(*window);
    setup->Keyboard().PlugCable();
    ASSERT_TRUE(window->RunDiscoveryPass());
    host.AdvanceTime(1500);
    ASSERT_TRUE(Keyboard()->IsProfileLoaded());
  }
  void TearDown() override {
    // The API holds the window it was built over, so it is destroyed before the base teardown runs
    // rather than after.
    api.reset();
    SimulatedMainWindowFixture::TearDown();
  }
  CMarovexKeyboardDevice* Keyboard() {
    // Takes the first device of the keyboard kind and casts it, which is only meaningful because
    // SetUp plugged in the simulated keyboard and nothing else.
    return dynamic_cast<CMarovexKeyboardDevice*>(
        window->DevicesOfKind(ToInt(KindRow::Keyboard)).front());
  }
  std::unique_ptr<CDeviceApi> api;
};

TEST_F(DeviceApiMusicTest, OnAndOffSwitchModeTwentyNineAndBack) {
  // The starting mode is recorded so the test can check that turning music off returns to this
  // exact mode rather than to some fixed default.
  const uint8_t before = Keyboard()->CurrentLightParams().mode;
  // If the keyboard already started in mode 29, switching on would change nothing visible and the
  // test could not tell whether it worked.
  ASSERT_NE(before, 29);
  ASSERT_TRUE(api->SetMusicSettings(ApiFamily::Keyboard, {{"music", "on"}}).ok());
  EXPECT_EQ(Keyboard()->CurrentLightParams().mode, 29);
  auto got = api->GetMusicSettings(ApiFamily::Keyboard);
  ASSERT_TRUE(got.ok());
  EXPECT_EQ(got.value["music"], "on");
  EXPECT_EQ(got.value["capture"], "");  // no recorder in the tests
  ASSERT_TRUE(api->SetMusicSettings(ApiFamily::Keyboard, {{"music", "off"}}).ok());
  // Off restores the mode that was active before music was switched on.
  EXPECT_EQ(Keyboard()->CurrentLightParams().mode, before);
  EXPECT_EQ(api->GetMusicSettings(ApiFamily::Keyboard).value["music"], "off");
}

TEST_F(DeviceApiMusicTest, MusicModeIsStoredInTheProfile) {
  // Mode 4 is accepted here, while 7 and 9 are refused in the next test, so the allowed range ends
  // somewhere from 4 to 6.
  ASSERT_TRUE(api->SetMusicSettings(ApiFamily::Keyboard, {{"mode", "4"}}).ok());
  EXPECT_EQ(Keyboard()->MusicSetting().subMode, 4);
  // The sub-mode lands both in the device's live music setting and in the profile's audio light
  // info, so it survives a profile reload.
  EXPECT_EQ(Keyboard()->Profile().GetAudioLightInfo().audioMode, 4);
  EXPECT_EQ(api->GetMusicSettings(ApiFamily::Keyboard).value["mode"], "4");
}

TEST_F(DeviceApiMusicTest, RefusedCallsChangeNothing) {
  struct Case {
    ApiFamily family;
    std::map<std::string, std::string> changes;
  };
  // Each case is invalid for a different reason: a mode out of range, a mode that is not a number,
  // an unknown on/off word, a valid key mixed with a bad one, an unknown key, and an empty change
  // set.
  const Case cases[] = {
      {ApiFamily::Keyboard, {{"mode", "7"}}},
      {ApiFamily::Keyboard, {{"mode", "x"}}},
      {ApiFamily::Keyboard, {{"music", "maybe"}}},
      // A bad value anywhere refuses the good ones too.
      {ApiFamily::Keyboard, {{"music", "on"}, {"mode", "9"}}},
      {ApiFamily::Keyboard, {{"volume", "3"}}},
      {ApiFamily::Keyboard, {}},
  };
  // Snapshot taken once; after each call both values are compared to it, so a case that changed
  // state would be caught at that case.
  const uint8_t mode = Keyboard()->CurrentLightParams().mode;
  const uint8_t subMode = Keyboard()->MusicSetting().subMode;
  for (const Case& c : cases) {
    EXPECT_EQ(api->SetMusicSettings(c.family, c.changes).error, DeviceApiError::InvalidArgument);
    EXPECT_EQ(Keyboard()->CurrentLightParams().mode, mode);
    EXPECT_EQ(Keyboard()->MusicSetting().subMode, subMode);
  }
  // Not plugged in: the mouse.
  EXPECT_EQ(api->SetMusicSettings(ApiFamily::Mouse, {{"music", "on"}}).error,
            DeviceApiError::NotPresent);
}

TEST_F(DeviceApiMusicTest, StylesAreReadAndSetThroughTheStyleFile) {
  // The style file is read back from disk below, so these checks cover what was saved, not just
  // what the API reports.
  const std::string file = UserDataFolder() + kAudioStyleFileName;
  auto got = api->GetMusicSettings(ApiFamily::Keyboard);
  ASSERT_TRUE(got.ok());
  // API styles count from 1 while CAudioStyleInfo indexes from 0: style 3 set below becomes
  // selected 2 and names[2].
  EXPECT_EQ(got.value["style"], "1");
  EXPECT_EQ(got.value["style-name-2"], "第二组");
  EXPECT_EQ(got.value["style-colour-1"], "9,0,0");

  ASSERT_TRUE(
      api->SetMusicSettings(ApiFamily::Keyboard,
                            {{"style", "3"}, {"style-name", "Treble"}, {"style-colour", "1,2,9"}})
          .ok());
  CAudioStyleInfo saved = LoadAudioStyles(file, "");
  EXPECT_EQ(saved.selected, 2);
  EXPECT_EQ(saved.names[2], "Treble");
  EXPECT_EQ(saved.colours[2], (std::array<uint8_t, 3>{1, 2, 9}));
  // Only the chosen style changes; style 1's colour, read earlier as "9,0,0", is still at index 0.
  EXPECT_EQ(saved.colours[0], (std::array<uint8_t, 3>{9, 0, 0}));
  got = api->GetMusicSettings(ApiFamily::Keyboard);
  EXPECT_EQ(got.value["style"], "3");
  EXPECT_EQ(got.value["style-name-3"], "Treble");
  EXPECT_EQ(got.value["style-colour-3"], "1,2,9");
  // Without a style the selected one is changed; an empty name is the default name.
  ASSERT_TRUE(api->SetMusicSettings(ApiFamily::Keyboard, {{"style-name", ""}}).ok());
  // With no style given, the change applies to the selected style 3, whose name returns to its
  // default.
  EXPECT_EQ(LoadAudioStyles(file, "").names[2], "第三组");

  // Bad values change nothing, the good ones given with them included.
  saved = LoadAudioStyles(file, "");
  // Refused inputs: styles 0 and 5 lie outside 1 to 4, colour parts above 9 or below 0, and colour
  // lists with other than three parts.
  const std::map<std::string, std::string> refused[] = {
      {{"style", "0"}},
      {{"style", "5"}},
      {{"style", "x"}},
      {{"style-colour", "10,0,0"}},
      {{"style-colour", "1,2"}},
      {{"style-colour", "1,2,3,4"}},
      {{"style", "2"}, {"style-colour", "-1,0,0"}},
  };
  for (const auto& changes : refused) {
    SCOPED_TRACE(::testing::PrintToString(changes));
    EXPECT_EQ(api->SetMusicSettings(ApiFamily::Keyboard, changes).error,
              DeviceApiError::InvalidArgument);
    // The whole loaded style info is compared, so any partial write of a refused change would show
    // up here.
    EXPECT_EQ(LoadAudioStyles(file, ""), saved);
  }
}

// Command-line parsing only, so no fixture or simulated device is involved.
TEST(CtlMusicCommand, ParsesOnOffModeAndRefusesTheRest) {
  using ctl::CtlAction;
  struct Case {
    std::vector<std::string> args;
    bool ok;
    CtlAction action;
    std::map<std::string, std::string> music;
  };
  // Rejected cases leave action and music empty; they are never compared, because the loop skips
  // to the next case after the ok check.
  const Case cases[] = {
      {{"music", "keyboard"}, true, CtlAction::MusicGet, {}},
      {{"--json", "music", "keyboard"}, true, CtlAction::MusicGet, {}},
      {{"music", "keyboard", "on"}, true, CtlAction::MusicSet, {{"music", "on"}}},
      {{"music", "keyboard", "off"}, true, CtlAction::MusicSet, {{"music", "off"}}},
      {{"music", "keyboard", "mode", "6"}, true, CtlAction::MusicSet, {{"mode", "6"}}},
      {{"music", "keyboard", "mode", "7"}, false, {}, {}},
      {{"music", "keyboard", "mode"}, false, {}, {}},
      {{"music", "keyboard", "loud"}, false, {}, {}},
      {{"music", "keyboard", "on", "now"}, false, {}, {}},
      {{"music"}, false, {}, {}},
      {{"music", "phone", "on"}, false, {}, {}},
      {{"music", "keyboard", "style"}, true, CtlAction::MusicGet, {}},
      {{"music", "keyboard", "style", "2", "--name", "Bass", "--colour", "1,0,9"},
       true,
       CtlAction::MusicSet,
       {{"style", "2"}, {"style-name", "Bass"}, {"style-colour", "1,0,9"}}},
      {{"music", "keyboard", "style", "4", "--name", ""},
       true,
       CtlAction::MusicSet,
       {{"style", "4"}, {"style-name", ""}}},
      {{"music", "keyboard", "style", "--colour", "0,0,0"},
       true,
       CtlAction::MusicSet,
       {{"style-colour", "0,0,0"}}},
      {{"music", "keyboard", "style", "5"}, false, {}, {}},
      {{"music", "keyboard", "style", "1", "--colour", "10,0,0"}, false, {}, {}},
      {{"music", "keyboard", "style", "1", "--name"}, false, {}, {}},
      {{"music", "keyboard", "style", "1", "2"}, false, {}, {}},
      {{"music", "keyboard", "style", "1", "--size", "3"}, false, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const ctl::CtlParseResult r = ctl::ParseCommandLine(c.args);
    EXPECT_EQ(r.ok, c.ok) << r.error;
    // The ok mismatch has already been reported above, so the request fields are checked only when
    // both parse and expectation succeeded.
    if (!r.ok || !c.ok) continue;
    EXPECT_EQ(r.request.action, c.action);
    EXPECT_EQ(r.request.device, "keyboard");
    EXPECT_EQ(r.request.music, c.music);
  }
  // In the plain view each key prints as "key: value", and an empty value prints as "-".
  EXPECT_EQ(ctl::FormatMusic({{"music", "on"}, {"mode", "2"}, {"capture", ""}}, false),
            "music: on\nmode: 2\ncapture: -\n");
  // With the third argument true, only the style view is printed: the selected style, then one
  // line per style as "index: colour name", with an empty name shown as "-" and the music key left
  // out.
  EXPECT_EQ(ctl::FormatMusic({{"music", "on"},
                              {"style", "2"},
                              {"style-name-1", "Bass"},
                              {"style-colour-1", "9,0,0"},
                              {"style-name-2", ""},
                              {"style-colour-2", "0,0,9"}},
                             false, true),
            "style: 2\n1: 9,0,0 Bass\n2: 0,0,9 -\n");
}

}  // namespace
}  // namespace korvalen
