// The mouse device object against the simulated mouse, on its cable and through its receiver:
// the ready sequence, the parameter block, the button map with macros, the onboard state, the
// status record, notifications, failed reads and the resolution stage controls.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "keys/AssignmentText.h"
#include "sim/SimFault.h"
#include "test_mouse_device_fixture.h"
#include "uilib/controls/UIEdit.h"
#include "uilib/controls/UIOption.h"
#include "uilib/controls/UISlider.h"

namespace korvalen::test {
namespace {

using Bytes = std::vector<uint8_t>;

// A single request with code 0x01; the expected request lists put it before each group of chunked
// writes or reads, and kEnd after.
const std::vector<Request> kBegin = {{0x01, 0, 0}};
const std::vector<Request> kEnd = {{0x02, 0, 0}};

// Every test of a suite built on this runs twice: GetParam() false drives the mouse over its
// cable, true through its receiver.
class MouseLinkTest : public MouseDeviceFixture, public ::testing::WithParamInterface<bool> {
 protected:
  bool Receiver() const { return GetParam(); }
};

std::string LinkName(const ::testing::TestParamInfo<bool>& info) {
  return info.param ? "Receiver" : "Cable";
}

// Instantiates a suite for both links, named "Cable" and "Receiver" by LinkName.
#define MOUSE_LINKS(Suite) \
  INSTANTIATE_TEST_SUITE_P(Links, Suite, ::testing::Values(false, true), LinkName)

// Logical button → the simulated mouse's position (back and forward, and the three special
// buttons, are wired in another order than the program lists them).
constexpr int kSimPosition[kMouseButtonCount] = {0, 1, 2, 4, 3, 5, 6, 7, 10, 9, 8};

// ---- Ready sequence ----

class MouseReadyTest : public MouseLinkTest {};

// The ready sequence issues only reads: after the link's own requests, 34 bytes with code 0x03 and
// 33 bytes with code 0x07, split by the link's chunk size, between kBegin and kEnd.
TEST_P(MouseReadyTest, ReadsTheTablesAndShowsTheProfileWithoutWriting) {
  Connect(Receiver());
  device_->OnDeviceReady();
  device_->StopLightingThread();
  const size_t c = Chunk();
  EXPECT_EQ(Requests(), Link() + kBegin + Chunks(0x03, 34, 0, c) + Chunks(0x07, 33, 0, c) + kEnd);
  // The button map read from the mouse must match kSimPosition entry by entry.
  ASSERT_TRUE(device_->ButtonPositions());
  for (int b = 0; b < kMouseButtonCount; ++b)
    EXPECT_EQ((*device_->ButtonPositions())[size_t(b)], kSimPosition[b]) << b;
  ASSERT_TRUE(device_->DpiScale());
  EXPECT_EQ(device_->DpiScale()->step, 50);
  // The default profile's stages are slider positions: 7, 15, 31, 63, 127 steps of 50 from 50.
  std::vector<int> cpi;
  // StageCpi turns a slider position into counts per inch as 50 + position × 50, e.g. 7 → 400 and
  // 127 → 6400.
  for (const DpiStage& stage : device_->WorkingStages())
    cpi.push_back(*device_->StageCpi(stage.dpiX));
  EXPECT_EQ(cpi, (std::vector<int>{400, 800, 1600, 3200, 6400}));
  EXPECT_EQ(device_->WorkingKeys().size(), size_t(kMouseButtonCount));
  EXPECT_EQ(device_->WorkingSystem().reportRate, 3);
}

// A sync request reads the active onboard profile (1 byte) and 71 bytes from offset 128 with code
// 0x05, then adopts the onboard lighting; a direction byte of 0 keeps the host's direction.
TEST_P(MouseReadyTest, SyncRequestTakesLightingAndStageAndSavesThem) {
  Ready(Receiver());
  mouse_->UpdateMemory([](sim::SimFirmwareMemory& m) {
    m.params[0] = 1;
    m.params[128 + 1] = 4;  // mode 4
    m.params[128 + 4] = 0;  // direction: the host keeps its own
    m.params[128 + 6] = 9;
  });
  // Selecting stage 2 on the simulated mouse is what the saved profile's StageActive must show
  // afterwards.
  ASSERT_TRUE(mouse_->SelectDpiStage(2));
  const uint8_t direction = device_->WorkingLight().direction;
  device_->OnSyncRequest();
  const size_t c = Chunk();
  EXPECT_EQ(Requests(), Link() + Chunks(0x05, 1, 0, c) + Chunks(0x05, 71, 128, c));
  EXPECT_EQ(device_->ActiveOnboardProfile(), 1);
  EXPECT_EQ(device_->WorkingLight().mode, 4);
  EXPECT_EQ(device_->WorkingLight().red, 9);
  EXPECT_EQ(device_->WorkingLight().direction, direction);
  EXPECT_EQ(device_->ParamBlock()[0], 1);
  const Json::Value section = ProfileSection();
  EXPECT_EQ(section["DPIStages"]["StageActive"].asInt(), 2);
  EXPECT_EQ(section["LightInfo"]["SelectItem"].asInt(), 4);
}

// Byte 0 of the status record is 85 on both links; byte 3 is 1 only through the receiver.
TEST_P(MouseReadyTest, StatusRecordReachesThePowerState) {
  Ready(Receiver());
  device_->PollPowerState();
  ASSERT_TRUE(device_->LastPowerState());
  EXPECT_EQ((*device_->LastPowerState())[0], 85);
  EXPECT_EQ((*device_->LastPowerState())[3], Receiver() ? 1 : 0);
}

MOUSE_LINKS(MouseReadyTest);

// A step of zero in the information record leaves no scale, so every counts-per-inch conversion
// fails, while a raw position of 20 is still written little-endian at params offset 16 (stage 0).
TEST_F(MouseDeviceFixture, InformationRecordWithoutStepLeavesNoScale) {
  mouse_->UpdateMemory([](sim::SimFirmwareMemory& m) { m.deviceInfo[11] = 0; });
  Ready(false);
  EXPECT_FALSE(device_->DpiScale());
  EXPECT_FALSE(device_->StageCpi(10));
  EXPECT_FALSE(device_->ChangeStageCpi(0, 1600));
  // Positions still work: they need no scale.
  EXPECT_TRUE(device_->ChangeStagePosition(0, 20));
  EXPECT_EQ(Memory(&sim::SimFirmwareMemory::params, 16, 2), (Bytes{20, 0}));
}

// A failing 0x03 read on a later ready keeps the button map and scale from the first ready.
TEST_F(MouseDeviceFixture, FailedInformationReadKeepsThePreviousTables) {
  Ready(false);
  const auto positions = device_->ButtonPositions();
  Product().InjectFault(sim::SimFault::Status(0xFE).ForCommand(0x03));
  device_->OnDeviceReady();
  device_->StopLightingThread();
  EXPECT_EQ(device_->ButtonPositions(), positions);
  ASSERT_TRUE(device_->DpiScale());
  EXPECT_EQ(device_->DpiScale()->step, 50);
}

// When the very first information read fails there is nothing to fall back on: no scale and no
// button map, so a key map write returns 0 and sends no 0x09 request.
TEST_F(MouseDeviceFixture, FailedInformationReadOnFirstReadyLeavesNoScaleAndNoMap) {
  Connect(false);
  Product().InjectFault(sim::SimFault::Status(0xFE).ForCommand(0x03));
  device_->OnDeviceReady();
  device_->StopLightingThread();
  EXPECT_FALSE(device_->DpiScale());
  EXPECT_FALSE(device_->ChangeStageCpi(1, 800));
  // Clears the recorded requests so the count below covers only the key map write.
  Product().ClearRecorded();
  EXPECT_EQ(device_->WriteCurrentKeyMap(0), 0);
  EXPECT_EQ(CountCode(0x09), 0u);
}

// ---- Parameter block ----

class MouseParamsTest : public MouseLinkTest {};

// Three stages with colours, a selected correction preset and a lighting setting, written as
// one 66-byte block of profile 0.
TEST_P(MouseParamsTest, ThreeStagesAndColoursGoToTheBlock) {
  // The profile holds three stages before the mouse is first shown.
  Json::Value document = LoadJsonFile(device_->DefaultProfilePath());
  // The profile file is written with the fixture's profile id before Ready, so the three stages
  // are what the device loads.
  document["profileUUID"] = kProfileId;
  Json::Value& section = document["Device"][0];
  Json::Value stages(Json::arrayValue);
  // Positions 15, 31 and 63 are 800, 1600 and 3200 counts per inch by the 50-step rule.
  const int positions[3] = {15, 31, 63};
  const int colours[3][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
  for (int s = 0; s < 3; ++s) {
    Json::Value stage;
    stage["StageActive"] = 1;
    stage["StageXY"] = 0;
    stage["StageDPIX"] = positions[s];
    stage["StageDPIY"] = positions[s];
    stage["StageColorR"] = colours[s][0];
    stage["StageColorG"] = colours[s][1];
    stage["StageColorB"] = colours[s][2];
    stages.append(stage);
  }
  section["DPIStages"]["StageDPIs"] = stages;
  section["DPIStages"]["StageActive"] = 1;
  section["CorrectInfo"][0]["CorrectSelect"] = 0;
  section["CorrectInfo"][1]["CorrectSelect"] = 1;
  section["LightInfo"]["SelectItem"] = 2;
  section["LightInfo"]["Light"] = 3;
  section["LightInfo"]["Speed"] = 1;
  section["LightInfo"]["Fx"] = 1;
  section["LightInfo"]["MultiColor"] = 0;
  section["LightInfo"]["Red"] = 10;
  section["LightInfo"]["Green"] = 20;
  section["LightInfo"]["Blue"] = 30;
  ASSERT_EQ(SaveJsonFile(ProfilePath(), document), 0);
  Ready(Receiver());
  ASSERT_EQ(device_->WorkingStages().size(), 3u);
  // Changing the report rate rewrites the whole 66-byte block of profile 0 with code 0x06, between
  // kBegin and kEnd.
  ASSERT_TRUE(device_->ChangeReportRate(3));

  const size_t c = Chunk();
  EXPECT_EQ(Requests(), Link() + kBegin + Link() + Chunks(0x06, 66, 0, c) + Link() + kEnd);
  // The block is 14 bytes of lighting, rate and active stage, then 9 bytes per stage from offset
  // 14 (enable flag first, colour at +6), five stages, then 7 trailing bytes: 14 + 45 + 7 = 66.
  const Bytes expected = {
      0, 2,    3,    3,    1,    0, 10,  20,  30,  0, 0, 3, 1, 0,  // lighting, rate, active stage
      1, 0,    15,   0,    15,   0, 255, 0,   0,                   // 800 cpi, red
      1, 0,    31,   0,    31,   0, 0,   255, 0,                   // 1600 cpi, green
      1, 0,    63,   0,    63,   0, 0,   0,   255,                 // 3200 cpi, blue
      0, 0,    0,    0,    0,    0, 0,   0,   0,   0, 0, 0, 0, 0, 0, 0, 0, 0,  // stages 3 and 4
      1, 0x80, 0x07, 0x38, 0x04,                                               // flag, 1920 × 1080
      4, 2};                                                                   // preset "Low"
  EXPECT_EQ(Memory(&sim::SimFirmwareMemory::params, 0, 66), expected);
  // What the block was not written over keeps the firmware's bytes.
  EXPECT_EQ(mouse_->Memory().params[128 + 12], 1);
}

// Lighting item 12 in the profile is written to the mouse as mode 0 at params[1].
TEST_P(MouseParamsTest, UserLightGoesAsModeZero) {
  Ready(Receiver());
  Json::Value section = ProfileSection();
  section["LightInfo"]["SelectItem"] = 12;
  WriteProfileSection(section);
  ASSERT_TRUE(device_->LoadProfile());
  EXPECT_EQ(device_->WriteDeviceParams(0, 0, 1, 0, 0), 1);
  EXPECT_EQ(mouse_->Memory().params[1], 0);
}

// With the receiver present but the mouse switched off, neither the block (0x06) nor kBegin (0x01)
// is sent, yet the profile file takes the new rate.
TEST_F(MouseDeviceFixture, ReceiverWithoutMouseSendsNoBlock) {
  Ready(true);
  mouse_->SetSwitchedOn(false);
  device_->ChangeReportRate(1);
  EXPECT_EQ(CountCode(0x06), 0u);
  EXPECT_EQ(CountCode(0x01), 0u);
  // The profile still has the change.
  EXPECT_EQ(ProfileSection()["ReportStages"]["StageActive"].asInt(), 1);
}

MOUSE_LINKS(MouseParamsTest);

// Enabling stage 4 when only two are stored first pads stages 2 and 3 with default stages, then
// sets stage 4 active and writes its enable flag at params[14 + 9 × 4]; indexes 5 and -1 fall
// outside the five stages and are refused.
TEST_F(MouseDeviceFixture, EnableCheckBeyondTheStoredStagesExtendsTheListFirst) {
  // The profile holds two stages before the mouse is first shown.
  Json::Value document = LoadJsonFile(device_->DefaultProfilePath());
  Json::Value& section = document["Device"][0];
  Json::Value two(Json::arrayValue);
  two.append(section["DPIStages"]["StageDPIs"][0]);
  two.append(section["DPIStages"]["StageDPIs"][1]);
  section["DPIStages"]["StageDPIs"] = two;
  document["profileUUID"] = kProfileId;
  ASSERT_EQ(SaveJsonFile(ProfilePath(), document), 0);
  Ready(false);
  ASSERT_EQ(device_->WorkingStages().size(), 2u);
  ASSERT_TRUE(device_->ChangeStageEnabled(4, true));
  ASSERT_EQ(device_->WorkingStages().size(), 5u);
  EXPECT_EQ(device_->WorkingStages()[4].active, 1);
  EXPECT_EQ(device_->WorkingStages()[3], DpiStage{});
  EXPECT_EQ(ProfileSection()["DPIStages"]["StageDPIs"].size(), 5u);
  EXPECT_EQ(mouse_->Memory().params[14 + 9 * 4], 1);
  EXPECT_FALSE(device_->ChangeStageEnabled(5, true));
  EXPECT_FALSE(device_->ChangeStageEnabled(-1, true));
}

// Connected but never made ready, the profile is not loaded: the write returns 0, the rate change
// fails and no request goes out.
TEST_F(MouseDeviceFixture, ProfileNotLoadedWritesNothing) {
  Connect(false);
  EXPECT_EQ(device_->WriteDeviceParams(0, 0, 1, 0, 0), 0);
  EXPECT_FALSE(device_->ChangeReportRate(2));
  EXPECT_TRUE(Requests().empty());
}

// ---- Button map and macros ----

MacroEvent Down(uint8_t button, uint16_t delay) {
  return {.type = kMacroKey, .button = button, .down = true, .delay = delay};
}
MacroEvent Up(uint8_t button, uint16_t delay) {
  return {.type = kMacroKey, .button = button, .down = false, .delay = delay};
}

// Each button's assignment is 3 bytes of the config block at 3 × its simulated position, so button
// 3 sits at offset 12.
class MouseKeyMapTest : public MouseLinkTest {
 protected:
  Bytes ButtonBytes(int button) const {
    return Memory(&sim::SimFirmwareMemory::configBlock, 3 * size_t(kSimPosition[button]), 3);
  }
};

// Forward plays macro 1 (the only one used: macro 0 of the mouse's memory), the fire button
// raises the resolution.
TEST_P(MouseKeyMapTest, MacroAndDpiButton) {
  Ready(Receiver());
  // Two user macros; the assignment {3, 0x70, 1, 2} plays macro 1, the only one in use, so it
  // alone is collected and stored.
  WriteMacros({{Down(0x05, 1)}, {Down(0x04, 10), Up(0x04, 20)}});
  ASSERT_TRUE(device_->SetKeyAssignment(3, {3, 0x70, 1, 2}));
  ASSERT_TRUE(device_->SetKeyAssignment(10, {10, 0x13, 0x01, 0x00}));
  EXPECT_EQ(device_->CollectUsedMacros(), (std::vector<int>{1}));
  EXPECT_EQ(device_->SaveToMouse(), 0);

  // The 30-byte image is 16 header bytes, a 2-byte offset and 12 bytes of macro, matching the
  // 30-byte 0x15 write below.
  const Bytes image = {0xAA, 0x55, 30, 0, 1,  0, 0,    0,    0,  0, 0,    0,
                       0,    0,    0,  0,                                         // header
                       18,   0,                                                   // offset
                       2,    0,    0,  0, 10, 0, 0x8A, 0x04, 20, 0, 0x0A, 0x04};  // macro
  EXPECT_EQ(Memory(&sim::SimFirmwareMemory::macroMemory, 0, image.size()), image);
  const size_t c = Chunk();
  // The macro image goes first; the information record is read again before the 33-byte button map
  // (11 buttons × 3 bytes) is written with code 0x09.
  EXPECT_EQ(Requests(), Link() + kBegin + Chunks(0x15, 30, 0, c) + kEnd + Link() +
                            Chunks(0x03, 34, 0, c) + kBegin + Chunks(0x09, 33, 0, c) + kEnd);
  // On the mouse the macro number is rewritten to 0, its place in mouse memory, while the profile
  // keeps 1 (0x70, 0x01, 0x02 packs to 0x700102).
  EXPECT_EQ(ButtonBytes(3), (Bytes{0x70, 0, 2}));
  EXPECT_EQ(ButtonBytes(10), (Bytes{0x13, 0x01, 0x00}));
  // Buttons the test did not change still receive the bytes of their default assignments.
  EXPECT_EQ(ButtonBytes(4), (Bytes{0x10, 0x08, 0x00}));
  EXPECT_EQ(ButtonBytes(8), (Bytes{0xA0, 0x1B, 0x00}));
  // The profile keeps the user's macro number.
  EXPECT_EQ(ProfileSection()["KeyList"][3]["Assignment"].asInt(), 0x700102);
}

// The information record now reports 12 buttons instead of 11; the write returns 1, sends no map
// and logs the mismatch.
TEST_P(MouseKeyMapTest, ChangedButtonCountWritesNoMap) {
  Ready(Receiver());
  mouse_->UpdateMemory([](sim::SimFirmwareMemory& m) { m.deviceInfo[5] = 12; });
  EXPECT_EQ(device_->WriteCurrentKeyMap(0), 1);
  EXPECT_EQ(CountCode(0x09), 0u);
  EXPECT_TRUE(log.Contains("mouse: button count 12 no longer 11"));
}

// Forty events do not fit in the 128 bytes, so SaveToMouse returns a positive result, no macro
// image is written and button 3 keeps its default bytes.
TEST_P(MouseKeyMapTest, MacroOverflowLeavesTheMacroButtonsAtTheirDefaults) {
  mouse_->UpdateMemory([](sim::SimFirmwareMemory& m) { m.deviceInfo[6] = 1; });  // 128 bytes
  Ready(Receiver());
  WriteMacros({std::vector<MacroEvent>(40, Down(0x04, 1))});
  ASSERT_TRUE(device_->SetKeyAssignment(3, {3, 0x70, 0, 1}));
  EXPECT_GT(device_->SaveToMouse(), 0);
  EXPECT_EQ(CountCode(0x15), 0u);
  EXPECT_EQ(ButtonBytes(3), (Bytes{0x10, 0x10, 0x00}));
}

MOUSE_LINKS(MouseKeyMapTest);

// A button count of 171 in the information record leaves no tables, so the key map write returns 0
// without sending 0x09.
TEST_F(MouseDeviceFixture, TooManyButtonPositionsLeaveNoTables) {
  mouse_->UpdateMemory([](sim::SimFirmwareMemory& m) { m.deviceInfo[5] = 171; });
  Ready(false);
  EXPECT_FALSE(device_->ButtonPositions());
  EXPECT_EQ(device_->WriteCurrentKeyMap(0), 0);
  EXPECT_EQ(CountCode(0x09), 0u);
}

// A key list cut to three entries is filled up to 11 with factory buttons; button 10 lands at
// config offset 3 × 8 because its simulated position is 8, and index 11 is refused.
TEST_F(MouseDeviceFixture, ShortKeyListIsCompletedWithFactoryButtons) {
  Ready(false);
  Json::Value section = ProfileSection();
  Json::Value three(Json::arrayValue);
  for (Json::ArrayIndex i = 0; i < 3; ++i) three.append(section["KeyList"][i]);
  section["KeyList"] = three;
  WriteProfileSection(section);
  ASSERT_TRUE(device_->LoadProfile());
  ASSERT_EQ(device_->WorkingKeys().size(), size_t(kMouseButtonCount));
  EXPECT_EQ(device_->WorkingKeys()[10].defaultAssignment.Pack(), 0x147802);
  EXPECT_TRUE(device_->SetKeyAssignment(10, {10, 0x13, 0x02, 0}));
  EXPECT_EQ(device_->SaveToMouse(), 0);
  EXPECT_EQ(Memory(&sim::SimFirmwareMemory::configBlock, 3 * 8, 3), (Bytes{0x13, 0x02, 0}));
  EXPECT_FALSE(device_->SetKeyAssignment(11, {11, 0x13, 0x02, 0}));
}

// Button 2 names macro 3 but only one macro exists, so DropMissingMacros puts its assignment back
// to 0x100400.
TEST_F(MouseDeviceFixture, MissingMacrosFallBackToTheButtonDefaults) {
  Ready(false);
  WriteMacros({{Down(0x04, 1)}});
  ASSERT_TRUE(device_->SetKeyAssignment(2, {2, 0x70, 3, 1}));
  device_->DropMissingMacros();
  EXPECT_EQ(device_->WorkingKeys()[2].assignment.Pack(), 0x100400);
}

// AssignmentText gives no text for {0, 0x15, 0, 0}; {0, 0x72, 5, 0} gives the no-function literal.
TEST_F(MouseDeviceFixture, AssignmentTexts) {
  Ready(false);
  EXPECT_EQ(device_->AssignmentText({0, 0x72, 5, 0}), std::string(kNoFunctionLiteral));
  EXPECT_FALSE(device_->AssignmentText({0, 0x15, 0, 0}));
  EXPECT_TRUE(device_->AssignmentText({0, 0x72, 1, 0}));
  EXPECT_TRUE(device_->AssignmentText({0, 0x22, 0, 4}));
}

// ---- Failed onboard reads ----

struct FailedReadCase {
  const char* name;
  sim::SimFault fault;
};

class MouseFailedReadTest : public MouseDeviceFixture,
                            public ::testing::WithParamInterface<std::tuple<FailedReadCase, bool>> {
};

// The simulated memory is changed before the fault is injected, so any value that got through
// would differ from the copies taken here.
TEST_P(MouseFailedReadTest, ChangesNothingAndSavesNothing) {
  const auto& [fault, receiver] = GetParam();
  Ready(receiver);
  const Json::Value before = ProfileSection();
  const LightSetting light = device_->WorkingLight();
  const MouseParamBlock block = device_->ParamBlock();
  mouse_->UpdateMemory([](sim::SimFirmwareMemory& m) {
    m.params[1] = 5;
    m.params[12] = 4;
  });
  Product().InjectFault(fault.fault);
  device_->OnSyncRequest();
  EXPECT_EQ(device_->WorkingLight(), light);
  EXPECT_EQ(device_->ParamBlock(), block);
  EXPECT_EQ(ProfileSection(), before);
  EXPECT_TRUE(log.Contains("mouse: onboard state not read"));
}

// Each case makes a different 0x05 request fail; the After counts move the failure to later 0x05
// requests, up to the block's last chunk, and every case runs on both links.
INSTANTIATE_TEST_SUITE_P(
    Faults, MouseFailedReadTest,
    ::testing::Combine(
        ::testing::Values(
            FailedReadCase{"ActiveProfileStatusFE", sim::SimFault::Status(0xFE).ForCommand(0x05)},
            FailedReadCase{"NoAnswer", sim::SimFault::NoAnswer().ForCommand(0x05)},
            FailedReadCase{"BlockStatusFE", sim::SimFault::Status(0xFE).ForCommand(0x05).After(1)},
            FailedReadCase{"LastChunkFails",
                           sim::SimFault::Status(0xFE).ForCommand(0x05).After(2)}),
        ::testing::Bool()),
    [](const auto& info) {
      // Builds names such as "NoAnswerReceiver" from the case name and the link.
      return std::string(std::get<0>(info.param).name) +
             (std::get<1>(info.param) ? "Receiver" : "Cable");
    });

// With the command channel closed the sync request sends no request at all.
TEST_F(MouseDeviceFixture, ClosedChannelReadsNothingAndSavesNothing) {
  Ready(false);
  const Json::Value before = ProfileSection();
  const MouseParamBlock block = device_->ParamBlock();
  device_->CommandChannel().SetOpen(false);
  device_->OnSyncRequest();
  EXPECT_EQ(ProfileSection(), before);
  EXPECT_EQ(device_->ParamBlock(), block);
  EXPECT_TRUE(Requests().empty());
}

// A receiver without a switched-on mouse sends no 0x05 read and leaves the profile as it was.
TEST_F(MouseDeviceFixture, ReceiverWithoutMouseReadsNothing) {
  Ready(true);
  const Json::Value before = ProfileSection();
  mouse_->SetSwitchedOn(false);
  device_->OnSyncRequest();
  EXPECT_EQ(ProfileSection(), before);
  EXPECT_EQ(CountCode(0x05), 0u);
}

// ---- Notifications ----

TEST_F(MouseDeviceFixture, ProfileAndStageNotification) {
  // 0x1123 sets onboard profile 3 and stage 2; 0x1005 moves only the profile to 5; 0x1204 and any
  // notification while the channel is closed change nothing.
  Ready(false);
  device_->OnDeviceNotification(0x1123);
  EXPECT_EQ(device_->ActiveOnboardProfile(), 3);
  EXPECT_EQ(device_->ParamBlock()[12], 2);
  device_->OnDeviceNotification(0x1005);
  EXPECT_EQ(device_->ActiveOnboardProfile(), 5);
  EXPECT_EQ(device_->ParamBlock()[12], 2);
  device_->OnDeviceNotification(0x1204);  // another high byte
  EXPECT_EQ(device_->ActiveOnboardProfile(), 5);
  device_->CommandChannel().SetOpen(false);
  device_->OnDeviceNotification(0x1001);
  EXPECT_EQ(device_->ActiveOnboardProfile(), 5);
}

// ---- Stage controls ----

std::string StageLayout() {
  // Five rows of stage controls plus five report-rate options, named as the device looks them up
  // by index.
  std::string xml;
  for (int n = 0; n < 5; ++n) {
    const std::string i = std::to_string(n);
    xml += "<Option name=\"DPI_enable_check_" + i + "\"/>";
    xml += "<HorizontalLayout name=\"DPI_layout_" + i + "\">";
    xml += "<Option name=\"DPI_select_check_" + i + "\" group=\"dpi_select\"/>";
    xml += "<Slider name=\"DPI_slider_" + i + "\" min=\"0\" max=\"100\"/>";
    xml += "<Edit name=\"DPI_edit_" + i + "\"/>";
    xml += "<Button name=\"DPI_color_option_" + i + "\"/>";
    xml += "</HorizontalLayout>";
    xml += "<Option name=\"polling_rate_option_" + i + "\" group=\"rate\"/>";
  }
  return "<VerticalLayout>" + xml + "</VerticalLayout>";
}

// The device is rebuilt on this layout before Ready, so showing the profile fills these controls.
class MouseStageControlsTest : public MouseDeviceFixture {
 protected:
  void SetUp() override {
    MouseDeviceFixture::SetUp();
    device_ = MakeDevice(StageLayout());
    ASSERT_TRUE(device_);
    Ready(false);
  }
  DuiLib::CControlUI* Find(const std::string& name) { return device_->FindSubControl(name); }
  DuiLib::COptionUI* Check(const std::string& name) {
    return static_cast<DuiLib::COptionUI*>(Find(name)->GetInterface("Option"));
  }
  DuiLib::CSliderUI* SliderAt(int n) {
    return static_cast<DuiLib::CSliderUI*>(
        Find("DPI_slider_" + std::to_string(n))->GetInterface("Slider"));
  }
};

TEST_F(MouseStageControlsTest, ProfileShowsStagesInCountsPerInch) {
  // The slider's range is set from the simulated mouse's step count, not the layout's max of 100.
  EXPECT_EQ(SliderAt(0)->GetMaxValue(), sim::kMouseDpiSteps);
  EXPECT_EQ(Find("DPI_edit_1")->GetText(), "800");
  EXPECT_EQ(Find("DPI_edit_4")->GetText(), "6400");
  // Stage 0's colour is shown as an opaque ARGB background.
  EXPECT_EQ(Find("DPI_color_option_0")->GetBkColor(), 0xFFFF0000u);
  // Stage 1 is the default profile's active stage: its enable check cannot be switched off.
  EXPECT_TRUE(Check("DPI_select_check_1")->IsSelected());
  // The active stage's enable check is disabled so the active stage cannot be switched off.
  EXPECT_FALSE(Check("DPI_enable_check_1")->IsEnabled());
  EXPECT_TRUE(Check("polling_rate_option_3")->IsSelected());
}

TEST_F(MouseStageControlsTest, TypedResolutionFollowsTheStepRule) {
  static_cast<DuiLib::CEditUI*>(Find("DPI_edit_2"))->SetText("1234");
  const auto position = device_->DpiTextToPosition(2);
  ASSERT_EQ(position, 23);  // (1234 - 50) / 50
  ASSERT_TRUE(device_->ChangeStagePosition(2, *position));
  // The position is shown back as 50 + 23 × 50 = 1200, not the typed 1234.
  EXPECT_EQ(Find("DPI_edit_2")->GetText(), "1200");
  // Stage 2's position sits at offset 14 + 9 × 2 + 2 = 36, little-endian.
  EXPECT_EQ(Memory(&sim::SimFirmwareMemory::params, 14 + 9 * 2 + 2, 2), (Bytes{23, 0}));
  EXPECT_EQ(ProfileSection()["DPIStages"]["StageDPIs"][2]["StageDPIX"].asInt(), 23);
}

// Stages 0, 2 and 3 are switched off first, so only stages 1 and 4 remain enabled.
TEST_F(MouseStageControlsTest, LastEnabledStageCannotBeSwitchedOff) {
  for (int n : {0, 2, 3}) ASSERT_TRUE(device_->ChangeStageEnabled(n, false));
  // Stages 1 (active) and 4 remain; switching off 4 leaves 1 as the last one.
  ASSERT_TRUE(device_->ChangeStageEnabled(4, false));
  EXPECT_FALSE(Check("DPI_enable_check_1")->IsEnabled());
  ASSERT_TRUE(device_->ChangeStageEnabled(0, true));
  EXPECT_FALSE(Check("DPI_enable_check_1")->IsEnabled());
  EXPECT_EQ(mouse_->Memory().params[14 + 9 * 4], 0);
}

TEST_F(MouseStageControlsTest, SelectingAStageWritesItAndMovesTheThumb) {
  ASSERT_TRUE(device_->SelectStage(3));
  EXPECT_TRUE(Check("DPI_select_check_3")->IsSelected());
  EXPECT_FALSE(Check("DPI_select_check_1")->IsSelected());
  // After selection the enable check moves with it: stage 3's is disabled, stage 1's enabled
  // again.
  EXPECT_FALSE(Check("DPI_enable_check_3")->IsEnabled());
  EXPECT_TRUE(Check("DPI_enable_check_1")->IsEnabled());
  EXPECT_EQ(mouse_->Memory().params[12], 3);
  EXPECT_EQ(ProfileSection()["DPIStages"]["StageActive"].asInt(), 3);
}

TEST_F(MouseStageControlsTest, ColourAndReportRate) {
  // The colour goes to stage 2's three bytes at offset 14 + 9 × 2 + 6, red first, and to the
  // button with alpha FF.
  ASSERT_TRUE(device_->ChangeStageColour(2, 0x123456));
  EXPECT_EQ(Find("DPI_color_option_2")->GetBkColor(), 0xFF123456u);
  EXPECT_EQ(Memory(&sim::SimFirmwareMemory::params, 14 + 9 * 2 + 6, 3), (Bytes{0x12, 0x34, 0x56}));
  ASSERT_TRUE(device_->ChangeReportRate(4));
  EXPECT_TRUE(Check("polling_rate_option_4")->IsSelected());
  EXPECT_EQ(mouse_->Memory().params[11], 4);
  // Rate 5 has no option and is refused.
  EXPECT_FALSE(device_->ChangeReportRate(5));
  // A stored rate outside the options shows option 0 and is written as stored.
  Json::Value section = ProfileSection();
  // A stored rate of 9 selects option 0 on screen but is written to params[11] unchanged.
  section["ReportStages"]["StageActive"] = 9;
  WriteProfileSection(section);
  ASSERT_TRUE(device_->LoadProfile());
  device_->ShowProfile();
  EXPECT_TRUE(Check("polling_rate_option_0")->IsSelected());
  device_->WriteDeviceParams(0, 0, 1, 0, 0);
  EXPECT_EQ(mouse_->Memory().params[11], 9);
}

}  // namespace
}  // namespace korvalen::test
