// The keyboard's keys, macros and settings page on the device API, over the main window and the
// simulated keyboard: what a script sets reaches the keyboard's key map and macro memory the way
// the keyboard page sends it, and a refused call changes nothing.

#include <gtest/gtest.h>
#include <json/json.h>

#include <filesystem>
#include <functional>
#include <map>
#include <tuple>

#include "app/DeviceApi.h"
#include "app/KeyAssignmentText.h"
#include "app/MainWnd.h"
#include "common/FileUtils.h"
#include "device/MarovexKeyboardDevice.h"
#include "macro/MacroFile.h"
#include "support/FileText.h"
#include "support/SimulatedMainWindowFixture.h"
#include "ui/DeviceKeyButtonUI.h"
#include "ui/DeviceProfileUI.h"
#include "ui/MacroControlUI.h"
#include "uilib/core/UIResourceManager.h"

namespace korvalen {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// These are logical key numbers: Keys() names key 64 "A", and FindLogicalKey maps "key_5" to F5.
constexpr int kKeyA = 64;
constexpr int kKeyB = 89;
constexpr int kKeyC = 87;
constexpr int kKeyF5 = 5;

// A fixture that builds a CDeviceApi over the simulated main window. Unlike DeviceApiTest, it
// installs no change listener.
class DeviceApiKeyboardTest : public testing::SimulatedMainWindowFixture {
 protected:
  void SetUp() override {
    SimulatedMainWindowFixture::SetUp();
    if (HasFatalFailure()) return;
    api = std::make_unique<CDeviceApi>(*window);
  }
  void TearDown() override {
    api.reset();
    SimulatedMainWindowFixture::TearDown();
  }
  void PlugKeyboard() {
    setup->Keyboard().PlugCable();
    ASSERT_TRUE(window->RunDiscoveryPass());
    // The clock advance lets the keyboard load its profile; both asserts below rely on that.
    host.AdvanceTime(1500);
    ASSERT_TRUE(api->Properties(ApiFamily::Keyboard).present);
    ASSERT_TRUE(Keyboard()->IsProfileLoaded());
  }
  // front() assumes a keyboard is listed. The cast gives nullptr for any other device class.
  CMarovexKeyboardDevice* Keyboard() {
    return dynamic_cast<CMarovexKeyboardDevice*>(
        window->DevicesOfKind(ToInt(KindRow::Keyboard)).front());
  }
  CDeviceProfileUI* Panel() {
    return dynamic_cast<CDeviceProfileUI*>(Keyboard()->GetProfilePanel());
  }
  // A macro file of `events` key presses outside the keyboard's folder, to import.
  std::string MacroFile(const std::string& title, int events = 2) {
    std::vector<MacroEvent> list;
    // The presses alternate down then up, starting with down: 2 events give one press of button
    // 0x04 and its release, each with delay 10.
    for (int i = 0; i < events; ++i)
      list.push_back({.type = kMacroKey, .button = 0x04, .down = i % 2 == 0, .delay = 10});
    const std::string path = tempFolder + "/" + title + ".mac";
    // The file is written under tempFolder so that importing it has to copy it into the keyboard's
    // folder. WriteMacroFile must return 0.
    EXPECT_EQ(WriteMacroFile(path, MacroFileDocument(title, "2026_01_01_00_00_00_000", list)), 0);
    return path;
  }
  // What the simulated keyboard holds at logical key `key`'s position.
  Bytes KeyBytes(int key) {
    const auto tables = Keyboard()->KeyTables();
    // Each key position takes three bytes of configBlock. The key is mapped to its position first,
    // so position p covers bytes 3p to 3p+2.
    const size_t at = 3 * size_t(tables->PositionOf(key));
    const Bytes map = setup->Keyboard().Memory().configBlock;
    return Bytes(map.begin() + long(at), map.begin() + long(at) + 3);
  }
  int Assignment(const std::string& profileFile, int key) {
    // The profile stores a key's three code bytes as one integer: 0x30CD00 is the code 30-CD-00
    // that the keyboard holds after a save.
    return LoadJsonFile(profileFile)["Device"][0]["KeyList"][key]["Assignment"].asInt();
  }
  // Every file under the keyboard's folder with its text.
  std::map<std::string, std::string> FolderText() {
    std::map<std::string, std::string> out;
    // The iterator recurses and keeps only regular files keyed by full path, so the snapshot
    // covers macro files in subfolders as well as profiles.
    for (const auto& entry : fs::recursive_directory_iterator(Keyboard()->UserDataFolder()))
      if (entry.is_regular_file())
        out[entry.path().string()] = testing::ReadFileText(entry.path().string());
    return out;
  }
  std::vector<ApiKeyEntry> Keys() {
    auto keys = api->ListKeys(ApiFamily::Keyboard);
    EXPECT_TRUE(keys.ok()) << keys.status.message;
    return keys.value;
  }

