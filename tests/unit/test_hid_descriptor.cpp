/*
 * Runs the HID report-descriptor parser (ParseHidReportDescriptor), the per-collection
 * HidPreparsedData it fills, and ExtractCollectionDescriptor against shared fixtures and small
 * hand-built byte vectors. Well-formed input goes through ParseOk, and the tests then check each
 * top-level collection's caps, the layout of its button and value fields, and the GetUsages,
 * GetUsageValue and GetScaledUsageValue calls on hand-made reports. Malformed descriptors must
 * fail with error text, an emptied output vector and an empty extraction. The extraction tests cut
 * one collection out, parse it alone and require the same layout as in the full parse.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "hid/HidReportDescriptor.h"
#include "unit/test_hid_descriptors.h"

using namespace korvalen;
using namespace korvalen::testing;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Parses a descriptor that must be valid and prints the parser's error text on failure.
// EXPECT_TRUE, unlike ASSERT, lets the test continue with whatever the vector holds. Callers index
// the result with at(), so an empty result throws an exception that gtest reports, instead of
// reading past the end.
std::vector<HidPreparsedData> ParseOk(const std::vector<uint8_t>& descriptor) {
  std::vector<HidPreparsedData> collections;
  std::string error;
  EXPECT_TRUE(ParseHidReportDescriptor(descriptor.data(), descriptor.size(), &collections, &error))
      << error;
  return collections;
}

// One row of expected caps for a top-level collection. The descriptor field points at a shared
// fixture, collection is the index in the parsed vector, and reportIds of exactly {0} stands for a
// collection that sends no report ID byte.
struct CapsCase {
  const char* name;
  const std::vector<uint8_t>* descriptor;
  size_t collection;
  uint16_t usagePage, usage;
  uint16_t inputLength, outputLength, featureLength;
  uint16_t inputButtons, inputValues, outputButtons, outputValues;
  uint16_t linkNodes;
  std::vector<uint8_t> reportIds;
};

class HidDescriptorCaps : public ::testing::TestWithParam<CapsCase> {};

TEST_P(HidDescriptorCaps, TopLevelCapabilities) {
  const CapsCase& c = GetParam();
  const auto collections = ParseOk(*c.descriptor);
  // operator[] on the next line does no bounds check, so the index is guarded first and the test
  // stops if it is out of range.
  ASSERT_GT(collections.size(), c.collection);
  const HidPreparsedData& tlc = collections[c.collection];
  const HidCaps& caps = tlc.Caps();
  EXPECT_EQ(caps.usagePage, c.usagePage);
  EXPECT_EQ(caps.usage, c.usage);
  EXPECT_EQ(caps.inputReportByteLength, c.inputLength);
  EXPECT_EQ(caps.outputReportByteLength, c.outputLength);
  EXPECT_EQ(caps.featureReportByteLength, c.featureLength);
  EXPECT_EQ(caps.numberInputButtonCaps, c.inputButtons);
  EXPECT_EQ(caps.numberInputValueCaps, c.inputValues);
  EXPECT_EQ(caps.numberOutputButtonCaps, c.outputButtons);
  EXPECT_EQ(caps.numberOutputValueCaps, c.outputValues);
  // None of the listed descriptors has feature fields, so both feature counts are fixed at zero
  // instead of being carried in CapsCase.
  EXPECT_EQ(caps.numberFeatureButtonCaps, 0);
  EXPECT_EQ(caps.numberFeatureValueCaps, 0);
  EXPECT_EQ(caps.numberLinkCollectionNodes, c.linkNodes);
  // The counts in HidCaps are also checked against the lists actually stored, so the summary and
  // the caps lists cannot drift apart unnoticed.
  EXPECT_EQ(tlc.ButtonCaps(HidP_Input).size(), c.inputButtons);
  EXPECT_EQ(tlc.ValueCaps(HidP_Input).size(), c.inputValues);
  EXPECT_EQ(tlc.ReportIds(), c.reportIds);
  // UsesReportIds must be false exactly when the ID list is {0}. For example, BootKeyboard {0}
  // gives false and ConsumerControl {3} gives true.
  EXPECT_EQ(tlc.UsesReportIds(), c.reportIds != std::vector<uint8_t>{0});
  // Each collection must record its own position in the parser's output; the four FourCollections
  // rows cover indexes 0 to 3.
  EXPECT_EQ(tlc.CollectionIndex(), c.collection);
}

// Each row follows CapsCase member order: name, fixture, collection index, usage page, usage,
// input/output/feature byte lengths, input buttons, input values, output buttons, output values,
// link nodes, report IDs. The FourConsumer and FourVendor rows repeat the numbers of the
// standalone ConsumerControl and VendorCommand rows, so a collection parses the same whether alone
// or among others. The lambda names each instantiation after its row.
INSTANTIATE_TEST_SUITE_P(
    RealDescriptors, HidDescriptorCaps,
    ::testing::Values(
        CapsCase{"BootKeyboard", &kBootKeyboard, 0, 0x01, 0x06, 9, 2, 0, 2, 0, 1, 0, 1, {0}},
        CapsCase{"ConsumerControl", &kConsumerControl, 0, 0x0C, 0x01, 3, 0, 0, 1, 0, 0, 0, 1, {3}},
        CapsCase{"VendorCommand", &kVendorCommand, 0, 0xFF1C, 0x92, 64, 64, 0, 0, 1, 0, 1, 1, {4}},
        CapsCase{"FourMouse", &kFourCollections, 0, 0x01, 0x02, 7, 0, 0, 1, 3, 0, 0, 2, {1}},
        CapsCase{"FourSystem", &kFourCollections, 1, 0x01, 0x80, 2, 0, 0, 1, 0, 0, 0, 1, {2}},
        CapsCase{"FourConsumer", &kFourCollections, 2, 0x0C, 0x01, 3, 0, 0, 1, 0, 0, 0, 1, {3}},
        CapsCase{"FourVendor", &kFourCollections, 3, 0xFF1C, 0x92, 64, 64, 0, 0, 1, 0, 1, 1, {4}}),
    [](const auto& info) { return std::string(info.param.name); });

// Only the count is checked here. The order is covered by the FourMouse to FourVendor caps rows,
// which expect different usages at indexes 0 to 3.
TEST(HidDescriptor, FourCollectionsAreListedInOrder) {
  EXPECT_EQ(ParseOk(kFourCollections).size(), 4u);
}

TEST(HidDescriptor, BootKeyboardFieldLayout) {
  // at(0) copies the collection out of the temporary vector, so tlc stays valid after that vector
  // is destroyed.
  const auto tlc = ParseOk(kBootKeyboard).at(0);
  const auto& buttons = tlc.ButtonCaps(HidP_Input);
  ASSERT_EQ(buttons.size(), 2u);
  // Modifier bitmap right after the (absent) report ID byte.
  EXPECT_EQ(buttons[0].usagePage, 0x07);
  EXPECT_TRUE(buttons[0].isRange);
  EXPECT_EQ(buttons[0].usageMin, 0xE0);
  EXPECT_EQ(buttons[0].usageMax, 0xE7);
  EXPECT_FALSE(buttons[0].field.isArray);
  // Bit positions count from the start of the report buffer, including the report ID slot. So even
  // with no report IDs the first field starts at bit 8, and the 9-byte input length is that one
  // byte plus eight.
  EXPECT_EQ(buttons[0].field.bitPosition, 8u);
  EXPECT_EQ(buttons[0].field.bitSize, 1);
  EXPECT_EQ(buttons[0].field.reportCount, 8);
  // The key array behind the reserved byte.
  EXPECT_EQ(buttons[1].usageMin, 0x00);
  EXPECT_EQ(buttons[1].usageMax, 0x65);
  EXPECT_TRUE(buttons[1].field.isArray);
  // Bit 24 is byte 3: bits 8..15 are the modifier bitmap, and byte 2 is the reserved byte, which
  // gets no button cap of its own.
  EXPECT_EQ(buttons[1].field.bitPosition, 24u);
  EXPECT_EQ(buttons[1].field.bitSize, 8);
  EXPECT_EQ(buttons[1].field.reportCount, 6);
  EXPECT_EQ(buttons[1].field.logicalMin, 0);
  EXPECT_EQ(buttons[1].field.logicalMax, 101);

  // Output caps are listed apart from input caps, and output reports have their own bit numbering,
  // so the LED field also starts at bit 8.
  const auto& leds = tlc.ButtonCaps(HidP_Output);
  ASSERT_EQ(leds.size(), 1u);
  EXPECT_EQ(leds[0].usagePage, 0x08);
  EXPECT_EQ(leds[0].usageMin, 1);
  EXPECT_EQ(leds[0].usageMax, 5);
  EXPECT_EQ(leds[0].field.bitPosition, 8u);

  // MaxUsageListLength adds up every usage a page can report at once. Page 0x07 gives 8 modifier
  // bits plus 6 array slots = 14, page 0x08 gives 5 LED bits, and a page the collection lacks
  // gives 0.
  EXPECT_EQ(tlc.MaxUsageListLength(HidP_Input, 0x07), 8u + 6u);
  EXPECT_EQ(tlc.MaxUsageListLength(HidP_Output, 0x08), 5u);
  EXPECT_EQ(tlc.MaxUsageListLength(HidP_Input, 0x09), 0u);
}

TEST(HidDescriptor, MouseValueFields) {
  const auto tlc = ParseOk(kFourCollections).at(0);
  const auto& values = tlc.ValueCaps(HidP_Input);
  ASSERT_EQ(values.size(), 3u);
  // Expected layout of the three axes, in the same order as the value caps list.
  struct Expect {
    uint16_t usage;
    uint32_t bitPosition;
    uint16_t bitSize;
    int32_t logicalMin, logicalMax;
  } expected[] = {
      {0x30, 16, 16, -32767, 32767}, {0x31, 32, 16, -32767, 32767}, {0x38, 48, 8, -127, 127}};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(values[i].usagePage, 0x01);
    // Each of these value fields carries a single usage, so isRange is false and usageMin holds
    // that usage.
    EXPECT_FALSE(values[i].isRange);
    EXPECT_EQ(values[i].usageMin, expected[i].usage);
    // Report ID 1 matches the leading 0x01 byte of the mouse reports used in the decode tests
    // below.
    EXPECT_EQ(values[i].field.reportId, 1);
    EXPECT_EQ(values[i].field.bitPosition, expected[i].bitPosition);
    EXPECT_EQ(values[i].field.bitSize, expected[i].bitSize);
    EXPECT_EQ(values[i].field.reportCount, 1);
    EXPECT_EQ(values[i].field.logicalMin, expected[i].logicalMin);
    EXPECT_EQ(values[i].field.logicalMax, expected[i].logicalMax);
    EXPECT_FALSE(values[i].field.isAbsolute);
    // Inside the physical "pointer" collection.
    EXPECT_EQ(values[i].field.linkCollection, 1);
    EXPECT_EQ(values[i].field.linkUsage, 0x01);
  }
  // The parsed vector is kept in a named variable because the next line takes a reference into it.
  // The at(0) copies elsewhere need no such variable.
  const auto vendorTlc = ParseOk(kVendorCommand);
  const auto& vendor = vendorTlc.at(0).ValueCaps(HidP_Output);
  ASSERT_EQ(vendor.size(), 1u);
  EXPECT_EQ(vendor[0].usageMin, 0x01);
  EXPECT_EQ(vendor[0].field.reportCount, 63);
  EXPECT_EQ(vendor[0].field.logicalMax, 255);  // two-byte maximum read as unsigned
}

// With a logical minimum of 0, a one-byte maximum whose top bit is set must read as 255, not -1,
// just as the two-byte maximum checked above does.
TEST(HidDescriptor, OneByteMaximumWithNonNegativeMinimumIsUnsigned) {
  const std::vector<uint8_t> d = {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x09, 0x02, 0x15,
                                  0x00, 0x25, 0xFF, 0x75, 0x08, 0x95, 0x01, 0x81, 0x02, 0xC0};
  EXPECT_EQ(ParseOk(d).at(0).ValueCaps(HidP_Input).at(0).field.logicalMax, 255);
}

// --- decoding -------------------------------------------------------------------------------

TEST(HidDescriptorDecode, KeyboardUsagesFromBitmapAndArray) {
  const auto tlc = ParseOk(kBootKeyboard).at(0);
  // Byte 1 is the modifier bitmap 0x22, with bits 1 and 5 set, giving usages 0xE0+1 = 0xE1 and
  // 0xE0+5 = 0xE5. Bytes 3 to 8 are the key array; its zero entries yield no usage, which leaves
  // 0x04 and 0x29.
  const uint8_t report[] = {0x00, 0x22, 0x00, 0x04, 0x00, 0x29, 0x00, 0x00, 0x00};
  // 14 slots equal MaxUsageListLength for page 0x07, so the first call cannot run short.
  uint16_t usages[14] = {};
  uint32_t length = 14;
  EXPECT_EQ(tlc.GetUsages(HidP_Input, 0x07, usages, &length, report, sizeof report),
            HIDP_STATUS_SUCCESS);
  // Bitmap usages come before array usages, each group in field order.
  EXPECT_THAT(std::vector<uint16_t>(usages, usages + length), ElementsAre(0xE1, 0xE5, 0x04, 0x29));

  // With room for only 2, the call returns BUFFER_TOO_SMALL and rewrites length to the 4 usages it
  // needs, so a caller can size a buffer and call again.
  length = 2;
  EXPECT_EQ(tlc.GetUsages(HidP_Input, 0x07, usages, &length, report, sizeof report),
            HIDP_STATUS_BUFFER_TOO_SMALL);
  EXPECT_EQ(length, 4u);
}

TEST(HidDescriptorDecode, ConsumerSelectorZeroIsNoUsage) {
  const auto tlc = ParseOk(kConsumerControl).at(0);
  uint16_t usages[1] = {};
  uint32_t length = 1;
  // Byte 0 is report ID 3 and byte 1 holds the selector 0xE9.
  const uint8_t volumeUp[] = {0x03, 0xE9, 0x00};
  EXPECT_EQ(tlc.GetUsages(HidP_Input, 0x0C, usages, &length, volumeUp, 3), HIDP_STATUS_SUCCESS);
  ASSERT_EQ(length, 1u);
  EXPECT_EQ(usages[0], 0xE9);
  // A zero selector means nothing is pressed: the call succeeds with length 0 instead of returning
  // usage 0.
  const uint8_t released[] = {0x03, 0x00, 0x00};
  length = 1;
  EXPECT_EQ(tlc.GetUsages(HidP_Input, 0x0C, usages, &length, released, 3), HIDP_STATUS_SUCCESS);
  EXPECT_EQ(length, 0u);
}

TEST(HidDescriptorDecode, SignedValuesRawAndScaled) {
  const auto tlc = ParseOk(kFourCollections).at(0);
  // After ID 1 and byte 0x01, X = 0xFFFE sits at bits 16..31, Y = 0x0010 at bits 32..47 and the
  // wheel = 0xFF at bits 48..55, as laid out in MouseValueFields.
  const uint8_t report[] = {0x01, 0x01, 0xFE, 0xFF, 0x10, 0x00, 0xFF};
  uint32_t raw = 0;
  int32_t scaled = 0;
  EXPECT_EQ(tlc.GetUsageValue(HidP_Input, 0x01, 0x30, &raw, report, sizeof report),
            HIDP_STATUS_SUCCESS);
  EXPECT_EQ(raw, 0xFFFEu);  // raw values are not sign-extended
  EXPECT_EQ(tlc.GetScaledUsageValue(HidP_Input, 0x01, 0x30, &scaled, report, sizeof report),
            HIDP_STATUS_SUCCESS);
  // These fields have negative logical minimums, and their scaled reads sign-extend from the
  // field's bit size: 16-bit 0xFFFE gives -2 and 8-bit 0xFF gives -1.
  EXPECT_EQ(scaled, -2);
  EXPECT_EQ(tlc.GetScaledUsageValue(HidP_Input, 0x01, 0x31, &scaled, report, sizeof report),
            HIDP_STATUS_SUCCESS);
  EXPECT_EQ(scaled, 16);
  EXPECT_EQ(tlc.GetUsageValue(HidP_Input, 0x01, 0x38, &raw, report, sizeof report),
            HIDP_STATUS_SUCCESS);
  EXPECT_EQ(raw, 0xFFu);
  EXPECT_EQ(tlc.GetScaledUsageValue(HidP_Input, 0x01, 0x38, &scaled, report, sizeof report),
            HIDP_STATUS_SUCCESS);
  EXPECT_EQ(scaled, -1);
}

TEST(HidDescriptorDecode, ScalingMapsLogicalOntoPhysical) {
  const std::vector<uint8_t> d = {0x05, 0x01, 0x09, 0x04, 0xA1, 0x01,  // joystick
                                  0x09, 0x32,                          //   Usage (Z)
                                  0x15, 0x00, 0x26, 0xFF, 0x00,        //   Logical 0..255
                                  0x35, 0x00, 0x46, 0xE8, 0x03,        //   Physical 0..1000
                                  0x75, 0x08, 0x95, 0x01, 0x81, 0x02,  //   Input 8 bits
                                  0x09, 0x33,                          //   Usage (Rx)
                                  0x15, 0x0A, 0x25, 0x0A,              //   Logical 10..10: no range
                                  0x81, 0x02,                          //   Input 8 bits
                                  0xC0};
  const auto tlc = ParseOk(d).at(0);
  struct {
    uint8_t raw;
    int32_t scaled;
  } cases[] = {{0, 0}, {255, 1000}, {128, 501}};
  for (const auto& c : cases) {
    // Z is byte 1, after the zero report-ID slot. Byte 2 belongs to Rx and stays zero.
    const uint8_t report[] = {0x00, c.raw, 0x00};
    // Starting at -1 shows the call really writes 0 for a raw 0.
    int32_t scaled = -1;
    EXPECT_EQ(tlc.GetScaledUsageValue(HidP_Input, 0x01, 0x32, &scaled, report, 3),
              HIDP_STATUS_SUCCESS);
    EXPECT_EQ(scaled, c.scaled) << int(c.raw);
  }
  // Logical 10..10 has no span to scale by, so the call returns BAD_LOG_PHY_VALUES even though the
  // raw 10 lies within it.
  const uint8_t report[] = {0x00, 0x00, 0x0A};
  int32_t scaled = 0;
  EXPECT_EQ(tlc.GetScaledUsageValue(HidP_Input, 0x01, 0x33, &scaled, report, 3),
            HIDP_STATUS_BAD_LOG_PHY_VALUES);
}

// Report 2 of the pen tablet: switches, X, pressure, then the two serial-number halves.
std::vector<uint8_t> PenReport(uint16_t x, uint16_t pressure, uint32_t serialLow,
                               uint32_t serialHigh) {
  // Byte 0 is report ID 2 and byte 1 a fixed 0x01 switch byte. X and pressure follow as
  // little-endian 16-bit values, then each serial half as a little-endian 32-bit value: 14 bytes
  // in all, matching the tablet's input length.
  std::vector<uint8_t> report = {0x02,
                                 0x01,
                                 static_cast<uint8_t>(x),
                                 static_cast<uint8_t>(x >> 8),
                                 static_cast<uint8_t>(pressure),
                                 static_cast<uint8_t>(pressure >> 8)};
  // The low half goes first, and each half is written least significant byte first.
  for (uint32_t half : {serialLow, serialHigh}) {
    for (int i = 0; i < 4; ++i) report.push_back(static_cast<uint8_t>(half >> (8 * i)));
  }
  return report;
}

TEST(HidDescriptorDecode, FullRangeThirtyTwoBitFieldsScaleWithoutOverflow) {
  const auto tlc = ParseOk(kPenTablet).at(0);
  EXPECT_EQ(tlc.Caps().usagePage, 0x0D);
  EXPECT_EQ(tlc.Caps().usage, 0x02);
  EXPECT_EQ(tlc.Caps().inputReportByteLength, 14);
  struct Case {
    uint16_t page, usage;
    std::vector<uint8_t> report;
    uint32_t status;
    int32_t scaled;
  };
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  // The serial halves have no physical extents, so their 32 raw bits are read as a signed int32:
  // 0x80000000 gives kMin and 0xFFFFFFFF gives -1. X maps 40000 to 10000, and 20001 to 5000 (20001
  // * 10000 / 40000 = 5000.25, fraction dropped).
  const Case cases[] = {
      // Undefined physical extents: the scaled value is the logical one, over the whole range.
      {0x0D, 0x5B, PenReport(0, 0, 1, 0), HIDP_STATUS_SUCCESS, 1},
      {0x0D, 0x5B, PenReport(0, 0, 0, 0), HIDP_STATUS_SUCCESS, 0},
      {0x0D, 0x5B, PenReport(0, 0, 0x7FFFFFFF, 0), HIDP_STATUS_SUCCESS, kMax},
      {0x0D, 0x5B, PenReport(0, 0, 0x80000000, 0), HIDP_STATUS_SUCCESS, kMin},
      {0x0D, 0x5B, PenReport(0, 0, 0xFFFFFFFF, 0), HIDP_STATUS_SUCCESS, -1},
      {0x0D, 0x5C, PenReport(0, 0, 0, 0x12345678), HIDP_STATUS_SUCCESS, 0x12345678},
      {0x0D, 0x5C, PenReport(0, 0, 0, 0x80000001), HIDP_STATUS_SUCCESS, kMin + 1},
      // Logical 0..40000 onto physical 0..10000; beyond the logical maximum is out of range.
      {0x01, 0x30, PenReport(40000, 0, 0, 0), HIDP_STATUS_SUCCESS, 10000},
      {0x01, 0x30, PenReport(20001, 0, 0, 0), HIDP_STATUS_SUCCESS, 5000},
      {0x01, 0x30, PenReport(40001, 0, 0, 0), HIDP_STATUS_VALUE_OUT_OF_RANGE, 0},
      {0x0D, 0x30, PenReport(0, 8191, 0, 0), HIDP_STATUS_SUCCESS, 8191},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.usage << " " << c.scaled);
    // 12345 matches no expected value, so each case proves the call wrote its output. The expected
    // 0 for VALUE_OUT_OF_RANGE shows the output is cleared on that failure rather than left as it
    // was.
    int32_t scaled = 12345;
    EXPECT_EQ(tlc.GetScaledUsageValue(HidP_Input, c.page, c.usage, &scaled, c.report.data(),
                                      c.report.size()),
              c.status);
    EXPECT_EQ(scaled, c.scaled);
  }
}

TEST(HidDescriptorDecode, WidestLogicalAndPhysicalExtentsTogether) {
  // Builds a one-collection descriptor with a single input field, into which the given extent
  // items are spliced. Only the extents differ between cases, and each case parses its own
  // descriptor.
  auto descriptor = [](std::vector<uint8_t> extents) {
    std::vector<uint8_t> d = {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x09, 0x01};
    d.insert(d.end(), extents.begin(), extents.end());
    d.insert(d.end(), {0x75, 0x20, 0x95, 0x01, 0x81, 0x02, 0xC0});
    return d;
  };
  const std::vector<uint8_t> fullLogical = {0x17, 0x00, 0x00, 0x00, 0x80,
                                            0x27, 0xFF, 0xFF, 0xFF, 0x7F};
  const std::vector<uint8_t> fullPhysical = {0x37, 0x00, 0x00, 0x00, 0x80,
                                             0x47, 0xFF, 0xFF, 0xFF, 0x7F};
  std::vector<uint8_t> both = fullLogical;
  both.insert(both.end(), fullPhysical.begin(), fullPhysical.end());
  // Logical 0..1 stretched over the whole physical range.
  std::vector<uint8_t> bit = {0x15, 0x00, 0x25, 0x01};
  bit.insert(bit.end(), fullPhysical.begin(), fullPhysical.end());
  struct Case {
    const std::vector<uint8_t>* extents;
    uint32_t raw;
    int32_t scaled;
  };
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  // With both, logical and physical each span the whole int32 range, so scaling is the identity
  // across a 2^32 - 1 span. With bit, the raw values 0 and 1 must land exactly on kMin and kMax.
  const Case cases[] = {
      {&both, 0x80000000, kMin}, {&both, 0xFFFFFFFF, -1}, {&both, 0x7FFFFFFF, kMax}, {&both, 1, 1},
      {&bit, 0, kMin},           {&bit, 1, kMax},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.raw);
    const auto tlc = ParseOk(descriptor(*c.extents)).at(0);
    // A zero byte fills the report-ID slot, followed by the raw 32 bits in little-endian order.
    const uint8_t report[] = {0x00, static_cast<uint8_t>(c.raw), static_cast<uint8_t>(c.raw >> 8),
                              static_cast<uint8_t>(c.raw >> 16), static_cast<uint8_t>(c.raw >> 24)};
    int32_t scaled = 12345;
    EXPECT_EQ(tlc.GetScaledUsageValue(HidP_Input, 0xFF00, 0x01, &scaled, report, sizeof report),
              HIDP_STATUS_SUCCESS);
    EXPECT_EQ(scaled, c.scaled);
  }
}

TEST(HidDescriptorDecode, StatusesForWrongReports) {
  const auto tlc = ParseOk(kFourCollections).at(0);
  // otherId carries report ID 2, which the mouse collection does not use. mouse carries ID 1 with
  // every field zero.
  const uint8_t otherId[] = {0x02, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00};
  const uint8_t mouse[] = {0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00};
  uint32_t raw = 0;
  uint16_t usages[5];
  uint32_t length = 5;
  EXPECT_EQ(tlc.GetUsageValue(HidP_Input, 0x01, 0x30, &raw, otherId, 7),
            HIDP_STATUS_INCOMPATIBLE_REPORT_ID);
  // 0x32 is not among the mouse's value usages (0x30, 0x31, 0x38), so this lookup fails on the
  // usage even though the report itself is valid.
  EXPECT_EQ(tlc.GetUsageValue(HidP_Input, 0x01, 0x32, &raw, mouse, 7), HIDP_STATUS_USAGE_NOT_FOUND);
  // The wheel occupies bits 48..55, which is byte 6, so a 6-byte buffer is too short. A zero
  // length fails the same way below.
  EXPECT_EQ(tlc.GetUsageValue(HidP_Input, 0x01, 0x38, &raw, mouse, 6),
            HIDP_STATUS_INVALID_REPORT_LENGTH);
  EXPECT_EQ(tlc.GetUsageValue(HidP_Input, 0x01, 0x30, &raw, mouse, 0),
            HIDP_STATUS_INVALID_REPORT_LENGTH);
  // The report ID check applies to GetUsages as well.
  EXPECT_EQ(tlc.GetUsages(HidP_Input, 0x09, usages, &length, otherId, 7),
            HIDP_STATUS_INCOMPATIBLE_REPORT_ID);
  EXPECT_EQ(tlc.GetUsages(HidP_Input, 0x07, usages, &length, mouse, 7),
            HIDP_STATUS_USAGE_NOT_FOUND);
  // A kind outside the three enum values yields INVALID_REPORT_TYPE.
  EXPECT_EQ(tlc.GetUsages(static_cast<HidReportKind>(7), 0x09, usages, &length, mouse, 7),
            HIDP_STATUS_INVALID_REPORT_TYPE);
}

// --- malformed descriptors ------------------------------------------------------------------

std::vector<uint8_t> Repeat(std::vector<uint8_t> head, const std::vector<uint8_t>& unit, size_t n,
                            const std::vector<uint8_t>& tail) {
  // Appends unit n times, then tail. head is taken by value, so callers can pass kOpen or a
  // temporary without changing it.
  for (size_t i = 0; i < n; ++i) head.insert(head.end(), unit.begin(), unit.end());
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

// An unclosed collection head shared by most malformed cases. They append their items after it and
// add 0xC0 when the case needs the collection closed.
const std::vector<uint8_t> kOpen = {0x05, 0x01, 0x09, 0x02, 0xA1, 0x01};

struct BadCase {
  const char* name;
  std::vector<uint8_t> descriptor;
};

class HidDescriptorMalformed : public ::testing::TestWithParam<BadCase> {};

TEST_P(HidDescriptorMalformed, FailsCleanly) {
  const auto& d = GetParam().descriptor;
  // Seeded with one element, so the check below proves that a failed parse empties the output
  // instead of leaving old contents behind.
  std::vector<HidPreparsedData> collections(1);
  std::string error;
  EXPECT_FALSE(ParseHidReportDescriptor(d.data(), d.size(), &collections, &error));
  EXPECT_THAT(collections, IsEmpty());
  EXPECT_FALSE(error.empty());
  // Extracting collection 0 from the same bytes must also come back empty.
  EXPECT_THAT(ExtractCollectionDescriptor(d.data(), d.size(), 0), IsEmpty());
}

// Each case breaks one rule: truncation inside an item, unbalanced collections or Push/Pop, fields
// outside a collection, report ID 0, sizes or counts beyond the parser's limits, usage ranges in
// the wrong order, or misused delimiters. The repeat counts (17 pushes, 40 nested collections,
// 1025 usages, 4097 fields) are meant to go past those limits.
INSTANTIATE_TEST_SUITE_P(
    Cases, HidDescriptorMalformed,
    ::testing::Values(
        BadCase{"Empty", {}}, BadCase{"TruncatedData", {0x05, 0x01, 0x26, 0xFF}},
        BadCase{"TruncatedLongItem", {0xFE, 0x10, 0x00, 0x01}},
        BadCase{"EndWithoutCollection", {0xC0}}, BadCase{"CollectionNotClosed", kOpen},
        BadCase{"NoCollection", {0x05, 0x01, 0x09, 0x02}},
        BadCase{"InputOutsideCollection", {0x09, 0x01, 0x75, 0x08, 0x95, 0x01, 0x81, 0x02}},
        BadCase{"ReportIdZero", Repeat(kOpen, {0x85, 0x00}, 1, {0xC0})},
        BadCase{"PopWithoutPush", {0xB4}}, BadCase{"PushTooDeep", Repeat({}, {0xA4}, 17, {})},
        BadCase{"NestedTooDeep", Repeat({}, {0xA1, 0x00}, 40, {})},
        BadCase{"ReportSizeTooLarge", Repeat(kOpen, {0x76, 0x01, 0x01}, 1, {0xC0})},
        // 255 bits times 65535 elements: far beyond any report.
        BadCase{"ReportTooLong",
                Repeat(kOpen, {0x09, 0x30, 0x75, 0xFF, 0x96, 0xFF, 0xFF, 0x81, 0x02}, 1, {0xC0})},
        // Many moderate fields that only together overflow the report.
        BadCase{"ReportGrowsTooLong",
                Repeat(kOpen, {0x09, 0x30, 0x75, 0x80, 0x96, 0x00, 0x04, 0x81, 0x02}, 2, {0xC0})},
        BadCase{"UsageMaxBelowMin", Repeat(kOpen, {0x19, 0x10, 0x29, 0x01}, 1, {0xC0})},
        BadCase{"UsageMaxWithoutMin", Repeat(kOpen, {0x29, 0x01}, 1, {0xC0})},
        BadCase{"TooManyUsages", Repeat(kOpen, {0x09, 0x01}, 1025, {0xC0})},
        BadCase{"TooManyFields", Repeat(Repeat(kOpen, {0x75, 0x01, 0x95, 0x01}, 1, {}),
                                        {0x09, 0x01, 0x81, 0x02}, 4097, {0xC0})},
        BadCase{"TooManyValueUsages",
                Repeat(Repeat(kOpen, {0x75, 0x02, 0x96, 0xFF, 0x7F}, 1, {}),
                       {0x19, 0x00, 0x2A, 0xFF, 0xFF, 0x81, 0x02}, 1, {0xC0})},
        BadCase{"NestedDelimiter", Repeat(kOpen, {0xA9, 0x01, 0xA9, 0x01}, 1, {0xC0})},
        BadCase{"DelimiterNotOpen", Repeat(kOpen, {0xA9, 0x00}, 1, {0xC0})}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HidDescriptorMalformed, TruncationsOfARealDescriptor) {
  // The mouse collection ends with its second End Collection.
  size_t firstEnd = 0;
  // Scans until two 0xC0 bytes have been seen. The increment also runs after the second match, so
  // firstEnd ends one past it, which is the byte length of the mouse collection.
  for (int seen = 0; seen < 2; ++firstEnd) seen += kFourCollections[firstEnd] == 0xC0;
  // Every prefix length from 0 to one short of the full size is parsed. The full length is never
  // tried, so any successful cut holds fewer than four collections.
  for (size_t n = 0; n < kFourCollections.size(); ++n) {
    std::vector<HidPreparsedData> collections;
    const bool ok = ParseHidReportDescriptor(kFourCollections.data(), n, &collections);
    // Inside the first collection every cut fails; behind it a cut at an item boundary between
    // collections leaves a shorter but whole descriptor.
    if (n < firstEnd) {
      EXPECT_FALSE(ok) << n;
    } else if (ok) {
      EXPECT_GE(collections.size(), 1u) << n;
      EXPECT_LT(collections.size(), 4u) << n;
    }
  }
}

TEST(HidDescriptor, LongAndReservedItemsAreSkipped) {
  std::vector<uint8_t> d = {0xFE, 0x02, 0x10, 0xAA, 0xBB,  // long item with two data bytes
                            0x0D, 0x5D};                   // reserved item type, one byte
  // The keyboard bytes follow the skipped items unchanged, so the caps must match the plain
  // fixture: a 9-byte input and two input button caps.
  d.insert(d.end(), kBootKeyboard.begin(), kBootKeyboard.end());
  const auto tlc = ParseOk(d).at(0);
  EXPECT_EQ(tlc.Caps().inputReportByteLength, 9);
  EXPECT_EQ(tlc.Caps().numberInputButtonCaps, 2);
}

TEST(HidDescriptor, DelimitedAliasesKeepTheFirstUsage) {
  // The delimited set offers two usages, 0x30 and 0x40, for one field. Only the first becomes the
  // value cap's usage.
  std::vector<uint8_t> d = Repeat(kOpen,
                                  {0xA9, 0x01, 0x09, 0x30, 0x09, 0x40, 0xA9, 0x00, 0x15, 0x00, 0x25,
                                   0x7F, 0x75, 0x08, 0x95, 0x01, 0x81, 0x02},
                                  1, {0xC0});
  const auto parsed = ParseOk(d);
  const auto& values = parsed.at(0).ValueCaps(HidP_Input);
  ASSERT_EQ(values.size(), 1u);
  EXPECT_EQ(values[0].usageMin, 0x30);
}

TEST(HidDescriptor, ValueRangeIsClampedToTheElementsPresent) {
  // Usages 1..1000 over only four elements: four usages exist.
  const std::vector<uint8_t> d =
      Repeat(kOpen, {0x19, 0x01, 0x2A, 0xE8, 0x03, 0x75, 0x08, 0x95, 0x04, 0x81, 0x02}, 1, {0xC0});
  const auto parsed = ParseOk(d);
  const auto& values = parsed.at(0).ValueCaps(HidP_Input);
  ASSERT_EQ(values.size(), 1u);
  EXPECT_TRUE(values[0].isRange);
  EXPECT_EQ(values[0].usageMin, 1);
  // usageMax is clamped to usageMin + reportCount - 1, which here is 1 + 4 - 1 = 4.
  EXPECT_EQ(values[0].usageMax, 4);
}

// --- cutting one collection out -------------------------------------------------------------

void ExpectSameCaps(const HidPreparsedData& a, const HidPreparsedData& b) {
  EXPECT_EQ(a.Caps().usagePage, b.Caps().usagePage);
  EXPECT_EQ(a.Caps().usage, b.Caps().usage);
  EXPECT_EQ(a.Caps().inputReportByteLength, b.Caps().inputReportByteLength);
  EXPECT_EQ(a.Caps().outputReportByteLength, b.Caps().outputReportByteLength);
  EXPECT_EQ(a.Caps().featureReportByteLength, b.Caps().featureReportByteLength);
  EXPECT_EQ(a.Caps().numberLinkCollectionNodes, b.Caps().numberLinkCollectionNodes);
  EXPECT_EQ(a.ReportIds(), b.ReportIds());
  for (HidReportKind kind : {HidP_Input, HidP_Output, HidP_Feature}) {
    ASSERT_EQ(a.ButtonCaps(kind).size(), b.ButtonCaps(kind).size());
    ASSERT_EQ(a.ValueCaps(kind).size(), b.ValueCaps(kind).size());
    for (size_t i = 0; i < a.ButtonCaps(kind).size(); ++i) {
      const auto& x = a.ButtonCaps(kind)[i];
      const auto& y = b.ButtonCaps(kind)[i];
      EXPECT_EQ(x.usagePage, y.usagePage);
      EXPECT_EQ(x.usageMin, y.usageMin);
      EXPECT_EQ(x.usageMax, y.usageMax);
      EXPECT_EQ(x.field.bitPosition, y.field.bitPosition);
      EXPECT_EQ(x.field.bitSize, y.field.bitSize);
      EXPECT_EQ(x.field.logicalMin, y.field.logicalMin);
      EXPECT_EQ(x.field.logicalMax, y.field.logicalMax);
    }
    for (size_t i = 0; i < a.ValueCaps(kind).size(); ++i) {
      const auto& x = a.ValueCaps(kind)[i];
      const auto& y = b.ValueCaps(kind)[i];
      EXPECT_EQ(x.usagePage, y.usagePage);
      EXPECT_EQ(x.usageMin, y.usageMin);
      EXPECT_EQ(x.field.bitPosition, y.field.bitPosition);
      EXPECT_EQ(x.field.reportCount, y.field.reportCount);
      EXPECT_EQ(x.field.logicalMin, y.field.logicalMin);
      EXPECT_EQ(x.field.logicalMax, y.field.logicalMax);
    }
  }
}

TEST(HidDescriptorExtract, EachCollectionStandsAlone) {
  const auto all = ParseOk(kFourCollections);
  for (size_t i = 0; i < all.size(); ++i) {
    SCOPED_TRACE(i);
    // The slice for collection i must parse on its own into exactly one collection whose layout,
    // bit positions included, matches the full parse.
    const auto part =
        ExtractCollectionDescriptor(kFourCollections.data(), kFourCollections.size(), i);
    const auto alone = ParseOk(part);
    ASSERT_EQ(alone.size(), 1u);
    ExpectSameCaps(all[i], alone[0]);
  }
  // Index 4 is past the last of the four collections, so the result is an empty vector.
  EXPECT_THAT(ExtractCollectionDescriptor(kFourCollections.data(), kFourCollections.size(), 4),
              IsEmpty());
}

TEST(HidDescriptorExtract, PushedStateBeforeTheCollectionIsRebuilt) {
  // Collection 2 pops a state pushed before it began: report size 8 and logical 0..255.
  const std::vector<uint8_t> d = {
      0x05, 0x01, 0x09, 0x06, 0xA1, 0x01, 0x85, 0x01, 0x75, 0x08, 0x95,
      0x01, 0x15, 0x00, 0x26, 0xFF, 0x00, 0x09, 0x01, 0x81, 0x02, 0xC0,  // collection 1
      0xA4,                                                              // Push
      0x75, 0x04, 0x25, 0x0F,                    // a state collection 2 does not keep
      0x05, 0x0C, 0x09, 0x01, 0xA1, 0x01, 0xB4,  // collection 2 begins by popping
      0x85, 0x02, 0x09, 0xE9, 0x81, 0x02, 0xC0};
  // In the full parse, collection 2's field gets the popped report size 8 and maximum 255.
  const auto all = ParseOk(d);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[1].ValueCaps(HidP_Input).at(0).field.bitSize, 8);
  EXPECT_EQ(all[1].ValueCaps(HidP_Input).at(0).field.logicalMax, 255);
  // The slice must carry back the global state saved by the Push before collection 2, since parsed
  // alone it has to match the full parse.
  const auto part = ExtractCollectionDescriptor(d.data(), d.size(), 1);
  const auto alone = ParseOk(part);
  ASSERT_EQ(alone.size(), 1u);
  ExpectSameCaps(all[1], alone[0]);
}

}  // namespace
