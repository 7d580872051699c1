// The device API over the main window and the simulated products: each call runs the window's
// own code, saves as the window saves, and a refused call changes nothing.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <tuple>

#include "app/DeviceApi.h"
#include "app/DeviceOptionUI.h"
#include "app/LightSettingText.h"
#include "app/MainWnd.h"
#include "common/FileUtils.h"
#include "device/MarovexKeyboardDevice.h"
#include "device/MarovexUSBDevice.h"
#include "lighting/LedEntry.h"
#include "support/FileText.h"
#include "support/SimulatedMainWindowFixture.h"
#include "ui/DeviceProfileUI.h"
#include "uilib/controls/UICombo.h"

namespace korvalen {
namespace {

namespace fs = std::filesystem;

// A fixture that builds a CDeviceApi over the fixture's simulated main window and records, in call
// order, every family the API announces through its change listener. Tests clear `changes` before
// the call whose announcements they check.
class DeviceApiTest : public testing::SimulatedMainWindowFixture {
 protected:
  void SetUp() override {
    SimulatedMainWindowFixture::SetUp();
    // If the base SetUp failed fatally, the window cannot be relied on, so no API is built over
    // it.
    if (HasFatalFailure()) return;
    api = std::make_unique<CDeviceApi>(*window);
    api->SetChangeListener([this](ApiFamily family) { changes.push_back(family); });
  }
  void TearDown() override {
    // The API is reset first so it is gone before the window it was built from is torn down.
    api.reset();
    SimulatedMainWindowFixture::TearDown();
  }
  // Plugs the mouse pad and lets the window connect it and open its profiles.
  void PlugPad() {
    setup->MousePad().Plug();
    // One discovery pass makes the pad present. The profile is not loaded yet, as
    // ChangesWaitUntilTheProductIsReady shows.
    ASSERT_TRUE(window->RunDiscoveryPass());
    // Advancing the simulated clock by 1500 lets the window finish connecting and load the
    // profile, so changes are accepted afterwards.
    host.AdvanceTime(1500);
    ASSERT_TRUE(api->Properties(ApiFamily::MousePad).present);
  }
  // front() assumes a pad is listed, so call this only after PlugPad.
  CMarovexUSBDevice* Pad() { return window->DevicesOfKind(ToInt(KindRow::MousePad)).front(); }
  // dynamic_cast gives nullptr if the panel is not a CDeviceProfileUI, and the helpers below
  // dereference it without a check.
  CDeviceProfileUI* PadPanel() { return dynamic_cast<CDeviceProfileUI*>(Pad()->GetProfilePanel()); }
  // GetFolder is joined without a separator, so its result must end with one.
  std::string ListFile() { return PadPanel()->GetFolder() + "ProfileList.ini"; }
  // Every file of the pad's profile folder with its text.
  std::map<std::string, std::string> FolderText() {
    std::map<std::string, std::string> out;
    // directory_iterator does not recurse, so the snapshot covers only the folder's own files.
    // Keying by bare filename means a written, added or removed file all show up as a difference
    // between two snapshots.
    for (const auto& entry : fs::directory_iterator(PadPanel()->GetFolder()))
      out[entry.path().filename().string()] = testing::ReadFileText(entry.path().string());
    return out;
  }

