// The firmware's answers to framed commands, and what they do to device memory.

#include <algorithm>
#include <functional>
#include <numeric>

#include "sim/SimCommandFrame.h"
#include "sim/SimFirmwareDefaults.h"
#include "test_sim_helpers.h"

namespace korvalen::sim::testing {
namespace {

// Chooses which simulated peripheral Plug adds and whose command interface it opens.
enum class Device { Keyboard, Mouse, Pad };

// Plug stores the added device in its own typed member and also in peripheral_, so tests read
// firmware memory through one pointer whatever the device.
class SimCommandTest : public SimTest {
 protected:
  // Plugs the device on its cable and opens its command collection.
  std::shared_ptr<IHidConnection> Plug(Device device) {
    // The keyboard and mouse are plugged by cable and opened on the cable's command interface. The
    // pad is plugged directly and opened on its product interface.
    switch (device) {
      case Device::Keyboard:
        keyboard_ = backend_->AddKeyboard();
        keyboard_->PlugCable();
        peripheral_ = keyboard_;
        return OpenRw(keyboard_->Cable().PathOf(InterfaceRole::Command));
      case Device::Mouse:
        mouse_ = backend_->AddMouse();
        mouse_->PlugCable();
        peripheral_ = mouse_;
        return OpenRw(mouse_->Cable().PathOf(InterfaceRole::Command));
      case Device::Pad:
        pad_ = backend_->AddMousePad();
        pad_->Plug();
        peripheral_ = pad_;
        return OpenRw(pad_->Product().PathOf(InterfaceRole::Command));
    }
    // Reached only for a Device value outside the three cases; callers assert on the connection,
    // so a null ends the test.
    return nullptr;
  }

