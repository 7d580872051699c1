// The keyboard device object against the simulated keyboard, on its cable and through its
// receiver: the ready sequence, the parameter block, the key map guards, colour groups, live
// frames, the status record, notifications, failed reads and the settings page.

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <string>
#include <vector>

#include "sim/SimEventCodes.h"
#include "sim/SimFault.h"
#include "test_keyboard_device_fixture.h"
#include "uilib/controls/UIOption.h"

namespace korvalen::test {
namespace {

class KeyboardLinkTest : public KeyboardDeviceFixture, public ::testing::WithParamInterface<bool> {
 protected:
  bool Receiver() const { return GetParam(); }
};

std::string LinkName(const ::testing::TestParamInfo<bool>& info) {
  return info.param ? "Receiver" : "Cable";
}

#define KEYBOARD_LINKS(Suite) \
  INSTANTIATE_TEST_SUITE_P(Links, Suite, ::testing::Values(false, true), LinkName)

// ---- Ready sequence ----

class KeyboardReadyTest : public KeyboardLinkTest {};

// Connect without Ready, so the recorded requests still hold the whole ready sequence. The
// lighting thread is stopped straight after, so the checks below see only what the sequence itself
// set.
TEST_P(KeyboardReadyTest, ReadsTablesAndOnboardStateAndTakesThemIntoTheProfile) {
  Connect(Receiver());
  device_->OnDeviceReady();
  device_->StopLightingThread();
  const size_t c = Chunk();
  // Expected order: a single 0x01, the 34-byte 0x03 read, the 378-byte 0x07 read and the 126-byte
  // 0x1B read, a single 0x02, then 0x05 for 1 byte and for 30 bytes. Each read is cut at Chunk().
  // For example, 378 bytes give 7 requests on the cable (6 × 56 + 42) and 16 through the receiver
  // (15 × 24 + 18).
  const std::vector<Request> expected =
      std::vector<Request>{{0x01, 0, 0}} + Chunks(0x03, 34, 0, c) + Chunks(0x07, 378, 0, c) +
      Chunks(0x1B, 126, 0, c) + std::vector<Request>{{0x02, 0, 0}} + Chunks(0x05, 1, 0, c) +
      Chunks(0x05, 30, 0, c);
  EXPECT_EQ(Requests(), expected);

  const auto tables = device_->KeyTables();
  ASSERT_TRUE(tables);
  EXPECT_EQ(tables->keyCount, 126);
  // Byte 6 of the device information read back must equal the simulator's macro unit count.
  EXPECT_EQ(device_->DeviceInfo()[6], sim::kKeyboardMacroUnits);
  // For these sample keys the position comes from the simulator, and the LED index equals the key.
  for (int key : {0, 22, 57, 124}) {
    EXPECT_EQ(tables->PositionOf(key), PositionOfKey(key)) << key;
    EXPECT_EQ(tables->LedOf(key), key) << key;
  }
  EXPECT_EQ(tables->LedOf(16), kNoLed);  // a hole of the matrix
  // Keys 36 and 56 swap LEDs in the table. The colour-group and live-frame tests depend on this
  // swap.
  EXPECT_EQ(tables->LedOf(36), 56);
  EXPECT_EQ(tables->LedOf(56), 36);

  // Factory profile 0 of the keyboard: mode 1, brightness 4, speed 2, direction 1, rainbow,
  // red; it replaces the default profile's lighting and is saved.
  const LightSetting& light = device_->WorkingLight();
  EXPECT_EQ(light.mode, 1);
  EXPECT_EQ(light.brightness, 4);
  EXPECT_EQ(light.speed, 2);
  EXPECT_EQ(light.direction, 1);
  EXPECT_EQ(light.red, 255);
  // The stored light parameters also take the factory mode, not only the working light.
  EXPECT_EQ(device_->CurrentLightParams().mode, 1);
  const Json::Value section = ProfileSection();
  EXPECT_EQ(section["LightInfo"]["SelectItem"].asInt(), 1);
  EXPECT_EQ(section["LightInfo"]["Fx"].asInt(), 1);
  ASSERT_TRUE(device_->ParamBlock());
  // Byte 1 of the cached parameter block is the mode. The colour-group tests write mode 19 into
  // the same byte.
  EXPECT_EQ((*device_->ParamBlock())[1], 1);
}

TEST_P(KeyboardReadyTest, SyncRequestReadsTheOnboardStateAgain) {
  Ready(Receiver());
  // Changes the simulated firmware memory directly, as if the user had acted on the keyboard, so
  // the host cache is now stale.
  keyboard_->UpdateMemory([](sim::SimFirmwareMemory& m) {
    m.params[0] = 2;  // the user switched to onboard profile 2 (mode 5, blue)
  });
  device_->OnSyncRequest();
  // A sync repeats only the two 0x05 reads. The 30-byte block now comes from address 58, profile
  // 2's place, instead of address 0.
  EXPECT_EQ(Requests(), Chunks(0x05, 1, 0, Chunk()) + Chunks(0x05, 30, 58, Chunk()));
  EXPECT_EQ(device_->ActiveOnboardProfile(), 2);
  EXPECT_EQ(device_->WorkingLight().mode, 5);
  EXPECT_EQ(device_->WorkingLight().blue, 255);
  EXPECT_EQ(ProfileSection()["LightInfo"]["SelectItem"].asInt(), 5);
}

KEYBOARD_LINKS(KeyboardReadyTest);

// A read that did not arrive whole must not reach the profile: zeros or a half block would
// replace the user's settings and be saved.
struct FailedReadCase {
  // Prefix of the generated test name.
  const char* name;
  // Fault injected into the product on the link under test.
  sim::SimFault fault;
};

class KeyboardFailedReadTest
    : public KeyboardDeviceFixture,
      public ::testing::WithParamInterface<std::tuple<FailedReadCase, bool>> {};

TEST_P(KeyboardFailedReadTest, ChangesNothing) {
  // `fault` binds the whole FailedReadCase, so its SimFault is fault.fault.
  const auto& [fault, receiver] = GetParam();
  Ready(receiver);
  const Json::Value before = ProfileSection();
  const LightSetting light = device_->WorkingLight();
  const auto block = device_->ParamBlock();
  // These memory changes make a successful read visible: active profile 1 with mode 3 at that
  // profile's byte 1. An unchanged state therefore proves the read was thrown away.
  keyboard_->UpdateMemory([](sim::SimFirmwareMemory& m) {
    m.params[0] = 1;
    m.params[29 + 1] = 3;
  });
  Product().InjectFault(fault.fault);
  device_->OnSyncRequest();
  EXPECT_EQ(device_->WorkingLight(), light);
  EXPECT_EQ(device_->ParamBlock(), block);
  EXPECT_EQ(ProfileSection(), before);
  // The device must also log that the onboard state was not read.
  EXPECT_TRUE(log.Contains("keyboard: onboard state not read"));
}

// Six faults × two links give twelve tests.
INSTANTIATE_TEST_SUITE_P(
    Faults, KeyboardFailedReadTest,
    ::testing::Combine(
        ::testing::Values(
            FailedReadCase{"ActiveProfileStatusFE", sim::SimFault::Status(0xFE).ForCommand(0x05)},
            FailedReadCase{"ActiveProfileStatusFF", sim::SimFault::Status(0xFF).ForCommand(0x05)},
            FailedReadCase{"NoAnswer", sim::SimFault::NoAnswer().ForCommand(0x05)},
            FailedReadCase{"WriteFails", sim::SimFault::WriteFails().ForCommand(0x05)},
            // The block's second chunk (through the receiver) or the block itself fails.
            FailedReadCase{"BlockStatusFE", sim::SimFault::Status(0xFE).ForCommand(0x05).After(1)},
            FailedReadCase{"BlockNoAnswer", sim::SimFault::NoAnswer().ForCommand(0x05).After(1)}),
        ::testing::Bool()),
    [](const auto& info) {
      // Names such as "NoAnswerReceiver" or "BlockStatusFECable".
      return std::string(std::get<0>(info.param).name) +
             (std::get<1>(info.param) ? "Receiver" : "Cable");
    });

// Through the receiver the block comes in two chunks; the second one failing is enough.
TEST_F(KeyboardDeviceFixture, SecondChunkOfTheBlockFailing) {
  // Through the receiver a sync sends three 0x05 requests: 1 byte, then 24 + 6 bytes of the block.
  Ready(true);
  const LightSetting light = device_->WorkingLight();
  keyboard_->UpdateMemory([](sim::SimFirmwareMemory& m) { m.params[1] = 3; });
  Product().InjectFault(sim::SimFault::Status(0xFE).ForCommand(0x05).After(2));
  device_->OnSyncRequest();
  // No pending fault means the third request was really sent and failed. The test did not pass
  // merely because the read stopped earlier.
  EXPECT_EQ(Product().PendingFaults(), 0u);
  EXPECT_EQ(device_->WorkingLight(), light);
}

TEST_F(KeyboardDeviceFixture, ClosedChannelLeavesTheProfileAlone) {
  Ready(false);
  const Json::Value before = ProfileSection();
  // With the channel marked closed, a sync must neither touch the profile nor send anything.
  device_->CommandChannel().SetOpen(false);
  device_->OnSyncRequest();
  EXPECT_EQ(ProfileSection(), before);
  EXPECT_TRUE(Requests().empty());
}

TEST_F(KeyboardDeviceFixture, TooManyKeyPositionsLeaveTheTablesEmpty) {
  // Byte 5 of the device information is the key count. 171 is one more than the 170 keys
  // MakeDevice sets.
  keyboard_->UpdateMemory([](sim::SimFirmwareMemory& m) { m.deviceInfo[5] = 171; });
  Ready(false);
  EXPECT_FALSE(device_->KeyTables());
  // Without tables the key map write returns 0 and no 0x09 request goes out.
  EXPECT_EQ(device_->WriteCurrentKeyMap(0), 0);
  EXPECT_EQ(CountCode(0x09), 0u);
}

TEST_F(KeyboardDeviceFixture, FailedTableReadLeavesTheTablesEmpty) {
  Connect(false);
  // A failure on the 0x1B table read alone is enough to leave the tables unset.
  Product().InjectFault(sim::SimFault::Status(0xFE).ForCommand(0x1B));
  device_->OnDeviceReady();
  device_->StopLightingThread();
  EXPECT_FALSE(device_->KeyTables());
}

// ---- Parameter block ----

class KeyboardParamsTest : public KeyboardLinkTest {};

TEST_P(KeyboardParamsTest, SettingsReachTheBlockOfProfileZero) {
  Ready(Receiver());
  // Each change writes the whole block: a single 0x01, a 30-byte 0x06 and a single 0x02. The 30
  // bytes take one request on the cable and two (24 + 6) through the receiver.
  ASSERT_TRUE(device_->ChangePollingRate(2));
  ASSERT_TRUE(device_->ChangeKeyFlag(CMarovexKeyboardDevice::KeyFlag::WinLock, true));
  const size_t c = Chunk();
  const std::vector<Request> one = std::vector<Request>{{0x01, 0, 0}} + Chunks(0x06, 30, 0, c) +
                                   std::vector<Request>{{0x02, 0, 0}};
  EXPECT_EQ(Requests(), one + one);
  // Profile 0 of the keyboard after the ready sequence: mode 1, brightness 4, speed 2 (byte 2),
  // direction 1, rainbow, red.
  const std::vector<uint8_t> expected = {0, 1, 4, 2, 1, 1, 255, 0, 0, 0, 0, 0, 0, 0, 0,
                                         0, 0, 0, 0, 0, 0, 1,   2, 0, 0, 0, 0, 0, 0, 0};
  // Byte 21 holds the win-lock flag and byte 22 the polling rate. The other bytes keep profile 0's
  // lighting from the ready sequence.
  EXPECT_EQ(Memory(&sim::SimFirmwareMemory::params, 0, 30), expected);
  EXPECT_EQ(ProfileSection()["SystemStages"]["PollingRate"].asInt(), 2);
  EXPECT_EQ(ProfileSection()["SystemStages"]["WinFlag"].asInt(), 1);
}

TEST_P(KeyboardParamsTest, RepeatSettingsStayOnTheHost) {
  Ready(Receiver());
  // Repeat rate and delay only reach the saved profile; no request is sent for them.
  ASSERT_TRUE(device_->ChangeRepeatRate(9));
  ASSERT_TRUE(device_->ChangeRepeatDelay(3));
  EXPECT_TRUE(Requests().empty());
  EXPECT_EQ(ProfileSection()["SystemStages"]["Repeat"].asInt(), 9);
  EXPECT_EQ(ProfileSection()["SystemStages"]["RepeatDelay"].asInt(), 3);
}

KEYBOARD_LINKS(KeyboardParamsTest);

// Connected but never readied: both write paths refuse and send nothing.
TEST_F(KeyboardDeviceFixture, NothingIsWrittenBeforeTheProfileIsLoaded) {
  Connect(false);
  EXPECT_EQ(device_->WriteDeviceParams(0, 0, 0, 0, 0), 0);
  EXPECT_FALSE(device_->ChangePollingRate(1));
  EXPECT_TRUE(Requests().empty());
}

// ---- Key map guards ----

TEST_F(KeyboardDeviceFixture, KeyMapNeedsTablesReadFromThisKeyboard) {
  // Without the ready sequence no tables exist, so the key map is refused with a log line.
  Connect(false);
  EXPECT_EQ(device_->WriteCurrentKeyMap(0), 0);
  EXPECT_EQ(CountCode(0x09), 0u);
  EXPECT_TRUE(log.Contains("key map not written, the keyboard's tables were never read"));
}

TEST_F(KeyboardDeviceFixture, KeyMapIsNotWrittenWhenTheKeyCountChanged) {
  Ready(false);
  // The keyboard now reports 104 keys while the tables were read with 126.
  keyboard_->UpdateMemory([](sim::SimFirmwareMemory& m) { m.deviceInfo[5] = 104; });
  const auto before = keyboard_->Memory().configBlock;
  // The device reads the 34-byte 0x03 block again in one 56-byte chunk and sees the new count. It
  // returns 1 and leaves the config block untouched.
  EXPECT_EQ(device_->WriteCurrentKeyMap(0), 1);
  EXPECT_EQ(Requests(), Chunks(0x03, 34, 0, 56));
  EXPECT_EQ(keyboard_->Memory().configBlock, before);
  EXPECT_TRUE(log.Contains("keyboard: key count changed from 126, key map not written"));
}

TEST_F(KeyboardDeviceFixture, KeyAssignmentReachesItsPosition) {
  Ready(false);
  // The first value is the key; the other three are the bytes stored at its position.
  ASSERT_TRUE(device_->SetKeyAssignment(22, {22, 0x20, 0x00, 0x29}));  // "1" sends Esc
  EXPECT_EQ(device_->SaveToKeyboard(), 0);
  // A save checks the key count first, then writes the whole 378-byte map (126 positions × 3
  // bytes) as seven 0x09 chunks between 0x01 and 0x02.
  const std::vector<Request> expected =
      Chunks(0x03, 34, 0, 56) + std::vector<Request>{{0x01, 0, 0}} + Chunks(0x09, 378, 0, 56) +
      std::vector<Request>{{0x02, 0, 0}};
  EXPECT_EQ(Requests(), expected);
  const int p = PositionOfKey(22);
  EXPECT_EQ(Memory(&sim::SimFirmwareMemory::configBlock, 3 * p, 3),
            (std::vector<uint8_t>{0x20, 0x00, 0x29}));
  // Every other position keeps the factory map.
  auto factory = sim::KeyboardFactoryMemory().configBlock;
  // The factory map already has 0x20, 0x00 at this position, so only the third byte differs.
  factory[3 * p + 2] = 0x29;
  EXPECT_EQ(keyboard_->Memory().configBlock, factory);
  // The profile packs the three bytes as 0x20 << 16 | 0x00 << 8 | 0x29 = 0x200029.
  EXPECT_EQ(ProfileSection()["KeyList"][22]["Assignment"].asInt(), 0x200029);
}

// ---- Colour groups ----

class KeyboardColourGroupTest : public KeyboardLinkTest {};

TEST_P(KeyboardColourGroupTest, ReadyInModeNineteenReadsTheGroupIntoTheProfile) {
  // Byte 1 is the mode and byte 26 the colour group. The page byte is group 2's page at 512 × 2,
  // with LED 5's green byte at 3 × 5 + 1.
  keyboard_->UpdateMemory([](sim::SimFirmwareMemory& m) {
    m.params[1] = 19;
    m.params[26] = 2;  // green
    m.pages[512 * 2 + 3 * 5 + 1] = 77;
  });
  Connect(Receiver());
  device_->OnDeviceReady();
  device_->StopLightingThread();
  const std::vector<Request> all = Requests();
  // Group 2's page is read as 378 bytes of 0x0A starting at 1024.
  const std::vector<Request> page = Chunks(0x0A, 378, 1024, Chunk());
  ASSERT_GE(all.size(), page.size());
  // The page read must be the last step of the ready sequence.
  EXPECT_EQ(std::vector<Request>(all.end() - long(page.size()), all.end()), page);
  EXPECT_EQ(device_->WorkingLight().mode, 19);
  EXPECT_EQ(device_->WorkingLight().customGroup, 2);
  // Brightness 4: alpha 255 × 255 / 256.
  EXPECT_EQ(device_->GetLedColor(0), PackLedColour(0, 255, 0, 254));
  // LED 5 takes the 77 written into the page. Its alpha gets the same brightness scaling.
  EXPECT_EQ(device_->GetLedColor(5), PackLedColour(0, 77, 0, 254));
  const Json::Value colours = ProfileSection()["CustomLightMode"]["LightColorInfo"][2];
  // One entry per LED, matching the 170 LEDs MakeDevice sets.
  ASSERT_EQ(colours.size(), 170u);
  EXPECT_EQ(colours[5]["Green"].asInt(), 77);
  EXPECT_EQ(colours[5]["Alpha"].asInt(), 254);
}

TEST_P(KeyboardColourGroupTest, PaintedKeyGoesToItsLedInTheGroup) {
  keyboard_->UpdateMemory([](sim::SimFirmwareMemory& m) {
    m.params[1] = 19;
    // Bytes 6 to 8 hold the colour that PaintCustomKey applies; group 1 is selected.
    m.params[6] = 10;
    m.params[7] = 20;
    m.params[8] = 30;
    m.params[26] = 1;
  });
  Ready(Receiver());
  // Painting returns 1 and rewrites all of group 1's page at 512 with 0x0B.
  EXPECT_EQ(device_->PaintCustomKey(36), 1);
  EXPECT_EQ(Requests(), Chunks(0x0B, 378, 512, Chunk()));
  // Key 36's LED is 56 after the exchange.
  EXPECT_EQ(Memory(&sim::SimFirmwareMemory::pages, 512 + 3 * 56, 3),
            (std::vector<uint8_t>{10, 20, 30}));
  // LED 36's slot keeps its earlier red, which shows the key was not written at its own index.
  EXPECT_EQ(Memory(&sim::SimFirmwareMemory::pages, 512 + 3 * 36, 3),
            (std::vector<uint8_t>{255, 0, 0}));
  // The profile stores the colour under the key index, not the LED.
  EXPECT_EQ(ProfileSection()["CustomLightMode"]["LightColorInfo"][1][36]["Red"].asInt(), 10);
  // Outside mode 19 nothing is painted or sent.
  device_->StoreLightParams(LightParams{.mode = 3});
  device_->ShowKeyAssignments();
  Product().ClearRecorded();
  // Returns 0 and sends nothing once the mode is no longer 19.
  EXPECT_EQ(device_->PaintCustomKey(36), 0);
  EXPECT_TRUE(Requests().empty());
}

KEYBOARD_LINKS(KeyboardColourGroupTest);

// Group 200 lies past the keyboard's groups. No page is read, and the group stays 0.
TEST_F(KeyboardDeviceFixture, GroupByteBeyondTheKeyboardsGroupsIsNotRead) {
  keyboard_->UpdateMemory([](sim::SimFirmwareMemory& m) {
    m.params[1] = 19;
    m.params[26] = 200;
  });
  Connect(false);
  device_->OnDeviceReady();
  device_->StopLightingThread();
  EXPECT_EQ(CountCode(0x0A), 0u);
  EXPECT_EQ(device_->WorkingLight().customGroup, 0);
}

// ---- Live frames ----

class KeyboardLiveFrameTest : public KeyboardLinkTest {};

// Mode 29 sends a full 378-byte 0x12 frame at address 0.
TEST_P(KeyboardLiveFrameTest, ModeTwentyNineSendsEveryKeyAtItsLed) {
  Ready(Receiver());
  device_->StoreLightParams(LightParams{.mode = 29, .brightness = 4});
  // Clears all 170 LEDs so that only the three colours below can appear in the frame.
  for (int i = 0; i < 170; ++i) device_->SetLedColor(i, 0);
  // Each channel is scaled by alpha / 256, so 200, 100, 50 at alpha 128 are sent as 100, 50, 25.
  device_->SetLedColor(0, PackLedColour(200, 100, 50, 128));
  device_->SetLedColor(36, PackLedColour(255, 255, 255, 255));
  device_->SetLedColor(130, PackLedColour(9, 9, 9, 255));  // no logical key: not sent
  device_->SendLightFrame();
  EXPECT_EQ(Requests(), Chunks(0x12, 378, 0, Chunk()));
  std::vector<uint8_t> expected(378, 0);
  expected[0] = 100;
  expected[1] = 50;
  expected[2] = 25;
  // Key 36's white at alpha 255 becomes 255 × 255 / 256 = 254 per channel, in LED 56's slot.
  expected[3 * 56] = expected[3 * 56 + 1] = expected[3 * 56 + 2] = 254;
  EXPECT_EQ(Memory(&sim::SimFirmwareMemory::lightFrame, 0, 378), expected);
}

TEST_P(KeyboardLiveFrameTest, OtherModesSendNoFrame) {
  Ready(Receiver());
  // Mode 4 is not a live-frame mode, so no frame is sent.
  device_->StoreLightParams(LightParams{.mode = 4});
  device_->SendLightFrame();
  EXPECT_TRUE(Requests().empty());
}

KEYBOARD_LINKS(KeyboardLiveFrameTest);

// Mode 30 also sends frames. A failed write makes the sender sleep 200 ms once, recorded through
// the fixture's sleep function.
TEST_F(KeyboardDeviceFixture, FailedFramePausesTheSender) {
  Ready(false);
  device_->StoreLightParams(LightParams{.mode = 30});
  Product().InjectFault(sim::SimFault::WriteFails().ForCommand(0x12));
  device_->SendLightFrame();
  EXPECT_EQ(sleeps_, (std::vector<int>{200}));
}

// ---- Status record ----

TEST_P(KeyboardLinkTest, StatusRecordCarriesTheConnectionKind) {
  // A local panel; the device's pointer to it is cleared before the panel goes out of scope.
  FakePowerPanel panel;
  device_->SetPowerPanel(&panel);
  device_->SetPowerPolling(1);
  Ready(Receiver());
  keyboard_->UpdateMemory([](sim::SimFirmwareMemory& m) { m.status = {80, 1, 2, 9, 4, 5}; });
  device_->PollPowerState();
  ASSERT_EQ(panel.states.size(), 1u);
  // Byte 3 of the record is replaced by the link kind, 0 for the cable and 1 for the receiver,
  // whatever the keyboard reported (9 here).
  EXPECT_EQ(panel.states[0], (std::vector<uint8_t>{80, 1, 2, uint8_t(Receiver() ? 1 : 0), 4, 5}));
  // While polling is paused no further record reaches the panel.
  device_->SetPollingPaused(1);
  device_->PollPowerState();
  EXPECT_EQ(panel.states.size(), 1u);
  device_->SetPowerPanel(nullptr);
}

KEYBOARD_LINKS(KeyboardLinkTest);

// ---- Notifications ----

TEST_F(KeyboardDeviceFixture, ProfileNotificationsRecordTheActiveProfile) {
  Ready(false);
  // 0x1123 sets active profile 3 and 0x1005 sets profile 5. Byte 17 of the block stays 2 in both
  // cases.
  device_->OnDeviceNotification(0x1123);
  EXPECT_EQ(device_->ActiveOnboardProfile(), 3);
  EXPECT_EQ((*device_->ParamBlock())[17], 2);
  device_->OnDeviceNotification(0x1005);
  EXPECT_EQ(device_->ActiveOnboardProfile(), 5);
  EXPECT_EQ((*device_->ParamBlock())[17], 2);
  // Only while the channel is open.
  device_->CommandChannel().SetOpen(false);
  device_->OnDeviceNotification(0x1001);
  EXPECT_EQ(device_->ActiveOnboardProfile(), 5);
  EXPECT_TRUE(Requests().empty());
}

struct KeyEventCase {
  // Light mode stored before the press.
  uint8_t mode;
  // The notification carries this key's position, not the key itself.
  int key;  // pressed logical key
  // 0xFF is expected only for this key.
  int lit;  // the key the reactive effect lights, -1 none
};

class KeyboardKeyEventTest : public KeyboardDeviceFixture,
                             public ::testing::WithParamInterface<KeyEventCase> {};

TEST_P(KeyboardKeyEventTest, PressLightsTheKeyInReactiveModes) {
  const KeyEventCase c = GetParam();
  Ready(false);
  device_->StoreLightParams(LightParams{.mode = c.mode});
  device_->ClearKeyStates();
  // A notification of 0x0500 plus the key's position reports a press.
  device_->OnDeviceNotification(uint16_t(0x0500 + PositionOfKey(c.key)));
  for (int key = 0; key < 170; ++key)
    EXPECT_EQ(device_->GetKeyIntensity(key), key == c.lit ? 0xFF : 0) << key;
}

// Modes 7 and 25 light the pressed key, mode 8 lights key 55 when key 62 is pressed, and mode 1
// lights nothing.
INSTANTIATE_TEST_SUITE_P(Modes, KeyboardKeyEventTest,
                         ::testing::Values(KeyEventCase{7, 22, 22}, KeyEventCase{25, 5, 5},
                                           KeyEventCase{8, 62, 55}, KeyEventCase{1, 22, -1}));

TEST_F(KeyboardDeviceFixture, KeyEventsOutsideTheKeyTableAreIgnored) {
  Ready(false);
  device_->StoreLightParams(LightParams{.mode = 7});
  device_->ClearKeyStates();
  // Position 126 is the first outside the 126-key table; none of these may light anything.
  for (int position : {126, 169, 200, 255})
    device_->OnDeviceNotification(uint16_t(0x0500 + position));
  for (int key = 0; key < 170; ++key) EXPECT_EQ(device_->GetKeyIntensity(key), 0) << key;
}

// The keyboard's key press travels through its event interface and the event thread.
TEST_F(KeyboardDeviceFixture, EventThreadHandlesTheKeyboardsNotifications) {
  Ready(false);
  FakeListEntry entry;
  device_->SetListEntry(&entry);
  device_->StoreLightParams(LightParams{.mode = 9});
  // Notifications now come from the keyboard's own event interface and are handled on the device's
  // event thread, which host.PumpUntil waits on.
  device_->AttachEventInterface(keyboard_->Cable().PathOf(sim::InterfaceRole::Event),
                                DeviceType::KeyboardWired);
  ASSERT_TRUE(keyboard_->PressKey(uint8_t(PositionOfKey(40))));
  EXPECT_TRUE(host.PumpUntil([&] { return device_->GetKeyIntensity(40) == 0xFF; }));
  ASSERT_TRUE(keyboard_->SendEvent(sim::kEventFullReload));
  // A full reload event arms the sync-request timer with 50 ms on the list entry.
  EXPECT_TRUE(host.PumpUntil([&] {
    for (const auto& [id, ms] : entry.Armed())
      if (id == kTimerSyncRequest && ms == 50) return true;
    return false;
  }));
  EXPECT_TRUE(device_->IsFullReloadRequested());
  ASSERT_TRUE(keyboard_->SwitchOnboardProfile(3));
  EXPECT_TRUE(host.PumpUntil([&] { return device_->ActiveOnboardProfile() == 3; }));
  // Detached first, so the sync below runs only on the calling thread.
  device_->DetachEventInterface(DeviceType::KeyboardWired);
  device_->SetListEntry(nullptr);
  // The sync clears the full reload request. It reads profile 3 back from the keyboard, so the
  // active profile stays 3.
  device_->OnSyncRequest();
  EXPECT_FALSE(device_->IsFullReloadRequested());
  EXPECT_EQ(device_->ActiveOnboardProfile(), 3);
}

// ---- Settings page ----

constexpr const char* kSettingsLayout =
    "<VerticalLayout name=\"keyboard_device_page\">"
    "<Option name=\"polling_rate_option_0\"/><Option name=\"polling_rate_option_1\"/>"
    "<Option name=\"polling_rate_option_2\"/><Option name=\"polling_rate_option_3\"/>"
    "<Option name=\"winlockflag_option\"/><Option name=\"wflag_option\"/>"
    "<Option name=\"6flag_option\"/><Slider name=\"repeat_rate_slider\" min=\"0\" max=\"10\"/>"
    "<Option name=\"repeat_delay_check_0\"/><Option name=\"repeat_delay_check_1\"/>"
    "<Option name=\"repeat_delay_check_2\"/><Option name=\"repeat_delay_check_3\"/>"
    "<Label name=\"repeat_delay_time_label1\"/><Edit name=\"repeat_input_richedit\"/>"
    "</VerticalLayout>";

class KeyboardSettingsTest : public KeyboardDeviceFixture {
 protected:
  void SetUp() override {
    KeyboardDeviceFixture::SetUp();
    // Replaces the device built by the base SetUp with one whose page holds the settings controls.
    device_ = MakeDevice(kSettingsLayout);
    ASSERT_TRUE(device_);
  }
  bool Selected(const std::string& name) {
    // Both helpers assume the named control exists in kSettingsLayout.
    auto* option =
        static_cast<DuiLib::COptionUI*>(device_->FindSubControl(name)->GetInterface("Option"));
    return option->IsSelected();
  }
  std::string Text(const std::string& name) { return device_->FindSubControl(name)->GetText(); }
};

TEST_F(KeyboardSettingsTest, OptionsOutsideTheirRangeSelectTheFirst) {
  // 7 is past the four delay options, so the first is selected and the label shows 250 ms. Option
  // 3 shows 1000 ms.
  device_->SetRepeatDelayOption(7);
  EXPECT_TRUE(Selected("repeat_delay_check_0"));
  EXPECT_EQ(Text("repeat_delay_time_label1"), "Repeat delay: 250ms");
  device_->SetRepeatDelayOption(3);
  EXPECT_FALSE(Selected("repeat_delay_check_0"));
  EXPECT_TRUE(Selected("repeat_delay_check_3"));
  EXPECT_EQ(Text("repeat_delay_time_label1"), "Repeat delay: 1000ms");
  // A negative rate also falls back to option 0.
  device_->SetPollingRateOption(-1);
  EXPECT_TRUE(Selected("polling_rate_option_0"));
  device_->SetPollingRateOption(2);
  EXPECT_FALSE(Selected("polling_rate_option_0"));
  EXPECT_TRUE(Selected("polling_rate_option_2"));
}

TEST_F(KeyboardSettingsTest, ShowProfilePutsTheWorkingStateOnThePage) {
  Ready(false);
  ASSERT_TRUE(device_->ChangeKeyFlag(CMarovexKeyboardDevice::KeyFlag::SixKey, true));
  ASSERT_TRUE(device_->ChangePollingRate(3));
  ASSERT_TRUE(device_->ChangeRepeatRate(6));
  // Changes made directly on the page, which ShowProfile must overwrite.
  device_->FindSubControl("repeat_input_richedit")->SetText("aaaa");
  device_->SetPollingRateOption(0);
  device_->ShowProfile();
  EXPECT_TRUE(device_->Is6KeySelected());
  EXPECT_FALSE(device_->IsWinLockSelected());
  EXPECT_FALSE(device_->IsWFlagSelected());
  EXPECT_TRUE(Selected("polling_rate_option_3"));
  EXPECT_EQ(device_->GetRepeatRate(), 6);
  EXPECT_TRUE(Selected("repeat_delay_check_1"));  // the default profile's delay
  // ShowProfile clears the test field and sets its tool tip.
  EXPECT_EQ(Text("repeat_input_richedit"), "");
  EXPECT_EQ(device_->FindSubControl("repeat_input_richedit")->GetToolTip(),
            "Hold a key here to test the repeat settings");
}

}  // namespace
}  // namespace korvalen::test

