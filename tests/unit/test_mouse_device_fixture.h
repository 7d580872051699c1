/*
 * Installs a simulated HID backend on a virtual clock as the process-wide backend for each test,
 * restores the previous backend at teardown, and builds a mouse device with fixed counts, no-op
 * sleeps and a fixed profile id. A test calls Connect or Ready with its receiver choice. That flag
 * then decides which simulated product Product, Chunk and Link refer to. Requests turns the frames
 * that product received into code, second byte and a 16-bit little-endian value, so tests can
 * compare request sequences. Memory, the profile helpers and WriteMacros read the simulated
 * firmware memory or seed the user folder.
 */
#pragma once
// A mouse device object over the simulated mouse, on its cable or through its receiver, with a
// profile in a temporary user folder: what the mouse tests share.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/FileUtils.h"
#include "device/MarovexMouseDevice.h"
#include "hid/HidBackend.h"
#include "macro/MacroFile.h"
#include "macro/MacroList.h"
#include "sim/SimClock.h"
#include "sim/SimFirmwareDefaults.h"
#include "sim/SimulatedHidBackend.h"
#include "support/ProgramFixture.h"
#include "test_device_fixture.h"
#include "test_keyboard_device_fixture.h"

namespace korvalen::test {

class MouseDeviceFixture : public korvalen::testing::ProgramFixture {
 protected:
  static constexpr const char* kProfileId = "mouse_profile";
  // The code of the single request Link expects through the receiver.
  static constexpr uint8_t kLinkQuery = 0xAA;

  // The current backend is saved before SetHidBackend so TearDown can put it back. The clock
  // starts at 100000 and is shared with the backend. The device is made last, after the simulated
  // backend is installed and the mouse added.
  void SetUp() override {
    ProgramFixture::SetUp();
    savedBackend_ = GetHidBackend();
    clock_ = std::make_shared<sim::VirtualClock>(100000);
    backend_ = std::make_shared<sim::SimulatedHidBackend>(clock_);
    SetHidBackend(backend_);
    mouse_ = backend_->AddMouse();
    device_ = MakeDevice();
  }
  // Order matters here: the device goes first, then the saved backend is reinstalled, then the
  // base fixture is torn down.
  void TearDown() override {
    device_.reset();
    SetHidBackend(savedBackend_);
    ProgramFixture::TearDown();
  }

  // `layout` adds controls (stage controls, list) inside the device page.
  std::unique_ptr<CMarovexMouseDevice> MakeDevice(const std::string& layout = {}) {
    std::unique_ptr<CMarovexMouseDevice> device;
    // An empty layout builds the device directly, with no page controls. Otherwise the layout is
    // wrapped in the device's element and built through BuildDevice.
    if (layout.empty()) {
      device = std::make_unique<CMarovexMouseDevice>();
    } else {
      device = BuildDevice<CMarovexMouseDevice>("<MarovexMouseDevice>" + layout +
                                                "</MarovexMouseDevice>");
    }
    device->SetKindName("mouse");
    device->SetLightingFileStem("qermo_light");
    device->SetKeyCount(kMouseButtonCount);
    device->SetLedCount(15);
    device->SetScreenSize(1920, 1080);
    // No-op sleeps on the device and on its command channel keep any wait from costing real time.
    device->SetSleepFunction([](int) {});
    device->CommandChannel().SetSleepFunction([](int) {});
    device->SetCurrentProfileId(kProfileId);
    return device;
  }

  // Follows receiver_, which only Connect sets. Before any Connect it is false, so the cable
  // product is used.
  sim::SimProduct& Product() { return receiver_ ? mouse_->Receiver() : mouse_->Cable(); }
  // 24 through the receiver and 56 on the cable, chosen from receiver_ in the same way as Product.
  size_t Chunk() const { return receiver_ ? 24 : 56; }

