// Macros and key map on the simulated keyboard: save to the keyboard with the macro memory
// image (header, offsets, event records, chunks), macro memory overflow, and a profile applied
// through the window's profile switch.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ControlClasses.h"
#include "app/ProfileRouting.h"
#include "macro/MacroFile.h"
#include "macro/MacroList.h"
#include "test_keyboard_device_fixture.h"
#include "ui/DeviceProfileUI.h"
#include "uilib/controls/UICombo.h"

namespace korvalen::test {
namespace {

using Bytes = std::vector<uint8_t>;

MacroEvent Down(uint8_t button, uint16_t delay) {
  return {.type = kMacroKey, .button = button, .down = true, .delay = delay};
}
MacroEvent Up(uint8_t button, uint16_t delay) {
  return {.type = kMacroKey, .button = button, .down = false, .delay = delay};
}

class KeyboardMacroTest : public KeyboardDeviceFixture, public ::testing::WithParamInterface<bool> {
 protected:
  // Macros 0, 1 and 2 of the device's macro list.
  void WriteMacros(const std::vector<std::vector<MacroEvent>>& macros) {
    const std::string folder = device_->UserDataFolder();
    CMacroList list;
    for (size_t i = 0; i < macros.size(); ++i) {
      const std::string id = "2026_01_02_03_04_05_00" + std::to_string(i);
      list.Append("M" + std::to_string(i), id);
      ASSERT_EQ(WriteMacroFile(MacroFilePath(folder, id),
                               MacroFileDocument("M" + std::to_string(i), id, macros[i])),
                0);
    }
    ASSERT_EQ(WriteMacroList(folder, list, JsonFileState::Absent), 0);
  }
  void Assign(int key, uint8_t type, uint8_t p1, uint8_t p2 = 0) {
    ASSERT_TRUE(device_->SetKeyAssignment(key, {uint16_t(key), type, p1, p2}));
  }
  Bytes KeyBytes(int key) const {
    return Memory(&sim::SimFirmwareMemory::configBlock, 3 * size_t(PositionOfKey(key)), 3);
  }
  Bytes FactoryBytes(int key) const {
    const uint32_t code = sim::KeyboardFactoryCode(key);
    return {uint8_t(code >> 16), uint8_t(code >> 8), uint8_t(code)};
  }

