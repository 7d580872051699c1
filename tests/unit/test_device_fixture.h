#pragma once
// Shared pieces of the device object tests: recording stand-ins for the list entry, the power
// panel and the lighting panel; a headless fixture with the device classes registered and the
// simulated HID backend installed.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "app/DeviceControlClasses.h"
#include "device/MarovexUSBDevice.h"
#include "device/panel/DeviceLightingPanel.h"
#include "device/panel/DeviceListEntry.h"
#include "device/panel/DevicePowerPanel.h"
#include "hid/HidBackend.h"
#include "sim/SimClock.h"
#include "sim/SimulatedHidBackend.h"
#include "support/HeadlessFixture.h"
#include "uilib/core/UIDlgBuilder.h"

namespace korvalen::test {

class FakeListEntry : public IDeviceListEntry {
 public:
  void ArmTimer(uint32_t timerId, uint32_t elapseMs) override {
    std::lock_guard lock(mutex_);
    armed_.emplace_back(timerId, elapseMs);
  }
  std::vector<std::pair<uint32_t, uint32_t>> Armed() const {
    std::lock_guard lock(mutex_);
    return armed_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::pair<uint32_t, uint32_t>> armed_;
};

class FakePowerPanel : public IDevicePowerPanel {
 public:
  void ShowPowerLayout(bool on) override { layoutCalls.push_back(on); }
  void ShowPowerState(const uint8_t* record, size_t length) override {
    states.emplace_back(record, record + length);
  }
  std::vector<bool> layoutCalls;
  std::vector<std::vector<uint8_t>> states;
};

class FakeLightingPanel : public IDeviceLightingPanel {
 public:
  void ShowMusicColour(const MusicColourWords& setting) override { shown.push_back(setting); }
  MusicColourWords ReadMusicColour(bool takeSwatch) override {
    reads.push_back(takeSwatch);
    return answer;
  }
  std::vector<MusicColourWords> shown;
  std::vector<bool> reads;
  MusicColourWords answer{};
};

// The lighting record words from its bytes: mode, brightness level, speed level, direction,
// multicolour flag, fixed colour.
inline void SetLighting(CMarovexUSBDevice& device, uint8_t mode, uint8_t brightness, uint8_t speed,
                        uint8_t direction, uint8_t multicolour, uint8_t c0 = 0, uint8_t c1 = 0,
                        uint8_t c2 = 0) {
  device.SetLightParams(PackLedColour(mode, brightness, speed, direction),
                        PackLedColour(multicolour, c0, c1, c2), 0, 0);
}

// A device built by the dialog builder from a layout, owned by the test.
template <class Device>
std::unique_ptr<Device> BuildDevice(const std::string& xml) {
  DuiLib::CDialogBuilder builder;
  DuiLib::CControlUI* root = builder.CreateFromString(xml);
  auto* device = dynamic_cast<Device*>(root);
  if (!device) delete root;
  return std::unique_ptr<Device>(device);
}

template <class Device>
std::unique_ptr<Device> BuildDeviceFromFile(const std::string& path) {
  DuiLib::CDialogBuilder builder;
  DuiLib::CControlUI* root = builder.Create(path);
  auto* device = dynamic_cast<Device*>(root);
  if (!device) delete root;
  return std::unique_ptr<Device>(device);
}

inline std::string ShippedLayout(const std::string& file) {
  return std::string(KORVALEN_SOURCE_DIR) + "/resources/XML/DeviceXml/" + file;
}

class DeviceFixture : public HeadlessFixture {
 protected:
  void SetUp() override {
    HeadlessFixture::SetUp();
    RegisterDeviceControlClasses();
    savedBackend_ = GetHidBackend();
    clock_ = std::make_shared<sim::VirtualClock>(100000);
    backend_ = std::make_shared<sim::SimulatedHidBackend>(clock_);
    SetHidBackend(backend_);
  }
  void TearDown() override {
    SetHidBackend(savedBackend_);
    HeadlessFixture::TearDown();
  }

  // Opens a command channel path the way the main window connects a variant.
  static bool Connect(CHidCommandChannel& channel, const std::string& path, bool wireless) {
    std::lock_guard lock(channel.TransferLock());
    CHidDevice& device = wireless ? channel.WirelessPath() : channel.WiredPath();
    if (!device.Open(path, true, true, true, false)) return false;
    channel.SetOpen(true);
    channel.SetMode(wireless ? kChannelModeWireless : kChannelModeWired);
    return true;
  }

  std::shared_ptr<sim::VirtualClock> clock_;
  std::shared_ptr<sim::SimulatedHidBackend> backend_;

 private:
  std::shared_ptr<IHidBackend> savedBackend_;
};

}  // namespace korvalen::test
