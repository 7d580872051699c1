/*
 * Tests CHidDevice against fakes installed with SetHidBackend: interface listing, parsing numbers
 * out of paths, opening and reading capabilities, unpacking reports, and transfers with their
 * aborts. FakeBackend hands out a FakeConnection for each open, and keeps the most recent one in
 * `last` so the test can push input reports, read back written ones or unplug it. HidDeviceTest
 * installs three interfaces in SetUp and removes the backend in TearDown. Threaded tests wait with
 * WaitUntilReading until a reader is blocked inside Read, then close, reopen, unplug or push to
 * release it. StuckWriteBackend supplies a Write that blocks until the test releases it, to check
 * Close and destruction during a write.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "hid/HidDevice.h"
#include "unit/test_hid_descriptors.h"

using namespace korvalen;
using namespace korvalen::testing;
using ::testing::ElementsAre;

namespace {

// A connection fed by the test. Abort only wakes a transfer already waiting, so a close that
// races with the start of a read must keep aborting until the read has left.
class FakeConnection : public IHidConnection {
 public:
  // Only stores what Attributes and ReportDescriptor later return; no report is queued until Push.
  FakeConnection(HidAttributes attributes, std::vector<uint8_t> descriptor)
      : attributes_(attributes), descriptor_(std::move(descriptor)) {}

  // Blocks until a report is queued, an Abort arrives after this call took the lock, or the
  // connection is unplugged. A negative timeout waits with no limit. An abort wins over a queued
  // report, and a queued report wins over being unplugged.
  HidIoResult Read(uint8_t* buffer, size_t length, int timeoutMs) override {
    std::unique_lock lock(mutex_);
    // Comparing against this snapshot, rather than a flag, means an Abort made before this point
    // leaves no trace for this read.
    const uint64_t aborts = aborts_;
    // The count and the notify let WaitUntilReading and Waiting see that a read is now inside its
    // wait.
    ++waiting_;
    changed_.notify_all();
    auto ready = [&] { return !reports_.empty() || aborts_ != aborts || gone_; };
    if (timeoutMs < 0) {
      changed_.wait(lock, ready);
    } else {
      // If the time runs out with nothing ready, control falls through to the TimedOut return; a
      // timeout of 0 returns at once unless something is already ready.
      changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready);
    }
    --waiting_;
    if (aborts_ != aborts) return {HidIoStatus::Aborted, 0};
    if (!reports_.empty()) {
      const std::vector<uint8_t> report = reports_.front();
      reports_.pop_front();
      // A longer report is cut to the buffer and its remainder is dropped: an 80-byte report read
      // into 64 bytes returns 64.
      const size_t n = std::min(length, report.size());
      std::copy(report.begin(), report.begin() + n, buffer);
      return {HidIoStatus::Ok, n};
    }
    // Reports pushed before Unplug are still handed out first; only an empty queue reports the
    // failure.
    if (gone_) return {HidIoStatus::Failed, 0};
    return {HidIoStatus::TimedOut, 0};
  }

  // Keeps a copy of every accepted report for Written; after Unplug it fails and records nothing.
  // The timeout is ignored, so a write never blocks.
  HidIoResult Write(const uint8_t* buffer, size_t length, int) override {
    std::lock_guard lock(mutex_);
    if (gone_) return {HidIoStatus::Failed, 0};
    written_.emplace_back(buffer, buffer + length);
    return {HidIoStatus::Ok, length};
  }

  // Has no effect on Write, and a Read that starts afterwards does not see it.
  void Abort() override {
    std::lock_guard lock(mutex_);
    ++aborts_;
    changed_.notify_all();
  }

  HidAttributes Attributes() const override { return attributes_; }
  std::vector<uint8_t> ReportDescriptor() const override { return descriptor_; }

  void Push(std::vector<uint8_t> report) {
    std::lock_guard lock(mutex_);
    reports_.push_back(std::move(report));
    changed_.notify_all();
  }
  // Nothing clears gone_, so this connection stays unplugged; a new open makes a fresh connection.
  void Unplug() {
    std::lock_guard lock(mutex_);
    gone_ = true;
    changed_.notify_all();
  }
  // Waits for the notify made on entry to Read, so the caller knows a reader is blocked before it
  // acts.
  void WaitUntilReading() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return waiting_ > 0; });
  }
  bool Waiting() {
    std::lock_guard lock(mutex_);
    return waiting_ > 0;
  }
  size_t Queued() {
    std::lock_guard lock(mutex_);
    return reports_.size();
  }
  // Returns a copy taken under the lock, so the test can inspect it while other threads keep
  // writing.
  std::vector<std::vector<uint8_t>> Written() {
    std::lock_guard lock(mutex_);
    return written_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  // Counts every Abort; each Read compares it with the value seen at its start.
  uint64_t aborts_ = 0;
  // Number of Read calls currently inside their wait.
  int waiting_ = 0;
  bool gone_ = false;
  std::deque<std::vector<uint8_t>> reports_;
  std::vector<std::vector<uint8_t>> written_;
  HidAttributes attributes_;
  std::vector<uint8_t> descriptor_;
};

// Backend whose interfaces live in `devices`, listed in the order of `order`.
class FakeBackend : public IHidBackend {
 public:
  struct Device {
    HidAttributes attributes;
    std::vector<uint8_t> descriptor;
  };
  std::map<std::string, Device> devices;
  // May hold paths with no entry in `devices`; those are listed with zero vendor and product ids.
  std::vector<std::string> order;
  bool failListing = false;
  // The connection made by the latest successful open, which tests use to drive the device's I/O.
  std::shared_ptr<FakeConnection> last;
  // Records every open attempt, including those for unknown paths.
  std::vector<std::string> openedPaths;

  void Add(const std::string& path, HidAttributes attributes, std::vector<uint8_t> descriptor) {
    devices[path] = {attributes, std::move(descriptor)};
    order.push_back(path);
  }
  // On failure it returns before clearing, so the caller's vector keeps whatever it had.
  bool Enumerate(std::vector<HidInterfaceRecord>* interfaces) override {
    if (failListing) return false;
    interfaces->clear();
    for (const std::string& path : order) {
      auto it = devices.find(path);
      const HidAttributes attributes =
          it == devices.end() ? HidAttributes{} : it->second.attributes;
      interfaces->push_back(
          {.path = path, .vendorId = attributes.vendorId, .productId = attributes.productId});
    }
    return true;
  }
  bool IsPresent(const std::string& path) override { return devices.count(path) != 0; }
  // The access and sharing flags are ignored; an unknown path yields nullptr, and each open builds
  // a new connection with its own queue.
  HidOpenResult OpenInterface(const std::string& path, bool, bool, bool) override {
    openedPaths.push_back(path);
    auto it = devices.find(path);
    if (it == devices.end()) return nullptr;
    last = std::make_shared<FakeConnection>(it->second.attributes, it->second.descriptor);
    return last;
  }
};

// The `&mi_` and `&col` parts are what CHidDevice parses into interface and collection numbers;
// the keyboard path has no `&col`, so its collection number is 0.
const std::string kVendorPath = "fake#vid_320f&pid_8989&mi_01&col04";
const std::string kConsumerPath = "fake#vid_320f&pid_8989&mi_01&col03";
const std::string kKeyboardPath = "fake#vid_320f&pid_8989&mi_00";

class HidDeviceTest : public ::testing::Test {
 protected:
  // All three interfaces share attributes; their listing order (vendor, consumer, keyboard) is
  // what the cursor tests expect.
  void SetUp() override {
    backend_ = std::make_shared<FakeBackend>();
    backend_->Add(kVendorPath, {0x320F, 0x8989, 0x0102}, kVendorCommand);
    backend_->Add(kConsumerPath, {0x320F, 0x8989, 0x0102}, kConsumerControl);
    backend_->Add(kKeyboardPath, {0x320F, 0x8989, 0x0102}, kBootKeyboard);
    SetHidBackend(backend_);
  }
  // Clears the process-wide backend so later tests, including those outside this fixture, start
  // without one.
  void TearDown() override { SetHidBackend(nullptr); }

  std::shared_ptr<FakeBackend> backend_;
};

// --- listing --------------------------------------------------------------------------------

TEST_F(HidDeviceTest, ListsEveryInterfaceBeyondTheFirstEight) {
  // Twenty-one listed paths with no device behind them: listing needs only `order`, and the count
  // goes well past eight.
  backend_->order.clear();
  for (int i = 0; i < 21; ++i) backend_->order.push_back("fake#" + std::to_string(i));
  CHidDevice device;
  ASSERT_TRUE(device.EnumerateInterfaces());
  std::vector<std::string> seen;
  while (const char* path = device.NextInterfacePath()) seen.push_back(path);
  EXPECT_EQ(seen, backend_->order);
  // Once the list is exhausted, further calls keep returning nullptr.
  EXPECT_EQ(device.NextInterfacePath(), nullptr);

  // A new listing starts from the first path again.
  ASSERT_TRUE(device.EnumerateInterfaces());
  // A fresh listing resets the cursor to the first path.
  EXPECT_STREQ(device.NextInterfacePath(), "fake#0");
  device.ReleaseInterfaceList();
  EXPECT_EQ(device.NextInterfacePath(), nullptr);
}

// NextInterface and NextInterfacePath advance one cursor: record, path, record consume all three
// entries.
TEST_F(HidDeviceTest, RecordsAndTheirPathsShareOneCursor) {
  CHidDevice device;
  ASSERT_TRUE(device.EnumerateInterfaces());
  const HidInterfaceRecord* first = device.NextInterface();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->path, kVendorPath);
  EXPECT_EQ(first->vendorId, 0x320F);
  EXPECT_EQ(first->productId, 0x8989);
  EXPECT_STREQ(device.NextInterfacePath(), kConsumerPath.c_str());
  const HidInterfaceRecord* third = device.NextInterface();
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(third->path, kKeyboardPath);
  EXPECT_EQ(device.NextInterface(), nullptr);
  EXPECT_EQ(device.NextInterfacePath(), nullptr);
  device.ReleaseInterfaceList();
  EXPECT_EQ(device.NextInterface(), nullptr);
}

TEST_F(HidDeviceTest, FailedListingLeavesNoList) {
  CHidDevice device;
  ASSERT_TRUE(device.EnumerateInterfaces());
  // The backend fails before touching the vector, yet the device is expected to drop its earlier
  // list.
  backend_->failListing = true;
  EXPECT_FALSE(device.EnumerateInterfaces());
  EXPECT_EQ(device.NextInterfacePath(), nullptr);
  // Without a backend, both listing and opening fail.
  SetHidBackend(nullptr);
  EXPECT_FALSE(device.EnumerateInterfaces());
  EXPECT_FALSE(device.Open(kVendorPath, true, true, true, false));
}

// --- path numbers ---------------------------------------------------------------------------

struct PathCase {
  const char* path;
  int32_t interfaceNumber;
  int32_t collectionNumber;
};

class HidDevicePathNumbers : public ::testing::TestWithParam<PathCase> {};

// Hex digits after the key are read and stop at the first non-hex character: "col0a" gives 10,
// "COL0A#7&..." gives 10 ignoring the tail, "&mi_0x1f" gives 31, and an absent key or no digits
// gives 0.
TEST_P(HidDevicePathNumbers, ReadsHexAfterTheKeys) {
  const PathCase& c = GetParam();
  EXPECT_EQ(CHidDevice::ParsePathNumber(c.path, "&mi_"), c.interfaceNumber);
  EXPECT_EQ(CHidDevice::ParsePathNumber(c.path, "&col"), c.collectionNumber);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HidDevicePathNumbers,
    ::testing::Values(PathCase{"/dev/hidraw3#vid_320f&pid_8989&mi_01&col03", 1, 3},
                      PathCase{"/dev/hidraw3#vid_320f&pid_8989&mi_01&col0a", 1, 10},
                      PathCase{"\\\\?\\HID#VID_320F&PID_8989&MI_01&COL0A#7&1b&0&0003", 1, 10},
                      PathCase{"/dev/hidraw0#vid_0c76&pid_1630&mi_03", 3, 0},
                      PathCase{"/dev/hidraw0#vid_0c76&pid_1630", 0, 0},
                      PathCase{"&mi_&colzz", 0, 0}, PathCase{"&mi_0x1f&col", 31, 0}));

// Interface 1 and collection 4 come from the path, attributes from the connection, and
// capabilities from kVendorCommand: 63 data bytes plus the report ID byte give 64-byte input and
// output reports.
TEST_F(HidDeviceTest, OpenReadsNumbersAttributesAndCapabilities) {
  CHidDevice device;
  ASSERT_TRUE(device.Open(kVendorPath, true, true, true, false));
  EXPECT_TRUE(device.IsOpen());
  EXPECT_EQ(device.DevicePath(), kVendorPath);
  EXPECT_EQ(device.InterfaceNumber(), 1);
  EXPECT_EQ(device.CollectionNumber(), 4);
  EXPECT_EQ(device.Attributes().vendorId, 0x320F);
  EXPECT_EQ(device.Attributes().productId, 0x8989);
  EXPECT_EQ(device.Attributes().versionNumber, 0x0102);
  EXPECT_EQ(device.Capabilities().usagePage, 0xFF1C);
  EXPECT_EQ(device.Capabilities().usage, 0x92);
  EXPECT_EQ(device.Capabilities().inputReportByteLength, 64);
  EXPECT_EQ(device.Capabilities().outputReportByteLength, 64);
  ASSERT_NE(device.InputReportBuffer(), nullptr);
  EXPECT_NE(device.ReportBuffer(HidP_Output), nullptr);
  // The descriptor declares no feature report, so no feature buffer is made.
  EXPECT_EQ(device.ReportBuffer(HidP_Feature), nullptr);
  // One value entry for the single input usage.
  ASSERT_EQ(device.InputDataCount(), 1u);
  EXPECT_FALSE(device.InputData()[0].isButton);
  EXPECT_EQ(device.InputData()[0].valueData.usage, 1);
  EXPECT_EQ(device.InputData()[0].reportId, 4u);
  EXPECT_EQ(device.InputData()[0].status, HIDP_STATUS_SUCCESS);

  // Close frees buffers and decoding entries but keeps the path, which is why Reopen opens the
  // same path a second time.
  device.Close();
  EXPECT_FALSE(device.IsOpen());
  EXPECT_EQ(device.DevicePath(), kVendorPath);  // the path stays
  EXPECT_EQ(device.InputReportBuffer(), nullptr);
  EXPECT_EQ(device.InputDataCount(), 0u);
  EXPECT_TRUE(device.Reopen());
  EXPECT_EQ(backend_->openedPaths, (std::vector<std::string>{kVendorPath, kVendorPath}));
}

// The keyboard yields two button entries on usage page 7, the modifier bitmap and the six-key
// array; 14 is the 8 modifier bits plus the 6 key slots. Only the LED field counts as an output
// entry, not its padding.
TEST_F(HidDeviceTest, ButtonEntriesCarryRangeAndUsageList) {
  CHidDevice device;
  // The third argument false leaves the device without write access.
  ASSERT_TRUE(device.Open(kKeyboardPath, true, false, true, false));
  ASSERT_EQ(device.InputDataCount(), 2u);
  const HidReportData& modifiers = device.InputData()[0];
  EXPECT_TRUE(modifiers.isButton);
  EXPECT_EQ(modifiers.usagePage, 0x07);
  EXPECT_EQ(modifiers.buttonData.usageMin, 0xE0u);
  EXPECT_EQ(modifiers.buttonData.usageMax, 0xE7u);
  EXPECT_EQ(modifiers.buttonData.maxUsageLength, 14u);
  EXPECT_EQ(modifiers.buttonData.usages.size(), 14u);
  EXPECT_EQ(modifiers.reportId, 0u);
  EXPECT_EQ(device.InputData()[1].buttonData.usageMin, 0u);
  EXPECT_EQ(device.InputData()[1].buttonData.usageMax, 0x65u);
  EXPECT_EQ(device.ReportDataCount(HidP_Output), 1u);
  EXPECT_EQ(device.InterfaceNumber(), 0);
  EXPECT_EQ(device.CollectionNumber(), 0);
}

TEST_F(HidDeviceTest, RefusedAndFailedOpensLeaveTheObjectClosed) {
  CHidDevice device;
  ASSERT_TRUE(device.Open(kVendorPath, true, true, true, false));
  // A path exactly kHidMaxDevicePath long is refused, so a valid path must be shorter than the
  // limit.
  const std::string longPath = "fake#" + std::string(255, 'x');  // 260 characters
  ASSERT_EQ(longPath.size(), kHidMaxDevicePath);
  EXPECT_FALSE(device.Open(longPath, true, false, true, true));
  EXPECT_FALSE(device.IsOpen());
  // The refused call still keeps the flags it was given: exclusive from its last argument, no
  // write access from its third.
  EXPECT_TRUE(device.Exclusive());
  EXPECT_FALSE(device.WriteAccess());

  // The open fails because the backend knows no such path, but the requested path is still
  // recorded.
  const std::string missing = "fake#vid_1234&pid_5678&mi_02";
  EXPECT_FALSE(device.Open(missing, true, true, true, false));
  EXPECT_FALSE(device.IsOpen());
  EXPECT_EQ(device.DevicePath(), missing);

  // A descriptor that fails to parse makes the open fail with no buffers left behind.
  backend_->Add("fake#broken", {}, {0xA1, 0x01});  // collection never closed
  EXPECT_FALSE(device.Open("fake#broken", true, true, true, false));
  EXPECT_FALSE(device.IsOpen());
  EXPECT_EQ(device.InputReportBuffer(), nullptr);
}

// Both paths serve the whole four-collection descriptor. "col03x" parses as 3, since parsing stops
// at 'x', and selects the third collection, consumer control; 9 is beyond the four collections, so
// that open fails.
TEST_F(HidDeviceTest, WholeInterfaceDescriptorIsNarrowedByTheCollectionNumber) {
  backend_->Add("fake#vid_320f&pid_8989&mi_01&col03x", {}, kFourCollections);
  backend_->Add("fake#vid_320f&pid_8989&mi_01&col09", {}, kFourCollections);
  CHidDevice device;
  ASSERT_TRUE(device.Open("fake#vid_320f&pid_8989&mi_01&col03x", true, true, true, false));
  EXPECT_EQ(device.Capabilities().usagePage, 0x0C);
  EXPECT_FALSE(device.Open("fake#vid_320f&pid_8989&mi_01&col09", true, true, true, false));
}

TEST_F(HidDeviceTest, PresenceProbe) {
  // Answered by the backend's IsPresent, which here looks the path up in `devices`.
  EXPECT_TRUE(CHidDevice::IsPresent(kVendorPath));
  EXPECT_FALSE(CHidDevice::IsPresent("fake#gone"));
}

// --- decoding -------------------------------------------------------------------------------

TEST_F(HidDeviceTest, UnpackKeepsEachButtonEntryToItsOwnRange) {
  CHidDevice device;
  ASSERT_TRUE(device.Open(kKeyboardPath, true, false, true, false));
  // The boot keyboard has no report ID, so byte 0 is 0. Byte 1 is 0x02, bit 1 of the modifiers, so
  // 0xE0 + 1 = 0xE1. Byte 2 is reserved, and bytes 3 and 4 are the pressed keys 0x04 and 0x05.
  const uint8_t report[] = {0x00, 0x02, 0x00, 0x04, 0x05, 0x00, 0x00, 0x00, 0x00};
  ASSERT_TRUE(CHidDevice::UnpackReport(report, sizeof report, HidP_Input, device.InputData(),
                                       device.InputDataCount(), device.PreparsedData()));
  const auto& modifiers = device.InputData()[0];
  const auto& keys = device.InputData()[1];
  EXPECT_TRUE(modifiers.isDataSet);
  EXPECT_TRUE(keys.isDataSet);
  EXPECT_EQ(modifiers.status, HIDP_STATUS_SUCCESS);
  // Both entries share usage page 7; each keeps only its range, then a terminating 0.
  EXPECT_EQ(modifiers.buttonData.usages[0], 0xE1);
  EXPECT_EQ(modifiers.buttonData.usages[1], 0);
  EXPECT_EQ(keys.buttonData.usages[0], 0x04);
  EXPECT_EQ(keys.buttonData.usages[1], 0x05);
  EXPECT_EQ(keys.buttonData.usages[2], 0);

  // A release clears the lists.
  const uint8_t released[9] = {};
  ASSERT_TRUE(CHidDevice::UnpackReport(released, sizeof released, HidP_Input, device.InputData(),
                                       device.InputDataCount(), device.PreparsedData()));
  EXPECT_EQ(modifiers.buttonData.usages[0], 0);
  EXPECT_EQ(keys.buttonData.usages[0], 0);
}

// A report ID the descriptor does not declare is accepted but changes no entry. The preset values
// show that nothing was written.
TEST_F(HidDeviceTest, UnpackOfAnUnknownReportIdTouchesNothing) {
  CHidDevice device;
  ASSERT_TRUE(device.Open(kVendorPath, true, true, true, false));
  HidReportData& entry = device.InputData()[0];
  entry.valueData.value = 77;
  entry.valueData.scaledValue = -5;
  std::vector<uint8_t> report(64, 0x11);
  report[0] = 0x05;
  EXPECT_TRUE(CHidDevice::UnpackReport(report.data(), 64, HidP_Input, device.InputData(),
                                       device.InputDataCount(), device.PreparsedData()));
  EXPECT_FALSE(entry.isDataSet);
  EXPECT_EQ(entry.valueData.value, 77u);
  EXPECT_EQ(entry.valueData.scaledValue, -5);
  EXPECT_EQ(entry.status, HIDP_STATUS_SUCCESS);

  report[0] = 0x04;
  report[1] = 0xAB;
  EXPECT_TRUE(CHidDevice::UnpackReport(report.data(), 64, HidP_Input, device.InputData(),
                                       device.InputDataCount(), device.PreparsedData()));
  EXPECT_TRUE(entry.isDataSet);
  EXPECT_EQ(entry.valueData.value, 0xABu);  // first element of the value array
  // Logical range 0..255 with no physical extents leaves the scaled value equal to the raw one.
  EXPECT_EQ(entry.valueData.scaledValue, 0xAB);
}

TEST_F(HidDeviceTest, UnpackFailsWhenAValueCannotBeRead) {
  backend_->Add("fake#mouse", {}, kFourCollections);
  // Index 0 extracts only the first, mouse, collection, so the device sees a descriptor with
  // report ID 1 alone.
  backend_->devices["fake#mouse"].descriptor =
      ExtractCollectionDescriptor(kFourCollections.data(), kFourCollections.size(), 0);
  CHidDevice device;
  ASSERT_TRUE(device.Open("fake#mouse", true, false, true, false));
  ASSERT_EQ(device.InputDataCount(), 4u);  // buttons, X, Y, wheel
  // Byte 0 is report ID 1. 0x05 sets button bits 0 and 2, giving usages 1 and 3. 0xFE,0xFF is
  // little-endian X = -2, 0x03,0x00 is Y = 3, and 0x01 is wheel = 1: seven bytes in all.
  const uint8_t full[] = {0x01, 0x05, 0xFE, 0xFF, 0x03, 0x00, 0x01};
  ASSERT_TRUE(CHidDevice::UnpackReport(full, sizeof full, HidP_Input, device.InputData(),
                                       device.InputDataCount(), device.PreparsedData()));
  EXPECT_THAT(std::vector<uint16_t>(device.InputData()[0].buttonData.usages.begin(),
                                    device.InputData()[0].buttonData.usages.begin() + 3),
              ElementsAre(1, 3, 0));
  EXPECT_EQ(device.InputData()[1].valueData.scaledValue, -2);
  EXPECT_EQ(device.InputData()[2].valueData.value, 3u);
  EXPECT_EQ(device.InputData()[3].valueData.scaledValue, 1);

  // Cut before the wheel: X and Y decode, the wheel stops the decoding.
  device.InputData()[3].isDataSet = false;
  // Six bytes end before the wheel byte: the wheel entry gets the length status and the call
  // returns false.
  EXPECT_FALSE(CHidDevice::UnpackReport(full, 6, HidP_Input, device.InputData(),
                                        device.InputDataCount(), device.PreparsedData()));
  EXPECT_EQ(device.InputData()[3].status, HIDP_STATUS_INVALID_REPORT_LENGTH);
  EXPECT_FALSE(device.InputData()[3].isDataSet);

  // An empty report and missing preparsed data both make the decoding fail.
  EXPECT_FALSE(CHidDevice::UnpackReport(full, 0, HidP_Input, device.InputData(),
                                        device.InputDataCount(), device.PreparsedData()));
  EXPECT_FALSE(CHidDevice::UnpackReport(full, 7, HidP_Input, device.InputData(),
                                        device.InputDataCount(), nullptr));
}

// --- transfers ------------------------------------------------------------------------------

TEST_F(HidDeviceTest, ReadAndWriteMoveOneReport) {
  CHidDevice device;
  ASSERT_TRUE(device.Open(kVendorPath, true, true, true, false));
  std::vector<uint8_t> frame(64, 0);
  frame[0] = 0x04;
  frame[3] = 0x81;
  // Preset so the test can see WriteReport overwrite the count.
  uint32_t written = 99;
  ASSERT_TRUE(device.WriteReport(frame.data(), 64, &written, 100));
  EXPECT_EQ(written, 64u);
  EXPECT_EQ(backend_->last->Written().at(0), frame);

  backend_->last->Push(frame);
  uint32_t read = 0;
  ASSERT_TRUE(device.ReadReport(device.InputReportBuffer(), 64, &read, kHidInfinite));
  EXPECT_EQ(read, 64u);
  EXPECT_EQ(device.InputReportBuffer()[3], 0x81);
  backend_->last->Push(frame);
  // A null count pointer is accepted.
  EXPECT_TRUE(device.ReadReport(device.InputReportBuffer(), 64, nullptr, 100));
}

// Without write access the write fails, zeroes the count and never reaches the connection; after
// Close a read fails the same way.
TEST_F(HidDeviceTest, TransfersNeedTheirAccessRight) {
  CHidDevice device;
  ASSERT_TRUE(device.Open(kVendorPath, true, false, true, false));
  uint8_t frame[64] = {0x04};
  uint32_t written = 7;
  EXPECT_FALSE(device.WriteReport(frame, 64, &written, 100));
  EXPECT_EQ(written, 0u);
  EXPECT_TRUE(backend_->last->Written().empty());
  device.Close();
  uint32_t read = 7;
  EXPECT_FALSE(device.ReadReport(frame, 64, &read, 0));
  EXPECT_EQ(read, 0u);
}

TEST_F(HidDeviceTest, TimeOutReturnsFalseWithNothingRead) {
  CHidDevice device;
  ASSERT_TRUE(device.Open(kVendorPath, true, true, true, false));
  uint32_t read = 12;
  // Five milliseconds with no report: false and a zero count.
  EXPECT_FALSE(device.ReadReport(device.InputReportBuffer(), 64, &read, 5));
  EXPECT_EQ(read, 0u);
  // Nothing stays pending: the next report goes to the next read, which is not refused.
  EXPECT_FALSE(backend_->last->Waiting());
  std::vector<uint8_t> frame(64, 0x04);
  backend_->last->Push(frame);
  EXPECT_TRUE(device.ReadReport(device.InputReportBuffer(), 64, &read, 100));
  EXPECT_EQ(read, 64u);
  EXPECT_EQ(backend_->last->Queued(), 0u);
}

// Read and Write report a status: Closed when not open, Failed without write access, for a null
// buffer, or after unplugging, TimedOut, and Ok with only the bytes that fit.
TEST_F(HidDeviceTest, TransfersReportTheirCause) {
  CHidDevice device;
  uint8_t frame[64] = {0x04};
  EXPECT_EQ(device.Read(frame, 64, 0).status, HidIoStatus::Closed);
  EXPECT_EQ(device.Write(frame, 64, 0).status, HidIoStatus::Closed);

  ASSERT_TRUE(device.Open(kVendorPath, true, false, true, false));
  EXPECT_EQ(device.Write(frame, 64, 0).status, HidIoStatus::Failed);  // no write access
  EXPECT_EQ(device.Read(nullptr, 64, 0).status, HidIoStatus::Failed);
  const HidIoResult timedOut = device.Read(frame, 64, 5);
  EXPECT_EQ(timedOut.status, HidIoStatus::TimedOut);
  EXPECT_EQ(timedOut.transferred, 0u);

  // A report longer than the buffer counts only what fits.
  backend_->last->Push(std::vector<uint8_t>(80, 0x04));
  const HidIoResult read = device.Read(frame, 64, 100);
  EXPECT_EQ(read.status, HidIoStatus::Ok);
  EXPECT_EQ(read.transferred, 64u);

  backend_->last->Unplug();
  EXPECT_EQ(device.Read(frame, 64, 100).status, HidIoStatus::Failed);
  device.Close();
  EXPECT_EQ(device.Read(frame, 64, 0).status, HidIoStatus::Closed);
}

TEST_F(HidDeviceTest, DiscardingQueuedInputNeverWaits) {
  CHidDevice device;
  EXPECT_EQ(device.DiscardQueuedInput(10), 0u);  // closed
  ASSERT_TRUE(device.Open(kVendorPath, true, true, true, false));
  auto connection = backend_->last;
  for (uint8_t i = 0; i < 6; ++i) connection->Push(std::vector<uint8_t>(64, i));

  // With six queued, a limit of 4 takes four and leaves two; later calls take what is left and
  // then 0, without waiting.
  EXPECT_EQ(device.DiscardQueuedInput(4), 4u);  // bounded
  EXPECT_EQ(connection->Queued(), 2u);
  EXPECT_EQ(device.DiscardQueuedInput(10), 2u);
  EXPECT_EQ(connection->Queued(), 0u);
  EXPECT_EQ(device.DiscardQueuedInput(10), 0u);
  EXPECT_FALSE(device.ReadPending());

  // Another reader is waiting: its reports are not taken from it.
  std::atomic<bool> result{false};
  std::thread reader([&] {
    uint8_t buffer[64];
    result = device.ReadReport(buffer, 64, nullptr, kHidInfinite);
  });
  // Ensures the reader is blocked before the discard, which must then take nothing, so the pushed
  // report reaches the reader.
  connection->WaitUntilReading();
  EXPECT_EQ(device.DiscardQueuedInput(10), 0u);
  connection->Push(std::vector<uint8_t>(64, 0x04));
  reader.join();
  EXPECT_TRUE(result);
}

TEST_F(HidDeviceTest, UnpluggedDeviceFailsTheReadAndTheWrite) {
  CHidDevice device;
  ASSERT_TRUE(device.Open(kVendorPath, true, true, true, false));
  auto connection = backend_->last;
  std::atomic<bool> result{true};
  std::thread reader([&] {
    uint8_t buffer[64];
    result = device.ReadReport(buffer, 64, nullptr, kHidInfinite);
  });
  connection->WaitUntilReading();
  // Unplugging wakes the infinite read with Failed, so ReadReport returns false, and the later
  // write fails too.
  connection->Unplug();
  reader.join();
  EXPECT_FALSE(result);
  uint8_t frame[64] = {0x04};
  EXPECT_FALSE(device.WriteReport(frame, 64, nullptr, 100));
}

// The three calls expected to abort a blocked read.
enum class Interrupt { Close, Open, Reopen };

class HidDeviceAbort : public HidDeviceTest, public ::testing::WithParamInterface<Interrupt> {};

TEST_P(HidDeviceAbort, BlockedInfiniteReadReturnsFalse) {
  CHidDevice device;
  ASSERT_TRUE(device.Open(kVendorPath, true, true, true, false));
  auto connection = backend_->last;
  std::atomic<bool> result{true};
  // Preset so the test can see the aborted read zero the count.
  uint32_t read = 5;
  std::thread reader(
      [&] { result = device.ReadReport(device.InputReportBuffer(), 64, &read, kHidInfinite); });
  connection->WaitUntilReading();
  switch (GetParam()) {
    case Interrupt::Close:
      device.Close();
      EXPECT_FALSE(device.IsOpen());
      break;
    case Interrupt::Open:
      // Opening another path replaces the connection; its capabilities must then be those of the
      // consumer collection.
      EXPECT_TRUE(device.Open(kConsumerPath, true, true, true, false));
      EXPECT_EQ(device.Capabilities().usagePage, 0x0C);
      break;
    case Interrupt::Reopen:
      EXPECT_TRUE(device.Reopen());
      break;
  }
  // Close, Open and Reopen return only once the read has left.
  EXPECT_FALSE(device.ReadPending());
  reader.join();
  EXPECT_FALSE(result);
  EXPECT_EQ(read, 0u);
  // The fake confirms no read is left inside the old connection.
  EXPECT_FALSE(connection->Waiting());
}

INSTANTIATE_TEST_SUITE_P(Interrupts, HidDeviceAbort,
                         ::testing::Values(Interrupt::Close, Interrupt::Open, Interrupt::Reopen));

TEST_F(HidDeviceTest, CloseRacingWithTheStartOfAReadNeverHangs) {
  // Close lands anywhere between the reader taking the connection and waiting in it; an abort
  // that comes too early must not leave the reader blocked for ever.
  for (int round = 0; round < 200; ++round) {
    CHidDevice device;
    ASSERT_TRUE(device.Open(kVendorPath, true, true, true, false));
    std::atomic<bool> go{false};
    std::thread reader([&] {
      uint8_t buffer[64];
      while (!go) std::this_thread::yield();
      device.ReadReport(buffer, 64, nullptr, kHidInfinite);
    });
    go = true;
    // Alternating the yield varies where Close lands relative to the reader's start, to hit both
    // the early and the late abort.
    if (round % 2) std::this_thread::yield();
    device.Close();
    reader.join();
  }
}

// A writer proceeds while a reader blocks, and a second read fails at once even with timeout 0,
// rather than joining the first.
TEST_F(HidDeviceTest, ReaderAndWriterRunTogetherAndASecondReaderIsRefused) {
  CHidDevice device;
  ASSERT_TRUE(device.Open(kVendorPath, true, true, true, false));
  auto connection = backend_->last;
  std::atomic<bool> result{false};
  std::thread reader([&] {
    uint8_t buffer[64];
    result = device.ReadReport(buffer, 64, nullptr, kHidInfinite);
  });
  connection->WaitUntilReading();
  uint8_t frame[64] = {0x04};
  EXPECT_TRUE(device.WriteReport(frame, 64, nullptr, 100));
  uint8_t other[64];
  EXPECT_FALSE(device.ReadReport(other, 64, nullptr, 0));
  connection->Push(std::vector<uint8_t>(64, 0x04));
  reader.join();
  EXPECT_TRUE(result);
}

// A write the system carries out synchronously: Abort does not reach it, it returns when the
// test releases it. What happens to it is kept apart from the connection, which may be gone.
struct StuckWrite {
  std::mutex mutex;
  std::condition_variable changed;
  // True from Write's entry until it returns.
  bool writing = false;
  bool released = false;
  // Set by the connection's destructor, telling when CHidDevice dropped its last reference.
  bool destroyed = false;
  // Counts Abort calls; they never release the write.
  int aborts = 0;
  std::vector<uint8_t> received;

  void WaitUntilWriting() {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return writing; });
  }
  void Release() {
    std::lock_guard lock(mutex);
    released = true;
    changed.notify_all();
  }
  // Reads any field under the mutex through a member pointer, e.g. Get(&StuckWrite::aborts).
  template <typename T>
  T Get(T StuckWrite::*field) {
    std::lock_guard lock(mutex);
    return this->*field;
  }
};

// Read always times out, and Write blocks until Release whatever Abort does.
class StuckWriteConnection : public IHidConnection {
 public:
  explicit StuckWriteConnection(std::shared_ptr<StuckWrite> stuck) : stuck_(std::move(stuck)) {}
  ~StuckWriteConnection() override {
    std::lock_guard lock(stuck_->mutex);
    stuck_->destroyed = true;
  }

  HidIoResult Read(uint8_t*, size_t, int) override { return {HidIoStatus::TimedOut, 0}; }
  HidIoResult Write(const uint8_t* buffer, size_t length, int) override {
    std::unique_lock lock(stuck_->mutex);
    stuck_->writing = true;
    stuck_->changed.notify_all();
    // The wait gives up the mutex, so the test can read fields and call Release meanwhile.
    stuck_->changed.wait(lock, [&] { return stuck_->released; });
    // The report is read only now, long after the caller's Close.
    stuck_->received.assign(buffer, buffer + length);
    stuck_->writing = false;
    return {HidIoStatus::Ok, length};
  }
  void Abort() override {
    std::lock_guard lock(stuck_->mutex);
    ++stuck_->aborts;
  }
  HidAttributes Attributes() const override { return {0x320F, 0x8989, 0x0102}; }
  std::vector<uint8_t> ReportDescriptor() const override { return kVendorCommand; }

 private:
  std::shared_ptr<StuckWrite> stuck_;
};

// Listing succeeds empty, every path is present, and each open makes a new connection sharing one
// StuckWrite.
class StuckWriteBackend : public IHidBackend {
 public:
  std::shared_ptr<StuckWrite> stuck = std::make_shared<StuckWrite>();

  bool Enumerate(std::vector<HidInterfaceRecord>*) override { return true; }
  bool IsPresent(const std::string&) override { return true; }
  HidOpenResult OpenInterface(const std::string&, bool, bool, bool) override {
    return std::make_shared<StuckWriteConnection>(stuck);
  }
};

TEST(HidDeviceStuckWrite, CloseReturnsWhileTheWriteIsStuckAndFreesNothingUnderIt) {
  auto backend = std::make_shared<StuckWriteBackend>();
  StuckWrite& stuck = *backend->stuck;
  SetHidBackend(backend);
  auto device = std::make_unique<CHidDevice>();
  // A zero wait makes Close give up on the write right after trying to abort it.
  device->SetStuckWriteWait(std::chrono::milliseconds{0});
  ASSERT_TRUE(device->Open(kVendorPath, true, true, true, false));

  // The report lives in the device's own output buffer, which Close releases.
  uint8_t* report = device->ReportBuffer(HidP_Output);
  ASSERT_NE(report, nullptr);
  report[0] = 0x04;
  report[1] = 0x5A;
  std::atomic<bool> result{false};
  // The raw pointer is captured by value because `device` is reset while this call is still inside
  // WriteReport.
  std::thread writer([&, d = device.get()] { result = d->WriteReport(report, 64, nullptr, 1000); });
  stuck.WaitUntilWriting();

  device->Close();
  // Close came back while the write is still inside the system, after trying to abort it.
  EXPECT_TRUE(stuck.Get(&StuckWrite::writing));
  EXPECT_GE(stuck.Get(&StuckWrite::aborts), 1);
  EXPECT_FALSE(device->IsOpen());
  EXPECT_TRUE(device->WritePending());
  EXPECT_FALSE(stuck.Get(&StuckWrite::destroyed)) << "the connection outlives its stuck write";

  // Even the device itself may go while the write is stuck.
  device.reset();
  // Destroying the device also leaves the connection alive while the write holds it.
  EXPECT_FALSE(stuck.Get(&StuckWrite::destroyed));

  stuck.Release();
  writer.join();
  EXPECT_TRUE(result);
  // The write still had the report it was given, and the connection closed once it returned.
  const std::vector<uint8_t> received = stuck.Get(&StuckWrite::received);
  ASSERT_EQ(received.size(), 64u);
  EXPECT_EQ(received[0], 0x04);
  EXPECT_EQ(received[1], 0x5A);
  EXPECT_TRUE(stuck.Get(&StuckWrite::destroyed));
  SetHidBackend(nullptr);
}

// A long wait with the release coming only after the first abort: Close is expected to wait, then
// return with no write pending and the write finished.
TEST(HidDeviceStuckWrite, CloseWaitsForAWriteThatFinishesInTime) {
  auto backend = std::make_shared<StuckWriteBackend>();
  StuckWrite& stuck = *backend->stuck;
  SetHidBackend(backend);
  CHidDevice device;
  // Long enough for any machine to release the write first; the test never waits it out.
  device.SetStuckWriteWait(std::chrono::minutes{10});
  ASSERT_TRUE(device.Open(kVendorPath, true, true, true, false));
  std::thread writer([&] {
    const uint8_t frame[64] = {0x04};
    EXPECT_TRUE(device.WriteReport(frame, 64, nullptr, 1000));
  });
  stuck.WaitUntilWriting();
  std::thread releaser([&] {
    // Released only once Close has started aborting.
    while (stuck.Get(&StuckWrite::aborts) == 0) std::this_thread::yield();
    stuck.Release();
  });
  device.Close();
  EXPECT_FALSE(device.WritePending());
  EXPECT_FALSE(stuck.Get(&StuckWrite::writing));
  releaser.join();
  writer.join();
  SetHidBackend(nullptr);
}

// Destroying the device must wake an infinite read, which then returns false.
TEST_F(HidDeviceTest, DestroyingTheDeviceWakesABlockedReader) {
  auto device = std::make_unique<CHidDevice>();
  ASSERT_TRUE(device->Open(kVendorPath, true, true, true, false));
  auto connection = backend_->last;
  std::atomic<bool> result{true};
  uint8_t buffer[64];
  std::thread reader(
      [&, raw = device.get()] { result = raw->ReadReport(buffer, 64, nullptr, kHidInfinite); });
  connection->WaitUntilReading();
  device.reset();
  reader.join();
  EXPECT_FALSE(result);
}

}  // namespace
