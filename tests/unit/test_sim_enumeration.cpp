// What the simulated backend lists, and what each listed collection declares.

#include <algorithm>
#include <cctype>
#include <functional>
#include <set>

#include "sim/SimReportDescriptors.h"
#include "sim/SimReportLayout.h"
#include "test_sim_helpers.h"

namespace korvalen::sim::testing {
namespace {

// One row per product link: the collections it lists, the vendor and product ids every path
// carries, and where its command and event collections sit.
struct ProductCase {
  const char* name;
  // Adds the device and plugs the product under test; returns it.
  std::function<SimProduct&(SimulatedHidBackend&)> plug;
  uint16_t vendorId;
  uint16_t productId;
  size_t pathCount;
  unsigned commandInterface;
  unsigned commandCollection;  // 0: no &col in the path
  bool hasEvent;
};

// gtest uses this to print a parameter by name instead of dumping its bytes.
void PrintTo(const ProductCase& c, std::ostream* os) {
  *os << c.name;
}

// Each plug function adds a fresh device to the backend it is given and plugs one link. The
// keyboard and mouse rows differ between cable and receiver only by product id. The headset row
// has one collection on interface 3, with no &col in its path and no event interface.
const ProductCase kProducts[] = {
    {"KeyboardCable",
     [](SimulatedHidBackend& b) -> SimProduct& {
       auto k = b.AddKeyboard();
       k->PlugCable();
       return k->Cable();
     },
     0x320F, 0x8989, 5, 1, 4, true},
    {"KeyboardReceiver",
     [](SimulatedHidBackend& b) -> SimProduct& {
       auto k = b.AddKeyboard();
       k->PlugReceiver();
       return k->Receiver();
     },
     0x320F, 0x505E, 5, 1, 4, true},
    {"MouseCable",
     [](SimulatedHidBackend& b) -> SimProduct& {
       auto m = b.AddMouse();
       m->PlugCable();
       return m->Cable();
     },
     0x320F, 0x221C, 5, 1, 4, true},
    {"MouseReceiver",
     [](SimulatedHidBackend& b) -> SimProduct& {
       auto m = b.AddMouse();
       m->PlugReceiver();
       return m->Receiver();
     },
     0x320F, 0x221D, 5, 1, 4, true},
    {"MousePad",
     [](SimulatedHidBackend& b) -> SimProduct& {
       auto p = b.AddMousePad();
       p->Plug();
       return p->Product();
     },
     0x320F, 0x1004, 4, 1, 4, true},
    {"Headset",
     [](SimulatedHidBackend& b) -> SimProduct& {
       auto h = b.AddHeadset();
       h->Plug();
       return h->Product();
     },
     0x0C76, 0x1630, 1, 3, 0, false},
};

// Parameterised over kProducts. The backend_ it uses comes from SimTest.
class SimEnumerationTest : public SimTest, public ::testing::WithParamInterface<ProductCase> {};

// The paths of every listed collection.
std::vector<std::string> ListedPaths(SimulatedHidBackend& backend) {
  // A failed Enumerate is a non-fatal failure, and the paths of whatever records are held are
  // still returned.
  std::vector<HidInterfaceRecord> records;
  EXPECT_TRUE(backend.Enumerate(&records));
  std::vector<std::string> paths;
  for (const HidInterfaceRecord& record : records) paths.push_back(record.path);
  return paths;
}

TEST_P(SimEnumerationTest, ListsThePathsTheIdentityRulesExpect) {
  const ProductCase& c = GetParam();
  SimProduct& product = c.plug(*backend_);

  const std::vector<std::string> paths = ListedPaths(*backend_);
  EXPECT_EQ(paths.size(), c.pathCount);
  // The set drops duplicates, so equal sizes mean every listed path is distinct.
  EXPECT_EQ(std::set<std::string>(paths.begin(), paths.end()).size(), paths.size());
  for (const std::string& path : paths) {
    EXPECT_EQ(PathField(path, "vid_"), c.vendorId) << path;
    EXPECT_EQ(PathField(path, "pid_"), c.productId) << path;
    EXPECT_TRUE(backend_->IsPresent(path)) << path;
  }

  const std::string command = product.PathOf(InterfaceRole::Command);
  ASSERT_NE(std::find(paths.begin(), paths.end(), command), paths.end());
  EXPECT_EQ(PathField(command, "&mi_"), c.commandInterface);
  EXPECT_EQ(PathField(command, "&col"), c.commandCollection);
  // A collection number of 0 must coincide with the path having no "&col" at all.
  EXPECT_EQ(command.find("&col") == std::string::npos, c.commandCollection == 0) << command;

  const std::string event = product.PathOf(InterfaceRole::Event);
  if (c.hasEvent) {
    ASSERT_NE(std::find(paths.begin(), paths.end(), event), paths.end());
    // On every product with one, the event collection sits on interface 1, collection 3.
    EXPECT_EQ(PathField(event, "&mi_"), 1u);
    EXPECT_EQ(PathField(event, "&col"), 3u);
  } else {
    EXPECT_TRUE(event.empty());
  }

  // Opening the command path must report the same ids the path spells.
  auto connection = backend_->Open(command, true, false, false);
  ASSERT_TRUE(connection);
  EXPECT_EQ(connection->Attributes().vendorId, c.vendorId);
  EXPECT_EQ(connection->Attributes().productId, c.productId);
}

// A record says what its path spells and what the collection's descriptor declares; the command
// and event collections carry the identity the supported-device table looks for.
TEST_P(SimEnumerationTest, RecordsAgreeWithTheirPathAndDescriptor) {
  const ProductCase& c = GetParam();
  SimProduct& product = c.plug(*backend_);
  std::vector<HidInterfaceRecord> records;
  ASSERT_TRUE(backend_->Enumerate(&records));
  ASSERT_EQ(records.size(), c.pathCount);
  for (const HidInterfaceRecord& r : records) {
    SCOPED_TRACE(r.path);
    EXPECT_EQ(r.vendorId, c.vendorId);
    EXPECT_EQ(r.productId, c.productId);
    // Each record's numbers must match the fields parsed from its own path. Its usage page and
    // usage must match the top level of the descriptor read through a connection.
    EXPECT_EQ(r.interfaceNumber, PathField(r.path, "&mi_"));
    EXPECT_EQ(r.collectionNumber, PathField(r.path, "&col"));
    auto connection = backend_->Open(r.path, false, false, false);
    ASSERT_TRUE(connection);
    const SimReportLayout layout = ReadReportLayout(connection->ReportDescriptor());
    EXPECT_EQ(r.usagePage, layout.usagePage);
    EXPECT_EQ(r.usage, layout.usage);
  }
  // A path that is not listed yields a default-constructed record, so the checks below fail on its
  // zero fields instead of dereferencing end().
  auto recordOf = [&](InterfaceRole role) {
    const std::string path = product.PathOf(role);
    auto it = std::find_if(records.begin(), records.end(),
                           [&](const HidInterfaceRecord& r) { return r.path == path; });
    return it == records.end() ? HidInterfaceRecord{} : *it;
  };
  const HidInterfaceRecord command = recordOf(InterfaceRole::Command);
  EXPECT_EQ(command.interfaceNumber, c.commandInterface);
  EXPECT_EQ(command.collectionNumber, c.commandCollection);
  if (c.hasEvent) {
    // 0xFF1C is a vendor-defined usage page. The event collection and the headset's command
    // collection use the Consumer page 0x000C with usage 0x01, Consumer Control.
    EXPECT_EQ(command.usagePage, 0xFF1C);
    EXPECT_EQ(command.usage, 0x92);
    const HidInterfaceRecord event = recordOf(InterfaceRole::Event);
    EXPECT_EQ(event.interfaceNumber, 1);
    EXPECT_EQ(event.collectionNumber, 3);
    EXPECT_EQ(event.usagePage, 0x000C);
    EXPECT_EQ(event.usage, 0x01);
  } else {
    EXPECT_EQ(command.usagePage, 0x000C);
    EXPECT_EQ(command.usage, 0x01);
  }
}

TEST_P(SimEnumerationTest, EveryCollectionDeclaresAWellFormedDescriptor) {
  const ProductCase& c = GetParam();
  c.plug(*backend_);
  for (const std::string& path : ListedPaths(*backend_)) {
    auto connection = backend_->Open(path, false, false, false);
    ASSERT_TRUE(connection) << path;
    EXPECT_TRUE(ReadReportLayout(connection->ReportDescriptor()).valid) << path;
  }
}

// Each row plugs a single product, so after unplugging nothing may be listed. Replugging must
// bring back the same path.
TEST_P(SimEnumerationTest, UnpluggedProductIsNeitherListedNorOpened) {
  const ProductCase& c = GetParam();
  SimProduct& product = c.plug(*backend_);
  const std::string command = product.PathOf(InterfaceRole::Command);
  product.Unplug();

  EXPECT_TRUE(ListedPaths(*backend_).empty());
  EXPECT_FALSE(backend_->IsPresent(command));
  EXPECT_EQ(backend_->Open(command, true, true, false), nullptr);

  product.Plug();
  EXPECT_TRUE(backend_->IsPresent(command));
  EXPECT_NE(backend_->Open(command, true, true, false), nullptr);
}

// Test names come from the name field, so each name must be unique and usable as a test name.
INSTANTIATE_TEST_SUITE_P(Products, SimEnumerationTest, ::testing::ValuesIn(kProducts),
                         [](const auto& info) { return std::string(info.param.name); });

struct LayoutCase {
  const char* name;
  // Each path function adds and plugs its own device before returning the path.
  std::function<std::string(SimulatedHidBackend&)> path;
  uint16_t usagePage;
  uint16_t usage;
  ReportKind kind;
  uint8_t reportId;
  size_t length;  // report ID byte included
};

void PrintTo(const LayoutCase& c, std::ostream* os) {
  *os << c.name;
}

// Every call adds a new keyboard to the backend.
std::string KeyboardPath(SimulatedHidBackend& b, InterfaceRole role) {
  auto k = b.AddKeyboard();
  k->PlugCable();
  return k->Cable().PathOf(role);
}

// Command reports use ID 4 and 64 bytes each way. Event input reports use ID 3 and are 3 bytes
// long, the form the event tests read.
const LayoutCase kLayouts[] = {
    {"CommandIn", [](auto& b) { return KeyboardPath(b, InterfaceRole::Command); }, 0xFF1C, 0x92,
     ReportKind::Input, 4, 64},
    {"CommandOut", [](auto& b) { return KeyboardPath(b, InterfaceRole::Command); }, 0xFF1C, 0x92,
     ReportKind::Output, 4, 64},
    {"EventIn", [](auto& b) { return KeyboardPath(b, InterfaceRole::Event); }, 0x000C, 0x01,
     ReportKind::Input, 3, 3},
    {"HeadsetOut",
     [](auto& b) {
       auto h = b.AddHeadset();
       h->Plug();
       return h->Product().PathOf(InterfaceRole::Command);
     },
     0x000C, 0x01, ReportKind::Output, 0xFF, 17},
};

class SimDescriptorTest : public SimTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(SimDescriptorTest, TopLevelUsageAndReportLength) {
  const LayoutCase& c = GetParam();
  auto connection = backend_->Open(c.path(*backend_), false, false, false);
  ASSERT_TRUE(connection);
  const SimReportLayout layout = ReadReportLayout(connection->ReportDescriptor());
  ASSERT_TRUE(layout.valid);
  EXPECT_EQ(layout.usagePage, c.usagePage);
  EXPECT_EQ(layout.usage, c.usage);
  EXPECT_EQ(layout.LengthOf(c.kind, c.reportId), c.length);
}

INSTANTIATE_TEST_SUITE_P(Collections, SimDescriptorTest, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SimReportLayoutTest, ReadsAStandardBootKeyboard) {
  // A descriptor with no report IDs is looked up with ID 0.
  const SimReportLayout layout = ReadReportLayout(BootKeyboardDescriptor());
  ASSERT_TRUE(layout.valid);
  EXPECT_EQ(layout.usagePage, 0x01);
  EXPECT_EQ(layout.usage, 0x06);
  EXPECT_FALSE(layout.usesReportIds);
  EXPECT_EQ(layout.LengthOf(ReportKind::Input, 0), 9u);   // 8 bytes behind a zero ID byte
  EXPECT_EQ(layout.LengthOf(ReportKind::Output, 0), 2u);  // the LED byte
}

// Both descriptors are cut short, and each must be reported as invalid.
TEST(SimReportLayoutTest, RefusesUnbalancedOrTruncatedDescriptors) {
  std::vector<uint8_t> open = CommandDescriptor();
  open.pop_back();  // no End Collection
  EXPECT_FALSE(ReadReportLayout(open).valid);
  std::vector<uint8_t> cut = CommandDescriptor();
  cut.resize(2);  // inside the two-byte usage page item
  EXPECT_FALSE(ReadReportLayout(cut).valid);
}

TEST_F(SimTest, TwoIdenticalKeyboardsListDistinctPaths) {
  auto first = backend_->AddKeyboard();
  auto second = backend_->AddKeyboard();
  first->PlugCable();
  second->PlugCable();
  const std::string a = first->Cable().PathOf(InterfaceRole::Command);
  const std::string b = second->Cable().PathOf(InterfaceRole::Command);
  EXPECT_NE(a, b);
  // Two keyboards with the same ids get the same collection number, so their paths must differ
  // somewhere else.
  EXPECT_EQ(PathField(a, "&col"), PathField(b, "&col"));

  // Unplugging one keyboard must leave the other keyboard's path present.
  second->UnplugCable();
  EXPECT_TRUE(backend_->IsPresent(a));
  EXPECT_FALSE(backend_->IsPresent(b));
}

TEST_F(SimTest, PathsAreMatchedWithoutRegardToCase) {
  auto pad = backend_->AddMousePad();
  pad->Plug();
  std::string path = pad->Product().PathOf(InterfaceRole::Command);
  // Every character of the path is upper-cased before it is looked up.
  for (char& ch : path) ch = char(std::toupper(static_cast<unsigned char>(ch)));
  EXPECT_TRUE(backend_->IsPresent(path));
  EXPECT_NE(OpenRw(path), nullptr);
}

TEST_F(SimTest, ListingCanBeMadeToFail) {
  auto pad = backend_->AddMousePad();
  pad->Plug();
  backend_->SetEnumerationFails(true);
  // The record is stale on purpose. A failed listing must clear it, not leave it in place.
  std::vector<HidInterfaceRecord> records = {{.path = "stale"}};
  EXPECT_FALSE(backend_->Enumerate(&records));
  EXPECT_TRUE(records.empty());
  backend_->SetEnumerationFails(false);
  EXPECT_TRUE(backend_->Enumerate(&records));
  // The mouse pad lists four collections, matching its pathCount in kProducts.
  EXPECT_EQ(records.size(), 4u);
}

// Judging by the calls and their comments, the last Open argument asks for exclusive use.
// Exclusive use is refused while a writer is open, and while it is held it refuses other writers
// but still lets readers in.
TEST_F(SimTest, ExclusiveOpenSharesReadingOnly) {
  auto pad = backend_->AddMousePad();
  pad->Plug();
  const std::string path = pad->Product().PathOf(InterfaceRole::Command);
  auto writer = OpenRw(path);
  ASSERT_TRUE(writer);
  EXPECT_EQ(backend_->Open(path, true, true, true), nullptr);  // someone already writes
  writer.reset();
  auto exclusive = backend_->Open(path, true, true, true);
  ASSERT_TRUE(exclusive);
  EXPECT_EQ(OpenRw(path), nullptr);                              // may not write beside it
  EXPECT_NE(backend_->Open(path, true, false, false), nullptr);  // reading is shared
}

}  // namespace
}  // namespace korvalen::sim::testing
