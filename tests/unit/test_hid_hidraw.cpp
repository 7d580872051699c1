// The hidraw backend against a fake sysfs tree laid out like the kernel's, with socketpairs in
// place of /dev/hidraw nodes.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <thread>

#include "hid/HidDevice.h"
#include "hid/hidraw/HidrawBackend.h"
#include "unit/test_hid_descriptors.h"
#include "unit/test_hidraw_fake_sysfs.h"

using namespace korvalen;
using namespace korvalen::testing;
namespace fs = std::filesystem;

namespace {

// Three fake nodes: hidraw0 holds one keyboard collection, hidraw1 holds four collections on
// interface 1, and hidraw2 sits on its own USB device with a different vendor and product. The
// backend opens nodes through the fake, and it is installed as the process-wide HID backend so
// CHidDevice uses it; TearDown uninstalls it so later tests start clean.
class HidrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sysfs_.Add({.name = "hidraw0", .interfaceNumber = 0, .descriptor = kBootKeyboard});
    sysfs_.Add({.name = "hidraw1", .interfaceNumber = 1, .descriptor = kFourCollections});
    sysfs_.Add({.name = "hidraw2",
                .usbDevice = "1-2",
                .interfaceNumber = 3,
                .vendorId = 0x0C76,
                .productId = 0x1630,
                .descriptor = kConsumerControl});
    HidrawOptions options;
    options.sysfsRoot = sysfs_.Root();
    options.devRoot = kDev;
    options.openNode = [this](const std::string& node, int flags) {
      return sysfs_.Open(node, flags);
    };
    backend_ = std::make_shared<HidrawBackend>(options);
    SetHidBackend(backend_);
  }
  void TearDown() override { SetHidBackend(nullptr); }

  std::vector<HidInterfaceRecord> Records() {
    std::vector<HidInterfaceRecord> records;
    // A failed enumeration is recorded as a test failure, but whatever records were gathered are
    // still returned.
    EXPECT_TRUE(backend_->Enumerate(&records));
    return records;
  }
  std::vector<std::string> Paths() {
    std::vector<std::string> paths;
    for (const HidInterfaceRecord& record : Records()) paths.push_back(record.path);
    return paths;
  }

  FakeSysfs sysfs_;
  std::shared_ptr<HidrawBackend> backend_;
};

// Paths spell the node, the vendor and product in lowercase hex, the interface as two digits, and
// &colNN only when the node has more than one top-level collection.
const std::string kKeyboardPath = kDev + "/hidraw0#vid_320f&pid_8989&mi_00";
const std::string kConsumerPath = kDev + "/hidraw1#vid_320f&pid_8989&mi_01&col03";
const std::string kCommandPath = kDev + "/hidraw1#vid_320f&pid_8989&mi_01&col04";
const std::string kHeadsetPath = kDev + "/hidraw2#vid_0c76&pid_1630&mi_03";

// 64-byte frame with the report id in byte 0 and a marker in byte 1 that lets a reader tell frames
// apart.
std::vector<uint8_t> Frame(uint8_t id, uint8_t marker) {
  std::vector<uint8_t> frame(64, 0);
  frame[0] = id;
  frame[1] = marker;
  return frame;
}

TEST_F(HidrawTest, OnePathPerTopLevelCollection) {
  // hidraw1 expands to col01 to col04 in collection order, between the single paths of hidraw0 and
  // hidraw2.
  EXPECT_EQ(Paths(), (std::vector<std::string>{kKeyboardPath,
                                               kDev + "/hidraw1#vid_320f&pid_8989&mi_01&col01",
                                               kDev + "/hidraw1#vid_320f&pid_8989&mi_01&col02",
                                               kConsumerPath, kCommandPath, kHeadsetPath}));
}

