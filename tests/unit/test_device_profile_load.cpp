// A device and its current profile: loading the profile file into the running light setting
// (and nothing back into the file), changes of the setting reaching the profile, and the ready
// sequence starting the lighting thread.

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

TEST(LightRecordTest, ProfileSettingAndEngineSettingRoundTrip) {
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
  const LightParams p = LightParamsOf(s);
  EXPECT_EQ(p.mode, 27);
  EXPECT_EQ(p.blue, 30);
  EXPECT_EQ(p.oldMode, 6);
  EXPECT_EQ(LightSettingOf(p), s);
  // The light list's "present" flag is no part of the running setting.
  s.present = 1;
  EXPECT_EQ(LightParamsOf(s), p);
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
    EXPECT_EQ(LightSettingOf(device->CurrentLightParams()), expected);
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
  LightSetting changed = LightSettingOf(device->CurrentLightParams());
  changed.mode = 3;
  changed.red = 200;
  const LightRecordWords words = PackLightRecord(LightParamsOf(changed));
  device->SetLightParams(words[0], words[1], words[2], words[3]);
  device->SaveProfile();

  auto again = MakeDevice("MousePad");
  again->SetCurrentProfileId("p");
  ASSERT_TRUE(again->LoadProfile());
  EXPECT_EQ(LightSettingOf(again->CurrentLightParams()), changed);
}

// Loading runs the file's light setting without writing it back: what the engine does not keep
// (keys of its own, values it reads differently) stays in the file when the profile is saved.
TEST_F(DeviceProfileLoadTest, LoadingLeavesTheDocumentAsItWas) {
  auto device = MakeDevice("mouse");
  device->SetCurrentProfileId("p");
  ASSERT_TRUE(device->LoadProfile());  // completes the new file from the default profile
  const std::string path = device->UserDataFolder() + "p.Json";
  Json::Value document = LoadJsonFile(path);
  Json::Value& light = document["Device"][0]["LightInfo"];
  light["SelectItem"] = 2;
  light["MultiColor"] = 5;
  light["Note"] = "mine";
  ASSERT_EQ(SaveJsonFile(path, document), 0);

  ASSERT_TRUE(device->LoadProfile());
  EXPECT_EQ(device->CurrentLightParams().mode, 2);
  EXPECT_EQ(device->CurrentLightParams().multiColor, 1);
  device->SaveProfile();
  EXPECT_EQ(LoadJsonFile(path)["Device"][0]["LightInfo"], light);
}

TEST_F(DeviceProfileLoadTest, ANewModeStartsItsEffectAfreshTheSameModeKeepsIt) {
  auto device = MakeDevice("mouse");
  device->SetCurrentProfileId("p");
  ASSERT_TRUE(device->LoadProfile());  // default mode: colour cycle
  device->SetPhase(77);
  device->SetKeyIntensity(3, 200);
  ASSERT_TRUE(device->LoadProfile());
  EXPECT_EQ(device->GetPhase(), 77) << "same mode reloaded";

  LightSetting other = LightSettingOf(device->CurrentLightParams());
  other.mode = 2;
  device->StoreLightParams(LightParamsOf(other));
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