  std::shared_ptr<SimKeyboard> keyboard_;
  std::shared_ptr<SimMouse> mouse_;
  std::shared_ptr<SimMousePad> pad_;
  std::shared_ptr<SimCommandPeripheral> peripheral_;
};

// One read against factory memory: code, address and length go into the request, and expected is
// compared with the answer's data starting at offset.
struct FactoryReadCase {
  const char* name;
  Device device;
  uint8_t code;
  uint16_t address;
  uint8_t length;
  size_t offset;  // within the data read
  std::vector<uint8_t> expected;
};

// Lets gtest print a case by its name in failure messages instead of dumping its bytes.
void PrintTo(const FactoryReadCase& c, std::ostream* os) {
  *os << c.name;
}

// In the first row, 34 bytes of keyboard device info are read and bytes 5 and 6 must be 126 and
// 32. The defaults test below relates these to 378 key-map bytes and 4096 bytes of macro memory.
const FactoryReadCase kFactoryReads[] = {
    {"KeyboardKeyCountAndMacroUnits", Device::Keyboard, kCmdReadDeviceInfo, 0, 34, 5, {126, 32}},
    {"KeyboardInfoSecondChunk", Device::Keyboard, kCmdReadDeviceInfo, 24, 10, 0, {0, 0}},
    // Position 0 is Esc (cell 0); position 1 is the key below it, ` (cell 21).
    {"KeyboardKeyMapScanOrder",
     Device::Keyboard,
     kCmdReadConfigBlock,
     0,
     6,
     0,
     {0x20, 0x00, 0x29, 0x20, 0x00, 0x35}},
    {"KeyboardLedOfPosition", Device::Keyboard, kCmdReadBlockThird, 0, 3, 0, {0, 21, 42}},
    {"KeyboardGroupTwoIsGreen", Device::Keyboard, kCmdReadPage, 1024, 3, 0, {0, 255, 0}},
    {"KeyboardStatus", Device::Keyboard, kCmdReadShort, 0, 6, 0, {100, 0, 0, 0, 0, 0}},
    {"KeyboardActiveProfileAndMode", Device::Keyboard, kCmdReadParams, 0, 30, 0, {0, 1, 4, 2}},
    {"MouseModelStepAndMinimum",
     Device::Mouse,
     kCmdReadDeviceInfo,
     0,
     34,
     9,
     {0x11, 0x33, 50, 0x07, 0x02, 50, 0}},
    {"MouseButtonMapBackBeforeForward",
     Device::Mouse,
     kCmdReadConfigBlock,
     9,
     6,
     0,
     {0x10, 0x08, 0x00, 0x10, 0x10, 0x00}},
    {"MouseActiveStageOfProfileOne", Device::Mouse, kCmdReadParams, 128 + 12, 1, 0, {1}},
    {"PadHasNoKeysNorMacros", Device::Pad, kCmdReadDeviceInfo, 0, 34, 5, {0, 0}},
    {"PadModeOfProfileTwo", Device::Pad, kCmdReadParams, 58, 30, 1, {2, 4, 2}},
};

class SimFactoryReadTest : public SimCommandTest,
                           public ::testing::WithParamInterface<FactoryReadCase> {};

// The answer must be one full frame with the code at byte 3, the length at byte 4 and the address
// echoed. It must also carry kStatusOk at byte 7 and a valid checksum.
TEST_P(SimFactoryReadTest, AnswersWithFactoryMemory) {
  const FactoryReadCase& c = GetParam();
  auto connection = Plug(c.device);
  ASSERT_TRUE(connection);
  const auto answer = Transact(*connection, BuildReadFrame(c.code, c.address, c.length));
  ASSERT_EQ(answer.size(), kFrameSize);
  EXPECT_EQ(answer[3], c.code);
  EXPECT_EQ(answer[4], c.length);
  EXPECT_EQ(FrameAddress(answer.data()), c.address);
  EXPECT_EQ(answer[7], kStatusOk);
  EXPECT_TRUE(FrameChecksumValid(answer.data()));
  // Data is asked for offset plus the expected count, and an empty result fails before the slice
  // is compared.
  const auto data = Data(answer, c.offset + c.expected.size());
  ASSERT_FALSE(data.empty());
  EXPECT_EQ(std::vector<uint8_t>(data.begin() + c.offset, data.end()), c.expected);
}

// The name generator makes each instance read like
// Memory/SimFactoryReadTest.AnswersWithFactoryMemory/KeyboardStatus.
INSTANTIATE_TEST_SUITE_P(Memory, SimFactoryReadTest, ::testing::ValuesIn(kFactoryReads),
                         [](const auto& info) { return std::string(info.param.name); });

// A write command plus the read that should return the same bytes. area picks the memory vector
// the bytes must land in, and areaOffset gives where in it.
struct WriteCase {
  const char* name;
  Device device;
  uint8_t writeCode;
  uint8_t readCode;  // 0: write-only memory
  uint16_t address;
  uint8_t length;
  std::function<const std::vector<uint8_t>&(const SimFirmwareMemory&)> area;
  size_t areaOffset;  // where the address lands in the area
};

void PrintTo(const WriteCase& c, std::ostream* os) {
  *os << c.name;
}

const WriteCase kWrites[] = {{"KeyboardParams", Device::Keyboard, kCmdWriteParams, kCmdReadParams,
                              29, 30,
                              [](const SimFirmwareMemory& m) -> const auto& {return m.params;
}  // namespace
, 29
}  // namespace korvalen::sim::testing
, {"KeyboardKeyMap", Device::Keyboard, kCmdWriteConfigBlock, kCmdReadConfigBlock, 56, 56,
   [](const SimFirmwareMemory& m) -> const auto& {return m.configBlock;
}
, 56
}
, {"KeyboardColourGroup", Device::Keyboard, kCmdWritePage, kCmdReadPage, 512 * 4 + 24, 24,
   [](const SimFirmwareMemory& m) -> const auto& {return m.pages;
}
, 512 * 4 + 24
}
, {"KeyboardMacroMemory", Device::Keyboard, kCmdWriteData15, 0, 4096 - 56, 56,
   [](const SimFirmwareMemory& m) -> const auto& {return m.macroMemory;
}
, 4096 - 56
}
, {"KeyboardLightFrame", Device::Keyboard, kCmdWriteLightFrame, 0, 336, 42,
   [](const SimFirmwareMemory& m) -> const auto& {return m.lightFrame;
}
, 336
}
, {"MouseParamsProfileOne", Device::Mouse, kCmdWriteParams, kCmdReadParams, 128 + 56, 10,
   [](const SimFirmwareMemory& m) -> const auto& {return m.params;
}
, 128 + 56
}
, {"MouseButtonMap", Device::Mouse, kCmdWriteConfigBlock, kCmdReadConfigBlock, 0, 33,
   [](const SimFirmwareMemory& m) -> const auto& {return m.configBlock;
}
, 0
}
, {"MouseRecoilMemory", Device::Mouse, kCmdWriteData17, 0, 2912, 8,
   [](const SimFirmwareMemory& m) -> const auto& {return m.data17;
}
, 2912
}
, {"PadParams", Device::Pad, kCmdWriteParams, kCmdReadParams, 0, 21,
   [](const SimFirmwareMemory& m) -> const auto& {return m.params;
}
, 0
}
,
}
;

class SimWriteTest : public SimCommandTest, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(SimWriteTest, WriteLandsInMemoryAndReadsBack) {
  const WriteCase& c = GetParam();
  auto connection = Plug(c.device);
  ASSERT_TRUE(connection);
  std::vector<uint8_t> data(c.length);
  // The payload counts up from 0x40, so every byte differs and a shifted or misplaced write shows
  // in the comparison.
  std::iota(data.begin(), data.end(), uint8_t(0x40));