// Each record carries the identity its path spells, read from sysfs and the descriptor rather
// than from the path.
TEST_F(HidrawTest, RecordsCarryTheIdentityOfTheirCollection) {
  // An interface number of -1 stands for a node not on USB: its path has no mi_ part and its
  // record reports interface 0.
  sysfs_.Add({.name = "hidraw5",
              .interfaceNumber = -1,
              .vendorId = 0x046D,
              .productId = 0xB01A,
              .descriptor = kConsumerControl});
  sysfs_.Add({.name = "hidraw6", .usbDevice = "1-6", .interfaceNumber = 2, .descriptor = {0xA1}});
  struct Expected {
    std::string path;
    uint16_t vendorId, productId, interfaceNumber, collectionNumber, usagePage, usage;
  };
  const Expected expected[] = {
      {kKeyboardPath, 0x320F, 0x8989, 0, 0, 0x01, 0x06},
      {kDev + "/hidraw1#vid_320f&pid_8989&mi_01&col01", 0x320F, 0x8989, 1, 1, 0x01, 0x02},
      {kDev + "/hidraw1#vid_320f&pid_8989&mi_01&col02", 0x320F, 0x8989, 1, 2, 0x01, 0x80},
      {kConsumerPath, 0x320F, 0x8989, 1, 3, 0x0C, 0x01},
      {kCommandPath, 0x320F, 0x8989, 1, 4, 0xFF1C, 0x92},
      {kHeadsetPath, 0x0C76, 0x1630, 3, 0, 0x0C, 0x01},
      // Not on USB: no interface number.
      {kDev + "/hidraw5#vid_046d&pid_b01a", 0x046D, 0xB01A, 0, 0, 0x0C, 0x01},
      // A descriptor that does not parse is still listed, with no usage; opening it fails.
      {kDev + "/hidraw6#vid_320f&pid_8989&mi_02", 0x320F, 0x8989, 2, 0, 0, 0},
  };
  // The two added nodes come last, after the six fixture paths, in node order.
  const std::vector<HidInterfaceRecord> records = Records();
  ASSERT_EQ(records.size(), std::size(expected));
  for (size_t i = 0; i < records.size(); ++i) {
    SCOPED_TRACE(expected[i].path);
    const HidInterfaceRecord& r = records[i];
    EXPECT_EQ(r.path, expected[i].path);
    EXPECT_EQ(r.vendorId, expected[i].vendorId);
    EXPECT_EQ(r.productId, expected[i].productId);
    EXPECT_EQ(r.interfaceNumber, expected[i].interfaceNumber);
    EXPECT_EQ(r.collectionNumber, expected[i].collectionNumber);
    EXPECT_EQ(r.usagePage, expected[i].usagePage);
    EXPECT_EQ(r.usage, expected[i].usage);
  }
  // records.back() is hidraw6, whose descriptor fails to parse.
  EXPECT_EQ(backend_->Open(records.back().path, true, true, false), nullptr);
}

TEST_F(HidrawTest, EveryNodeIsListedInNodeOrder) {
  // Adds hidraw3 to hidraw11, nine nodes, each on its own USB device. Sorting names as text would
  // put hidraw10 and hidraw11 at index 5 and 6, so the checks below hold only if nodes are ordered
  // by number.
  for (int i = 3; i < 12; ++i) {
    sysfs_.Add({.name = "hidraw" + std::to_string(i),
                .usbDevice = "1-" + std::to_string(i),
                .interfaceNumber = 0,
                .descriptor = kBootKeyboard});
  }
  const auto paths = Paths();
  ASSERT_EQ(paths.size(), 6u + 9u);
  EXPECT_EQ(paths[6], kDev + "/hidraw3#vid_320f&pid_8989&mi_00");
  EXPECT_EQ(paths.back(), kDev + "/hidraw11#vid_320f&pid_8989&mi_00");
}

TEST_F(HidrawTest, IdentityFromUsbDeviceAndNonUsbNodes) {
  // With hidIdInUevent off, the expected path still spells 320f and 221c, so the identity has to
  // be found without the id in the uevent.
  sysfs_.Add({.name = "hidraw5",
              .usbDevice = "2-1",
              .interfaceNumber = 2,
              .vendorId = 0x320F,
              .productId = 0x221C,
              .descriptor = kVendorCommand,
              .hidIdInUevent = false});
  sysfs_.Add({.name = "hidraw6",
              .interfaceNumber = -1,
              .vendorId = 0x046D,
              .productId = 0xB01A,
              .descriptor = kConsumerControl});
  const auto paths = Paths();
  // Indexes 6 and 7 follow the six fixture paths.
  EXPECT_EQ(paths.at(6), kDev + "/hidraw5#vid_320f&pid_221c&mi_02");
  EXPECT_EQ(paths.at(7), kDev + "/hidraw6#vid_046d&pid_b01a");
}