// ---- The I/O worker ----

namespace korvalen::test {
namespace {

// With the worker running, a save returns at once and its transfers wait behind the worker's
// current job; nothing reaches the keyboard from the calling thread.
TEST_F(KeyboardDeviceFixture, WritesRunOnTheIoWorker) {
  Ready(false);
  device_->StartIoWorker();
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<bool> holding{false};
  // This job holds the worker until `release` is set, so anything queued after it must wait.
  device_->RunIo([&holding, released] {
    holding = true;
    released.wait();
  });
  // Waits until the job is running, so the writes below are surely queued behind it.
  ASSERT_TRUE(host.PumpUntil([&] { return holding.load(); }));
  ASSERT_TRUE(device_->SetKeyAssignment(22, {22, 0x20, 0x00, 0x29}));
  EXPECT_EQ(device_->SaveToKeyboard(), 0);
  EXPECT_TRUE(device_->ChangePollingRate(1));
  // Nothing has reached the keyboard from the calling thread yet.
  EXPECT_EQ(CountCode(0x09), 0u);
  EXPECT_EQ(CountCode(0x06), 0u);
  release.set_value();
  // Waits until the queue, the pending writes and at least one 0x06 request show that both writes
  // ran.
  ASSERT_TRUE(host.PumpUntil([&] {
    return device_->IoWorker().PendingJobs() == 0 && device_->PendingWrites() == 0 &&
           CountCode(0x06) > 0;
  }));
  EXPECT_EQ(Memory(&sim::SimFirmwareMemory::configBlock, 3 * size_t(PositionOfKey(22)), 3),
            (std::vector<uint8_t>{0x20, 0x00, 0x29}));
  // Byte 22 is the polling rate written by ChangePollingRate(1).
  EXPECT_EQ(keyboard_->Memory().params[22], 1);
  // Stopped here, before the fixture's TearDown releases the device.
  device_->IoWorker().Stop();
}

}  // namespace
}  // namespace korvalen::test
