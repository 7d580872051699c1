/*
 * Lists hidraw nodes, reads each node's identity and report descriptor from sysfs, and turns every
 * top-level collection into an interface record with a synthesised path. Probing or opening a path
 * goes the other way: the path is parsed, its node is read again, and the path is rebuilt from
 * current sysfs data and must match exactly, which rejects a node number that now belongs to
 * another device. OpenInterface then cuts out the chosen collection's descriptor and hands the
 * opened descriptor to a HidrawConnection. A udev monitor, set up in the constructor and drained
 * under a mutex, counts hotplug events for ListingGeneration.
 */
#include "hid/hidraw/HidrawBackend.h"

#include <fcntl.h>
#include <libudev.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "hid/HidDevice.h"
#include "hid/HidReportDescriptor.h"
#include "hid/hidraw/HidrawConnection.h"

namespace korvalen {

namespace {

// Returns 0 when parsing fails, so an unparsable descriptor is handled the same way as an empty
// one.
size_t TopLevelCollections(const std::vector<uint8_t>& descriptor,
                           std::vector<HidPreparsedData>* collections) {
  if (!ParseHidReportDescriptor(descriptor.data(), descriptor.size(), collections)) return 0;
  return collections->size();
}

}  // namespace

// Each syspath's last component is the node name, e.g. ".../hidraw/hidraw3" gives "hidraw3". On
// failure `names` stays empty and false is returned; the enumerator and context are released on
// every path.
bool ListHidrawNodesWithUdev(std::vector<std::string>* names) {
  names->clear();
  udev* context = udev_new();
  if (!context) return false;
  udev_enumerate* enumerate = udev_enumerate_new(context);
  bool ok = enumerate && udev_enumerate_add_match_subsystem(enumerate, "hidraw") >= 0 &&
            udev_enumerate_scan_devices(enumerate) >= 0;
  if (ok) {
    udev_list_entry* entry = nullptr;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumerate)) {
      const std::string syspath = udev_list_entry_get_name(entry);
      const size_t slash = syspath.rfind('/');
      names->push_back(slash == std::string::npos ? syspath : syspath.substr(slash + 1));
    }
  }
  if (enumerate) udev_enumerate_unref(enumerate);
  udev_unref(context);
  return ok;
}

// Only unset hooks are filled in. The monitor is made only with the real "/sys" root and the
// default lister, so a caller-supplied lister or a test tree gets no monitor. The lambda copies
// the root so it does not depend on options_ afterwards.
HidrawBackend::HidrawBackend(HidrawOptions options) : options_(std::move(options)) {
  if (!options_.listNodes) {
    if (options_.sysfsRoot == "/sys") {
      options_.listNodes = ListHidrawNodesWithUdev;
      if (options_.watchUdev) WatchUdev();
    } else {
      const std::string root = options_.sysfsRoot;
      options_.listNodes = [root](std::vector<std::string>* names) {
        return ListHidrawNodesInSysfs(root, names);
      };
    }
  }
  if (!options_.openNode) {
    options_.openNode = [](const std::string& devNode, int flags) {
      return ::open(devNode.c_str(), flags);
    };
  }
}

// The monitor is released before the udev context it was created from.
HidrawBackend::~HidrawBackend() {
  if (monitor_) udev_monitor_unref(monitor_);
  if (udev_) udev_unref(udev_);
}

// On any failure monitor_ stays null while udev_ may remain set; the destructor frees both.
void HidrawBackend::WatchUdev() {
  // Made before the first listing, so no event between the two is missed.
  udev_ = udev_new();
  if (udev_) monitor_ = udev_monitor_new_from_netlink(udev_, "udev");
  if (monitor_ &&
      (udev_monitor_filter_add_match_subsystem_devtype(monitor_, "hidraw", nullptr) < 0 ||
       udev_monitor_enable_receiving(monitor_) < 0)) {
    udev_monitor_unref(monitor_);
    monitor_ = nullptr;
  }
  if (monitor_) {
    // Drained without waiting on every look.
    const int fd = udev_monitor_get_fd(monitor_);
    const int flags = fcntl(fd, F_GETFL);
    // Non-blocking, so udev_monitor_receive_device returns null once the queue is empty, which
    // ends the drain loop in ListingGeneration.
    if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0) {
      udev_monitor_unref(monitor_);
      monitor_ = nullptr;
    }
  }
}

// events_ starts at 1, so a working monitor never returns 0, the value that means "always list".
// Every drained event raises it, so the value changes whenever any hidraw event arrived since the
// last call. The mutex guards the shared socket and counter.
uint64_t HidrawBackend::ListingGeneration() {
  std::lock_guard lock(monitorMutex_);
  if (!monitor_) return 0;
  while (udev_device* device = udev_monitor_receive_device(monitor_)) {
    ++events_;
    udev_device_unref(device);
  }
  return events_;
}