  void Connect(bool receiver) {
    receiver_ = receiver;
    if (receiver)
      mouse_->PlugReceiver();
    else
      mouse_->PlugCable();
    // The transfer lock is held while the path is opened and the channel's open flag and mode are
    // set, so all three change under one lock.
    CHidCommandChannel& channel = device_->CommandChannel();
    std::lock_guard lock(channel.TransferLock());
    CHidDevice& path = receiver ? channel.WirelessPath() : channel.WiredPath();
    // An ASSERT failure returns only from Connect. Ready would still call OnDeviceReady unless the
    // test checks HasFatalFailure.
    ASSERT_TRUE(path.Open(Product().PathOf(sim::InterfaceRole::Command), true, true, true, false));
    channel.SetOpen(true);
    channel.SetMode(receiver ? kChannelModeWireless : kChannelModeWired);
  }

  void Ready(bool receiver) {
    Connect(receiver);
    // The device is readied on the open channel. The lighting thread is then stopped and the
    // recorded frames cleared, so Requests afterwards shows only what the test itself causes.
    device_->OnDeviceReady();
    device_->StopLightingThread();
    Product().ClearRecorded();
  }

  // The link query through the receiver; nothing on the cable.
  std::vector<Request> Link() const {
    return receiver_ ? std::vector<Request>{{kLinkQuery, 0, 0}} : std::vector<Request>{};
  }

  std::vector<Request> Requests() const {
    std::vector<Request> out;
    // const_cast is needed because Product is non-const. Frames under 7 bytes are skipped. Bytes 5
    // and 6 form the value little-endian: f[5]=0x34 and f[6]=0x12 give 0x1234.
    for (const auto& f : const_cast<MouseDeviceFixture*>(this)->Product().Received())
      if (f.size() >= 7) out.push_back({f[3], f[4], uint16_t(f[5] | f[6] << 8)});
    return out;
  }
  // Counts over everything recorded since the last ClearRecorded.
  size_t CountCode(uint8_t code) const {
    size_t n = 0;
    for (const Request& r : Requests()) n += r.code == code;
    return n;
  }

  // area points at one byte-vector member of the firmware memory, so one helper reads any area.
  // from + length must lie within that area.
  std::vector<uint8_t> Memory(const std::vector<uint8_t> sim::SimFirmwareMemory::*area, size_t from,
                              size_t length) const {
    const auto memory = mouse_->Memory();
    const std::vector<uint8_t>& bytes = memory.*area;
    return {bytes.begin() + long(from), bytes.begin() + long(from + length)};
  }

  // The user folder string is joined as is with kProfileId and the .Json suffix.
  std::string ProfilePath() const { return device_->UserDataFolder() + kProfileId + ".Json"; }
  Json::Value ProfileSection() const { return LoadJsonFile(ProfilePath())["Device"][0]; }
  // The whole file is read and only Device[0] replaced, so the file's other sections are written
  // back unchanged.
  void WriteProfileSection(const Json::Value& section) {
    Json::Value document = LoadJsonFile(ProfilePath());
    document["Device"][0] = section;
    ASSERT_EQ(SaveJsonFile(ProfilePath(), document), 0);
  }

  // Macros 0, 1, ... of the mouse's macro list.
  void WriteMacros(const std::vector<std::vector<MacroEvent>>& macros) {
    // Macro i gets the name M<i> and an id made by appending i to a fixed prefix, so the ids stay
    // distinct. The list file is written only after every macro file has been written.
    const std::string folder = device_->UserDataFolder();
    CMacroList list;
    for (size_t i = 0; i < macros.size(); ++i) {
      const std::string id = "2026_02_03_04_05_06_00" + std::to_string(i);
      list.Append("M" + std::to_string(i), id);
      ASSERT_EQ(WriteMacroFile(MacroFilePath(folder, id),
                               MacroFileDocument("M" + std::to_string(i), id, macros[i])),
                0);
    }
    ASSERT_EQ(WriteMacroList(folder, list, JsonFileState::Absent), 0);
  }

  std::shared_ptr<sim::VirtualClock> clock_;
  std::shared_ptr<sim::SimulatedHidBackend> backend_;
  std::shared_ptr<sim::SimMouse> mouse_;
  std::unique_ptr<CMarovexMouseDevice> device_;
  // The choice made by the last Connect.
  bool receiver_ = false;

 private:
  // The backend in place before SetUp, put back by TearDown.
  std::shared_ptr<IHidBackend> savedBackend_;
};

}  // namespace korvalen::test