  std::unique_ptr<CDeviceApi> api;
};

TEST_F(DeviceApiKeyboardTest, KeysSetToAMacroAndAMediaKeyReachTheKeyboardOnSave) {
  PlugKeyboard();
  // The imported macro is named after the file's title.
  DeviceApiResult<std::string> imported = api->ImportMacro(ApiFamily::Keyboard, MacroFile("Door"));
  ASSERT_TRUE(imported.ok()) << imported.status.message;
  EXPECT_EQ(imported.value, "Door");
  // "a" and "door" match A and Door without case.
  ASSERT_TRUE(api->SetKey(ApiFamily::Keyboard, "a", "macro:door").ok());
  ASSERT_TRUE(api->SetKey(ApiFamily::Keyboard, "F5", "media_play").ok());
  const std::string profile = Panel()->GetProfileFilePath(0);
  EXPECT_EQ(Assignment(profile, kKeyA), 0x700000) << "saved at once, as the panel saves";
  EXPECT_EQ(Assignment(profile, kKeyF5), 0x30CD00);
  // SetKey writes the profile at once, but the keyboard still holds A's default 20-00-04 until
  // SaveToKeyboard.
  EXPECT_EQ(KeyBytes(kKeyA), (Bytes{0x20, 0x00, 0x04})) << "the keyboard gets it with the save";

  ASSERT_TRUE(api->SaveToKeyboard(ApiFamily::Keyboard).ok());
  EXPECT_EQ(KeyBytes(kKeyA), (Bytes{0x70, 0x00, 0x00}));
  EXPECT_EQ(KeyBytes(kKeyF5), (Bytes{0x30, 0xCD, 0x00}));
  // Only the changed keys are rewritten, and B keeps its own default 20-00-05.
  EXPECT_EQ(KeyBytes(kKeyB), (Bytes{0x20, 0x00, 0x05})) << "other keys keep their code";
  const Bytes memory = setup->Keyboard().Memory().macroMemory;
  ASSERT_GE(memory.size(), 5u);
  // The save also writes macro memory, and byte 4 counts the macros written: here 1.
  EXPECT_EQ((Bytes{memory[0], memory[1], memory[4]}), (Bytes{0xAA, 0x55, 1})) << "one macro";

  const std::vector<ApiKeyEntry> keys = Keys();
  ASSERT_EQ(keys.size(), 126u);
  EXPECT_EQ(keys[kKeyA].name, "A");
  // code is the current assignment and defaultCode the factory one. text names the macro for a
  // macro key.
  EXPECT_EQ(keys[kKeyA].code, "70-00-00");
  EXPECT_EQ(keys[kKeyA].defaultCode, "20-00-04");
  EXPECT_EQ(keys[kKeyA].text, "Door");
  EXPECT_EQ(keys[kKeyF5].code, "30-CD-00");
  // A key with no name is listed as key_ and its number.
  EXPECT_EQ(keys[16].name, "key_16") << "a key without a name";

  // Back to the factory code, and with a repeat count, by the other ways of naming things.
  ASSERT_TRUE(api->SetKey(ApiFamily::Keyboard, "key_5", "default").ok());
  // "64" is A by number, and "macro:1" is the first macro by one-based position. A repeat count
  // turns 70-00-00 into 71-00-03, with the count in the last byte.
  ASSERT_TRUE(api->SetKey(ApiFamily::Keyboard, "64", "macro:1,repeat=3").ok());
  ASSERT_TRUE(api->SaveToKeyboard(ApiFamily::Keyboard).ok());
  EXPECT_EQ(KeyBytes(kKeyF5), (Bytes{0x20, 0x00, 0x3E}));
  EXPECT_EQ(KeyBytes(kKeyA), (Bytes{0x71, 0x00, 0x03}));
}

// The window's key buttons follow a script's change: the tooltip names the new function and the
// mark of a changed key shows until the key is back to its default.
TEST_F(DeviceApiKeyboardTest, KeyButtonsShowTheNewAssignment) {
  PlugKeyboard();
  auto* button = dynamic_cast<CDeviceKeyButtonUI*>(Keyboard()->GetKeyButton(kKeyF5));
  ASSERT_NE(button, nullptr);
  // The change mark is hidden while a key has its factory assignment.
  EXPECT_TRUE(button->IsKeySetMarkHidden()) << "the factory assignment";
  ASSERT_TRUE(api->SetKey(ApiFamily::Keyboard, "F5", "media_play").ok());
  const std::string media = DuiLib::CResourceManager::GetInstance()->GetText("media_play");
  const std::string tip = button->GetToolTip();
  ASSERT_GE(tip.size(), media.size());
  // The tooltip ends with the resource text of the new function.
  EXPECT_EQ(tip.substr(tip.size() - media.size()), media) << tip;
  EXPECT_FALSE(button->IsKeySetMarkHidden());
  ASSERT_TRUE(api->SetKey(ApiFamily::Keyboard, "F5", "default").ok());
  // Setting the key back to default hides the mark again.
  EXPECT_TRUE(button->IsKeySetMarkHidden());
}

TEST_F(DeviceApiKeyboardTest, RefusedCallsChangeNothing) {
  PlugKeyboard();
  ASSERT_TRUE(api->ImportMacro(ApiFamily::Keyboard, MacroFile("Door")).ok());
  ASSERT_TRUE(api->SetKey(ApiFamily::Keyboard, "A", "macro:Door").ok());
  const auto before = FolderText();
  // Besides the files, the check covers the device's working keys and system settings and the
  // simulated keyboard's key map and parameter bytes.
  const std::vector<KeyAssignmentRecord> keys = Keyboard()->WorkingKeys();
  const KeyboardSystemSettings system = Keyboard()->WorkingSystem();
  const Bytes keymap = setup->Keyboard().Memory().configBlock;
  const Bytes params = setup->Keyboard().Memory().params;
  struct Case {
    const char* what;
    std::function<DeviceApiStatus()> call;
    DeviceApiError error;
  };
  const auto K = ApiFamily::Keyboard;
  const Case cases[] = {
      {"unknown key", [&] { return api->SetKey(K, "Hyper", "A"); },
       DeviceApiError::InvalidArgument},
      {"key past the end", [&] { return api->SetKey(K, "key_126", "A"); },
       DeviceApiError::InvalidArgument},
      {"unknown assignment", [&] { return api->SetKey(K, "A", "banana"); },
       DeviceApiError::InvalidArgument},
      {"unknown macro", [&] { return api->SetKey(K, "A", "macro:Window"); },
       DeviceApiError::InvalidArgument},
      {"bad play mode", [&] { return api->SetKey(K, "A", "macro:Door,mode=4"); },
       DeviceApiError::InvalidArgument},
      {"bad hex", [&] { return api->SetKey(K, "A", "20-00-4G"); }, DeviceApiError::InvalidArgument},
      {"headset keys", [&] { return api->SetKey(ApiFamily::Headset, "A", "B"); },
       DeviceApiError::InvalidArgument},
      {"mouse not plugged in", [&] { return api->SetKey(ApiFamily::Mouse, "left", "B"); },
       DeviceApiError::NotPresent},
      {"pad macros", [&] { return api->ListMacros(ApiFamily::MousePad).status; },
       DeviceApiError::InvalidArgument},
      {"delete an unknown macro", [&] { return api->DeleteMacro(K, "Window"); },
       DeviceApiError::NoSuchMacro},
      {"delete past the end", [&] { return api->DeleteMacro(K, "2"); },
       DeviceApiError::NoSuchMacro},
      {"export an unknown macro",
       [&] { return api->ExportMacro(K, "Window", tempFolder + "/w.mac"); },
       DeviceApiError::NoSuchMacro},
      {"relative import", [&] { return api->ImportMacro(K, "Door.mac").status; },
       DeviceApiError::InvalidArgument},
      {"missing import", [&] { return api->ImportMacro(K, tempFolder + "/none.mac").status; },
       DeviceApiError::NotAMacro},
      {"export to a missing folder",
       [&] { return api->ExportMacro(K, "Door", tempFolder + "/no/d.mac"); },
       DeviceApiError::WriteFailed},
      {"polling rate out of range",
       [&] {
         // Polling rate 4 is refused; SettingsGoThroughTheSettingsPage sets 2.
         return api->SetKeyboardSettings(K, {{"polling-rate", "4"}});
       },
       DeviceApiError::InvalidArgument},
      {"a good value with a bad one",
       [&] {
         // The valid win-lock value is not applied, because six-key "maybe" refuses the whole set.
         return api->SetKeyboardSettings(K, {{"win-lock", "on"}, {"six-key", "maybe"}});
       },
       DeviceApiError::InvalidArgument},
      {"unknown setting",
       [&] {
         return api->SetKeyboardSettings(K, {{"turbo", "on"}});
       },
       DeviceApiError::InvalidArgument},
      {"no setting", [&] { return api->SetKeyboardSettings(K, {}); },
       DeviceApiError::InvalidArgument},
  };
  for (const Case& c : cases) {
    DeviceApiStatus status = c.call();
    EXPECT_EQ(status.error, c.error) << c.what << ": " << status.message;
    EXPECT_FALSE(status.message.empty()) << c.what;
    EXPECT_EQ(FolderText(), before) << c.what;
    EXPECT_EQ(Keyboard()->WorkingKeys(), keys) << c.what;
    EXPECT_EQ(Keyboard()->WorkingSystem(), system) << c.what;
    EXPECT_EQ(setup->Keyboard().Memory().configBlock, keymap) << c.what;
    EXPECT_EQ(setup->Keyboard().Memory().params, params) << c.what;
  }
  // Each case has its own message: the headset has no keys, and the mouse is not plugged in.
  EXPECT_EQ(api->ListKeys(ApiFamily::Headset).status.message, "the headset has no keys");
  EXPECT_EQ(api->ListKeys(ApiFamily::Mouse).status.message, "not plugged in");
}

// The keys of a deleted macro go back to their default in every profile, and the keys of the
// macros after it follow their macro's new number.
TEST_F(DeviceApiKeyboardTest, DeletedMacroLetsGoOfItsKeysInEveryProfile) {
  PlugKeyboard();
  ASSERT_TRUE(api->ImportMacro(ApiFamily::Keyboard, MacroFile("One")).ok());
  ASSERT_TRUE(api->ImportMacro(ApiFamily::Keyboard, MacroFile("Two")).ok());
  // AddProfile selects the new second profile, so the next two keys are set in it.
  ASSERT_TRUE(api->AddProfile(ApiFamily::Keyboard).ok());
  ASSERT_TRUE(api->SetKey(ApiFamily::Keyboard, "C", "macro:One").ok());
  // In the second profile, B gets macro 1 (Two) with play mode 2, the code 70-01-02.
  ASSERT_TRUE(api->SetKey(ApiFamily::Keyboard, "B", "macro:Two,mode=2").ok());
  // "1" selects the first profile again, where A gets Two and B gets One.
  ASSERT_TRUE(api->SelectProfile(ApiFamily::Keyboard, "1").ok());
  ASSERT_TRUE(api->SetKey(ApiFamily::Keyboard, "A", "macro:Two").ok());
  ASSERT_TRUE(api->SetKey(ApiFamily::Keyboard, "B", "macro:One").ok());

  // "one" matches One without case. Two moves from index 1 to index 0.
  ASSERT_TRUE(api->DeleteMacro(ApiFamily::Keyboard, "one").ok());
  auto macros = api->ListMacros(ApiFamily::Keyboard);
  ASSERT_TRUE(macros.ok());
  ASSERT_EQ(macros.value.size(), 1u);
  EXPECT_EQ(macros.value[0].name, "Two");
  const std::string first = Panel()->GetProfileFilePath(0);
  const std::string second = Panel()->GetProfileFilePath(1);
  // A kept Two, which is now macro 0, so 0x700100 became 0x700000.
  EXPECT_EQ(Assignment(first, kKeyA), 0x700000) << "Two is macro 0 now";
  EXPECT_EQ(Assignment(first, kKeyB), 0x200005) << "back to its default";
  // C in the second profile held One and returns to its default.
  EXPECT_EQ(Assignment(second, kKeyC), 0x200006);
  // B's play mode 2 is kept, and only the macro number drops from 01 to 00.
  EXPECT_EQ(Assignment(second, kKeyB), 0x700002);
  // A key of the selected profile changed, so the keyboard was written as after a save.
  EXPECT_EQ(KeyBytes(kKeyA), (Bytes{0x70, 0x00, 0x00}));
  EXPECT_EQ(KeyBytes(kKeyB), (Bytes{0x20, 0x00, 0x05}));
}

// A macro written as text is added, named and saved as the macro page does it, reads back as the
// same text, shows in the window's macro list, and plays on a key after SetKey.
TEST_F(DeviceApiKeyboardTest, MacrosCreatedFromTextAreStoredListedAndAssignable) {
  PlugKeyboard();
  // Events are separated by commas, each as a key and an action with an optional delay. A missing
  // delay reads back as 0, as the last event shows.
  auto created = api->CreateMacro(ApiFamily::Keyboard, "Knock",
                                  "A down 50, A up 30, mouse left down 20, mouse left up");
  ASSERT_TRUE(created.ok()) << created.status.message;
  EXPECT_EQ(created.value, "Knock");
  auto events = api->MacroEvents(ApiFamily::Keyboard, "knock");
  ASSERT_TRUE(events.ok()) << events.status.message;
  EXPECT_EQ(events.value, (std::vector<std::string>{"A down 50", "A up 30", "mouse left down 20",
                                                    "mouse left up 0"}));
  CMacroControlUI* page = CMainWnd::MacroPanelOf(Keyboard());
  ASSERT_NE(page, nullptr);
  // The window's macro page lists the new macro, so it was added as the page adds one.
  EXPECT_EQ(page->MacroNames(), (std::vector<std::string>{"Knock"}));

  auto unnamed = api->CreateMacro(ApiFamily::Keyboard, "", "");
  ASSERT_TRUE(unnamed.ok()) << unnamed.status.message;
  // An empty name is replaced with "macro_1", and empty event text gives a macro with no events.
  EXPECT_EQ(unnamed.value, "macro_1");
  EXPECT_TRUE(api->MacroEvents(ApiFamily::Keyboard, "macro_1").value.empty());

  ASSERT_TRUE(api->SetKey(ApiFamily::Keyboard, "A", "macro:Knock").ok());
  ASSERT_TRUE(api->SaveToKeyboard(ApiFamily::Keyboard).ok());
  // Macro 0 on A is 70-00-00, and saving writes Knock into macro memory.
  EXPECT_EQ(KeyBytes(kKeyA), (Bytes{0x70, 0x00, 0x00}));
  const Bytes memory = setup->Keyboard().Memory().macroMemory;
  ASSERT_GE(memory.size(), 5u);
  EXPECT_EQ(memory[4], 1) << "one macro written";
}

TEST_F(DeviceApiKeyboardTest, MacroTextsAndNamesAreCheckedBeforeAnythingIsWritten) {
  PlugKeyboard();
  ASSERT_TRUE(api->CreateMacro(ApiFamily::Keyboard, "Knock", "A down").ok());
  const auto before = FolderText();
  struct Case {
    const char* name;
    const char* events;
    DeviceApiError error;
    const char* message;
  };
  const Case cases[] = {
      {"Other", "A sideways 5", DeviceApiError::InvalidArgument, "event 1"},
      {"Other", "A down 70000", DeviceApiError::InvalidArgument, "bad delay"},
      {"KNOCK", "A down", DeviceApiError::NameTaken, "already"},
      {" lead", "A down", DeviceApiError::InvalidArgument, "space"},
      {"a&b", "A down", DeviceApiError::InvalidArgument, "&"},
      {"   ", "A down", DeviceApiError::InvalidArgument, "space"},
  };
  for (const Case& c : cases) {
    auto r = api->CreateMacro(ApiFamily::Keyboard, c.name, c.events);
    EXPECT_EQ(r.status.error, c.error) << c.name << " " << c.events;
    EXPECT_NE(r.status.message.find(c.message), std::string::npos) << r.status.message;
  }
  // None of the refused creations wrote a file.
  EXPECT_EQ(FolderText(), before);
  EXPECT_EQ(api->MacroEvents(ApiFamily::Keyboard, "Nothing").status.error,
            DeviceApiError::NoSuchMacro);
  EXPECT_EQ(api->CreateMacro(ApiFamily::Headset, "M", "A down").status.error,
            DeviceApiError::InvalidArgument);
}

TEST_F(DeviceApiKeyboardTest, MacrosThatDoNotFitAreReportedAndTheKeyMapIsWrittenWithout) {
  // The simulated keyboard's device info is changed before it is plugged in, so the value is in
  // place when the window connects. With it, a 30-event macro does not fit.
  setup->Keyboard().UpdateMemory([](sim::SimFirmwareMemory& m) { m.deviceInfo[6] = 1; });
  PlugKeyboard();
  ASSERT_TRUE(api->ImportMacro(ApiFamily::Keyboard, MacroFile("Long", 30)).ok());
  ASSERT_TRUE(api->SetKey(ApiFamily::Keyboard, "A", "macro:Long").ok());
  const Bytes memory = setup->Keyboard().Memory().macroMemory;
  DeviceApiStatus saved = api->SaveToKeyboard(ApiFamily::Keyboard);
  EXPECT_EQ(saved.error, DeviceApiError::LimitReached);
  // rfind at position 0 checks that the message starts with this text.
  EXPECT_EQ(saved.message.rfind("macro memory full: ", 0), 0u) << saved.message;
  EXPECT_EQ(setup->Keyboard().Memory().macroMemory, memory);
  // Macro memory is left as it was, and A keeps its default code instead of the macro code.
  EXPECT_EQ(KeyBytes(kKeyA), (Bytes{0x20, 0x00, 0x04}));
}

TEST_F(DeviceApiKeyboardTest, SettingsGoThroughTheSettingsPage) {
  PlugKeyboard();
  auto shown = api->GetKeyboardSettings(ApiFamily::Keyboard);
  ASSERT_TRUE(shown.ok());
  // GetKeyboardSettings reports six settings.
  EXPECT_EQ(shown.value.size(), 6u);
  ASSERT_TRUE(api->SetKeyboardSettings(ApiFamily::Keyboard, {{"polling-rate", "2"},
                                                             {"win-lock", "on"},
                                                             {"repeat-rate", "40"},
                                                             {"repeat-delay", "3"}})
                  .ok());
  const KeyboardSystemSettings& system = Keyboard()->WorkingSystem();
  EXPECT_EQ(system.pollingRate, 2);
  EXPECT_EQ(system.winFlag, 1);
  EXPECT_EQ(system.repeat, 40);
  EXPECT_EQ(system.repeatDelay, 3);
  const Bytes params = setup->Keyboard().Memory().params;
  ASSERT_GT(params.size(), 22u);
  // After the set, the keyboard's parameter bytes hold win lock at byte 21 and the polling rate at
  // byte 22.
  EXPECT_EQ(params[21], 1) << "win lock";
  EXPECT_EQ(params[22], 2) << "polling rate";
  const Json::Value saved =
      LoadJsonFile(Panel()->GetProfileFilePath(0))["Device"][0]["SystemStages"];
  // The settings are also saved under SystemStages in the selected profile.
  EXPECT_EQ(saved["PollingRate"].asInt(), 2) << saved.toStyledString();
  EXPECT_EQ(saved["RepeatDelay"].asInt(), 3);
  shown = api->GetKeyboardSettings(ApiFamily::Keyboard);
  EXPECT_EQ(shown.value["polling-rate"], "2");
  EXPECT_EQ(shown.value["win-lock"], "on");
  // A setting not given keeps its value and reads as "off".
  EXPECT_EQ(shown.value["six-key"], "off");
  EXPECT_EQ(shown.value["repeat-rate"], "40");
}

TEST(KeyAssignmentTextTest, AssignmentsByEveryKindOfName) {
  const std::vector<std::string> macros = {"Door", "Window"};
  // def is the code that "default" gives; the parser gets it from the caller.
  const KeyCode def{0x20, 0x00, 0x29};
  struct Case {
    const char* text;
    const char* code;  // nullptr: refused
  };
  const Case cases[] = {
      {"A", "20-00-04"},
      {"f5", "20-00-3E"},
      {"Num 7", "20-00-5F"},
      {"Ctrl+C", "20-01-06"},
      {"win+Tab", "20-08-2B"},
      {"media_play", "30-CD-00"},
      {"system_sleep", "40-02-00"},
      {"mouse_key_left", "10-01-00"},
      {"custem_copy", "20-10-06"},
      {"macro:2", "70-01-00"},
      {"macro:door,mode=3", "70-00-03"},
      {"macro:Window,repeat=255", "71-01-FF"},
      {"default", "20-00-29"},
      {"none", "00-00-00"},
      {"a0-1b-00", "A0-1B-00"},
      {"RShift+A", "20-20-04"},
      {"hscroll:right,count=5,delay=2,speed=3", "11-23-85"},
      {"hscroll:left", "11-00-01"},
      {"vscroll:down,count=3,delay=1", "12-10-FD"},
      {"VSCROLL:Up,speed=15,count=127", "12-0F-7F"},
      {"fire:interval=10,count=200", "14-0A-C8"},
      {"fire:count=2,interval=0", "14-00-02"},
      {"gun:1", "72-00-00"},
      {"gun:4", "72-03-00"},
      {"", nullptr},
      {"hscroll:up", nullptr},
      {"hscroll:right,count=128", nullptr},
      {"vscroll:down,delay=16", nullptr},
      {"vscroll:down,count=1,count=2", nullptr},
      {"vscroll:down,pace=1", nullptr},
      {"fire:interval=10", nullptr},
      {"fire:interval=10,count=256", nullptr},
      {"gun:0", nullptr},
      {"gun:5", nullptr},
      {"macro:", nullptr},
      {"macro:3", nullptr},
      {"macro:Door,repeat=0", nullptr},
      {"macro:Door,speed=1", nullptr},
      {"Ctrl+LShift", nullptr},
      {"Hyper+A", nullptr},
      {"20-00", nullptr},
      {"20-00-004", nullptr},
  };
  for (const Case& c : cases) {
    DeviceApiResult<KeyCode> r = ParseAssignment(c.text, def, macros);
    EXPECT_EQ(r.ok(), c.code != nullptr) << c.text << ": " << r.status.message;
    if (c.code && r.ok()) {
      EXPECT_EQ(AssignmentCodeText(r.value), c.code) << c.text;
    }
    if (!c.code) {
      // Every refusal answers InvalidArgument.
      EXPECT_EQ(r.status.error, DeviceApiError::InvalidArgument) << c.text;
    }
  }
}

TEST(KeyAssignmentTextTest, KeysByNameOrNumber) {
  const std::pair<const char*, std::optional<int>> cases[] = {
      {"esc", 0},         {"1", 22},     {"key_1", 1},         {"125", 125},
      {"key_16", 16},     {"Num 7", 59}, {"FN", 110},          {"key_126", std::nullopt},
      {"", std::nullopt}, {"K", 71},     {"x1", std::nullopt},
  };
  for (const auto& [text, key] : cases) EXPECT_EQ(FindLogicalKey(text), key) << text;
  // Each of the 126 names, including key_N for keys without a name, must parse back to its own
  // key.
  for (int key = 0; key < 126; ++key)
    EXPECT_EQ(FindLogicalKey(LogicalKeyName(key)), key) << LogicalKeyName(key);
}

// What the program writes is what the simulated keyboard lights: its own effect in a mode it
// runs itself, the program's frames in external colour mode.
TEST_F(DeviceApiKeyboardTest, SimulatedKeyboardLightsWhatTheProgramWrote) {
  PlugKeyboard();
  auto dumpFrame = [this] {
    std::string json, error;
    // The simulator dumps the keyboard's current frame as JSON text, which is then parsed.
    EXPECT_TRUE(setup->Dump("keyboard", "frame", &json, &error)) << error;
    Json::Value root;
    std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
    EXPECT_TRUE(reader->parse(json.data(), json.data() + json.size(), &root, &error)) << json;
    return root;
  };
  ASSERT_TRUE(
      api->SetLight(ApiFamily::Keyboard,
                    {{"mode", "6"}, {"colour", "10E020"}, {"brightness", "4"}, {"rainbow", "off"}})
          .ok());
  Json::Value root = dumpFrame();
  EXPECT_EQ(root["source"].asString(), "firmware");
  ASSERT_EQ(root["leds"].size(), 170u);
  // LED 100 shows 10E020 scaled: 16×255>>8 is 15, 224×255>>8 is 223, and 32×255>>8 is 31.
  const Json::Value& led = root["leds"][100];
  // Each byte × 255 >> 8.
  EXPECT_EQ(std::tuple(led[0].asInt(), led[1].asInt(), led[2].asInt()), std::tuple(15, 223, 31));

  // Mode 30 is the external colour mode, so the keyboard shows frames from the program and the
  // source becomes "host".
  ASSERT_TRUE(api->SetLight(ApiFamily::Keyboard, {{"mode", "30"}}).ok());
  EXPECT_EQ(dumpFrame()["source"].asString(), "host");
}

}  // namespace
}  // namespace korvalen