TEST_F(HidrawTest, OpenedCollectionHasItsOwnCapabilitiesAndIdentity) {
  CHidDevice device;
  ASSERT_TRUE(device.Open(kCommandPath, true, true, true, false));
  EXPECT_EQ(device.Attributes().vendorId, 0x320F);
  EXPECT_EQ(device.Attributes().productId, 0x8989);
  EXPECT_EQ(device.Attributes().versionNumber, 0x0102);
  EXPECT_EQ(device.Capabilities().usagePage, 0xFF1C);
  EXPECT_EQ(device.Capabilities().usage, 0x92);
  EXPECT_EQ(device.Capabilities().inputReportByteLength, 64);
  EXPECT_EQ(device.Capabilities().outputReportByteLength, 64);
  EXPECT_EQ(device.InterfaceNumber(), 1);
  EXPECT_EQ(device.CollectionNumber(), 4);

  // Opening another path on the same CHidDevice replaces the earlier collection's capabilities and
  // identity.
  ASSERT_TRUE(device.Open(kConsumerPath, true, true, true, false));
  EXPECT_EQ(device.Capabilities().usagePage, 0x0C);
  // Three bytes: the report id and two data bytes, matching the three-byte consumer report sent in
  // the reader test.
  EXPECT_EQ(device.Capabilities().inputReportByteLength, 3);
  EXPECT_EQ(device.CollectionNumber(), 3);

  ASSERT_TRUE(device.Open(kHeadsetPath, true, true, true, false));
  EXPECT_EQ(device.Attributes().vendorId, 0x0C76);
  EXPECT_EQ(device.InterfaceNumber(), 3);
  EXPECT_EQ(device.CollectionNumber(), 0);
}

TEST_F(HidrawTest, PathsThatNoLongerNameTheNodeAreRefused) {
  const std::string paths[] = {
      kDev + "/hidraw1#vid_320f&pid_8989&mi_01&col05",  // no fifth collection
      kDev + "/hidraw0#vid_320f&pid_8989&mi_00&col01",  // a single collection has no &col
      kDev + "/hidraw1#vid_320f&pid_221c&mi_01&col04",  // another product
      kDev + "/hidraw9#vid_320f&pid_8989&mi_00",        // no such node
      "/dev/input/event3",
  };
  for (const std::string& path : paths) {
    // Each path must fail both to open and to count as present, so a caller is never given a
    // different device than the path names.
    EXPECT_EQ(backend_->Open(path, true, true, false), nullptr) << path;
    EXPECT_FALSE(backend_->IsPresent(path)) << path;
  }
  // A path that does name its node is still present, so the refusals above are not a blanket
  // failure.
  EXPECT_TRUE(backend_->IsPresent(kCommandPath));

  // The node number comes back with another device behind it.
  sysfs_.Add(
      {.name = "hidraw0", .interfaceNumber = 0, .productId = 0x505E, .descriptor = kBootKeyboard});
  EXPECT_FALSE(backend_->IsPresent(kKeyboardPath));
  CHidDevice device;
  EXPECT_FALSE(device.Open(kKeyboardPath, true, true, true, false));

  sysfs_.Remove("hidraw1");
  EXPECT_FALSE(backend_->IsPresent(kCommandPath));
}

