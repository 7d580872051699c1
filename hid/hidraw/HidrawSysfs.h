#pragma once
// What sysfs tells about hidraw nodes, and the synthesised paths that name one top-level
// collection of a node. Linux gives one hidraw node per USB interface; the program names
// interfaces by collection, with vid_, pid_, &mi_ and &col fields in the path.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korvalen {

struct HidrawNodeInfo {
  std::string name;     // "hidraw3"
  std::string devNode;  // "/dev/hidraw3"
  uint16_t vendorId = 0;
  uint16_t productId = 0;
  uint16_t versionNumber = 0;
  int interfaceNumber = -1;  // USB interface number; -1 when not a USB device
  std::vector<uint8_t> descriptor;
};

// Reads one node from `<sysfsRoot>/class/hidraw/<name>`. Nothing when the node is gone.
std::optional<HidrawNodeInfo> ReadHidrawNode(const std::string& sysfsRoot,
                                             const std::string& devRoot, const std::string& name);

// Names of the hidraw nodes by a directory scan of `<sysfsRoot>/class/hidraw`, in node order.
bool ListHidrawNodesInSysfs(const std::string& sysfsRoot, std::vector<std::string>* names);

// "<devNode>#vid_320f&pid_8989&mi_01&col04": &mi_ only for USB interfaces, &col (two hex digits,
// counting from 1) only when the node has more than one top-level collection.
std::string MakeHidrawPath(const HidrawNodeInfo& node, int collectionNumber);

struct HidrawPathParts {
  std::string nodeName;      // "hidraw3"
  std::string devNode;       // "/dev/hidraw3"
  int collectionNumber = 0;  // 0 when the path has no &col
};

// Splits a path made by MakeHidrawPath; nothing when it is not one.
std::optional<HidrawPathParts> ParseHidrawPath(const std::string& path);

}  // namespace korvalen
