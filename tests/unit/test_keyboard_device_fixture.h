#pragma once
// A keyboard device object over the simulated keyboard, on its cable or through its receiver,
// with a profile in a temporary user folder: what the keyboard tests share.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/FileUtils.h"
#include "device/MarovexKeyboardDevice.h"
#include "hid/HidBackend.h"
#include "sim/SimClock.h"
#include "sim/SimFirmwareDefaults.h"
#include "sim/SimulatedHidBackend.h"
#include "support/ProgramFixture.h"
#include "test_device_fixture.h"

namespace korvalen::test {

// The header of one request the host wrote: command, data count, address.
struct Request {
  uint8_t code;
  uint8_t count;
  uint16_t address;
  bool operator==(const Request&) const = default;
};

inline void PrintTo(const Request& r, std::ostream* os) {
  *os << std::hex << "{" << int(r.code) << ", " << std::dec << int(r.count) << ", " << r.address
      << "}";
}

// The requests of one operation cut into chunks: `length` bytes from `base`.
inline std::vector<Request> Chunks(uint8_t code, size_t length, uint16_t base, size_t chunk) {
  std::vector<Request> out;
  for (size_t at = 0; at < length; at += chunk)
    out.push_back({code, uint8_t(std::min(chunk, length - at)), uint16_t(base + at)});
  return out;
}

inline std::vector<Request> operator+(std::vector<Request> a, const std::vector<Request>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The logical key of a keyboard matrix cell is the cell; its position is the simulator's.
inline int PositionOfKey(int key) {
  return sim::KeyboardPositionOfCell(key);
}

class KeyboardDeviceFixture : public korvalen::testing::ProgramFixture {
 protected:
  static constexpr const char* kProfileId = "kbd_profile";

  void SetUp() override {
    ProgramFixture::SetUp();
    savedBackend_ = GetHidBackend();
    clock_ = std::make_shared<sim::VirtualClock>(100000);
    backend_ = std::make_shared<sim::SimulatedHidBackend>(clock_);
    SetHidBackend(backend_);
    keyboard_ = backend_->AddKeyboard();
    device_ = MakeDevice();
  }
  void TearDown() override {
    device_.reset();
    SetHidBackend(savedBackend_);
    ProgramFixture::TearDown();
  }

  // `layout` adds controls (settings, LED buttons) inside the device page.
  std::unique_ptr<CMarovexKeyboardDevice> MakeDevice(const std::string& layout = {}) {
    std::unique_ptr<CMarovexKeyboardDevice> device;
    if (layout.empty()) {
      device = std::make_unique<CMarovexKeyboardDevice>();
    } else {
      device = BuildDevice<CMarovexKeyboardDevice>("<MarovexKeyboardDevice>" + layout +
                                                   "</MarovexKeyboardDevice>");
    }
    device->SetKindName("keyboard");
    device->SetLightingFileStem("qermo_light");
    device->SetKeyCount(170);
    device->SetLedCount(170);
    device->SetSleepFunction([this](int ms) { sleeps_.push_back(ms); });
    device->CommandChannel().SetSleepFunction([](int) {});
    device->SetCurrentProfileId(kProfileId);
    return device;
  }

  sim::SimProduct& Product() { return receiver_ ? keyboard_->Receiver() : keyboard_->Cable(); }
  size_t Chunk() const { return receiver_ ? 24 : 56; }

  void Connect(bool receiver) {
    receiver_ = receiver;
    if (receiver)
      keyboard_->PlugReceiver();
    else
      keyboard_->PlugCable();
    CHidCommandChannel& channel = device_->CommandChannel();
    std::lock_guard lock(channel.TransferLock());
    CHidDevice& path = receiver ? channel.WirelessPath() : channel.WiredPath();
    ASSERT_TRUE(path.Open(Product().PathOf(sim::InterfaceRole::Command), true, true, true, false));
    channel.SetOpen(true);
    channel.SetMode(receiver ? kChannelModeWireless : kChannelModeWired);
  }

  // Connects and runs the ready sequence; the lighting thread is stopped again so that nothing
  // but the test changes the colours.
  void Ready(bool receiver) {
    Connect(receiver);
    device_->OnDeviceReady();
    device_->StopLightingThread();
    Product().ClearRecorded();
  }

  std::vector<Request> Requests() const {
    std::vector<Request> out;
    for (const auto& f : const_cast<KeyboardDeviceFixture*>(this)->Product().Received())
      if (f.size() >= 7) out.push_back({f[3], f[4], uint16_t(f[5] | f[6] << 8)});
    return out;
  }
  size_t CountCode(uint8_t code) const {
    size_t n = 0;
    for (const Request& r : Requests()) n += r.code == code;
    return n;
  }

  std::vector<uint8_t> Memory(const std::vector<uint8_t> sim::SimFirmwareMemory::*area, size_t from,
                              size_t length) const {
    const auto memory = keyboard_->Memory();
    const std::vector<uint8_t>& bytes = memory.*area;
    return {bytes.begin() + long(from), bytes.begin() + long(from + length)};
  }

  Json::Value ProfileSection() const {
    return LoadJsonFile(device_->UserDataFolder() + kProfileId + ".Json")["Device"][0];
  }
  void WriteProfileSection(const Json::Value& section) {
    Json::Value document = LoadJsonFile(device_->UserDataFolder() + kProfileId + ".Json");
    document["Device"][0] = section;
    ASSERT_EQ(SaveJsonFile(device_->UserDataFolder() + kProfileId + ".Json", document), 0);
  }

  std::shared_ptr<sim::VirtualClock> clock_;
  std::shared_ptr<sim::SimulatedHidBackend> backend_;
  std::shared_ptr<sim::SimKeyboard> keyboard_;
  std::unique_ptr<CMarovexKeyboardDevice> device_;
  std::vector<int> sleeps_;
  bool receiver_ = false;

 private:
  std::shared_ptr<IHidBackend> savedBackend_;
};

}  // namespace korvalen::test