// A node the user may not open (no udev rule yet) stays listed and present; opening it says why,
// with the node and the system's error, and works once access is granted.
TEST_F(HidrawTest, RefusedOpenComesBackTypedWithItsNode) {
  struct Case {
    int error;
    HidOpenError expected;
  };
  // Each system error maps to a typed reason; any error not listed falls into Other, as EIO shows.
  const Case cases[] = {{EACCES, HidOpenError::AccessDenied},
                        {EPERM, HidOpenError::AccessDenied},
                        {EBUSY, HidOpenError::Busy},
                        {ENODEV, HidOpenError::NotFound},
                        {EIO, HidOpenError::Other}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    // Makes the next opens of hidraw1 fail with this errno; the failure must carry the errno and
    // the /dev node, not the collection path.
    sysfs_.Refuse("hidraw1", c.error);
    const HidOpenResult result = backend_->OpenInterface(kCommandPath, true, true, false);
    EXPECT_EQ(result.connection, nullptr);
    EXPECT_EQ(result.failure.error, c.expected);
    EXPECT_EQ(result.failure.systemError, c.error);
    EXPECT_EQ(result.failure.node, kDev + "/hidraw1");
  }

  sysfs_.Refuse("hidraw1", EACCES);
  // Enumeration and presence do not open the node, so a refused node still shows up.
  EXPECT_THAT(Paths(), ::testing::Contains(kCommandPath));
  EXPECT_TRUE(backend_->IsPresent(kCommandPath));
  CHidDevice device;
  EXPECT_FALSE(device.Open(kCommandPath, true, true, true, false));
  EXPECT_EQ(device.LastOpenFailure().error, HidOpenError::AccessDenied);
  EXPECT_EQ(device.LastOpenFailure().systemError, EACCES);
  EXPECT_EQ(device.LastOpenFailure().node, kDev + "/hidraw1");

  // An error of 0 lifts the refusal; Reopen uses the path of the last Open and must clear the
  // recorded failure.
  sysfs_.Refuse("hidraw1", 0);
  ASSERT_TRUE(device.Reopen());
  EXPECT_EQ(device.LastOpenFailure().error, HidOpenError::None);

  // Gone: nothing was asked of the system.
  sysfs_.Remove("hidraw1");
  // The node is gone from sysfs, so the open is refused before any system call and systemError
  // stays 0.
  const HidOpenResult gone = backend_->OpenInterface(kCommandPath, true, true, false);
  EXPECT_EQ(gone.failure.error, HidOpenError::NotFound);
  EXPECT_EQ(gone.failure.systemError, 0);
}

TEST_F(HidrawTest, ReaderOfOneCollectionSeesOnlyItsReports) {
  CHidDevice command;
  CHidDevice consumer;
  ASSERT_TRUE(command.Open(kCommandPath, true, true, true, false));
  ASSERT_TRUE(consumer.Open(kConsumerPath, true, true, true, false));
  // hidraw1 carries reports for several collections on one stream: id 3 belongs to the consumer
  // collection, id 4 to the command collection, and id 1 to neither reader.
  sysfs_.Send("hidraw1", {0x03, 0xE9, 0x00});
  sysfs_.Send("hidraw1", {0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00});
  sysfs_.Send("hidraw1", Frame(0x04, 0x77));

  uint32_t read = 0;
  ASSERT_TRUE(command.ReadReport(command.InputReportBuffer(), 64, &read, 1000));
  EXPECT_EQ(read, 64u);
  EXPECT_EQ(command.InputReportBuffer()[0], 0x04);
  EXPECT_EQ(command.InputReportBuffer()[1], 0x77);
  // Collection 3's report was passed over, not kept for later.
  EXPECT_FALSE(command.ReadReport(command.InputReportBuffer(), 64, &read, 10));
  EXPECT_EQ(read, 0u);

  ASSERT_TRUE(consumer.ReadReport(consumer.InputReportBuffer(), 3, &read, 1000));
  EXPECT_EQ(read, 3u);
  // Decodes the raw report with the consumer collection's preparsed data; the first button usage
  // must be the 0xE9 sent in the report's second byte.
  ASSERT_TRUE(CHidDevice::UnpackReport(consumer.InputReportBuffer(), read, HidP_Input,
                                       consumer.InputData(), consumer.InputDataCount(),
                                       consumer.PreparsedData()));
  EXPECT_EQ(consumer.InputData()[0].buttonData.usages[0], 0xE9);
  // Only one consumer report was sent, so a second read times out.
  EXPECT_FALSE(consumer.ReadReport(consumer.InputReportBuffer(), 3, &read, 10));
}

