#pragma once
// A fake sysfs tree laid out like the kernel's for the hidraw backend, with socketpairs in place of
// /dev/hidraw nodes (HidrawOptions::openNode).

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace korvalen::testing {

inline const std::string kDev = "/fakedev";

class FakeSysfs {
 public:
  FakeSysfs() {
    char pattern[] = "/tmp/korvalen-sysfs-XXXXXX";
    root_ = ::mkdtemp(pattern);
    std::filesystem::create_directories(root_ / "class" / "hidraw");
  }
  ~FakeSysfs() {
    std::lock_guard lock(mutex_);
    for (auto& [name, peers] : peers_) {
      for (int fd : peers) ::close(fd);
    }
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

  std::string Root() const { return root_.string(); }

  struct Node {
    std::string name;
    std::string usbDevice = "1-1";
    int interfaceNumber = 1;  // -1: not a USB device
    uint16_t vendorId = 0x320F;
    uint16_t productId = 0x8989;
    std::vector<uint8_t> descriptor;
    bool hidIdInUevent = true;
  };

  void Add(const Node& node) {
    const std::filesystem::path usbDevice =
        root_ / "devices" / "pci0000:00" / "usb1" / node.usbDevice;
    std::filesystem::path parent = usbDevice;
    if (node.interfaceNumber >= 0) {
      std::filesystem::create_directories(usbDevice);
      WriteFile(usbDevice / "idVendor", Hex(node.vendorId, 4) + "\n");
      WriteFile(usbDevice / "idProduct", Hex(node.productId, 4) + "\n");
      WriteFile(usbDevice / "bcdDevice", "0102\n");
      parent = usbDevice / (node.usbDevice + ":1." + std::to_string(node.interfaceNumber));
      std::filesystem::create_directories(parent);
      WriteFile(parent / "bInterfaceNumber", Hex(node.interfaceNumber, 2) + "\n");
    } else {
      parent = root_ / "devices" / "virtual" / "bt" / node.name;
    }
    const std::filesystem::path hid =
        parent / ("0005:" + Hex(node.vendorId, 4) + ":" + Hex(node.productId, 4) + "." + node.name);
    std::filesystem::create_directories(hid / "hidraw" / node.name);
    std::string uevent = "DRIVER=hid-generic\n";
    if (node.hidIdInUevent) {
      uevent +=
          "HID_ID=0003:0000" + Hex(node.vendorId, 4) + ":0000" + Hex(node.productId, 4) + "\n";
    }
    uevent += "HID_NAME=Fake\n";
    WriteFile(hid / "uevent", uevent);
    WriteFile(hid / "report_descriptor",
              std::string(node.descriptor.begin(), node.descriptor.end()));
    std::filesystem::create_directory_symlink("../..", hid / "hidraw" / node.name / "device");
    Remove(node.name);
    std::filesystem::create_directory_symlink(hid / "hidraw" / node.name,
                                              root_ / "class" / "hidraw" / node.name);
  }

  void Remove(const std::string& name) {
    std::error_code ec;
    std::filesystem::remove(root_ / "class" / "hidraw" / name, ec);
  }

  // What the backend calls instead of open(2): one socketpair per open, the far end kept here.
  // Fails like open(2), with errno set.
  int Open(const std::string& devNode, int flags) {
    std::lock_guard lock(mutex_);
    ++opens_;
    if (devNode.rfind(kDev + "/", 0) != 0) return Fail(ENOENT);
    const std::string name = devNode.substr(kDev.size() + 1);
    if (!std::filesystem::exists(root_ / "class" / "hidraw" / name)) return Fail(ENOENT);
    if (flags & O_PATH) return ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    // Permissions are not checked for the root user the tests run as: they are told here.
    if (auto denied = refused_.find(name); denied != refused_.end()) return Fail(denied->second);
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0) return -1;
    // The kernel's hidraw write blocks whatever O_NONBLOCK says; with writesBlock so does ours,
    // once the device stops taking reports.
    if ((flags & O_NONBLOCK) && !writesBlock) {
      ::fcntl(pair[0], F_SETFL, ::fcntl(pair[0], F_GETFL) | O_NONBLOCK);
    }
    peers_[name].push_back(pair[1]);
    lastOpened_ = pair[0];
    return pair[0];
  }

  bool writesBlock = false;

  // Opens of the node for reading or writing fail with `error` (EACCES: a node without the udev
  // rule); 0 lets them through again. Opens with O_PATH, which need no access, still work.
  void Refuse(const std::string& name, int error) {
    std::lock_guard lock(mutex_);
    if (error == 0) {
      refused_.erase(name);
    } else {
      refused_[name] = error;
    }
  }

  // The program's end of the most recent open.
  int LastOpened() {
    std::lock_guard lock(mutex_);
    return lastOpened_;
  }
  // The device's end of the most recent open of the node.
  int DeviceEnd(const std::string& name) {
    std::lock_guard lock(mutex_);
    return peers_[name].back();
  }

  // The device sends one input report to every open file of the node.
  void Send(const std::string& name, const std::vector<uint8_t>& report) {
    std::lock_guard lock(mutex_);
    for (int fd : peers_[name]) ::send(fd, report.data(), report.size(), MSG_NOSIGNAL);
  }

  // What the device received on the most recent open file of the node.
  std::vector<uint8_t> Receive(const std::string& name) {
    int fd;
    {
      std::lock_guard lock(mutex_);
      fd = peers_[name].back();
    }
    std::vector<uint8_t> buffer(256);
    const ssize_t n = ::recv(fd, buffer.data(), buffer.size(), 0);
    buffer.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return buffer;
  }

  // The device goes away under every open file of the node.
  void Unplug(const std::string& name) {
    std::lock_guard lock(mutex_);
    for (int fd : peers_[name]) ::close(fd);
    peers_[name].clear();
  }

  int Opens() {
    std::lock_guard lock(mutex_);
    return opens_;
  }

 private:
  static std::string Hex(unsigned value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*x", digits, value);
    return text;
  }

  static void WriteFile(const std::filesystem::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary);
    out << text;
  }

  static int Fail(int error) {
    errno = error;
    return -1;
  }

  std::filesystem::path root_;
  std::mutex mutex_;
  std::map<std::string, std::vector<int>> peers_;
  int opens_ = 0;
  int lastOpened_ = -1;
  std::map<std::string, int> refused_;
};

}  // namespace korvalen::testing