bool HidrawBackend::Enumerate(std::vector<HidInterfaceRecord>* interfaces) {
  interfaces->clear();
  std::vector<std::string> names;
  // If listing fails, `interfaces` stays empty.
  if (!options_.listNodes(&names)) return false;
  for (const std::string& name : names) {
    const std::optional<HidrawNodeInfo> node =
        ReadHidrawNode(options_.sysfsRoot, options_.devRoot, name);
    if (!node) continue;  // unplugged while listing
    std::vector<HidPreparsedData> collections;
    const size_t count = TopLevelCollections(node->descriptor, &collections);
    HidInterfaceRecord record;
    record.vendorId = node->vendorId;
    record.productId = node->productId;
    // A non-USB node (-1) is reported as interface 0.
    record.interfaceNumber = static_cast<uint16_t>(std::max(node->interfaceNumber, 0));
    // count is 0 for an empty or unparsable descriptor; that record, like a single collection,
    // gets no &col suffix.
    if (count <= 1) {
      // Listed even when its descriptor is unreadable: opening it is what fails then.
      record.path = MakeHidrawPath(*node, 0);
      if (count == 1) {
        record.usagePage = collections[0].Caps().usagePage;
        record.usage = collections[0].Caps().usage;
      }
      interfaces->push_back(std::move(record));
      continue;
    }
    // Collections are numbered from 1: three collections give &col01, &col02 and &col03. The same
    // record is copied each time with only the collection fields changed.
    for (size_t i = 0; i < count; ++i) {
      record.collectionNumber = static_cast<uint16_t>(i + 1);
      record.path = MakeHidrawPath(*node, static_cast<int>(i + 1));
      record.usagePage = collections[i].Caps().usagePage;
      record.usage = collections[i].Caps().usage;
      interfaces->push_back(record);
    }
  }
  return true;
}

// For example "/dev/hidraw3#vid_320f&pid_8989&col02" parses to node hidraw3 and collection 2,
// rereads hidraw3, and succeeds only if the rebuilt path is identical and the node has at least 2
// collections.
std::optional<HidrawNodeInfo> HidrawBackend::NodeOf(
    const std::string& path, HidrawPathParts* parts,
    std::vector<HidPreparsedData>* collections) const {
  const std::optional<HidrawPathParts> parsed = ParseHidrawPath(path);
  if (!parsed) return std::nullopt;
  std::optional<HidrawNodeInfo> node =
      ReadHidrawNode(options_.sysfsRoot, options_.devRoot, parsed->nodeName);
  // Node numbers are reused after an unplug: the node must still be the device the path names.
  if (!node || MakeHidrawPath(*node, parsed->collectionNumber) != path) return std::nullopt;
  const size_t count = TopLevelCollections(node->descriptor, collections);
  // A multi-collection node needs a &col from 1 to count; a single-collection node needs no &col.
  // A node with 0 collections never matches, so its record reports NotFound.
  const bool known = count > 1 ? parsed->collectionNumber >= 1 &&
                                     static_cast<size_t>(parsed->collectionNumber) <= count
                               : count == 1 && parsed->collectionNumber == 0;
  if (!known) return std::nullopt;
  *parts = *parsed;
  return node;
}

bool HidrawBackend::IsPresent(const std::string& path) {
  HidrawPathParts parts;
  std::vector<HidPreparsedData> collections;
  const std::optional<HidrawNodeInfo> node = NodeOf(path, &parts, &collections);
  if (!node) return false;
  // O_PATH checks that the node can be reached without needing read or write permission.
  const int fd = options_.openNode(node->devNode, O_PATH | O_CLOEXEC);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

HidOpenResult HidrawBackend::OpenInterface(const std::string& path, bool read, bool write,
                                           bool exclusive) {
  // hidraw has no share modes; `exclusive` has nothing to map onto.
  (void)exclusive;
  HidrawPathParts parts;
  std::vector<HidPreparsedData> collections;
  std::optional<HidrawNodeInfo> node = NodeOf(path, &parts, &collections);
  if (!node) return HidOpenResult::Failed(HidOpenError::NotFound);
  const size_t count = collections.size();
  // Collection numbers count from 1, so &col02 selects index 1. A single collection uses index 0
  // and the whole descriptor.
  const size_t index = count > 1 ? static_cast<size_t>(parts.collectionNumber) - 1 : 0;
  std::vector<uint8_t> descriptor =
      count > 1
          ? ExtractCollectionDescriptor(node->descriptor.data(), node->descriptor.size(), index)
          : node->descriptor;
  if (descriptor.empty()) return HidOpenResult::Failed(HidOpenError::Other, 0, node->devNode);

  int flags = O_NONBLOCK | O_CLOEXEC;
  if (read && write) {
    flags |= O_RDWR;
  } else if (write) {
    flags |= O_WRONLY;
  } else if (read) {
    flags |= O_RDONLY;
  } else {
    // With neither direction requested, the node is opened as an O_PATH handle without O_NONBLOCK.
    flags = O_PATH | O_CLOEXEC;
  }
  // Cleared so that an openNode hook failing without setting errno reports 0.
  errno = 0;
  const int fd = options_.openNode(node->devNode, flags);
  if (fd < 0) {
    const int systemError = errno;
    return HidOpenResult::Failed(HidOpenErrorFromErrno(systemError), systemError, node->devNode);
  }
  const HidPreparsedData& collection = collections[index];
  HidAttributes attributes{node->vendorId, node->productId, node->versionNumber};
  auto connection = std::make_shared<HidrawConnection>(fd, attributes, std::move(descriptor),
                                                       collection.UsesReportIds(),
                                                       collection.ReportIds(HidP_Input));
  // When the eventfds could not be made, dropping the connection closes fd.
  if (!connection->Valid()) return HidOpenResult::Failed(HidOpenError::Other, 0, node->devNode);
  return connection;
}

}  // namespace korvalen