TEST_F(HidrawTest, ReportsWithoutIdGetAZeroInFrontAndWritesPassTheIdByte) {
  CHidDevice keyboard;
  ASSERT_TRUE(keyboard.Open(kKeyboardPath, true, true, true, false));
  ASSERT_EQ(keyboard.Capabilities().inputReportByteLength, 9);
  // The keyboard's descriptor has no report ids, so the node delivers 8 bytes; the read returns 9
  // with a zero id byte prepended and the data shifted by one.
  sysfs_.Send("hidraw0", {0x02, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00});
  uint32_t read = 0;
  ASSERT_TRUE(keyboard.ReadReport(keyboard.InputReportBuffer(), 9, &read, 1000));
  EXPECT_EQ(read, 9u);
  EXPECT_EQ(keyboard.InputReportBuffer()[0], 0x00);
  EXPECT_EQ(keyboard.InputReportBuffer()[1], 0x02);
  EXPECT_EQ(keyboard.InputReportBuffer()[3], 0x04);

  const uint8_t leds[] = {0x00, 0x01};
  uint32_t written = 0;
  // Written reports keep their id byte, even when it is zero, and the node receives the buffer
  // unchanged.
  ASSERT_TRUE(keyboard.WriteReport(leds, 2, &written, 1000));
  EXPECT_EQ(written, 2u);
  EXPECT_EQ(sysfs_.Receive("hidraw0"), (std::vector<uint8_t>{0x00, 0x01}));

  CHidDevice command;
  ASSERT_TRUE(command.Open(kCommandPath, true, true, true, false));
  ASSERT_TRUE(command.WriteReport(Frame(0x04, 0x81).data(), 64, &written, 1000));
  EXPECT_EQ(sysfs_.Receive("hidraw1"), Frame(0x04, 0x81));
}

TEST_F(HidrawTest, TimeOutLeavesNothingPending) {
  CHidDevice device;
  ASSERT_TRUE(device.Open(kCommandPath, true, true, true, false));
  // read starts non-zero to show that a timed-out read resets it to 0.
  uint32_t read = 5;
  EXPECT_FALSE(device.ReadReport(device.InputReportBuffer(), 64, &read, 20));
  EXPECT_EQ(read, 0u);
  // The report sent after the time-out must reach the next read, so the time-out left no
  // half-finished read behind.
  sysfs_.Send("hidraw1", Frame(0x04, 0x01));
  ASSERT_TRUE(device.ReadReport(device.InputReportBuffer(), 64, &read, 1000));
  EXPECT_EQ(device.InputReportBuffer()[1], 0x01);
}

TEST_F(HidrawTest, AbortBeforeAReadDoesNotCancelIt) {
  auto connection = backend_->Open(kCommandPath, true, true, false);
  ASSERT_NE(connection, nullptr);
  // Abort with no read in flight must not leave a flag that cancels the next read, so even an
  // infinite read returns the report.
  connection->Abort();
  sysfs_.Send("hidraw1", Frame(0x04, 0x02));
  uint8_t buffer[64];
  const HidIoResult result = connection->Read(buffer, 64, kHidInfinite);
  EXPECT_EQ(result.status, HidIoStatus::Ok);
  EXPECT_EQ(result.transferred, 64u);
}

