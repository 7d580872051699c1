/*
 * Parses HID report descriptor bytes into one HidPreparsedData per top-level collection and
 * decodes reports with the result. HidDescriptorParser::Run walks the items once: global items go
 * into a GlobalState with a Push stack, local usages into a pending list, and main items into
 * HandleMain, which opens and closes collections and, through AddField, turns each Input, Output
 * or Feature item into button or value capabilities. Bit positions are counted per kind and report
 * ID across the whole descriptor, and locals are cleared after every main item. Finish fills caps
 * and report-ID lists only once the whole descriptor parsed without error. GetUsages,
 * GetUsageValue and GetScaledUsageValue then find fields by usage page, usage and report ID, and
 * ExtractCollectionDescriptor reruns the parser to cut out one collection with the global state
 * saved where it began.
 */
#include "hid/HidReportDescriptor.h"

#include <algorithm>
#include <limits>

namespace korvalen {

namespace {

// The two type bits (bits 2 and 3) of a short item's prefix byte, as Run extracts them.
enum ItemType : uint8_t { kMain = 0, kGlobal = 1, kLocal = 2, kReserved = 3 };

// Tag nibble of main items; HandleMain ignores any other tag.
enum MainTag : uint8_t {
  kInput = 0x8,
  kOutput = 0x9,
  kCollection = 0xA,
  kFeature = 0xB,
  kEndCollection = 0xC
};

// Global tags index GlobalState::items directly, so kGlobalTagCount bounds that array, and
// ExtractCollectionDescriptor writes items back in this order.
enum GlobalTag : uint8_t {
  kUsagePage = 0,
  kLogicalMin = 1,
  kLogicalMax = 2,
  kPhysicalMin = 3,
  kPhysicalMax = 4,
  kUnitExponent = 5,
  kUnit = 6,
  kReportSize = 7,
  kReportId = 8,
  kReportCount = 9,
  kPush = 10,
  kPop = 11,
  kGlobalTagCount = 12
};

// Only these local tags are acted on; HandleLocal skips every other local item.
enum LocalTag : uint8_t { kUsage = 0, kUsageMin = 1, kUsageMax = 2, kDelimiter = 10 };

// Largest report-size value accepted; larger fields are nonsense for any real device.
constexpr uint32_t kMaxReportSize = 256;
// Report size and count are stored in 16-bit layout fields, so these caps keep the casts in
// AddField lossless; their product is checked against kHidMaxReportBits separately.
constexpr uint32_t kMaxReportCount = 65535;

// A global item as it appeared, so a collection can be cut out with its exact global state.
struct RawItem {
  // Set once the tag has appeared; an absent item reads as 0 in Unsigned and Signed.
  bool present = false;
  // Data byte count (0, 1, 2 or 4): Signed sign-extends from this width, and
  // ExtractCollectionDescriptor writes the item back at the same width.
  uint8_t size = 0;
  uint32_t value = 0;
};

// Global items in force at one point of the descriptor; Push copies the whole set onto a stack and
// Pop restores it.
struct GlobalState {
  std::array<RawItem, kGlobalTagCount> items;

