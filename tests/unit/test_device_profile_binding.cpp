// The profile binding of a device object: where its profile files are, pointing the document at
// them, loading and saving through the document, and taking the current profile from the page's
// profile panel. Runs on temporary user and program folders.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/DeviceProfileBinding.h"
#include "device/panel/DeviceProfilePanel.h"
#include "profile/BasicProfiledata.h"
#include "test_profile_fixture.h"

namespace korvalen::testing {
namespace {

// Records each call BindPanel makes as a line of text, in call order, so one comparison checks the
// whole sequence; GetCurrentProfileId returns the id field.
class FakeProfilePanel : public IDeviceProfilePanel {
 public:
  void SetDeviceType(int type) override { calls.push_back("type " + std::to_string(type)); }
  void SetFolders(const std::string& userFolder, const std::string& profilePath) override {
    calls.push_back("folders " + userFolder + "|" + profilePath);
  }
  bool InitProfiles() override {
    calls.push_back("init");
    return true;
  }
  const std::string& GetCurrentProfileId() const override { return id; }
  std::vector<std::string> calls;
  // The id the binding should take over after BindPanel; the test only compares it.
  std::string id = "2026_01_02_03_04_05_006";
};

// A document whose file cannot be written.
class UnwritableDocument : public CBasicProfiledata {
 public:
  // Counts each attempt and always fails, so the test can check that Save was tried exactly once.
  bool Save() override {
    ++saves;
    return false;
  }
  int saves = 0;
};

// Brightness and speed stay fixed while mode and red vary, so Setting(3, 10) and Setting(27, 99)
// compare unequal through ToLightInfo.
LightSetting Setting(uint8_t mode, uint8_t red) {
  LightSetting s;
  s.mode = mode;
  s.brightness = 4;
  s.speed = 2;
  s.red = red;
  return s;
}

class DeviceProfileBindingTest : public ProfileFixture {
 protected:
  // The kind name keyboard selects DefaultPath("keyboard") as the default profile, and the stem
  // qermo_light becomes qermo_light.config in the user folder.
  CDeviceProfileBinding Binding(CBasicProfiledata* document) {
    CDeviceProfileBinding binding;
    binding.SetDocument(document);
    binding.SetKindName("keyboard");
    binding.SetLightingFileStem("qermo_light");
    return binding;
  }
};

TEST_F(DeviceProfileBindingTest, PathsOfTheKindAndTheCurrentProfile) {
  CBasicProfiledata document;
  CDeviceProfileBinding binding = Binding(&document);
  binding.SetCurrentProfileId("p1");
  EXPECT_EQ(binding.DefaultDataFolder(), programFolder + "DefaultData/");
  EXPECT_EQ(binding.DefaultProfilePath(), DefaultPath("keyboard"));
  EXPECT_EQ(binding.UserDataFolder(), userFolder);
  // The current profile file is the user folder, then the id, then .Json: id p1 gives userFolder +
  // "p1.Json".
  EXPECT_EQ(binding.CurrentProfilePath(), userFolder + "p1.Json");
  EXPECT_EQ(binding.LightingFilePath(), userFolder + "qermo_light.config");

  // Prepare copies the three paths into the document; ProfileName then reports the document's
  // profile path.
  binding.Prepare();
  EXPECT_EQ(document.GetDefaultProfilePath(), DefaultPath("keyboard"));
  EXPECT_EQ(document.GetProfilePath(), userFolder + "p1.Json");
  EXPECT_EQ(document.GetLightConfigPath(), userFolder + "qermo_light.config");
  EXPECT_EQ(binding.ProfileName(), userFolder + "p1.Json");
}

TEST_F(DeviceProfileBindingTest, WithoutDocumentEverythingIsNeutral) {
  CDeviceProfileBinding binding = Binding(nullptr);
  binding.SetCurrentProfileId("p1");
  binding.Prepare();
  EXPECT_FALSE(binding.CanLoad());
  EXPECT_FALSE(binding.Load());
  EXPECT_FALSE(binding.Save());
  EXPECT_EQ(binding.ProfileName(), "");
  EXPECT_TRUE(FilesIn(userFolder).empty());
}

// No profile named yet: loading would make a file without a name.
TEST_F(DeviceProfileBindingTest, WithoutCurrentProfileNothingLoads) {
  CBasicProfiledata document;
  CDeviceProfileBinding binding = Binding(&document);
  // With no id set, Load returns false before any path reaches the document, so the document's
  // path stays empty and no file appears.
  EXPECT_FALSE(binding.Load());
  EXPECT_TRUE(log.Contains("没有当前配置，不加载"));
  EXPECT_EQ(document.GetProfilePath(), "");
  EXPECT_TRUE(FilesIn(userFolder).empty());
}

TEST_F(DeviceProfileBindingTest, SavedSettingIsWhatTheNextLoadReads) {
  // The default profile holds mode 3, red 10; p1 has no file yet, so its first load takes these
  // values.
  WriteJson(DefaultPath("keyboard"), ProfileWith([] {
              Json::Value section;
              section["LightInfo"] = Setting(3, 10).ToLightInfo();
              return section;
            }()));
  CBasicProfiledata document;
  CDeviceProfileBinding binding = Binding(&document);
  binding.SetCurrentProfileId("p1");
  ASSERT_TRUE(binding.Load());
  // A new profile is completed from the kind's default profile.
  EXPECT_EQ(document.GetLightInfo().ToLightInfo(), Setting(3, 10).ToLightInfo());
  document.SetLightInfo(Setting(27, 99));
  ASSERT_TRUE(binding.Save());

  // A fresh document and binding can only see what Save wrote to p1.Json, which is mode 27, red
  // 99.
  CBasicProfiledata again;
  CDeviceProfileBinding other = Binding(&again);
  other.SetCurrentProfileId("p1");
  ASSERT_TRUE(other.Load());
  EXPECT_EQ(again.GetLightInfo().ToLightInfo(), Setting(27, 99).ToLightInfo());
  // Another profile of the same kind is a file of its own.
  other.SetCurrentProfileId("p2");
  // p2 has no file yet, so it is completed from the default profile again and shows mode 3, red
  // 10, not p1's values.
  ASSERT_TRUE(other.Load());
  EXPECT_EQ(again.GetLightInfo().ToLightInfo(), Setting(3, 10).ToLightInfo());
  EXPECT_EQ(FilesIn(userFolder), (std::vector<std::string>{"p1.Json", "p2.Json"}));
}

TEST_F(DeviceProfileBindingTest, FailedSaveIsReportedWithItsPath) {
  UnwritableDocument document;
  CDeviceProfileBinding binding = Binding(&document);
  binding.SetCurrentProfileId("p1");
  binding.Prepare();
  EXPECT_FALSE(binding.Save());
  EXPECT_EQ(document.saves, 1);
  EXPECT_TRUE(log.Contains("保存配置失败 " + userFolder + "p1.Json"));
}

TEST_F(DeviceProfileBindingTest, PanelNamesTheCurrentProfile) {
  CBasicProfiledata document;
  CDeviceProfileBinding binding = Binding(&document);
  binding.SetCurrentProfileId("old");
  // A null panel is accepted: no panel is stored and the id set before it stays.
  binding.BindPanel(nullptr, 2);
  EXPECT_EQ(binding.Panel(), nullptr);
  EXPECT_EQ(binding.CurrentProfileId(), "old");

  FakeProfilePanel panel;
  binding.BindPanel(&panel, 2);
  // The panel receives the device type, then the user folder with an empty profile path after the
  // bar, then init, in that order.
  EXPECT_EQ(panel.calls,
            (std::vector<std::string>{"type 2", "folders " + userFolder + "|", "init"}));
  EXPECT_EQ(binding.Panel(), &panel);
  // After init the binding takes over the panel's id, and the current path follows it.
  EXPECT_EQ(binding.CurrentProfileId(), panel.id);
  EXPECT_EQ(binding.CurrentProfilePath(), userFolder + panel.id + ".Json");
}

}  // namespace
}  // namespace korvalen::testing
