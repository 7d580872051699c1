#pragma once
// Our own HID report-descriptor parser and report decoder. It gives, per top-level collection,
// the capabilities a HID class driver reports (usage, report lengths, button and value fields)
// and decodes received reports with them. No platform headers: every backend hands us raw
// descriptor bytes.
//
// Any descriptor, however broken, yields either a clean failure or a bounded result: item counts,
// report sizes, usage lists and collection depth are all capped.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace korvalen {

enum HidReportKind : uint8_t { HidP_Input = 0, HidP_Output = 1, HidP_Feature = 2 };
constexpr size_t kHidReportKindCount = 3;

// Parser status codes, with the values the HID class driver uses so that logged numbers mean the
// same on every platform.
constexpr uint32_t HIDP_STATUS_SUCCESS = 0x00110000;
constexpr uint32_t HIDP_STATUS_NULL = 0x80110001;
constexpr uint32_t HIDP_STATUS_INVALID_PREPARSED_DATA = 0xC0110001;
constexpr uint32_t HIDP_STATUS_INVALID_REPORT_TYPE = 0xC0110002;
constexpr uint32_t HIDP_STATUS_INVALID_REPORT_LENGTH = 0xC0110003;
constexpr uint32_t HIDP_STATUS_USAGE_NOT_FOUND = 0xC0110004;
constexpr uint32_t HIDP_STATUS_VALUE_OUT_OF_RANGE = 0xC0110005;
constexpr uint32_t HIDP_STATUS_BAD_LOG_PHY_VALUES = 0xC0110006;
constexpr uint32_t HIDP_STATUS_BUFFER_TOO_SMALL = 0xC0110007;
constexpr uint32_t HIDP_STATUS_INCOMPATIBLE_REPORT_ID = 0xC0110010;

// Limits that keep a hostile descriptor harmless.
constexpr size_t kHidMaxDescriptorBytes = 65536;
constexpr uint32_t kHidMaxReportBits = 16384 * 8;  // largest report a HID transport carries
constexpr size_t kHidMaxFieldsPerKind = 1024;      // button plus value capabilities
constexpr size_t kHidMaxUsagesPerItem = 1024;      // local usages before one main item
constexpr size_t kHidMaxCollections = 1024;        // link collections of one top-level one
constexpr size_t kHidMaxCollectionDepth = 32;
constexpr size_t kHidMaxPushDepth = 16;
constexpr size_t kHidMaxUsageList = 4096;  // usages one usage page can report at once

// Top-level capabilities of one collection.
struct HidCaps {
  uint16_t usage = 0;
  uint16_t usagePage = 0;
  // Longest report of each kind in bytes, the report-ID byte included (present even when the
  // collection uses no report IDs); 0 when the collection has no report of that kind.
  uint16_t inputReportByteLength = 0;
  uint16_t outputReportByteLength = 0;
  uint16_t featureReportByteLength = 0;
  uint16_t numberLinkCollectionNodes = 0;
  uint16_t numberInputButtonCaps = 0;
  uint16_t numberInputValueCaps = 0;
  uint16_t numberOutputButtonCaps = 0;
  uint16_t numberOutputValueCaps = 0;
  uint16_t numberFeatureButtonCaps = 0;
  uint16_t numberFeatureValueCaps = 0;
};

// Where a field sits and how it is read; shared by button and value capabilities.
struct HidFieldLayout {
  uint8_t reportId = 0;
  // First bit of the field counted from the start of the report buffer, report-ID byte included
  // (so the first data bit is 8).
  uint32_t bitPosition = 0;
  uint16_t bitSize = 0;      // bits per element
  uint16_t reportCount = 0;  // elements
  bool isArray = false;      // elements are usage selectors, not one value per usage
  bool isAbsolute = true;
  bool isConstant = false;
  uint16_t bitField = 0;  // the main item's data bits
  int32_t logicalMin = 0;
  int32_t logicalMax = 0;
  int32_t physicalMin = 0;
  int32_t physicalMax = 0;
  uint32_t units = 0;
  uint32_t unitsExp = 0;
  uint16_t linkCollection = 0;  // index of the enclosing collection node, 0 = the top level
  uint16_t linkUsagePage = 0;
  uint16_t linkUsage = 0;
};

