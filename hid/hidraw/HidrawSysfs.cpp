/*
 * Reads what sysfs holds about hidraw nodes and converts between node info and collection paths.
 * ReadHidrawNode resolves class/hidraw/<name>/device to the HID device directory, takes the
 * descriptor and the HID_ID identity from it, then walks up two parents for the USB interface
 * number, bcdDevice and, as a fallback, idVendor/idProduct. MakeHidrawPath and ParseHidrawPath are
 * paired: parsing recovers the node name and &col number, and callers confirm identity by
 * rebuilding the path and comparing.
 */
#include "hid/hidraw/HidrawSysfs.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "hid/HidDevice.h"
#include "hid/HidReportDescriptor.h"

namespace korvalen {

namespace fs = std::filesystem;

namespace {

// Reads 4096-byte chunks until end of file or until the size passes `limit`. A file of exactly
// `limit` bytes is accepted: after the first full chunk the size is still within the limit, and
// the next read gets 0 bytes and ends the loop.
bool ReadFileBytes(const fs::path& file, size_t limit, std::vector<uint8_t>* out) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  out->clear();
  char chunk[4096];
  while (in && out->size() <= limit) {
    in.read(chunk, sizeof chunk);
    out->insert(out->end(), chunk, chunk + in.gcount());
  }
  if (out->size() > limit) return false;
  return true;
}

// An empty file yields an empty string, not nothing.
std::optional<std::string> ReadFirstLine(const fs::path& file) {
  std::ifstream in(file);
  if (!in) return std::nullopt;
  std::string line;
  std::getline(in, line);
  return line;
}

// Base 16, so "046d" gives 0x46d. Trailing text after the digits is ignored, non-hex text throws
// and yields nothing, and values above 32 bits are rejected.
std::optional<uint32_t> ReadHexFile(const fs::path& file) {
  const std::optional<std::string> line = ReadFirstLine(file);
  if (!line) return std::nullopt;
  unsigned long value = 0;
  size_t used = 0;
  try {
    value = std::stoul(*line, &used, 16);
  } catch (...) {
    return std::nullopt;
  }
  if (used == 0 || value > 0xFFFFFFFFul) return std::nullopt;
  return static_cast<uint32_t>(value);
}

// "HID_ID=0003:0000320F:00008989" in the HID device's uevent.
bool ReadHidId(const fs::path& uevent, uint16_t* vendor, uint16_t* product) {
  // A file that cannot be opened yields no lines, so the result is false. Only the first HID_ID
  // line counts.
  std::ifstream in(uevent);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("HID_ID=", 0) != 0) continue;
    unsigned bus = 0;
    unsigned v = 0;
    unsigned p = 0;
    // Skips the 7 characters of "HID_ID=". The bus is read but unused, and each id is cut to 16
    // bits, e.g. 0000320F gives 0x320F.
    if (std::sscanf(line.c_str() + 7, "%x:%x:%x", &bus, &v, &p) != 3) return false;
    *vendor = static_cast<uint16_t>(v);
    *product = static_cast<uint16_t>(p);
    return true;
  }
  return false;
}

}  // namespace

std::optional<HidrawNodeInfo> ReadHidrawNode(const std::string& sysfsRoot,
                                             const std::string& devRoot, const std::string& name) {
  // Rejects names that could leave the class/hidraw directory.
  if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") {
    return std::nullopt;
  }
  std::error_code ec;
  const fs::path node = fs::path(sysfsRoot) / "class" / "hidraw" / name;
  // "device" of a hidraw node is the HID device; its parent is the USB interface and that one's
  // parent the USB device.
  const fs::path hidDevice = fs::canonical(node / "device", ec);
  // canonical fails when the node or its device link is gone.
  if (ec) return std::nullopt;

  HidrawNodeInfo info;
  info.name = name;
  info.devNode = devRoot + "/" + name;
  // A descriptor that is unreadable or larger than kHidMaxDescriptorBytes becomes empty, but the
  // node is still returned.
  if (!ReadFileBytes(hidDevice / "report_descriptor", kHidMaxDescriptorBytes, &info.descriptor)) {
    info.descriptor.clear();
  }
  const bool haveHidId = ReadHidId(hidDevice / "uevent", &info.vendorId, &info.productId);

  const fs::path usbInterface = hidDevice.parent_path();
  const fs::path usbDevice = usbInterface.parent_path();
  // bInterfaceNumber exists only when the parent is a USB interface; only its low byte is kept.
  if (const auto number = ReadHexFile(usbInterface / "bInterfaceNumber")) {
    info.interfaceNumber = static_cast<int>(*number & 0xFF);
    if (const auto version = ReadHexFile(usbDevice / "bcdDevice")) {
      info.versionNumber = static_cast<uint16_t>(*version);
    }
    if (!haveHidId) {
      const auto vendor = ReadHexFile(usbDevice / "idVendor");
      const auto product = ReadHexFile(usbDevice / "idProduct");
      if (!vendor || !product) return std::nullopt;
      info.vendorId = static_cast<uint16_t>(*vendor);
      info.productId = static_cast<uint16_t>(*product);
    }
  } else if (!haveHidId) {
    // A node needs an identity from either HID_ID or the USB device files; without one it yields
    // nothing.
    return std::nullopt;
  }
  return info;
}

// Only entries starting with "hidraw" are kept. Sorting by length first puts shorter numbers
// ahead, then names are compared normally within one length.
bool ListHidrawNodesInSysfs(const std::string& sysfsRoot, std::vector<std::string>* names) {
  names->clear();
  std::error_code ec;
  fs::directory_iterator it(fs::path(sysfsRoot) / "class" / "hidraw", ec);
  if (ec) return false;
  for (const fs::directory_entry& entry : it) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("hidraw", 0) == 0) names->push_back(name);
  }
  // hidraw2 before hidraw10.
  std::sort(names->begin(), names->end(), [](const std::string& a, const std::string& b) {
    return a.size() != b.size() ? a.size() < b.size() : a < b;
  });
  return true;
}

// Fields are lowercase hex. Interface -1 omits &mi_, and collection 0 omits &col. Interface 1 with
// collection 10 appends "&mi_01&col0a".
std::string MakeHidrawPath(const HidrawNodeInfo& node, int collectionNumber) {
  char fields[64];
  std::snprintf(fields, sizeof fields, "#vid_%04x&pid_%04x", node.vendorId, node.productId);
  std::string path = node.devNode + fields;
  if (node.interfaceNumber >= 0) {
    std::snprintf(fields, sizeof fields, "&mi_%02x", node.interfaceNumber);
    path += fields;
  }
  if (collectionNumber > 0) {
    std::snprintf(fields, sizeof fields, "&col%02x", collectionNumber);
    path += fields;
  }
  return path;
}

std::optional<HidrawPathParts> ParseHidrawPath(const std::string& path) {
  const size_t hash = path.find('#');
  // A '#' at position 0 would leave an empty device node.
  if (hash == std::string::npos || hash == 0) return std::nullopt;
  HidrawPathParts parts;
  parts.devNode = path.substr(0, hash);
  const size_t slash = parts.devNode.rfind('/');
  parts.nodeName = slash == std::string::npos ? parts.devNode : parts.devNode.substr(slash + 1);
  if (parts.nodeName.rfind("hidraw", 0) != 0) return std::nullopt;
  // The &col number is read by CHidDevice::ParsePathNumber from the text starting at '#'.
  parts.collectionNumber = CHidDevice::ParsePathNumber(path.substr(hash), "&col");
  return parts;
}

}  // namespace korvalen