  std::unique_ptr<CDeviceApi> api;
  std::vector<ApiFamily> changes;
};

TEST_F(DeviceApiTest, FamiliesArePresentOnlyOnceConnected) {
  DeviceProperties keyboard = api->Properties(ApiFamily::Keyboard);
  EXPECT_EQ(keyboard.kind, "keyboard");
  EXPECT_EQ(keyboard.name, "Keyboard");
  // Before anything is plugged in, a family still reports its kind and name, but present is false
  // and the connection is empty.
  EXPECT_FALSE(keyboard.present);
  EXPECT_EQ(keyboard.connection, "");
  EXPECT_FALSE(api->Properties(ApiFamily::MousePad).present) << "no panel yet";
  // A call on an absent family fails through the status inside the result, not by throwing.
  EXPECT_EQ(api->ListProfiles(ApiFamily::MousePad).status.error, DeviceApiError::NotPresent);
  EXPECT_EQ(api->AddProfile(ApiFamily::Keyboard).status.error, DeviceApiError::NotPresent);

  PlugPad();
  DeviceProperties pad = api->Properties(ApiFamily::MousePad);
  EXPECT_EQ(pad.connection, "cable");
  EXPECT_EQ(pad.currentProfile, "profile1");
  EXPECT_TRUE(pad.lightingOutput);
  EXPECT_NE(std::find(changes.begin(), changes.end(), ApiFamily::MousePad), changes.end())
      << "the entry being shown is announced";

  setup->MousePad().Unplug();
  ASSERT_TRUE(window->RunDiscoveryPass());
  // After the unplug, one discovery pass and a shorter clock advance are enough for the pad to
  // stop being present.
  host.AdvanceTime(600);
  EXPECT_FALSE(api->Properties(ApiFamily::MousePad).present);
  // Once the product is gone, changes answer NotPresent just as they do before it is ever plugged
  // in.
  EXPECT_EQ(api->SetLight(ApiFamily::MousePad, {{"mode", "static"}}).error,
            DeviceApiError::NotPresent);
}

// Before the product is ready its profile is not loaded yet: a change made then would be
// overwritten by the load, so it is refused instead of being lost.
TEST_F(DeviceApiTest, ChangesWaitUntilTheProductIsReady) {
  setup->MousePad().Plug();
  ASSERT_TRUE(window->RunDiscoveryPass());
  // The product is present right after discovery, before the clock moves.
  ASSERT_TRUE(api->Properties(ApiFamily::MousePad).present);
  DeviceApiStatus early = api->SetLight(ApiFamily::MousePad, {{"mode", "static"}});
  // The early change is refused as NotPresent, and the message tells it apart from an unplugged
  // product by saying "not ready".
  EXPECT_EQ(early.error, DeviceApiError::NotPresent);
  EXPECT_NE(early.message.find("not ready"), std::string::npos) << early.message;
  host.AdvanceTime(1500);
  ASSERT_TRUE(api->SetLight(ApiFamily::MousePad, {{"mode", "static"}}).ok());
  // SelectItem 3 is what the pad stores for mode "static", which
  // LightChangesReachTheDeviceAndItsProfile shows as mode number 3.
  EXPECT_EQ(LoadJsonFile(PadPanel()->GetProfileFilePath(0))["Device"][0]["LightInfo"]["SelectItem"],
            3);
}

TEST_F(DeviceApiTest, AddAndSelectChangeTheListAsTheWindowDoesAndSwitchTheDevice) {
  PlugPad();
  DeviceApiResult<std::string> added = api->AddProfile(ApiFamily::MousePad);
  ASSERT_TRUE(added.ok()) << added.status.message;
  // The one default profile is profile1, so the added profile is named profile2.
  EXPECT_EQ(added.value, "profile2");
  Json::Value list = LoadJsonFile(ListFile());
  ASSERT_EQ(list["profilelist"].size(), 2u);
  // profileselect is zero-based: 1 is the new second entry. The device is switched to that entry's
  // UUID, and the panel shows it too.
  EXPECT_EQ(list["profileselect"], 1);
  EXPECT_EQ(Pad()->GetCurrentProfileId(), list["profilelist"][1]["profileUUID"].asString());
  EXPECT_EQ(PadPanel()->GetSelectedIndex(), 1) << "the window shows the new profile";

  // "PROFILE1" matches profile1 because names are compared without case.
  ASSERT_TRUE(api->SelectProfile(ApiFamily::MousePad, "PROFILE1").ok()) << "case ignored";
  list = LoadJsonFile(ListFile());
  EXPECT_EQ(list["profileselect"], 0);
  EXPECT_EQ(Pad()->GetCurrentProfileId(), list["profilelist"][0]["profileUUID"].asString());
  EXPECT_EQ(PadPanel()->GetSelectedIndex(), 0);
  EXPECT_EQ(api->Properties(ApiFamily::MousePad).currentProfile, "profile1");

  // A numeric name is a one-based position: "2" selects index 1.
  ASSERT_TRUE(api->SelectProfile(ApiFamily::MousePad, "2").ok()) << "by position";
  EXPECT_EQ(LoadJsonFile(ListFile())["profileselect"], 1);

  auto profiles = api->ListProfiles(ApiFamily::MousePad);
  ASSERT_TRUE(profiles.ok());
  ASSERT_EQ(profiles.value.size(), 2u);
  EXPECT_EQ(profiles.value[1].name, "profile2");
  EXPECT_EQ(profiles.value[1].id, list["profilelist"][1]["profileUUID"].asString());
  EXPECT_TRUE(profiles.value[1].selected);
  EXPECT_FALSE(profiles.value[0].selected);
}

TEST_F(DeviceApiTest, NamedOperationsSelectTheProfileFirst) {
  PlugPad();
  ASSERT_TRUE(api->AddProfile(ApiFamily::MousePad).ok());
  // Renaming profile1 while profile2 is selected first selects profile1, so profileselect becomes
  // 0.
  ASSERT_TRUE(api->RenameProfile(ApiFamily::MousePad, "profile1", "Night").ok());
  EXPECT_EQ(PadPanel()->GetProfileName(0), "Night");
  EXPECT_EQ(LoadJsonFile(ListFile())["profileselect"], 0);

  // An empty name means the selected profile, which the rename made "Night". The copy is named
  // after it with " copy".
  DeviceApiResult<std::string> copy = api->CopyProfile(ApiFamily::MousePad, "");
  ASSERT_TRUE(copy.ok());
  EXPECT_EQ(copy.value, "Night copy");

  std::string exported = tempFolder + "/night.json";
  // "night" finds "Night" without case. The exported file carries the profile's name.
  ASSERT_TRUE(api->ExportProfile(ApiFamily::MousePad, "night", exported).ok());
  EXPECT_EQ(LoadJsonFile(exported)["profilename"], "Night");

  ASSERT_TRUE(api->DeleteProfile(ApiFamily::MousePad, "Night copy").ok());
  // The copy had made three profiles, so deleting it leaves two.
  EXPECT_EQ(PadPanel()->GetProfileCount(), 2);

  // Import takes an absolute path; a relative one is refused in RefusedCallsChangeNothing.
  DeviceApiResult<std::string> imported = api->ImportProfile(ApiFamily::MousePad, exported);
  ASSERT_TRUE(imported.ok()) << imported.status.message;
  EXPECT_EQ(PadPanel()->GetProfileCount(), 3);
}

// Each refusal answers its typed error and leaves every file of the profile folder as it was.
TEST_F(DeviceApiTest, RefusedCallsChangeNothing) {
  PlugPad();
  // A second profile is added so the selected index is 1. This lets a refused named call show that
  // it did not select another profile first.
  ASSERT_TRUE(api->AddProfile(ApiFamily::MousePad).ok());
  const LightParams light = Pad()->CurrentLightParams();
  const auto before = FolderText();
  struct Case {
    const char* what;
    std::function<DeviceApiStatus()> call;
    DeviceApiError error;
  };
  const Case cases[] = {
      {"bad colour",
       [&] {
         return api->SetLight(ApiFamily::MousePad, {{"colour", "12345G"}});
       },
       DeviceApiError::InvalidArgument},
      {"colour and bad brightness",
       [&] {
         // FF0000 alone is valid, but brightness 5 makes the whole setting fail, so the colour is
         // not applied either.
         return api->SetLight(ApiFamily::MousePad, {{"colour", "FF0000"}, {"brightness", "5"}});
       },
       DeviceApiError::InvalidArgument},
      {"unknown mode",
       [&] {
         return api->SetLight(ApiFamily::MousePad, {{"mode", "disco"}});
       },
       DeviceApiError::InvalidArgument},
      {"unknown key",
       [&] {
         // An unknown key is refused rather than ignored.
         return api->SetLight(ApiFamily::MousePad, {{"hue", "1"}});
       },
       DeviceApiError::InvalidArgument},
      {"missing import",
       [&] { return api->ImportProfile(ApiFamily::MousePad, tempFolder + "/none.json").status; },
       DeviceApiError::NotAProfile},
      {"relative import",
       [&] { return api->ImportProfile(ApiFamily::MousePad, "night.json").status; },
       DeviceApiError::InvalidArgument},
      {"unknown profile", [&] { return api->SelectProfile(ApiFamily::MousePad, "nope"); },
       DeviceApiError::NoSuchProfile},
      {"position past the end", [&] { return api->SelectProfile(ApiFamily::MousePad, "3"); },
       DeviceApiError::NoSuchProfile},
      {"rename to a taken name",
       [&] { return api->RenameProfile(ApiFamily::MousePad, "", "PROFILE1"); },
       DeviceApiError::NameTaken},
      {"rename with &", [&] { return api->RenameProfile(ApiFamily::MousePad, "", "a&b"); },
       DeviceApiError::InvalidArgument},
      {"delete an unknown profile", [&] { return api->DeleteProfile(ApiFamily::MousePad, "x"); },
       DeviceApiError::NoSuchProfile},
      {"export to a folder that is missing",
       [&] { return api->ExportProfile(ApiFamily::MousePad, "", tempFolder + "/no/x.json"); },
       DeviceApiError::WriteFailed},
  };
  for (const Case& c : cases) {
    DeviceApiStatus status = c.call();
    EXPECT_EQ(status.error, c.error) << c.what << ": " << status.message;
    EXPECT_FALSE(status.message.empty()) << c.what;
    // Each refusal is checked against the same snapshots: folder text, the device's light, and the
    // panel selection still at index 1.
    EXPECT_EQ(FolderText(), before) << c.what;
    EXPECT_EQ(Pad()->CurrentLightParams(), light) << c.what;
    EXPECT_EQ(PadPanel()->GetSelectedIndex(), 1) << c.what;
  }
}

TEST_F(DeviceApiTest, LimitsAnswerTheirOwnErrors) {
  PlugPad();
  // With only one profile, deleting it is refused with LastProfile.
  EXPECT_EQ(api->DeleteProfile(ApiFamily::MousePad, "").error, DeviceApiError::LastProfile);
  // Fill the list up to kMaxProfiles so the next add or copy reaches the limit.
  while (PadPanel()->GetProfileCount() < CDeviceProfileUI::kMaxProfiles)
    ASSERT_TRUE(api->AddProfile(ApiFamily::MousePad).ok());
  const auto before = FolderText();
  EXPECT_EQ(api->AddProfile(ApiFamily::MousePad).status.error, DeviceApiError::LimitReached);
  EXPECT_EQ(api->CopyProfile(ApiFamily::MousePad, "").status.error, DeviceApiError::LimitReached);
  // Both LimitReached refusals leave every profile file unchanged.
  EXPECT_EQ(FolderText(), before);
}

TEST_F(DeviceApiTest, LightChangesReachTheDeviceAndItsProfile) {
  PlugPad();
  changes.clear();
  // The colour is given with a leading # and in lowercase. GetLight below returns it as "FF8000".
  ASSERT_TRUE(api->SetLight(ApiFamily::MousePad,
                            {{"mode", "static"}, {"colour", "#ff8000"}, {"brightness", "3"}})
                  .ok());
  const LightParams params = Pad()->CurrentLightParams();
  // "static" is pad mode 3.
  EXPECT_EQ(params.mode, 3);
  EXPECT_EQ(params.red, 0xFF);
  EXPECT_EQ(params.green, 0x80);
  EXPECT_EQ(params.blue, 0x00);
  EXPECT_EQ(params.brightness, 3);
  // Giving a colour turns multiColor off, and GetLight then reports rainbow "off".
  EXPECT_EQ(params.multiColor, 0);
  Json::Value saved = LoadJsonFile(PadPanel()->GetProfileFilePath(0));
  Json::Value light = saved["Device"][0]["LightInfo"];
  EXPECT_EQ(light["SelectItem"], 3) << saved.toStyledString();
  // The SetLight call announces only the pad, and only once.
  EXPECT_EQ(changes, (std::vector<ApiFamily>{ApiFamily::MousePad}));

  auto shown = api->GetLight(ApiFamily::MousePad);
  ASSERT_TRUE(shown.ok());
  EXPECT_EQ(shown.value["mode"], "static");
  EXPECT_EQ(shown.value["colour"], "FF8000");
  EXPECT_EQ(shown.value["rainbow"], "off");
}

TEST_F(DeviceApiTest, SyncLightingGivesEveryProductTheEffectInItsOwnMode) {
  PlugPad();
  setup->Keyboard().PlugCable();
  ASSERT_TRUE(window->RunDiscoveryPass());
  host.AdvanceTime(1500);
  CMarovexUSBDevice* keyboard = window->DevicesOfKind(ToInt(KindRow::Keyboard)).front();
  ASSERT_TRUE(keyboard->IsProfileLoaded());

  // Keyboard mode 26 has no counterpart on the pad: refused, the pad keeps its effect.
  ASSERT_TRUE(api->SetLight(ApiFamily::Keyboard, {{"mode", "26"}}).ok());
  const LightParams padBefore = Pad()->CurrentLightParams();
  DeviceApiStatus refused = api->SyncLighting(ApiFamily::Keyboard);
  EXPECT_EQ(refused.error, DeviceApiError::InvalidArgument);
  // The refusal names the keyboard, and the pad keeps the effect it had.
  EXPECT_NE(refused.message.find("keyboard"), std::string::npos) << refused.message;
  EXPECT_EQ(Pad()->CurrentLightParams(), padBefore);

  // The keyboard's flash (23) is the pad's flash (4), colour and all, and saved.
  ASSERT_TRUE(
      api->SetLight(ApiFamily::Keyboard, {{"mode", "23"}, {"colour", "10E020"}, {"speed", "1"}})
          .ok());
  changes.clear();
  ASSERT_TRUE(api->SyncLighting(ApiFamily::Keyboard).ok());
  const LightParams pad = Pad()->CurrentLightParams();
  EXPECT_EQ(pad.mode, 4);
  EXPECT_EQ(std::tuple(pad.red, pad.green, pad.blue, pad.speed), std::tuple(0x10, 0xE0, 0x20, 1));
  // The synced effect is saved in the pad's profile, not only sent to the device.
  EXPECT_EQ(LoadJsonFile(PadPanel()->GetProfileFilePath(0))["Device"][0]["LightInfo"]["SelectItem"],
            4);
  EXPECT_NE(std::find(changes.begin(), changes.end(), ApiFamily::MousePad), changes.end());
}

TEST_F(DeviceApiTest, LightFrameIsThePreviewsColourAndLevelPerLed) {
  PlugPad();
  // With the lighting thread stopped, the LED colours set below stay as set until the frame is
  // read.
  Pad()->StopLightingThread();
  for (int i = 0; i < Pad()->GetLedCount(); ++i) Pad()->SetLedColor(i, PackLedColour(0, 0, 0, 0));
  Pad()->SetLedColor(0, PackLedColour(0x12, 0x34, 0x56, 0x80));
  Pad()->SetLedColor(2, PackLedColour(0xFF, 0x00, 0x01, 0xFF));
  auto frame = api->LightFrame(ApiFamily::MousePad);
  ASSERT_TRUE(frame.ok());
  ASSERT_EQ(frame.value.size(), size_t(Pad()->GetLedCount()));
  // Each frame value packs red, green, blue and level from the high byte down: 0x12, 0x34, 0x56
  // and 0x80 give 0x12345680.
  EXPECT_EQ(frame.value[0], 0x12345680u);
  EXPECT_EQ(frame.value[1], 0u);
  EXPECT_EQ(frame.value[2], 0xFF0001FFu);
  // No headset is plugged in, so asking for its frame answers NotPresent.
  EXPECT_EQ(api->LightFrame(ApiFamily::Headset).status.error, DeviceApiError::NotPresent);
}

TEST_F(DeviceApiTest, AProductThatCannotBeOpenedSaysWhyAndHowToFixIt) {
  for (sim::InterfaceRole role : {sim::InterfaceRole::Command, sim::InterfaceRole::Event}) {
    const std::string path = setup->MousePad().Product().PathOf(role);
    // Both the command and the event paths are denied. A role whose path is empty is skipped.
    if (!path.empty()) setup->Backend()->SetAccessDenied(path, true);
  }
  setup->MousePad().Plug();
  ASSERT_TRUE(window->RunDiscoveryPass());
  host.AdvanceTime(1500);
  DeviceProperties pad = api->Properties(ApiFamily::MousePad);
  // A denied product still counts as present, so the listing can carry the access state and the
  // hint.
  EXPECT_TRUE(pad.present) << "listed, with the hint";
  EXPECT_EQ(pad.access, "denied");
  EXPECT_NE(pad.accessHint.find("No permission to open"), std::string::npos) << pad.accessHint;
  // The hint carries both the hint line and the fix commands.
  EXPECT_NE(pad.accessHint.find("udevadm control --reload-rules"), std::string::npos);
  DeviceApiStatus refused = api->SetLight(ApiFamily::MousePad, {{"mode", "static"}});
  // A change to a denied product answers AccessDenied, and its message holds the hint line.
  EXPECT_EQ(refused.error, DeviceApiError::AccessDenied);
  EXPECT_NE(refused.message.find("install the udev rule"), std::string::npos) << refused.message;
}

TEST_F(DeviceApiTest, LightingControlSwitchesEveryLitDeviceButTheHeadset) {
  PlugPad();
  api->SetLightingControl(false);
  EXPECT_FALSE(api->LightingControl());
  EXPECT_FALSE(api->Properties(ApiFamily::MousePad).lightingOutput);
  // The global switch also reports the mouse's lighting output as off, although the mouse is not
  // plugged in.
  EXPECT_FALSE(api->Properties(ApiFamily::Mouse).lightingOutput);
  api->SetLightingControl(true);
  EXPECT_TRUE(api->Properties(ApiFamily::MousePad).lightingOutput);
}

TEST(LightSettingTextTest, ValuesAreCheckedWholeBeforeAnyIsTaken) {
  struct Case {
    ApiLightSetting changes;
    bool ok;
  };
  const Case cases[] = {
      {{{"mode", "breathing"}}, true},
      {{{"mode", "2"}}, true},
      {{{"mode", "mode-3"}}, true},
      {{{"mode", "99"}}, false},
      {{{"speed", "4"}, {"direction", "left"}}, true},
      {{{"speed", "-1"}}, false},
      {{{"speed", "04x"}}, false},
      {{{"direction", "up"}}, false},
      {{{"colour", "00ff00"}}, true},
      {{{"colour", "0ff00"}}, false},
      {{{"rainbow", "on"}}, true},
      {{{"rainbow", "maybe"}}, false},
  };
  for (const Case& c : cases) {
    LightParams params;
    // multiColor starts at 1, so a case that would clear the rainbow would show up as a change.
    params.multiColor = 1;
    const LightParams before = params;
    DeviceApiStatus status = ApplyLightSettingText(c.changes, PadLightingModes(), &params);
    EXPECT_EQ(status.ok(), c.ok) << c.changes.begin()->first << "=" << c.changes.begin()->second;
    // A refused text leaves every field unchanged, because values are checked as a whole before
    // any is taken.
    if (!c.ok) {
      EXPECT_EQ(params, before);
    }
  }
  LightParams params;
  params.multiColor = 1;
  ASSERT_TRUE(ApplyLightSettingText({{"colour", "010203"}}, PadLightingModes(), &params).ok());
  // A colour alone clears multiColor.
  EXPECT_EQ(params.multiColor, 0) << "a colour ends the rainbow";
  ASSERT_TRUE(
      ApplyLightSettingText({{"colour", "010203"}, {"rainbow", "on"}}, PadLightingModes(), &params)
          .ok());
  // Asking for the rainbow in the same call keeps multiColor at 1.
  EXPECT_EQ(params.multiColor, 1) << "unless the rainbow is asked for too";
}

TEST(LightSettingTextTest, ModeNamesAreUniquePerProduct) {
  for (LightingModeTable table :
       {KeyboardLightingModes(), MouseLightingModes(), PadLightingModes()}) {
    // Each of the three tables is checked on its own, so names only need to be unique within one
    // product.
    std::vector<ApiLightMode> modes = LightModeNames(table);
    for (size_t i = 0; i < modes.size(); ++i)
      for (size_t j = i + 1; j < modes.size(); ++j) EXPECT_NE(modes[i].name, modes[j].name);
  }
}

TEST(LightSettingTextTest, ListedModesAreNamedByTheirListNameAndNumberedByPosition) {
  const std::vector<LightModeEntry> listed = {{"No effect", false, 0},
                                              {"Colour cycle", true, 1},
                                              {"Static", true, 2},
                                              {"  Static ", true, 3},
                                              {"", true, 4},
                                              {"2", true, 5},
                                              {"Key_order  wave!", true, 6}};
  // The hidden "No effect" entry is left out. Names are lowercased, runs of spaces or underscores
  // become one hyphen, and "!" is dropped. An empty name, a name that repeats "static", or an
  // all-digit name becomes "mode-N" for its position.
  const std::vector<ApiLightMode> modes = LightModeNames(listed);
  std::vector<std::pair<int, std::string>> got;
  for (const ApiLightMode& m : modes) got.emplace_back(m.number, m.name);
  EXPECT_EQ(got, (std::vector<std::pair<int, std::string>>{{1, "colour-cycle"},
                                                           {2, "static"},
                                                           {3, "mode-3"},
                                                           {4, "mode-4"},
                                                           {5, "mode-5"},
                                                           {6, "key-order-wave"}}));
  LightParams params;
  // "Colour-Cycle" matches "colour-cycle" without case and gives mode number 1.
  ASSERT_TRUE(ApplyLightSettingText({{"mode", "Colour-Cycle"}}, modes, &params).ok());
  EXPECT_EQ(params.mode, 1);
  // Hidden modes cannot be set by name.
  EXPECT_EQ(ApplyLightSettingText({{"mode", "no-effect"}}, modes, &params).error,
            DeviceApiError::InvalidArgument)
      << "a hidden mode is not offered";
}

TEST_F(DeviceApiTest, ModesAreTheOnesTheLightingPanelLists) {
  setup->Keyboard().PlugCable();
  ASSERT_TRUE(window->RunDiscoveryPass());
  host.AdvanceTime(1500);
  auto modes = api->LightModes(ApiFamily::Keyboard);
  ASSERT_TRUE(modes.ok());
  const LightingLists lists = ReadLightingLists(
      testing::ProgramFixture::programFolder + "DefaultData/default_light.json", "", 0);
  size_t visible = 0;
  for (const LightModeEntry& e : lists.modes) visible += e.visible;
  // This check keeps an empty or nearly empty list from passing the size comparison trivially.
  ASSERT_GT(visible, 20u);
  EXPECT_EQ(modes.value.size(), visible);
  for (const ApiLightMode& m : modes.value) {
    // Each API mode number indexes a visible entry of the panel's list.
    ASSERT_LT(m.number, lists.modes.size());
    EXPECT_TRUE(lists.modes[m.number].visible) << m.name;
  }
  ASSERT_TRUE(api->SetLight(ApiFamily::Keyboard, {{"mode", modes.value[3].name}}).ok());
  EXPECT_EQ(api->GetLight(ApiFamily::Keyboard).value["mode"], modes.value[3].name);
  // GetLight reports the mode both by its API name and by its number.
  EXPECT_EQ(api->GetLight(ApiFamily::Keyboard).value["mode-number"],
            std::to_string(modes.value[3].number));
}

TEST_F(DeviceApiTest, KeyColoursArePaintedAsThePanelPaintsThem) {
  setup->Keyboard().PlugCable();
  ASSERT_TRUE(window->RunDiscoveryPass());
  host.AdvanceTime(1500);
  auto* keyboard = dynamic_cast<CMarovexKeyboardDevice*>(
      window->DevicesOfKind(ToInt(KindRow::Keyboard)).front());
  ASSERT_TRUE(keyboard && keyboard->IsProfileLoaded());

  ASSERT_TRUE(
      api->SetKeyColours(ApiFamily::Keyboard, 2, {{"*", "000000"}, {"Esc", "ff8000"}}).ok());
  auto colours = api->GetKeyColours(ApiFamily::Keyboard, 2);
  ASSERT_TRUE(colours.ok());
  EXPECT_EQ(colours.value["Esc"], "FF8000");
  EXPECT_EQ(colours.value["A"], "000000");
  EXPECT_GT(colours.value.size(), 100u);
  // Stored in the profile's group, as the panel stores it.
  const auto tables = keyboard->KeyTables();
  const RgbaColor esc =
      keyboard->Profile().GetCustomColors(2, keyboard->GetLedCount()).at(tables->LedOf(0));
  EXPECT_EQ(std::tuple(esc.red, esc.green, esc.blue), std::tuple(0xFF, 0x80, 0x00));

  // Refusals change nothing.
  const std::map<std::string, std::string> before = colours.value;
  struct Case {
    int group;
    std::map<std::string, std::string> colours;
    const char* message;
  };
  // Each case mixes a valid part with a bad one, or has nothing at all, so a partial write would
  // show in the comparison after the loop.
  const Case refused[] = {
      {7, {{"Esc", "FFFFFF"}}, "colour group 7"},
      {2, {{"Esc", "FFFFFF"}, {"Nope", "FFFFFF"}}, "unknown key \"Nope\""},
      {2, {{"A", "FFFFFF"}, {"Esc", "red"}}, "colour of Esc"},
      {2, {}, "no key colour"},
  };
  for (const Case& c : refused) {
    DeviceApiStatus status = api->SetKeyColours(ApiFamily::Keyboard, c.group, c.colours);
    EXPECT_EQ(status.error, DeviceApiError::InvalidArgument) << c.message;
    EXPECT_NE(status.message.find(c.message), std::string::npos) << status.message;
  }
  EXPECT_EQ(api->GetKeyColours(ApiFamily::Keyboard, 2).value, before);
  // Asking for the mouse's key colours answers InvalidArgument, not NotPresent.
  EXPECT_EQ(api->GetKeyColours(ApiFamily::Mouse, 0).status.error, DeviceApiError::InvalidArgument);
}

}  // namespace
}  // namespace korvalen