// A product that stops taking reports: the write sits in the system, which neither the time-out
// nor an abort reaches. Close must come back all the same, and the node stays open until the
// write has returned.
TEST_F(HidrawTest, WriteStuckInTheSystemDoesNotHoldUpClose) {
  // writesBlock makes writes to the node wait while the product's side is full; a stuck-write wait
  // of zero lets Close return at once instead of waiting on the write.
  sysfs_.writesBlock = true;
  auto device = std::make_unique<CHidDevice>();
  device->SetStuckWriteWait(std::chrono::milliseconds{0});
  ASSERT_TRUE(device->Open(kCommandPath, true, true, true, false));
  const int node = sysfs_.LastOpened();
  const int product = sysfs_.DeviceEnd("hidraw1");
  // Fill what the product would take until nothing more goes without waiting.
  const std::vector<uint8_t> filler = Frame(0x04, 0x00);
  int queued = 0;
  while (::send(node, filler.data(), filler.size(), MSG_DONTWAIT | MSG_NOSIGNAL) > 0) ++queued;
  ASSERT_TRUE(errno == EAGAIN || errno == EWOULDBLOCK);

  std::atomic<bool> result{false};
  const std::vector<uint8_t> frame = Frame(0x04, 0x99);
  std::thread writer(
      [&, d = device.get()] { result = d->WriteReport(frame.data(), 64, nullptr, 1000); });
  while (!device->WritePending()) std::this_thread::yield();

  device->Close();
  EXPECT_FALSE(device->IsOpen());
  device.reset();
  // The product's end still has filler to read but no hang-up, showing the descriptor stays open
  // while the stuck write holds it.
  pollfd hangup = {product, POLLIN, 0};
  ASSERT_EQ(::poll(&hangup, 1, 0), 1);  // the filler is there to read
  EXPECT_FALSE(hangup.revents & POLLHUP) << "the node was closed under the stuck write";

  // The product takes its reports again: the write goes through and the node closes after it.
  std::vector<uint8_t> last;
  // Draining the queued filler frees room for the stuck write; the last frame taken, one past the
  // filler count, must be that write's frame.
  for (int i = 0; i <= queued; ++i) last = sysfs_.Receive("hidraw1");
  writer.join();
  EXPECT_TRUE(result);
  EXPECT_EQ(last, frame);
  hangup = {product, POLLIN, 0};
  // After the write returns, the node is closed and the product's end sees the hang-up within a
  // second.
  ASSERT_EQ(::poll(&hangup, 1, 1000), 1);
  EXPECT_TRUE(hangup.revents & POLLHUP);
}

enum class Interrupt { Close, Open, Unplug };

// Runs the blocked-read test once for each way of interrupting it.
class HidrawInterrupt : public HidrawTest, public ::testing::WithParamInterface<Interrupt> {};

TEST_P(HidrawInterrupt, BlockedInfiniteReadReturnsFalse) {
  CHidDevice device;
  ASSERT_TRUE(device.Open(kCommandPath, true, true, true, false));
  std::atomic<bool> result{true};
  std::atomic<bool> finished{false};
  // read starts non-zero so the check at the end proves an interrupted read resets it.
  uint32_t read = 9;
  std::thread reader([&] {
    uint8_t buffer[64];
    result = device.ReadReport(buffer, 64, &read, kHidInfinite);
    finished = true;
  });
  // Once the read counts as pending, an interruption must reach it wherever it is.
  while (!device.ReadPending() && !finished) std::this_thread::yield();
  EXPECT_FALSE(finished);
  switch (GetParam()) {
    case Interrupt::Close:
      device.Close();
      break;
    case Interrupt::Open:
      // Opening a different collection on the same device must end the read on the old one.
      EXPECT_TRUE(device.Open(kConsumerPath, true, true, true, false));
      break;
    case Interrupt::Unplug:
      sysfs_.Unplug("hidraw1");
      break;
  }
  reader.join();
  EXPECT_FALSE(result);
  EXPECT_EQ(read, 0u);
}

INSTANTIATE_TEST_SUITE_P(Interrupts, HidrawInterrupt,
                         ::testing::Values(Interrupt::Close, Interrupt::Open, Interrupt::Unplug));

TEST(HidrawUdev, ListingWorksWithoutAnyNode) {
  std::vector<std::string> names = {"stale"};
  // rfind with position 0 tests for the prefix. On success every name must start with hidraw and
  // the stale entry must be gone; on failure the list must be left empty.
  if (ListHidrawNodesWithUdev(&names)) {
    for (const std::string& name : names) EXPECT_EQ(name.rfind("hidraw", 0), 0u) << name;
  } else {
    EXPECT_TRUE(names.empty());
  }
}

}  // namespace