  uint32_t Unsigned(uint8_t tag) const { return items[tag].present ? items[tag].value : 0; }
  // Sign-extends from the stored width: a one-byte 0xFF reads as -1, a zero-byte item as 0.
  int32_t Signed(uint8_t tag) const {
    const RawItem& item = items[tag];
    if (!item.present) return 0;
    switch (item.size) {
      case 1:
        return static_cast<int8_t>(item.value);
      case 2:
        return static_cast<int16_t>(item.value);
      case 4:
        return static_cast<int32_t>(item.value);
      default:
        return 0;
    }
  }
  // A maximum is read as unsigned when its minimum is not negative, the way devices mean
  // "Logical Maximum (255)" written in one byte.
  int32_t Maximum(uint8_t maxTag, int32_t minimum) const {
    // With a one-byte minimum 0x00 a maximum 0xFF reads as 255; with a minimum 0x81 (-127) the
    // same maximum reads as -1.
    return minimum < 0 ? Signed(maxTag) : static_cast<int32_t>(Unsigned(maxTag));
  }
};

// One local Usage, or a completed Usage Minimum/Maximum pair, waiting for the next main item.
struct UsageEntry {
  bool extended = false;  // carries its own usage page
  // Upper half of a four-byte usage; PageOf uses it only when extended is set.
  uint16_t page = 0;
  uint16_t min = 0;
  uint16_t max = 0;
  bool isRange = false;
  // One for a single usage, 6 for 0x10..0x15; HandleLocal rejects a maximum below the minimum, so
  // this cannot wrap.
  uint32_t Count() const { return static_cast<uint32_t>(max) - min + 1; }
};

// Byte range of one top-level collection plus the push stack and globals in force at begin, which
// ExtractCollectionDescriptor replays before copying those bytes.
struct CollectionSlice {
  size_t begin = 0;  // first byte after the main item before the collection
  size_t end = 0;    // first byte after its End Collection
  std::vector<GlobalState> stack;
  GlobalState globals;
};

// Reads bitSize bits from bitPosition, least significant bit first within and across bytes:
// bitPosition 12 with bitSize 4 returns the high nibble of byte 1. Widths above 32 keep only their
// low 32 bits. GetUsages and FindValue check with FieldFits before reading.
uint32_t ExtractBits(const uint8_t* report, uint32_t bitPosition, uint32_t bitSize) {
  uint32_t value = 0;
  const uint32_t bits = std::min<uint32_t>(bitSize, 32);
  for (uint32_t i = 0; i < bits; ++i) {
    const uint32_t bit = bitPosition + i;
    if ((report[bit / 8] >> (bit % 8)) & 1u) value |= (1u << i);
  }
  return value;
}

// The top bit of the bitSize-wide value is its sign: raw 0xF with bitSize 4 gives 15 - 16 = -1,
// raw 0x7 stays 7.
int64_t SignExtend(uint32_t raw, uint32_t bitSize) {
  if (bitSize == 0) return 0;
  // The low 32 bits already hold the two's-complement value, and shifting 1u by 32 or more below
  // would be undefined.
  if (bitSize >= 32) return static_cast<int32_t>(raw);
  const uint32_t sign = 1u << (bitSize - 1);
  return (raw & sign) ? static_cast<int64_t>(raw) - (static_cast<int64_t>(1) << bitSize)
                      : static_cast<int64_t>(raw);
}

// True when every element lies inside a buffer of reportLength bytes; 64-bit arithmetic keeps
// position plus size times count from wrapping. A field ending at bit 20 needs (20 + 7) / 8 = 3
// bytes.
bool FieldFits(const HidFieldLayout& field, size_t reportLength) {
  const uint64_t endBit = static_cast<uint64_t>(field.bitPosition) +
                          static_cast<uint64_t>(field.bitSize) * field.reportCount;
  return (endBit + 7) / 8 <= reportLength;
}

// Returned by the accessors for an out-of-range kind, so they can still hand back a reference.
const std::vector<HidButtonCaps> kNoButtons;
const std::vector<HidValueCaps> kNoValues;
const std::vector<uint8_t> kNoIds;

}  // namespace

// Holds the state of one pass over one descriptor; Run reads the bytes given to the constructor,
// which must stay valid while it runs.
class HidDescriptorParser {
 public:
  HidDescriptorParser(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  bool Run(std::vector<HidPreparsedData>* collections, std::vector<CollectionSlice>* slices,
           std::string* error);

 private:
  // Stores the reason and returns false, so handlers can write return Fail(...).
  bool Fail(const char* why) {
    error_ = why;
    return false;
  }
  bool HandleMain(uint8_t tag, uint32_t value, size_t itemEnd);
  bool HandleGlobal(uint8_t tag, uint8_t size, uint32_t value);
  bool HandleLocal(uint8_t tag, uint8_t size, uint32_t value);
  bool AddField(HidReportKind kind, uint32_t flags);
  // Local items apply to one main item only; HandleMain calls this after every main item, which
  // also drops an unmatched Usage Minimum and ends any open delimiter set.
  void ClearLocals() {
    usages_.clear();
    pendingMin_ = false;
    delimiterOpen_ = false;
    delimiterTaken_ = false;
  }
  // A usage without its own page takes the Usage Page in force when the collection or main item
  // using it is handled.
  uint16_t PageOf(const UsageEntry& entry) const {
    return entry.extended ? entry.page : static_cast<uint16_t>(globals_.Unsigned(kUsagePage));
  }
  void Finish(std::vector<HidPreparsedData>* collections);

  const uint8_t* data_;
  size_t size_;
  std::string error_;

  GlobalState globals_;
  std::vector<GlobalState> stack_;
  std::vector<UsageEntry> usages_;
  // Set by Usage Minimum and cleared when a Usage Maximum completes the range.
  bool pendingMin_ = false;
  UsageEntry pendingMinEntry_;
  // delimiterOpen_ is true between Delimiter(1) and Delimiter(0); delimiterTaken_ becomes true
  // once a usage inside that set has been kept.
  bool delimiterOpen_ = false;
  bool delimiterTaken_ = false;
  // Descriptor offset just past the last main item handled at depth 0, with the globals and push
  // stack at that point; the next top-level slice starts here.
  size_t afterLastMain_ = 0;
  GlobalState globalsAfterLastMain_;
  std::vector<GlobalState> stackAfterLastMain_;

  // Descriptor-wide bit count of every report so far, per kind and report ID.
  std::array<std::array<uint32_t, 256>, kHidReportKindCount> reportBits_{};

  // The top-level collection being parsed.
  std::vector<HidPreparsedData> done_;
  // One slice per top-level collection, pushed when it opens and given its end when it closes, in
  // the same order as done_.
  std::vector<CollectionSlice> slices_;
  // Receives the caps of the open top-level collection and is moved into done_ at its End
  // Collection.
  HidPreparsedData current_;
  // Report IDs, per kind, that the open top-level collection has fields in; doneIds_ keeps one
  // such table per finished collection, in done_ order, for Finish.
  std::array<std::array<bool, 256>, kHidReportKindCount> currentIds_{};
  std::vector<std::array<bool, 256>> doneIds_[kHidReportKindCount];
  // Link collection node; nodes_[0] is the top-level collection itself, and each field stores its
  // node's index, page and usage.
  struct Node {
    uint16_t usagePage;
    uint16_t usage;
  };
  std::vector<uint16_t> nodeStack_;  // indices of the open collections inside the current one
  std::vector<Node> nodes_;
  // Number of open collections; 0 means the items lie between top-level collections.
  size_t depth_ = 0;
  // Per-kind totals for the open top-level collection, both checked against kHidMaxFieldsPerKind:
  // usage entries of addressable main items, and usages of value capabilities.
  size_t fieldCount_[kHidReportKindCount] = {};
  size_t valueUsageCount_[kHidReportKindCount] = {};
};

// Decodes items until the end or the first failure, then requires every collection closed and at
// least one present. On failure collections and slices are emptied and the reason goes to error;
// on success Finish fills collections.
bool HidDescriptorParser::Run(std::vector<HidPreparsedData>* collections,
                              std::vector<CollectionSlice>* slices, std::string* error) {
  bool ok = true;
  if (data_ == nullptr || size_ == 0) {
    ok = Fail("empty descriptor");
  } else if (size_ > kHidMaxDescriptorBytes) {
    ok = Fail("descriptor too long");
  }
  size_t pos = 0;
  while (ok && pos < size_) {
    // Prefix 0x75 has size code 1 (one data byte), type 1 (global) and tag 7 (Report Size).
    const uint8_t prefix = data_[pos];
    if (prefix == 0xFE) {
      // Long item: skipped, but it must be whole.
      if (size_ - pos < 3) {
        ok = Fail("truncated long item");
        break;
      }
      // A long item is the prefix, a data-length byte, a tag byte and the data; length counts all
      // of them.
      const size_t length = 3 + static_cast<size_t>(data_[pos + 1]);
      if (size_ - pos < length) {
        ok = Fail("truncated long item");
        break;
      }
      pos += length;
      continue;
    }
    const uint8_t sizeCode = prefix & 0x3;
    // Size code 3 means four data bytes, not three.
    const uint8_t size = sizeCode == 3 ? 4 : sizeCode;
    const uint8_t type = (prefix >> 2) & 0x3;
    const uint8_t tag = prefix >> 4;
    // pos < size_ here, so the left side counts the bytes after the prefix without wrapping.
    if (size_ - pos - 1 < size) {
      ok = Fail("truncated item");
      break;
    }
    uint32_t value = 0;
    // Data is little-endian: bytes 0x34 0x12 give 0x1234.
    for (uint8_t i = 0; i < size; ++i)
      value |= static_cast<uint32_t>(data_[pos + 1 + i]) << (8 * i);
    const size_t itemEnd = pos + 1 + size;
    switch (type) {
      case kMain:
        ok = HandleMain(tag, value, itemEnd);
        break;
      case kGlobal:
        ok = HandleGlobal(tag, size, value);
        break;
      case kLocal:
        ok = HandleLocal(tag, size, value);
        break;
      default:
        break;  // reserved item types carry nothing we use
    }
    pos = itemEnd;
  }
  if (ok && depth_ != 0) ok = Fail("collection not closed");
  // Valid items with no top-level collection still fail.
  if (ok && done_.empty()) ok = Fail("no top-level collection");
  if (!ok) {
    if (error) *error = error_;
    collections->clear();
    if (slices) slices->clear();
    return false;
  }
  Finish(collections);
  if (slices) *slices = std::move(slices_);
  if (error) error->clear();
  return true;
}

// Validates and stores one global item. Push and Pop act on the whole GlobalState instead of being
// stored. Report ID 0 is rejected because an absent Report ID also reads as 0, the ID used by
// descriptors without IDs.
bool HidDescriptorParser::HandleGlobal(uint8_t tag, uint8_t size, uint32_t value) {
  switch (tag) {
    case kPush:
      // Capped so the stack, and each slice's copy of it, stays bounded.
      if (stack_.size() >= kHidMaxPushDepth) return Fail("push stack too deep");
      stack_.push_back(globals_);
      return true;
    case kPop:
      if (stack_.empty()) return Fail("pop without push");
      globals_ = stack_.back();
      stack_.pop_back();
      return true;
    case kReportId:
      if (value == 0 || value > 255) return Fail("invalid report ID");
      break;
    case kReportSize:
      if (value > kMaxReportSize) return Fail("report size too large");
      break;
    case kReportCount:
      if (value > kMaxReportCount) return Fail("report count too large");
      break;
    default:
      // Tags 12 to 15 fall outside items[] and must not reach the store below.
      if (tag >= kGlobalTagCount) return true;  // unknown global items are ignored
      break;
  }
  // Keeps the raw value and width, replacing any earlier item with this tag.
  globals_.items[tag] = RawItem{true, size, value};
  return true;
}

// A Usage becomes a single entry; a Usage Minimum waits in pendingMinEntry_ until a Usage Maximum
// turns it into a range; within a delimiter set only the first usage or range is kept.
bool HidDescriptorParser::HandleLocal(uint8_t tag, uint8_t size, uint32_t value) {
  if (tag == kDelimiter) {
    if (value == 1) {
      if (delimiterOpen_) return Fail("nested delimiter");
      delimiterOpen_ = true;
      delimiterTaken_ = false;
    } else if (value == 0) {
      if (!delimiterOpen_) return Fail("delimiter not open");
      delimiterOpen_ = false;
    } else {
      return Fail("invalid delimiter");
    }
    return true;
  }
  if (tag != kUsage && tag != kUsageMin && tag != kUsageMax) return true;
  UsageEntry entry;
  // Only a four-byte usage carries a page in its upper half; shorter ones leave page 0 and take
  // the Usage Page later through PageOf.
  entry.extended = size == 4;
  entry.page = static_cast<uint16_t>(value >> 16);
  const uint16_t id = static_cast<uint16_t>(value & 0xFFFF);
  // Inside a delimiter set only the first usage counts; the others are aliases.
  if (delimiterOpen_ && delimiterTaken_) return true;
  if (tag == kUsage) {
    if (usages_.size() >= kHidMaxUsagesPerItem) return Fail("too many usages");
    entry.min = entry.max = id;
    usages_.push_back(entry);
    // Marks the set as used only while a delimiter is open.
    delimiterTaken_ = delimiterOpen_;
  } else if (tag == kUsageMin) {
    entry.min = id;
    // A second Usage Minimum before any Usage Maximum replaces the first.
    pendingMinEntry_ = entry;
    pendingMin_ = true;
  } else {
    if (!pendingMin_) return Fail("usage maximum without minimum");
    if (usages_.size() >= kHidMaxUsagesPerItem) return Fail("too many usages");
    UsageEntry range = pendingMinEntry_;
    // When only the maximum names a page, the range takes that page.
    if (entry.extended && !range.extended) {
      range.extended = true;
      range.page = entry.page;
    }
    // Ids are compared alone, so a minimum 0x10 with a maximum 0x05 fails here.
    if (id < range.min) return Fail("usage maximum below minimum");
    range.max = id;
    range.isRange = true;
    usages_.push_back(range);
    pendingMin_ = false;
    delimiterTaken_ = delimiterOpen_;
  }
  return true;
}

// Collection opens a node, and a new top-level result at depth 0; End Collection closes one and,
// back at depth 0, stores the finished result; Input, Output and Feature go to AddField. Locals
// are cleared after any main item, and the snapshot for the next slice is taken only at depth 0 on
// success.
bool HidDescriptorParser::HandleMain(uint8_t tag, uint32_t value, size_t itemEnd) {
  bool ok = true;
  switch (tag) {
    case kCollection: {
      if (depth_ >= kHidMaxCollectionDepth) return Fail("collections nested too deep");
      // A collection without usages gets page and usage 0; with several, the first one names it.
      Node node{0, 0};
      if (!usages_.empty()) {
        node.usagePage = PageOf(usages_.front());
        node.usage = usages_.front().min;
      }
      if (depth_ == 0) {
        if (done_.size() >= kHidMaxCollections) return Fail("too many collections");
        // Per-collection state is reset here, while reportBits_ keeps counting across top-level
        // collections.
        current_ = HidPreparsedData();
        current_.index_ = done_.size();
        currentIds_ = {};
        nodes_.clear();
        nodeStack_.clear();
        std::fill(std::begin(fieldCount_), std::end(fieldCount_), 0);
        std::fill(std::begin(valueUsageCount_), std::end(valueUsageCount_), 0);
        CollectionSlice slice;
        // The slice starts just after the previous top-level main item, so usages and globals
        // written between it and this Collection are copied with it.
        slice.begin = afterLastMain_;
        slice.stack = stackAfterLastMain_;
        slice.globals = globalsAfterLastMain_;
        slices_.push_back(std::move(slice));
      }
      // Counts every collection nested in this top-level one, itself included.
      if (nodes_.size() >= kHidMaxCollections) return Fail("too many collections");
      nodes_.push_back(node);
      // Fits uint16_t because nodes_ is capped at kHidMaxCollections.
      nodeStack_.push_back(static_cast<uint16_t>(nodes_.size() - 1));
      ++depth_;
      break;
    }
    case kEndCollection:
      if (depth_ == 0) return Fail("end collection without collection");
      --depth_;
      nodeStack_.pop_back();
      if (depth_ == 0) {
        // nodes_.front() is the top-level collection's own node, so its usage names the whole
        // collection.
        current_.caps_.usagePage = nodes_.front().usagePage;
        current_.caps_.usage = nodes_.front().usage;
        current_.caps_.numberLinkCollectionNodes = static_cast<uint16_t>(nodes_.size());
        for (size_t k = 0; k < kHidReportKindCount; ++k) doneIds_[k].push_back(currentIds_[k]);
        done_.push_back(std::move(current_));
        // itemEnd lies just past this End Collection, so the slice includes it.
        slices_.back().end = itemEnd;
      }
      break;
    case kInput:
      ok = AddField(HidP_Input, value);
      break;
    case kOutput:
      ok = AddField(HidP_Output, value);
      break;
    case kFeature:
      ok = AddField(HidP_Feature, value);
      break;
    default:
      break;  // unknown main items are ignored
  }
  ClearLocals();
  if (depth_ == 0 && ok) {
    // Where the next top-level collection's items may begin, with the state in force there.
    afterLastMain_ = itemEnd;
    globalsAfterLastMain_ = globals_;
    stackAfterLastMain_ = stack_;
  }
  return ok;
}

// Appends a field of Report Size times Report Count bits to the report of this kind and ID and,
// unless it is padding, turns the pending usages into capabilities. Size 8 and count 2 after 12
// bits already used by that ID place the field at bit 20 and raise the count to 28.
bool HidDescriptorParser::AddField(HidReportKind kind, uint32_t flags) {
  if (depth_ == 0) return Fail("main item outside a collection");
  const uint32_t reportSize = globals_.Unsigned(kReportSize);
  const uint32_t reportCount = globals_.Unsigned(kReportCount);
  const uint8_t reportId = static_cast<uint8_t>(globals_.Unsigned(kReportId));
  // Counts all fields of this kind and ID across the whole descriptor, so top-level collections
  // sharing an ID lay out one report together.
  uint32_t& bits = reportBits_[kind][reportId];
  const uint64_t total = static_cast<uint64_t>(reportSize) * reportCount;
  // Summed in 64 bits, so it cannot wrap before the check.
  if (bits + total > kHidMaxReportBits) return Fail("report too long");
  HidFieldLayout field;
  field.reportId = reportId;
  // Offset 8 skips the report-ID byte at the start of every report buffer.
  field.bitPosition = 8 + bits;
  field.bitSize = static_cast<uint16_t>(reportSize);
  field.reportCount = static_cast<uint16_t>(reportCount);
  bits += static_cast<uint32_t>(total);
  // Marked even for padding, so Finish counts this ID in the collection's lengths and ID lists.
  currentIds_[kind][reportId] = true;

  const bool constant = flags & 0x01;
  const bool variable = flags & 0x02;
  // Such a field gets no capability but keeps its bits reserved, so later fields keep their
  // offsets.
  if (total == 0 || constant || usages_.empty()) return true;  // padding or nothing addressable

  field.isArray = !variable;
  field.isAbsolute = !(flags & 0x04);
  field.isConstant = constant;
  field.bitField = static_cast<uint16_t>(flags & 0xFFFF);
  field.logicalMin = globals_.Signed(kLogicalMin);
  field.logicalMax = globals_.Maximum(kLogicalMax, field.logicalMin);
  field.physicalMin = globals_.Signed(kPhysicalMin);
  field.physicalMax = globals_.Maximum(kPhysicalMax, field.physicalMin);
  field.units = globals_.Unsigned(kUnit);
  field.unitsExp = globals_.Unsigned(kUnitExponent);
  // The innermost open collection owns the field; depth_ > 0 above guarantees nodeStack_ is not
  // empty.
  field.linkCollection = nodeStack_.back();
  field.linkUsagePage = nodes_[nodeStack_.back()].usagePage;
  field.linkUsage = nodes_[nodeStack_.back()].usage;

  // Each usage entry becomes at most one capability, so this bounds what the item adds.
  if (fieldCount_[kind] + usages_.size() > kHidMaxFieldsPerKind) return Fail("too many fields");
  fieldCount_[kind] += usages_.size();

  if (!variable) {
    // An array: every element selects one usage out of the whole list.
    uint32_t index = 0;
    for (const UsageEntry& entry : usages_) {
      HidButtonCaps cap;
      cap.usagePage = PageOf(entry);
      cap.isRange = entry.isRange;
      cap.usageMin = entry.min;
      cap.usageMax = entry.max;
      // Index ranges are laid out back to back: usages 1..3 then 0x10 give arrayIndexMin 0 and 3,
      // so index 3 selects 0x10. GetUsages relies on these ascending starts.
      cap.arrayIndexMin = index;
      // All caps of one array share this layout, which is how MaxUsageListLength and GetUsages
      // group them.
      cap.field = field;
      current_.buttonCaps_[kind].push_back(cap);
      index += entry.Count();
    }
    return true;
  }

  // Variable fields: the usages are handed out to the elements in order; the last usage takes
  // whatever elements remain.
  uint32_t element = 0;
  // Usage Minimum 1 to Maximum 3, then Usage 0x30, with Report Count 5: the range gets elements 0
  // to 2, and 0x30, being last, elements 3 and 4. Usages beyond the element count get no
  // capability.
  for (size_t i = 0; i < usages_.size() && element < reportCount; ++i) {
    const UsageEntry& entry = usages_[i];
    const bool last = i + 1 == usages_.size();
    uint32_t count = std::min(entry.Count(), reportCount - element);
    // A range is cut when fewer elements remain than usages: 1..10 with 4 elements left becomes
    // 1..4.
    uint16_t usageMax = entry.isRange ? static_cast<uint16_t>(entry.min + count - 1) : entry.min;
    // Set after usageMax, so a last single usage spans several elements while naming one usage.
    if (last) count = reportCount - element;
    HidFieldLayout part = field;
    part.bitPosition = field.bitPosition + element * reportSize;
    part.reportCount = static_cast<uint16_t>(count);
    // One-bit elements become buttons, wider ones values.
    if (reportSize == 1) {
      HidButtonCaps cap;
      cap.usagePage = PageOf(entry);
      cap.isRange = entry.isRange;
      cap.usageMin = entry.min;
      cap.usageMax = usageMax;
      cap.field = part;
      current_.buttonCaps_[kind].push_back(cap);
    } else {
      HidValueCaps cap;
      cap.usagePage = PageOf(entry);
      cap.isRange = entry.isRange;
      cap.usageMin = entry.min;
      cap.usageMax = usageMax;
      cap.hasNull = flags & 0x40;
      // Counts usages rather than caps, so one long range weighs as much as many single values.
      valueUsageCount_[kind] += static_cast<uint32_t>(usageMax) - entry.min + 1;
      if (valueUsageCount_[kind] > kHidMaxFieldsPerKind) return Fail("too many value usages");
      cap.field = part;
      current_.valueCaps_[kind].push_back(cap);
    }
    element += count;
  }
  return true;
}

// For each finished collection, derives per-kind report-ID lists, longest report length and cap
// counts from the ID tables, then the union of IDs. Lengths use the descriptor-wide reportBits_,
// so a report shared by several collections has the same length in each.
void HidDescriptorParser::Finish(std::vector<HidPreparsedData>* collections) {
  for (size_t c = 0; c < done_.size(); ++c) {
    HidPreparsedData& tlc = done_[c];
    std::array<bool, 256> any{};
    for (size_t k = 0; k < kHidReportKindCount; ++k) {
      uint32_t longest = 0;
      for (size_t id = 0; id < 256; ++id) {
        if (!doneIds_[k][c][id]) continue;
        any[id] = true;
        tlc.kindReportIds_[k].push_back(static_cast<uint8_t>(id));
        // Whole bytes plus the ID byte: 12 bits give (12 + 7) / 8 + 1 = 3.
        longest = std::max(longest, (reportBits_[k][id] + 7) / 8 + 1);
      }
      // kHidMaxReportBits keeps this at most 16385; the clamp only guards the cast.
      const uint16_t length = static_cast<uint16_t>(std::min<uint32_t>(longest, 0xFFFF));
      const uint16_t buttons = static_cast<uint16_t>(tlc.buttonCaps_[k].size());
      const uint16_t values = static_cast<uint16_t>(tlc.valueCaps_[k].size());
      if (k == HidP_Input) {
        tlc.caps_.inputReportByteLength = length;
        tlc.caps_.numberInputButtonCaps = buttons;
        tlc.caps_.numberInputValueCaps = values;
      } else if (k == HidP_Output) {
        tlc.caps_.outputReportByteLength = length;
        tlc.caps_.numberOutputButtonCaps = buttons;
        tlc.caps_.numberOutputValueCaps = values;
      } else {
        tlc.caps_.featureReportByteLength = length;
        tlc.caps_.numberFeatureButtonCaps = buttons;
        tlc.caps_.numberFeatureValueCaps = values;
      }
    }
    for (size_t id = 0; id < 256; ++id) {
      if (!any[id]) continue;
      tlc.reportIds_.push_back(static_cast<uint8_t>(id));
      // usesReportIds_ decides whether GetUsages and FindValue take the report ID from byte 0 or
      // assume 0.
      if (id != 0) tlc.usesReportIds_ = true;
    }
  }
  *collections = std::move(done_);
}

const std::vector<HidButtonCaps>& HidPreparsedData::ButtonCaps(HidReportKind kind) const {
  // An out-of-range kind gets the shared empty list instead of an index past the array.
  return kind < kHidReportKindCount ? buttonCaps_[kind] : kNoButtons;
}

const std::vector<HidValueCaps>& HidPreparsedData::ValueCaps(HidReportKind kind) const {
  return kind < kHidReportKindCount ? valueCaps_[kind] : kNoValues;
}

const std::vector<uint8_t>& HidPreparsedData::ReportIds(HidReportKind kind) const {
  return kind < kHidReportKindCount ? kindReportIds_[kind] : kNoIds;
}

// Upper bound for one page: an array adds its element count once, since each element selects at
// most one usage, and a variable cap adds one per usage it names, clamped to kHidMaxUsageList.
uint32_t HidPreparsedData::MaxUsageListLength(HidReportKind kind, uint16_t usagePage) const {
  if (kind >= kHidReportKindCount) return 0;
  uint64_t total = 0;
  const HidFieldLayout* lastArray = nullptr;
  for (const HidButtonCaps& cap : buttonCaps_[kind]) {
    if (cap.usagePage != usagePage) continue;
    if (cap.field.isArray) {
      // Caps of one array share its elements; count them once.
      if (lastArray && lastArray->bitPosition == cap.field.bitPosition &&
          lastArray->reportId == cap.field.reportId) {
        continue;
      }
      lastArray = &cap.field;
      total += cap.field.reportCount;
    } else {
      total += cap.isRange ? static_cast<uint32_t>(cap.usageMax) - cap.usageMin + 1 : 1;
    }
  }
  return static_cast<uint32_t>(std::min<uint64_t>(total, kHidMaxUsageList));
}

// Array groups decode each element as a selector and map it through arrayIndexMin to a usage;
// variable caps emit a usage per nonzero element. A missing page wins over a report-ID mismatch,
// and *length is set only past both. Usages beyond the capacity are counted but not written, so a
// null usageList returns the needed count with BUFFER_TOO_SMALL when anything is pressed.
uint32_t HidPreparsedData::GetUsages(HidReportKind kind, uint16_t usagePage, uint16_t* usageList,
                                     uint32_t* length, const uint8_t* report,
                                     size_t reportLength) const {
  if (kind >= kHidReportKindCount) return HIDP_STATUS_INVALID_REPORT_TYPE;
  if (length == nullptr || report == nullptr || reportLength == 0) {
    return HIDP_STATUS_INVALID_REPORT_LENGTH;
  }
  // Without report IDs byte 0 is still skipped by every field, since all layouts start at bit 8,
  // but it is not read.
  const uint8_t reportId = usesReportIds_ ? report[0] : 0;
  bool pageFound = false;
  bool idFound = false;
  const uint32_t capacity = usageList ? *length : 0;
  uint32_t count = 0;
  auto emit = [&](uint16_t usage) {
    if (usage == 0) return;  // selector "no event"
    if (count < capacity) usageList[count] = usage;
    ++count;
  };
  const std::vector<HidButtonCaps>& caps = buttonCaps_[kind];
  for (size_t i = 0; i < caps.size();) {
    const HidButtonCaps& cap = caps[i];
    const HidFieldLayout& f = cap.field;
    if (f.isArray) {
      // The capabilities of one array are consecutive and share its elements; decode each
      // element once and find the capability whose index range holds the selector.
      size_t groupEnd = i + 1;
      while (groupEnd < caps.size() && caps[groupEnd].field.isArray &&
             caps[groupEnd].field.bitPosition == f.bitPosition &&
             caps[groupEnd].field.reportId == f.reportId) {
        ++groupEnd;
      }
      bool inPage = false;
      for (size_t j = i; j < groupEnd; ++j) inPage = inPage || caps[j].usagePage == usagePage;
      const size_t groupBegin = i;
      i = groupEnd;
      if (!inPage) continue;
      pageFound = true;
      if (f.reportId != reportId) continue;
      idFound = true;
      if (!FieldFits(f, reportLength)) return HIDP_STATUS_INVALID_REPORT_LENGTH;
      for (uint32_t e = 0; e < f.reportCount; ++e) {
        const uint32_t raw = ExtractBits(report, f.bitPosition + e * f.bitSize, f.bitSize);
        // Sign-extended only when the logical range is signed; with logical minimum 1, selector 4
        // gives index 3.
        const int64_t selector = f.logicalMin < 0 ? SignExtend(raw, f.bitSize) : raw;
        if (selector < f.logicalMin || selector > f.logicalMax) continue;
        const int64_t index = selector - f.logicalMin;
        auto after = std::upper_bound(
            caps.begin() + groupBegin, caps.begin() + groupEnd, index,
            [](int64_t value, const HidButtonCaps& c) { return value < c.arrayIndexMin; });
        if (after == caps.begin() + groupBegin) continue;
        const HidButtonCaps& owner = *(after - 1);
        const int64_t offset = index - owner.arrayIndexMin;
        // The owner may lie on another page, or the index may fall past its usages; both are
        // skipped.
        if (owner.usagePage != usagePage || offset > owner.usageMax - owner.usageMin) continue;
        emit(static_cast<uint16_t>(owner.usageMin + offset));
      }
      continue;
    }
    ++i;
    if (cap.usagePage != usagePage) continue;
    pageFound = true;
    if (f.reportId != reportId) continue;
    idFound = true;
    if (!FieldFits(f, reportLength)) return HIDP_STATUS_INVALID_REPORT_LENGTH;
    if (cap.isRange) {
      const uint32_t span = static_cast<uint32_t>(cap.usageMax) - cap.usageMin;
      // Element e stands for usageMin + e; elements past the range are not read.
      for (uint32_t e = 0; e < f.reportCount && e <= span; ++e) {
        if (ExtractBits(report, f.bitPosition + e * f.bitSize, f.bitSize)) {
          emit(static_cast<uint16_t>(cap.usageMin + e));
        }
      }
    } else {
      bool pressed = false;
      // A single usage spanning several elements counts as pressed if any of them is nonzero.
      for (uint32_t e = 0; e < f.reportCount && !pressed; ++e) {
        pressed = ExtractBits(report, f.bitPosition + e * f.bitSize, f.bitSize) != 0;
      }
      if (pressed) emit(cap.usageMin);
    }
  }
  if (!pageFound) return HIDP_STATUS_USAGE_NOT_FOUND;
  if (!idFound) return HIDP_STATUS_INCOMPATIBLE_REPORT_ID;
  *length = count;
  if (count > capacity) return HIDP_STATUS_BUFFER_TOO_SMALL;
  return HIDP_STATUS_SUCCESS;
}

namespace {

// Finds the value capability of a usage in the report; a status other than success when none.
uint32_t FindValue(const std::vector<HidValueCaps>& caps, bool usesReportIds, uint16_t usagePage,
                   uint16_t usage, const uint8_t* report, size_t reportLength,
                   const HidValueCaps** found, uint32_t* bitPosition) {
  if (report == nullptr || reportLength == 0) return HIDP_STATUS_INVALID_REPORT_LENGTH;
  const uint8_t reportId = usesReportIds ? report[0] : 0;
  bool usageFound = false;
  for (const HidValueCaps& cap : caps) {
    // A single-usage cap has usageMin equal to usageMax, so this matches exactly that usage.
    if (cap.usagePage != usagePage || usage < cap.usageMin || usage > cap.usageMax) continue;
    usageFound = true;
    if (cap.field.reportId != reportId) continue;
    // Each usage of a range has its own element: usageMin + 2 sits two elements after the cap's
    // first bit; a single usage reads the first element.
    const uint32_t element = cap.isRange ? static_cast<uint32_t>(usage - cap.usageMin) : 0;
    HidFieldLayout one = cap.field;
    one.bitPosition += element * one.bitSize;
    one.reportCount = 1;
    // Only that one element has to fit in the buffer.
    if (!FieldFits(one, reportLength)) return HIDP_STATUS_INVALID_REPORT_LENGTH;
    *found = &cap;
    *bitPosition = one.bitPosition;
    // The first cap holding the usage under this report ID wins.
    return HIDP_STATUS_SUCCESS;
  }
  return usageFound ? HIDP_STATUS_INCOMPATIBLE_REPORT_ID : HIDP_STATUS_USAGE_NOT_FOUND;
}

}  // namespace

// Returns the element bits unchanged, so an 8-bit field holding -1 yields 255; value may be null
// to check only that the usage is present.
uint32_t HidPreparsedData::GetUsageValue(HidReportKind kind, uint16_t usagePage, uint16_t usage,
                                         uint32_t* value, const uint8_t* report,
                                         size_t reportLength) const {
  if (kind >= kHidReportKindCount) return HIDP_STATUS_INVALID_REPORT_TYPE;
  const HidValueCaps* cap = nullptr;
  uint32_t bitPosition = 0;
  const uint32_t status = FindValue(valueCaps_[kind], usesReportIds_, usagePage, usage, report,
                                    reportLength, &cap, &bitPosition);
  if (status != HIDP_STATUS_SUCCESS) return status;
  if (value) *value = ExtractBits(report, bitPosition, cap->field.bitSize);
  return HIDP_STATUS_SUCCESS;
}

uint32_t HidPreparsedData::GetScaledUsageValue(HidReportKind kind, uint16_t usagePage,
                                               uint16_t usage, int32_t* value,
                                               const uint8_t* report, size_t reportLength) const {
  if (kind >= kHidReportKindCount) return HIDP_STATUS_INVALID_REPORT_TYPE;
  const HidValueCaps* cap = nullptr;
  uint32_t bitPosition = 0;
  const uint32_t status = FindValue(valueCaps_[kind], usesReportIds_, usagePage, usage, report,
                                    reportLength, &cap, &bitPosition);
  if (status != HIDP_STATUS_SUCCESS) return status;
  const HidFieldLayout& f = cap->field;
  int64_t logicalMin = f.logicalMin;
  int64_t logicalMax = f.logicalMax;
  int64_t physicalMin = f.physicalMin;
  int64_t physicalMax = f.physicalMax;
  // Undefined physical extents mean the physical range is the logical one.
  if (physicalMin == 0 && physicalMax == 0) {
    physicalMin = logicalMin;
    physicalMax = logicalMax;
  }
  // A zero or negative logical span would divide by zero or invert the scale, so those extents are
  // refused.
  if (logicalMin >= logicalMax || physicalMin > physicalMax) {
    if (value) *value = 0;
    return HIDP_STATUS_BAD_LOG_PHY_VALUES;
  }
  const uint32_t raw = ExtractBits(report, bitPosition, f.bitSize);
  // Negative values exist only when the logical minimum is negative.
  const int64_t logical = logicalMin < 0 ? SignExtend(raw, f.bitSize) : raw;
  if (logical < logicalMin || logical > logicalMax) {
    if (value) *value = 0;
    // Out-of-range values report NULL when the main item set its null-state bit.
    return cap->hasNull ? HIDP_STATUS_NULL : HIDP_STATUS_VALUE_OUT_OF_RANGE;
  }
  // Each difference spans at most 2^32 - 1 (the extents are 32-bit), so their product fits in 64
  // unsigned bits where a signed product overflows for a field with a full 32-bit range. The
  // quotient is at most the physical span, so the result lies within the physical extents.
  const uint64_t offset = static_cast<uint64_t>(logical - logicalMin);
  const uint64_t physicalSpan = static_cast<uint64_t>(physicalMax - physicalMin);
  const uint64_t logicalSpan = static_cast<uint64_t>(logicalMax - logicalMin);
  const int64_t scaled = static_cast<int64_t>(offset * physicalSpan / logicalSpan) + physicalMin;
  if (value) {
    *value = static_cast<int32_t>(std::clamp<int64_t>(scaled, std::numeric_limits<int32_t>::min(),
                                                      std::numeric_limits<int32_t>::max()));
  }
  return HIDP_STATUS_SUCCESS;
}

// No slices are collected; a null collections pointer fails without touching error.
bool ParseHidReportDescriptor(const uint8_t* data, size_t size,
                              std::vector<HidPreparsedData>* collections, std::string* error) {
  if (collections == nullptr) return false;
  HidDescriptorParser parser(data, size);
  return parser.Run(collections, nullptr, error);
}

// The whole descriptor must parse. Each saved push level is written as its globals followed by a
// Push, bottom first, then the globals at the slice start, then the slice's bytes unchanged.
std::vector<uint8_t> ExtractCollectionDescriptor(const uint8_t* data, size_t size, size_t index) {
  std::vector<HidPreparsedData> collections;
  std::vector<CollectionSlice> slices;
  HidDescriptorParser parser(data, size);
  if (!parser.Run(&collections, &slices, nullptr) || index >= slices.size()) return {};
  const CollectionSlice& slice = slices[index];
  std::vector<uint8_t> out;
  auto emitGlobals = [&out](const GlobalState& state) {
    for (uint8_t tag = 0; tag < kGlobalTagCount; ++tag) {
      const RawItem& item = state.items[tag];
      if (!item.present) continue;
      // Each item goes back at its stored width, so Signed and Maximum read it exactly as before.
      const uint8_t sizeCode = item.size == 4 ? 3 : item.size;
      out.push_back(static_cast<uint8_t>((tag << 4) | (kGlobal << 2) | sizeCode));
      for (uint8_t i = 0; i < item.size; ++i)
        out.push_back(static_cast<uint8_t>(item.value >> (8 * i)));
    }
  };
  // Rebuild the push stack first so Pop items inside the slice find what they popped before.
  for (const GlobalState& saved : slice.stack) {
    emitGlobals(saved);
    // Push item with no data bytes.
    out.push_back(static_cast<uint8_t>((kPush << 4) | (kGlobal << 2)));
  }
  emitGlobals(slice.globals);
  // Local items before the Collection item belong to it; globals in between are repeated after
  // our snapshot, which they already are part of, so they change nothing.
  out.insert(out.end(), data + slice.begin, data + slice.end);
  return out;
}

}  // namespace korvalen