  const auto answer = Transact(*connection, BuildCommandFrame(c.writeCode, c.address, data));
  ASSERT_EQ(answer.size(), kFrameSize);
  EXPECT_EQ(answer[3], c.writeCode);
  EXPECT_EQ(answer[7], kStatusOk);

  // The memory is copied into a local after the write, and area refers into that copy, so it stays
  // valid for the comparisons below.
  const SimFirmwareMemory memory = peripheral_->Memory();
  const auto& area = c.area(memory);
  // The area must reach past the written range before it is sliced, so a short vector fails the
  // test instead of being read out of bounds.
  ASSERT_GE(area.size(), c.areaOffset + c.length);
  EXPECT_EQ(
      std::vector<uint8_t>(area.begin() + c.areaOffset, area.begin() + c.areaOffset + c.length),
      data);

  // Areas with readCode 0 have no read command and are checked only in memory.
  if (c.readCode != 0) {
    const auto back = Transact(*connection, BuildReadFrame(c.readCode, c.address, c.length));
    EXPECT_EQ(At(back, 7), kStatusOk);
    EXPECT_EQ(Data(back, c.length), data);
  }
}

INSTANTIATE_TEST_SUITE_P(Memory, SimWriteTest, ::testing::ValuesIn(kWrites),
                         [](const auto& info) { return std::string(info.param.name); });

// A frame the keyboard must refuse, and the status its answer must carry.
struct RefusalCase {
  const char* name;
  std::function<std::vector<uint8_t>()> frame;
  uint8_t status;
};

void PrintTo(const RefusalCase& c, std::ostream* os) {
  *os << c.name;
}

const RefusalCase kRefusals[] = {
    {"BadChecksum",
     [] {
       auto f = BuildCommandFrame(kCmdWriteParams, 0, {9, 9, 9, 9});
       // Byte 1 holds the checksum, as the no-data test below shows, so flipping one of its bits
       // makes it disagree with the frame.
       f[1] ^= 0x01;
       return f;
     },
     kStatusBadFrame},
    {"DataChangedAfterSealing",
     [] {
       auto f = BuildCommandFrame(kCmdWriteParams, 0, {9, 9, 9, 9});
       // A data byte changed after the checksum was computed must be caught the same way.
       f[9] = 8;
       return f;
     },
     kStatusBadFrame},
    {"UnknownCommand", [] { return BuildCommandFrame(0x44, 0); }, kStatusBadFrame},
    {"LengthAboveOneChunk", [] { return BuildReadFrame(kCmdReadParams, 0, 57); },
     kStatusBadRequest},
    {"ParamsPastTheEnd",
     [] {
       // Eight bytes starting at 508 run past the end of the params area, so the request is
       // refused even though the frame is well formed.
       return BuildCommandFrame(kCmdWriteParams, 508, {9, 9, 9, 9, 9, 9, 9, 9});
     },
     kStatusBadRequest},
    {"KeyMapPageOne",
     [] {
       return BuildCommandFrame(kCmdWriteConfigBlock, 512, {9, 9, 9});
     },
     kStatusBadRequest},
    {"InfoPastItsEnd", [] { return BuildReadFrame(kCmdReadDeviceInfo, 30, 8); }, kStatusBadRequest},
    {"StatusPastItsEnd", [] { return BuildReadFrame(kCmdReadShort, 2, 6); }, kStatusBadRequest},
};

class SimRefusalTest : public SimCommandTest, public ::testing::WithParamInterface<RefusalCase> {};

// Every refusal goes to the keyboard. Params and the config block must be byte-for-byte the same
// before and after.
TEST_P(SimRefusalTest, AnswersWithErrorStatusAndChangesNothing) {
  const RefusalCase& c = GetParam();
  auto connection = Plug(Device::Keyboard);
  const SimFirmwareMemory before = peripheral_->Memory();
  const auto frame = c.frame();
  const auto answer = Transact(*connection, frame);
  ASSERT_EQ(answer.size(), kFrameSize);
  EXPECT_EQ(answer[3], frame[3]);  // the code is echoed even on refusal
  EXPECT_EQ(answer[7], c.status);
  EXPECT_TRUE(FrameChecksumValid(answer.data()));
  const SimFirmwareMemory after = peripheral_->Memory();
  EXPECT_EQ(after.params, before.params);
  EXPECT_EQ(after.configBlock, before.configBlock);
}

INSTANTIATE_TEST_SUITE_P(Frames, SimRefusalTest, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

// With no data the checksum byte equals the command code, and byte 2 is 0.
TEST_F(SimCommandTest, CommandWithoutDataHasChecksumEqualToItsCode) {
  const auto frame = BuildCommandFrame(kCmdBeginConfig, 0);
  EXPECT_EQ(frame[1], kCmdBeginConfig);
  EXPECT_EQ(frame[2], 0);
}

TEST_F(SimCommandTest, BeginAndEndConfigAreTracked) {
  auto connection = Plug(Device::Keyboard);
  // One begin and one end each raise their own counter once, and inConfig ends false.
  EXPECT_EQ(At(Transact(*connection, BuildCommandFrame(kCmdBeginConfig, 0)), 3), kCmdBeginConfig);
  EXPECT_TRUE(peripheral_->Memory().inConfig);
  EXPECT_EQ(At(Transact(*connection, BuildCommandFrame(kCmdEndConfig, 0)), 3), kCmdEndConfig);
  const SimFirmwareMemory m = peripheral_->Memory();
  EXPECT_FALSE(m.inConfig);
  EXPECT_EQ(m.beginConfigCount, 1);
  EXPECT_EQ(m.endConfigCount, 1);
}

TEST_F(SimCommandTest, ClaimLightingControlAndLinkQueryOnTheCable) {
  auto connection = Plug(Device::Keyboard);
  EXPECT_EQ(At(Transact(*connection, BuildCommandFrame(kCmdClaimLighting, 0)), 7), kStatusOk);
  EXPECT_TRUE(peripheral_->Memory().hostLightingClaimed);
  const auto link = Transact(*connection, BuildCommandFrame(kCmdWirelessLink, 0));
  EXPECT_EQ(At(link, 3), kCmdWirelessLink);
  // Over the cable, the link query answers 0xFF at byte 8.
  EXPECT_EQ(At(link, 8), 0xFF);
}

TEST_F(SimCommandTest, LightFrameChunksAreCounted) {
  auto connection = Plug(Device::Keyboard);
  std::vector<uint8_t> chunk(56, 0x11);
  // 378 bytes in 56-byte chunks take seven writes: six full ones at 0 to 280 and a last of 378 −
  // 336 = 42 bytes. So byte 377 is the last one written and byte 378 stays 0.
  for (uint16_t at = 0; at < 378; at += 56) {
    const std::vector<uint8_t> part(chunk.begin(), chunk.begin() + std::min<int>(56, 378 - at));
    ASSERT_EQ(At(Transact(*connection, BuildCommandFrame(kCmdWriteLightFrame, at, part)), 7),
              kStatusOk);
  }
  const SimFirmwareMemory m = peripheral_->Memory();
  EXPECT_EQ(m.lightFrameChunks, 7);
  EXPECT_EQ(m.lightFrame[377], 0x11);
  EXPECT_EQ(m.lightFrame[378], 0x00);
}

// The pad's device info reports no macro units, so any write to macro memory is a bad request.
TEST_F(SimCommandTest, PadRefusesMacroMemoryItDoesNotHave) {
  auto connection = Plug(Device::Pad);
  EXPECT_EQ(At(Transact(*connection, BuildCommandFrame(kCmdWriteData15, 0, {0xAA, 0x55})), 7),
            kStatusBadRequest);
}

TEST_F(SimCommandTest, MemoryChangedByTheTestIsWhatTheHostReads) {
  auto connection = Plug(Device::Keyboard);
  // UpdateMemory edits firmware state directly, and the next read returns the edited bytes, so
  // tests can set device state without sending commands.
  peripheral_->UpdateMemory([](SimFirmwareMemory& m) { m.status = {37, 2, 0, 0, 5, 0}; });
  const auto answer = Transact(*connection, BuildReadFrame(kCmdReadShort, 0, 6));
  EXPECT_EQ(Data(answer, 6), (std::vector<uint8_t>{37, 2, 0, 0, 5, 0}));
}

// KeyboardPositionOfCell must be a permutation: each cell maps to a distinct position below
// kKeyboardKeyPositions. Each position's three config bytes hold the cell's factory code, high
// byte first and low byte last, as in Esc's 0x20 and 0x29.
TEST(SimFirmwareDefaultsTest, KeyboardMapHoldsEveryCellOnce) {
  const SimFirmwareMemory m = KeyboardFactoryMemory();
  std::vector<int> seen(kKeyboardKeyPositions, 0);
  for (int cell = 0; cell < kKeyboardKeyPositions; ++cell) {
    const int position = KeyboardPositionOfCell(cell);
    ASSERT_LT(position, kKeyboardKeyPositions);
    ++seen[position];
    const uint32_t code = KeyboardFactoryCode(cell);
    EXPECT_EQ(m.configBlock[3 * position], uint8_t(code >> 16));
    EXPECT_EQ(m.configBlock[3 * position + 2], uint8_t(code));
  }
  EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), kKeyboardKeyPositions);
  // Three config bytes per key position must fit in 512 bytes, and macro memory holds 128 bytes
  // per unit in deviceInfo[6]. With the factory 126 keys and 32 units that gives 378 and 4096.
  EXPECT_LE(3 * m.deviceInfo[5], 512);
  EXPECT_EQ(m.macroMemory.size(), 128u * m.deviceInfo[6]);
}

}  // namespace
}  // namespace korvalen::sim::testing