  const std::vector<std::vector<MacroEvent>> kMacros = {
      {Down(0x04, 0x0123), Up(0x04, 50), Down(0x05, 0)},
      {Down(0x06, 1), Up(0x06, 1)},
      {Down(0x07, 300)},
  };
};

TEST_P(KeyboardMacroTest, SaveToKeyboardWritesTheUsedMacrosAndTheirReferences) {
  Ready(GetParam());
  WriteMacros(kMacros);
  Assign(22, 0x70, 2, 1);
  Assign(40, 0x71, 0, 3);
  Assign(60, 0x70, 2, 5);
  EXPECT_EQ(device_->CollectUsedMacros(), (std::vector<int>{2, 0}));
  EXPECT_EQ(device_->SaveToKeyboard(), 0);

  // Macro 2 (one event) is the image's macro 0, macro 0 (three events) its macro 1.
  const Bytes image = {
      0xAA, 0x55, 44, 0, 2,    0,    0,    0,    0,  0, 0,    0,    0, 0, 0,    0,  // header
      20,   0,    28, 0,                                                            // offsets
      1,    0,    0,  0, 0x2C, 0x01, 0x8A, 0x07,                                    // macro 2
      3,    0,    0,  0, 0x23, 0x01, 0x8A, 0x04, 50, 0, 0x0A, 0x04, 0, 0, 0x8A, 0x05};
  EXPECT_EQ(Memory(&sim::SimFirmwareMemory::macroMemory, 0, image.size()), image);
  const size_t c = Chunk();
  const std::vector<Request> frame = std::vector<Request>{{0x01, 0, 0}};
  const std::vector<Request> end = std::vector<Request>{{0x02, 0, 0}};
  const std::vector<Request> expected = Chunks(0x03, 34, 0, c) + frame + Chunks(0x15, 44, 0, c) +
                                        end + Chunks(0x03, 34, 0, c) + frame +
                                        Chunks(0x09, 378, 0, c) + end;
  EXPECT_EQ(Requests(), expected);
  EXPECT_EQ(KeyBytes(22), (Bytes{0x70, 0, 1}));
  EXPECT_EQ(KeyBytes(40), (Bytes{0x71, 1, 3}));
  EXPECT_EQ(KeyBytes(60), (Bytes{0x70, 0, 5}));
  EXPECT_EQ(KeyBytes(21), FactoryBytes(21));
  // The profile keeps the user's macro numbers.
  EXPECT_EQ(ProfileSection()["KeyList"][40]["Assignment"].asInt(), 0x710003);
}

TEST_P(KeyboardMacroTest, OverflowWritesNoMacrosAndNoReferencesToThem) {
  keyboard_->UpdateMemory([](sim::SimFirmwareMemory& m) { m.deviceInfo[6] = 1; });  // 128 bytes
  Ready(GetParam());
  std::vector<MacroEvent> long_(30, Down(0x04, 1));
  WriteMacros({long_, {Down(0x05, 1)}});
  Assign(22, 0x70, 0);
  Assign(40, 0x70, 1);
  device_->SetSelectedKey(22);
  const Bytes memoryBefore = keyboard_->Memory().macroMemory;
  // 16 + 12 + 4 × 31 = 152 bytes: 24 too many, six events to go, plus one.
  EXPECT_EQ(device_->SaveToKeyboard(), 7);
  EXPECT_EQ(CountCode(0x15), 0u);
  EXPECT_EQ(keyboard_->Memory().macroMemory, memoryBefore);
  // Neither macro is in the keyboard's memory: both keys get their default.
  EXPECT_EQ(KeyBytes(22), FactoryBytes(22));
  EXPECT_EQ(KeyBytes(40), FactoryBytes(40));
  // The selected key falls back to its default in the profile; the other keeps its macro.
  EXPECT_EQ(ProfileSection()["KeyList"][22]["Assignment"].asInt(),
            int(sim::KeyboardFactoryCode(22)));
  EXPECT_EQ(ProfileSection()["KeyList"][40]["Assignment"].asInt(), 0x700100);
  EXPECT_EQ(MacroOverflowText(7),
            "The macros do not fit into the device's memory: remove 7 events and try again.");

  // Once the macros fit again they and their references are written.
  WriteMacros({{Down(0x04, 1)}, {Down(0x05, 1)}});
  Product().ClearRecorded();
  EXPECT_EQ(device_->SaveToKeyboard(), 0);
  EXPECT_EQ(CountCode(0x15), GetParam() ? 2u : 1u);  // 26 bytes
  EXPECT_EQ(KeyBytes(40), (Bytes{0x70, 0, 0}));
}

TEST_P(KeyboardMacroTest, KeysOfMissingMacrosAreWrittenAndStoredWithTheirDefault) {
  Ready(GetParam());
  WriteMacros(kMacros);
  Assign(22, 0x70, 3);  // three macros: 0..2
  Assign(40, 0x70, 1);
  device_->DropMissingMacros();
  EXPECT_EQ(device_->WorkingKeys()[22].assignment.Pack(), int(sim::KeyboardFactoryCode(22)));
  EXPECT_EQ(ProfileSection()["KeyList"][22]["Assignment"].asInt(),
            int(sim::KeyboardFactoryCode(22)));
  EXPECT_EQ(device_->SaveToKeyboard(), 0);
  EXPECT_EQ(KeyBytes(22), FactoryBytes(22));
  EXPECT_EQ(KeyBytes(40), (Bytes{0x70, 0, 0}));
}

// The window's profile switch: the profile's settings, macros and key map reach the keyboard.
TEST_P(KeyboardMacroTest, AppliedProfileReachesTheKeyboard) {
  Ready(GetParam());
  WriteMacros(kMacros);
  DuiLib::CControlUI* control = CreateProgramControl("DeviceProfileUI", nullptr);
  auto* panel = static_cast<CDeviceProfileUI*>(control->GetInterface("DeviceProfile"));
  panel->SetFolders(device_->UserDataFolder(), "");
  panel->SetMessageFunction([](const std::string&, int) { return 1; });
  ASSERT_TRUE(panel->InitProfiles());
  ASSERT_TRUE(panel->AddProfile());
  const std::string id = panel->GetCurrentProfileId();
  // The new profile: static blue at brightness 2, polling rate 1, Windows key locked, key 22 on
  // macro 1 and key 60 on a macro that does not exist.
  device_->SetCurrentProfileId(id);
  ASSERT_TRUE(device_->LoadProfile());
  Json::Value document = LoadJsonFile(device_->UserDataFolder() + id + ".Json");
  Json::Value& section = document["Device"][0];
  section["LightInfo"]["SelectItem"] = 3;
  section["LightInfo"]["Light"] = 2;
  section["LightInfo"]["Red"] = 0;
  section["LightInfo"]["Blue"] = 255;
  section["SystemStages"]["PollingRate"] = 1;
  section["SystemStages"]["WinFlag"] = 1;
  section["KeyList"][22]["Assignment"] = 0x700100;
  section["KeyList"][60]["Assignment"] = 0x700900;
  ASSERT_EQ(SaveJsonFile(device_->UserDataFolder() + id + ".Json", document), 0);
  device_->SetCurrentProfileId(kProfileId);
  Product().ClearRecorded();

  std::vector<std::string> shown;
  ASSERT_TRUE(ApplySelectedProfile(*device_, *panel, 800, 600,
                                   [&](const std::string& text, bool) { shown.push_back(text); }));
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(device_->GetCurrentProfileId(), id);
  const Bytes params = {0, 3, 2, 2, 0, 1, 0, 0, 255, 0, 0, 0, 0, 0, 0,
                        0, 0, 0, 0, 0, 0, 1, 1, 0,   0, 0, 0, 0, 0, 0};
  EXPECT_EQ(Memory(&sim::SimFirmwareMemory::params, 0, 30), params);
  const Bytes image = {0xAA, 0x55, 30, 0, 1, 0, 0, 0, 0, 0,    0, 0, 0, 0,    0,
                       0,    18,   0,  2, 0, 0, 0, 1, 0, 0x8A, 6, 1, 0, 0x0A, 6};
  EXPECT_EQ(Memory(&sim::SimFirmwareMemory::macroMemory, 0, image.size()), image);
  EXPECT_EQ(KeyBytes(22), (Bytes{0x70, 0, 0}));
  EXPECT_EQ(KeyBytes(60), FactoryBytes(60));
  const size_t c = Chunk();
  const std::vector<Request> frame = std::vector<Request>{{0x01, 0, 0}};
  const std::vector<Request> end = std::vector<Request>{{0x02, 0, 0}};
  const std::vector<Request> expected =
      frame + Chunks(0x06, 30, 0, c) + end + Chunks(0x03, 34, 0, c) + frame +
      Chunks(0x15, 30, 0, c) + end + Chunks(0x03, 34, 0, c) + frame + Chunks(0x09, 378, 0, c) + end;
  EXPECT_EQ(Requests(), expected);
  // The missing macro's key was reset in the profile too.
  EXPECT_EQ(LoadJsonFile(device_->UserDataFolder() + id +
                         ".Json")["Device"][0]["KeyList"][60]["Assignment"]
                .asInt(),
            int(sim::KeyboardFactoryCode(60)));
  delete control;
}

INSTANTIATE_TEST_SUITE_P(Links, KeyboardMacroTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Receiver" : "Cable"; });

}  // namespace
}  // namespace korvalen::test