struct HidButtonCaps {
  uint16_t usagePage = 0;
  bool isRange = false;
  uint16_t usageMin = 0;  // the single usage when not a range
  uint16_t usageMax = 0;
  // For arrays: the selector values (minus the logical minimum) that map onto this range.
  uint32_t arrayIndexMin = 0;
  HidFieldLayout field;
};

struct HidValueCaps {
  uint16_t usagePage = 0;
  bool isRange = false;
  uint16_t usageMin = 0;  // the single usage when not a range
  uint16_t usageMax = 0;
  bool hasNull = false;
  HidFieldLayout field;  // starts at the element that carries usageMin
};

// One parsed top-level collection: what a HID class driver calls its preparsed data.
class HidPreparsedData {
 public:
  const HidCaps& Caps() const { return caps_; }
  const std::vector<HidButtonCaps>& ButtonCaps(HidReportKind kind) const;
  const std::vector<HidValueCaps>& ValueCaps(HidReportKind kind) const;
  // Report IDs that carry fields of this collection, in ascending order: of any kind, or of one.
  const std::vector<uint8_t>& ReportIds() const { return reportIds_; }
  const std::vector<uint8_t>& ReportIds(HidReportKind kind) const;
  bool UsesReportIds() const { return usesReportIds_; }
  // Index of this collection among the descriptor's top-level collections (0-based).
  size_t CollectionIndex() const { return index_; }

  // The largest number of usages GetUsages can return for a usage page.
  uint32_t MaxUsageListLength(HidReportKind kind, uint16_t usagePage) const;
  // Pressed button usages of one usage page in a report. `*length` is the list capacity on entry
  // and the number of usages written on success (the needed number on BUFFER_TOO_SMALL).
  uint32_t GetUsages(HidReportKind kind, uint16_t usagePage, uint16_t* usageList, uint32_t* length,
                     const uint8_t* report, size_t reportLength) const;
  // Raw (unsigned, not sign-extended) value of a value usage; the first element of a value array.
  uint32_t GetUsageValue(HidReportKind kind, uint16_t usagePage, uint16_t usage, uint32_t* value,
                         const uint8_t* report, size_t reportLength) const;
  // The value mapped from the logical onto the physical range.
  uint32_t GetScaledUsageValue(HidReportKind kind, uint16_t usagePage, uint16_t usage,
                               int32_t* value, const uint8_t* report, size_t reportLength) const;

 private:
  friend class HidDescriptorParser;
  HidCaps caps_;
  std::array<std::vector<HidButtonCaps>, kHidReportKindCount> buttonCaps_;
  std::array<std::vector<HidValueCaps>, kHidReportKindCount> valueCaps_;
  std::vector<uint8_t> reportIds_;
  std::array<std::vector<uint8_t>, kHidReportKindCount> kindReportIds_;
  bool usesReportIds_ = false;
  size_t index_ = 0;
};

// The descriptor's top-level collections in order. False (and an explanation in `error`) when
// the descriptor is malformed; the list is then empty.
bool ParseHidReportDescriptor(const uint8_t* data, size_t size,
                              std::vector<HidPreparsedData>* collections,
                              std::string* error = nullptr);

// A self-contained descriptor for top-level collection `index` (0-based) of a descriptor: the
// global state in force where the collection starts followed by the collection's own items.
// Empty when the descriptor is malformed or has no such collection.
std::vector<uint8_t> ExtractCollectionDescriptor(const uint8_t* data, size_t size, size_t index);

}  // namespace korvalen
