#pragma once
// The HID backend real users run: hidraw nodes found with libudev, their report descriptors and
// USB identity read from sysfs, one record per top-level collection.

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "hid/HidBackend.h"
#include "hid/HidReportDescriptor.h"
#include "hid/hidraw/HidrawSysfs.h"

struct udev;
struct udev_monitor;

namespace korvalen {

struct HidrawOptions {
  std::string sysfsRoot = "/sys";
  std::string devRoot = "/dev";
  // Lists node names; libudev ("hidraw" subsystem) when unset and the sysfs root is "/sys",
  // otherwise a scan of the sysfs tree.
  std::function<bool(std::vector<std::string>*)> listNodes;
  // Opens a device node with open(2) flags; ::open when unset. Like open(2), a failure returns
  // -1 with errno set.
  std::function<int(const std::string& devNode, int flags)> openNode;
  // Watch udev's hidraw events, so that listing can be skipped while nothing was plugged or
  // unplugged; only with the real sysfs root and the default lister.
  bool watchUdev = true;
};

class HidrawBackend : public IHidBackend {
 public:
  explicit HidrawBackend(HidrawOptions options = {});

  ~HidrawBackend() override;
  HidrawBackend(const HidrawBackend&) = delete;
  HidrawBackend& operator=(const HidrawBackend&) = delete;

  bool Enumerate(std::vector<HidInterfaceRecord>* interfaces) override;
  // Counts the hidraw add, remove and change events udev has announced; 0 without a monitor (a
  // test tree, or no netlink socket), so that every pass lists.
  uint64_t ListingGeneration() override;
  bool IsPresent(const std::string& path) override;
  // A node that exists but may not be opened is AccessDenied with its errno and node.
  HidOpenResult OpenInterface(const std::string& path, bool read, bool write,
                              bool exclusive) override;

 private:
  // The node behind a path, when it is still the device the path names and has the collection
  // the path names; with its parsed top-level collections.
  std::optional<HidrawNodeInfo> NodeOf(const std::string& path, HidrawPathParts* parts,
                                       std::vector<HidPreparsedData>* collections) const;

  void WatchUdev();

  HidrawOptions options_;
  std::mutex monitorMutex_;
  struct udev* udev_ = nullptr;
  struct udev_monitor* monitor_ = nullptr;
  uint64_t events_ = 1;
};

// Node names of the "hidraw" subsystem as libudev lists them.
bool ListHidrawNodesWithUdev(std::vector<std::string>* names);

}  // namespace korvalen
