// A device and its current profile: loading the profile file into the lighting record, changes
// of the record reaching the profile, and the ready sequence starting the lighting thread.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "common/FileUtils.h"
#include "device/LightRecord.h"
#include "device/MarovexHS6533Device.h"
#include "device/MarovexKeyboardDevice.h"
#include "device/MarovexMouseDevice.h"
#include "device/MarovexMousePadDevice.h"
#include "profile/LightSetting.h"
#include "support/ProgramFixture.h"

namespace korvalen {
namespace {

namespace fs = std::filesystem;

std::unique_ptr<CMarovexUSBDevice> MakeDevice(const std::string& kind) {
  std::unique_ptr<CMarovexUSBDevice> device;
  if (kind == "keyboard") device = std::make_unique<CMarovexKeyboardDevice>();
  if (kind == "mouse") device = std::make_unique<CMarovexMouseDevice>();
  if (kind == "MousePad") device = std::make_unique<CMarovexMousePadDevice>();
  if (kind == "HD") device = std::make_unique<CMarovexHS6533Device>();
  device->SetKindName(kind);
  device->SetLightingFileStem("qermo_light");
  return device;
}

LightSetting DefaultLightInfo(const std::string& folder, const std::string& kind) {
  Json::Value root = LoadJsonFile(folder + "DefaultData/" + kind + ".Json");
  return LightSetting::FromLightInfo(root["Device"][0]["LightInfo"]);
}

class DeviceProfileLoadTest : public testing::ProgramFixture {};

TEST(LightRecordTest, SettingAndRecordRoundTrip) {
  LightSetting s;
  s.mode = 27;
  s.brightness = 3;
  s.speed = 4;
  s.direction = 1;
  s.multiColor = 1;
  s.red = 10;
  s.green = 20;
  s.blue = 30;
  s.zzccMode = 2;
  s.customGroup = 5;
  s.oldMode = 6;
  const LightRecordWords words = LightRecordOf(s);
  // Bytes 0..7 are what the effect steps read: mode, levels, direction, flag, colour.
  EXPECT_EQ(words[0], 0x0104031Bu);
  EXPECT_EQ(words[1], 0x1E140A01u);
  EXPECT_EQ(words[3], 0u);
  EXPECT_EQ(LightSettingOf(words), s);
}

TEST_F(DeviceProfileLoadTest, EveryKindLoadsItsProfileAndRunsItsLightSetting) {
  for (const char* kind : {"keyboard", "mouse", "MousePad", "HD"}) {
    SCOPED_TRACE(kind);
    auto device = MakeDevice(kind);
    device->SetCurrentProfileId("2026_01_02_03_04_05_006");
    ASSERT_TRUE(device->LoadProfile());
    const std::string path = device->UserDataFolder() + "2026_01_02_03_04_05_006.Json";
    EXPECT_EQ(device->GetProfileName(), path);
    // A new profile file is completed from the default profile on its first load.
    Json::Value written = LoadJsonFile(path);
    EXPECT_TRUE(written["Device"].isArray());
    const LightSetting expected = DefaultLightInfo(programFolder, kind);
    EXPECT_EQ(LightSettingOf(device->GetLightParams()), expected);
    EXPECT_EQ(device->LightRecordByte(0), expected.mode);
  }
}

TEST_F(DeviceProfileLoadTest, WithoutACurrentProfileNothingIsLoadedOrWritten) {
  auto device = MakeDevice("mouse");
  EXPECT_FALSE(device->LoadProfile());
  EXPECT_TRUE(fs::is_empty(device->UserDataFolder()));
  EXPECT_TRUE(log.Contains("没有当前配置，不加载"));
  EXPECT_EQ(device->GetLightParams(), (LightRecordWords{}));
}

TEST_F(DeviceProfileLoadTest, ChangedLightSettingIsSavedAndLoadedAgain) {
  auto device = MakeDevice("MousePad");
  device->SetCurrentProfileId("p");
  ASSERT_TRUE(device->LoadProfile());
  LightSetting changed = LightSettingOf(device->GetLightParams());
  changed.mode = 3;
  changed.red = 200;
  const LightRecordWords words = LightRecordOf(changed);
  device->SetLightParams(words[0], words[1], words[2], words[3]);
  device->SaveProfile();

  auto again = MakeDevice("MousePad");
  again->SetCurrentProfileId("p");
  ASSERT_TRUE(again->LoadProfile());
  EXPECT_EQ(LightSettingOf(again->GetLightParams()), changed);
}

TEST_F(DeviceProfileLoadTest, ANewModeStartsItsEffectAfreshTheSameModeKeepsIt) {
  auto device = MakeDevice("mouse");
  device->SetCurrentProfileId("p");
  ASSERT_TRUE(device->LoadProfile());  // default mode: colour cycle
  device->SetPhase(77);
  device->SetKeyIntensity(3, 200);
  ASSERT_TRUE(device->LoadProfile());
  EXPECT_EQ(device->GetPhase(), 77) << "same mode reloaded";

  LightSetting other = LightSettingOf(device->GetLightParams());
  other.mode = 2;
  const LightRecordWords words = LightRecordOf(other);
  device->SetLightParams(words[0], words[1], words[2], words[3]);
  device->SaveProfile();
  device->SetLightParams(0, 0, 0, 0);
  device->SetPhase(77);
  ASSERT_TRUE(device->LoadProfile());
  EXPECT_EQ(device->GetPhase(), 0);
  EXPECT_EQ(device->GetKeyIntensity(3), 0);
}

TEST_F(DeviceProfileLoadTest, ReadyDeviceStartsItsLightingThread) {
  auto device = MakeDevice("HD");
  device->SetCurrentProfileId("p");
  device->OnDeviceReady();
  EXPECT_TRUE(device->IsLightingThreadRunning());
  EXPECT_EQ(device->LightRecordByte(0), DefaultLightInfo(programFolder, "HD").mode);
  device->StopLightingThread();
}

}  // namespace
}  // namespace korvalen
