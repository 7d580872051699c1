// The mouse pad against the simulated pad: the bytes of its state read and written, the lighting
// panel's changes reaching the pad, and its status record on the power panel.

#include <gtest/gtest.h>

#include <memory>
#include <numeric>

#include "app/LightRouting.h"
#include "device/DeviceFamilies.h"
#include "device/MarovexMousePadDevice.h"
#include "sim/SimMousePad.h"
#include "sim/SimulatedSetup.h"
#include "test_keyboard_device_fixture.h"
#include "ui/MpDevicePowerUI.h"
#include "uilib/controls/UIProgress.h"
#include "uilib/core/UIDlgBuilder.h"

namespace korvalen::test {
namespace {

using PadState = CMarovexMousePadDevice::PadState;

// Shows what the pad's lighting thread runs.
class PadProbe : public CMarovexMousePadDevice {
 public:
  using CMarovexMousePadDevice::LightingThreadMode;
  using CMarovexMousePadDevice::LightingThreadSpeed;
};

// Set up like the mouse fixture, except that the pad comes from a SimulatedSetup built over the
// installed backend. The device is a PadProbe so tests can read the mode and speed of its lighting
// thread.
class MousePadDeviceTest : public korvalen::testing::ProgramFixture {
 protected:
  static constexpr const char* kProfileId = "pad_profile";

  void SetUp() override {
    ProgramFixture::SetUp();
    savedBackend_ = GetHidBackend();
    clock_ = std::make_shared<sim::VirtualClock>(100000);
    backend_ = std::make_shared<sim::SimulatedHidBackend>(clock_);
    SetHidBackend(backend_);
    setup_ = std::make_unique<sim::SimulatedSetup>(backend_);
    device_ = std::make_unique<PadProbe>();
    device_->SetKindName("MousePad");
    device_->SetLightingFileStem("qermo_light");
    device_->SetKindIndex(2);
    device_->SetLedCount(15);
    device_->SetSleepFunction([](int) {});
    device_->CommandChannel().SetSleepFunction([](int) {});
    device_->SetCurrentProfileId(kProfileId);
  }
  // The device is released first, then the setup, then the saved backend is reinstalled.
  void TearDown() override {
    device_.reset();
    setup_.reset();
    SetHidBackend(savedBackend_);
    ProgramFixture::TearDown();
  }

  sim::SimMousePad& Pad() { return setup_->MousePad(); }

  // The pad has only the wired path, so the channel is always opened in wired mode.
  void Connect() {
    Pad().Plug();
    CHidCommandChannel& channel = device_->CommandChannel();
    std::lock_guard lock(channel.TransferLock());
    ASSERT_TRUE(channel.WiredPath().Open(Pad().Product().PathOf(sim::InterfaceRole::Command), true,
                                         true, true, false));
    channel.SetOpen(true);
    channel.SetMode(kChannelModeWired);
  }
  void Ready() {
    Connect();
    device_->OnDeviceReady();
    device_->StopLightingThread();
    Pad().Product().ClearRecorded();
  }

  // Besides frames under 7 bytes, frames with code 0x12 are dropped, so comparisons see only the
  // other requests.
  std::vector<Request> Requests() {
    std::vector<Request> out;
    for (const auto& f : Pad().Product().Received())
      if (f.size() >= 7 && f[3] != 0x12) out.push_back({f[3], f[4], uint16_t(f[5] | f[6] << 8)});
    return out;
  }
  // from + length must fit within the pad's params area.
  std::vector<uint8_t> PadMemory(size_t from, size_t length) {
    const auto memory = Pad().Memory();
    return {memory.params.begin() + long(from), memory.params.begin() + long(from + length)};
  }
  // Puts a block for onboard profile `active` at 29 × active, and makes it the active one.
  void PutBlock(uint8_t active, const std::vector<uint8_t>& block) {
    // Byte 0 of params holds the active profile number. Profile 2's block therefore starts at 29 ×
    // 2 = 58, the value the first test expects in its 0x05 read.
    Pad().UpdateMemory([&](sim::SimFirmwareMemory& m) {
      m.params[0] = active;
      std::copy(block.begin(), block.end(), m.params.begin() + 29 * active);
    });
  }

  std::shared_ptr<sim::VirtualClock> clock_;
  std::shared_ptr<sim::SimulatedHidBackend> backend_;
  std::unique_ptr<sim::SimulatedSetup> setup_;
  std::unique_ptr<PadProbe> device_;

 private:
  std::shared_ptr<IHidBackend> savedBackend_;
};

// Mode 4 (code 4), brightness 3, speed byte 3 (speed 1), direction 1, one colour, and bytes
// 9..20 that only the pad understands.
std::vector<uint8_t> SampleBlock() {
  // Bytes 0..8 are the head, bytes 9..20 count up from 0x90 to 0x9B, and bytes 21..29 stay zero.
  // Byte 0 holds 0xEE, which the decoded state replaces with the active profile number.
  std::vector<uint8_t> block(30, 0);
  const uint8_t head[] = {0xEE, 4, 3, 3, 1, 0, 10, 20, 30};
  std::copy(std::begin(head), std::end(head), block.begin());
  std::iota(block.begin() + 9, block.begin() + 21, uint8_t(0x90));
  return block;
}

TEST_F(MousePadDeviceTest, StateIsReadAtTheActiveProfileAndWrittenFromAddressZero) {
  // The read first asks for one byte at 0, the active profile, then 30 at 29 × 2 = 58. The state's
  // byte 0 becomes 2, and speed byte 3 decodes to speed 1 for the lighting thread.
  Ready();
  PutBlock(2, SampleBlock());
  device_->ReadOnboardState();
  EXPECT_EQ(Requests(), (std::vector<Request>{{0x05, 1, 0}, {0x05, 30, 58}}));
  PadState expected{2, 4, 3, 1, 1, 0, 10, 20, 30};
  std::iota(expected.begin() + 9, expected.end(), uint8_t(0x90));
  EXPECT_EQ(device_->GetPadState(), expected);
  EXPECT_EQ(device_->LightingThreadMode(), 4);
  EXPECT_EQ(device_->LightingThreadSpeed(), 1);
  // The profile keeps its own light setting.
  EXPECT_EQ(device_->Profile().GetLightInfo().mode, 1);

  Pad().Product().ClearRecorded();
  // The write is a 0x06 request for 21 from address 0, placed between 0x01 and 0x02 requests. The
  // pad then holds 2 followed by the block's bytes 1..20, with speed 1 encoded back to byte 3.
  EXPECT_EQ(device_->WriteDeviceParams(0, 0, 0, 0, 0), 1);
  EXPECT_EQ(Requests(), (std::vector<Request>{{0x01, 0, 0}, {0x06, 21, 0}, {0x02, 0, 0}}));
  std::vector<uint8_t> written{2, 4, 3, 3, 1, 0, 10, 20, 30};
  for (uint8_t b = 0x90; b < 0x9C; ++b) written.push_back(b);
  EXPECT_EQ(PadMemory(0, 21), written);
}

// The lighting panel's change goes to the pad with the pad's own direction; the preview runs
// the new mode.
TEST_F(MousePadDeviceTest, PanelChangeIsWrittenWithThePadsDirection) {
  // Speed 4 goes as byte 0, the 4 − speed mapping the next test shows. Byte 4 stays 1 from the
  // pad's block although params.direction is 0. Bytes 5..8 take multiColor and the three colours.
  Ready();
  PutBlock(1, SampleBlock());
  device_->ReadOnboardState();
  LightParams params = device_->CurrentLightParams();
  params.mode = 6;
  params.brightness = 2;
  params.speed = 4;
  params.direction = 0;
  params.multiColor = 1;
  params.red = 1, params.green = 2, params.blue = 3;
  Pad().Product().ClearRecorded();
  ApplyLightSetting(*device_, params, 0, 0);
  EXPECT_EQ(PadMemory(0, 9), (std::vector<uint8_t>{1, 6, 2, 0, 1, 1, 1, 2, 3}));
  EXPECT_EQ(device_->LightingThreadMode(), 6);
  EXPECT_EQ(device_->Profile().GetLightInfo().mode, 6);

  // Only the mode changes here, so only byte 1 is checked, and it now holds 4.
  params.mode = 4;
  ApplyLightSetting(*device_, params, 0, 0);
  EXPECT_EQ(PadMemory(1, 1), std::vector<uint8_t>{4});
  EXPECT_EQ(device_->LightingThreadMode(), 4);
}

TEST_F(MousePadDeviceTest, ModeCodesAndSpeedAreMappedBothWays) {
  // Modes 0..8 map to codes[mode], which are 10..18.
  const std::vector<int32_t> codes{10, 11, 12, 13, 14, 15, 16, 17, 18};
  struct Case {
    uint8_t mode, speed;
    uint8_t codeSent, speedSent;
  };
  // A user light (9 and above) has no code of its own: it goes as mode 0's.
  for (const Case& c :
       {Case{0, 0, 10, 4}, Case{8, 4, 18, 0}, Case{9, 2, 10, 2}, Case{255, 1, 10, 3}}) {
    // In every case the speed goes as 4 − speed: 0→4, 4→0, 2→2, 1→3. Modes 9 and 255 both fall
    // back to codes[0] = 10.
    SCOPED_TRACE(int(c.mode));
    PadState state{};
    state[1] = c.mode;
    state[3] = c.speed;
    const PadState block = CMarovexMousePadDevice::EncodePadState(state, codes);
    EXPECT_EQ(block[1], c.codeSent);
    EXPECT_EQ(block[3], c.speedSent);
  }
  // A short code table cannot be read past.
  PadState state{};
  state[1] = 5;
  // Mode 5 lies past a two-entry table, so codes[0] = 7 is sent. With an empty table the code is
  // 0.
  EXPECT_EQ(CMarovexMousePadDevice::EncodePadState(state, {7, 8})[1], 7);
  EXPECT_EQ(CMarovexMousePadDevice::EncodePadState(state, {})[1], 0);

  uint8_t block[30] = {9, 16, 0, 1};
  // Decoding looks the code up: 16 is codes[6], so mode 6. Byte 0 takes the passed profile number
  // 3 rather than the block's 9, and speed byte 1 becomes 3.
  PadState read = CMarovexMousePadDevice::DecodePadBlock(block, 3, codes);
  EXPECT_EQ(read[0], 3);
  EXPECT_EQ(read[1], 6);
  EXPECT_EQ(read[3], 3);
  block[1] = 99;  // no mode has it: kept as read
  EXPECT_EQ(CMarovexMousePadDevice::DecodePadBlock(block, 0, codes)[1], 99);
}

TEST_F(MousePadDeviceTest, ClosedChannelKeepsTheStateAndSendsNothing) {
  // With the channel marked closed, a read keeps the earlier state even though the pad now holds
  // profile 2 filled with 0x44. A write still returns 1, and the pad receives no frame at all, not
  // even a 0x12 one.
  Ready();
  PutBlock(0, SampleBlock());
  device_->ReadOnboardState();
  const PadState before = device_->GetPadState();
  device_->CommandChannel().SetOpen(false);
  PutBlock(2, std::vector<uint8_t>(30, 0x44));
  Pad().Product().ClearRecorded();
  device_->ReadOnboardState();
  EXPECT_EQ(device_->GetPadState(), before);
  EXPECT_EQ(device_->WriteDeviceParams(0, 0, 0, 0, 0), 1);
  EXPECT_TRUE(Pad().Product().Received().empty());
}

TEST_F(MousePadDeviceTest, FailedBlockReadKeepsTheState) {
  Ready();
  // This is the state left by Ready, which the refused read must not change.
  const PadState before = device_->GetPadState();
  // Profile 40's block lies past the pad's parameter area: the pad refuses the read.
  Pad().UpdateMemory([](sim::SimFirmwareMemory& m) { m.params[0] = 40; });
  device_->ReadOnboardState();
  EXPECT_EQ(device_->GetPadState(), before);
}

TEST_F(MousePadDeviceTest, ReadyReadsTheInformationRecordAndShowsTheProfile) {
  // Recording is not cleared here, so Requests holds the ready sequence itself: 0x01, a 0x03
  // request with 34, then 0x02. The record's first byte is kept as GetDeviceInfo()[0].
  Connect();
  device_->OnDeviceReady();
  device_->StopLightingThread();
  EXPECT_EQ(Requests(), (std::vector<Request>{{0x01, 0, 0}, {0x03, 34, 0}, {0x02, 0, 0}}));
  EXPECT_EQ(device_->GetDeviceInfo()[0], 0x03);
  // The default profile's light: mode 1, speed 2; the direction is not the panel's to give.
  const PadState state = device_->GetPadState();
  EXPECT_EQ(state[1], 1);
  EXPECT_EQ(state[3], 2);
  EXPECT_EQ(state[4], 0);
  EXPECT_EQ(device_->LightingThreadMode(), 1);
}

// ---- Power panel ----

// A control given the image "file='...'" keeps the file name.
std::string ImageOf(DuiLib::CControlUI* control) {
  // Wraps the raw background image text in file='…', the form the expected values use.
  return "file='" + std::string(control->GetBkImage()) + "'";
}

class PowerPanelTest : public korvalen::testing::ProgramFixture {
 protected:
  // If the layout yields no MpDevicePower interface, the root is deleted and an empty pointer is
  // returned, so ASSERT_TRUE(panel) catches that case.
  std::unique_ptr<CMpDevicePowerUI> Build(int kindType) {
    DuiLib::CDialogBuilder builder;
    auto* root = builder.Create(std::string(kPowerPanelLayout));
    auto* panel =
        root ? static_cast<CMpDevicePowerUI*>(root->GetInterface("MpDevicePower")) : nullptr;
    if (!panel) delete root;
    if (panel) panel->SetKind(kindType, 0);
    return std::unique_ptr<CMpDevicePowerUI>(panel);
  }
  static DuiLib::CControlUI* Find(CMpDevicePowerUI& panel, const char* name) {
    return panel.FindSubControl(name);
  }
  // Assumes the progress control exists and exposes the Progress interface.
  static int Progress(CMpDevicePowerUI& panel) {
    return static_cast<DuiLib::CProgressUI*>(
               Find(panel, "device_Power_progress")->GetInterface("Progress"))
        ->GetValue();
  }
};

TEST_F(PowerPanelTest, RecordsAreShownByKind) {
  struct Case {
    const char* name;
    int kind;
    std::vector<uint8_t> record;
    const char* value;
    int progress;
    const char* status;
    bool wireless;
    const char* phoneText;  // nullptr: left as it was
    const char* phoneImage;
  };
  // In every case the progress is 100 minus the battery byte: 50→50, 5→95, 0→100. Byte 1 picks the
  // status image: 1 powering, 2 power, 0 powered. Byte 3 set shows the wireless logo. For kind 3,
  // byte 5 picks a phone type: 1, 2 and 3 are the named types, and any other value means no
  // device. Kind 2 leaves the phone text alone.
  const Case cases[] = {
      {"pad, samsung",
       3,
       {50, 1, 0, 0, 0, 2},
       "50%",
       50,
       "file='power/powering.png'",
       false,
       "Phone_type_samsung",
       "file='power/Phone_type_samsung.png'"},
      {"mouse on receiver",
       2,
       {100, 0, 0, 1, 0, 0},
       "100%",
       0,
       "file='power/powered.png'",
       true,
       nullptr,
       nullptr},
      {"pad, iphone",
       3,
       {5, 2, 0, 0, 0, 1},
       "5%",
       95,
       "file='power/power.png'",
       false,
       "Phone_type_iphone",
       "file='power/Phone_type_iphone.png'"},
      {"pad, other",
       3,
       {80, 0, 0, 0, 0, 3},
       "80%",
       20,
       "file='power/powered.png'",
       false,
       "Phone_type_other",
       "file='power/Phone_type_other.png'"},
      {"pad, unknown phone",
       3,
       {80, 0, 0, 0, 0, 9},
       "80%",
       20,
       "file='power/powered.png'",
       false,
       "Phone_type_no_device",
       "file='power/Phone_type_no_device.png'"},
      // Short: padded with zeros (battery 0 %, charged, no phone).
      {"pad, short record",
       3,
       {},
       "0%",
       100,
       "file='power/powered.png'",
       false,
       "Phone_type_no_device",
       "file='power/Phone_type_no_device.png'"},
  };
  // The phone text is set to "before" first, so a panel that leaves it alone can be told apart
  // from one that writes it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto panel = Build(c.kind);
    ASSERT_TRUE(panel);
    panel->ShowPowerLayout(true);
    Find(*panel, "device_phone_type")->SetText("before");
    panel->ShowPowerState(c.record.data(), c.record.size());
    EXPECT_EQ(std::string(Find(*panel, "device_power_value")->GetText()), c.value);
    EXPECT_EQ(Progress(*panel), c.progress);
    EXPECT_EQ(ImageOf(Find(*panel, "device_power_status")), c.status);
    EXPECT_EQ(Find(*panel, "device_wuxian_logo")->IsVisible(), c.wireless);
    DuiLib::CControlUI* phone = Find(*panel, "device_phone_type");
    EXPECT_EQ(std::string(phone->GetRawText()), c.phoneText ? c.phoneText : "before");
    // A control with no background image compares as an empty string, not as file=''.
    EXPECT_EQ(phone->GetBkImage().empty() ? "" : ImageOf(phone), c.phoneImage ? c.phoneImage : "");
  }
}

TEST_F(PowerPanelTest, UnknownChargeStateChangesNeitherProgressNorImage) {
  // A first record with charge byte 1 sets the powering image, and the progress is then hidden by
  // hand. A second record with charge byte 7 updates the percentage to 30% but leaves both the
  // hidden progress and the image as they were.
  auto panel = Build(2);
  ASSERT_TRUE(panel);
  const uint8_t first[] = {40, 1, 0, 0, 0, 0};
  panel->ShowPowerState(first, sizeof first);
  Find(*panel, "device_Power_progress")->SetVisible(false);
  const uint8_t odd[] = {30, 7, 0, 0, 0, 0};
  panel->ShowPowerState(odd, sizeof odd);
  EXPECT_FALSE(Find(*panel, "device_Power_progress")->IsVisible());
  EXPECT_EQ(ImageOf(Find(*panel, "device_power_status")), "file='power/powering.png'");
  EXPECT_EQ(std::string(Find(*panel, "device_power_value")->GetText()), "30%");
}

// The simulator's battery, charge and phone changes reach the panel through the pad's poll; a
// failed poll leaves the panel as it was.
TEST_F(MousePadDeviceTest, SimulatedPowerChangesReachThePanelThroughPolling) {
  // SetPowerPolling(1) with the panel attached shows the power layout before any connection. Each
  // poll reaches the panel only after host.RunPending, which is why every check comes after it.
  DuiLib::CDialogBuilder builder;
  std::unique_ptr<DuiLib::CControlUI> root(builder.Create(std::string(kPowerPanelLayout)));
  ASSERT_TRUE(root);
  auto* panel = static_cast<CMpDevicePowerUI*>(root->GetInterface("MpDevicePower"));
  panel->SetKind(3, 0);
  device_->SetPowerPolling(1);
  device_->SetPowerPanel(panel);
  EXPECT_TRUE(panel->FindSubControl("device_power_Layout")->IsVisible());
  Connect();
  std::string error;
  ASSERT_TRUE(setup_->SetPower("mousepad", "battery", "64", &error)) << error;
  ASSERT_TRUE(setup_->SetPower("mousepad", "phone", "samsung", &error)) << error;
  device_->PollPowerState();
  host.RunPending();
  EXPECT_EQ(std::string(panel->FindSubControl("device_power_value")->GetText()), "64%");
  EXPECT_EQ(std::string(panel->FindSubControl("device_phone_type")->GetRawText()),
            "Phone_type_samsung");
  EXPECT_EQ(ImageOf(panel->FindSubControl("device_power_status")), "file='power/powering.png'");
  ASSERT_TRUE(device_->LastPowerState());
  EXPECT_EQ((*device_->LastPowerState())[5], 2);

  // Charging set to full switches the image to powered, and phone off reads as no device.
  ASSERT_TRUE(setup_->SetPower("mousepad", "phone", "off", &error)) << error;
  ASSERT_TRUE(setup_->SetPower("mousepad", "charging", "full", &error)) << error;
  device_->PollPowerState();
  host.RunPending();
  EXPECT_EQ(std::string(panel->FindSubControl("device_phone_type")->GetRawText()),
            "Phone_type_no_device");
  EXPECT_EQ(ImageOf(panel->FindSubControl("device_power_status")), "file='power/powered.png'");

  ASSERT_TRUE(setup_->SetPower("mousepad", "battery", "10", &error));
  // With the pad unplugged the poll fails, so the panel keeps 64% even though the battery was set
  // to 10.
  Pad().Unplug();
  device_->PollPowerState();
  host.RunPending();
  EXPECT_EQ(std::string(panel->FindSubControl("device_power_value")->GetText()), "64%");
}

TEST(SimPowerTest, SettingsAreCheckedAndReachTheStatusRecord) {
  // Each rejected setting returns false and leaves error text: battery 101 or -1, the headset
  // product, a phone setting on the keyboard, an unknown phone, charging "maybe", and an unknown
  // setting.
  auto backend = std::make_shared<sim::SimulatedHidBackend>(std::make_shared<sim::VirtualClock>(0));
  sim::SimulatedSetup setup(backend);
  std::string error;
  struct Case {
    const char* product;
    const char* setting;
    const char* value;
    bool ok;
  };
  for (const Case& c :
       {Case{"mouse", "battery", "101", false}, Case{"mouse", "battery", "-1", false},
        Case{"headset", "battery", "5", false}, Case{"keyboard", "phone", "on", false},
        Case{"mousepad", "phone", "nokia", false}, Case{"mouse", "charging", "maybe", false},
        Case{"mouse", "volume", "1", false}}) {
    SCOPED_TRACE(std::string(c.product) + " " + c.setting + " " + c.value);
    EXPECT_EQ(setup.SetPower(c.product, c.setting, c.value, &error), c.ok);
    EXPECT_FALSE(error.empty());
  }
  // Accepted values reach the status record. Battery goes to byte 0, and charging on becomes 1 and
  // off becomes 2 in byte 1. Phone on becomes 3 in byte 5, the value the panel shows as the third
  // named type.
  EXPECT_TRUE(setup.SetPower("mouse", "battery", "100", &error));
  EXPECT_TRUE(setup.SetPower("mouse", "charging", "on", &error));
  EXPECT_EQ(setup.Mouse().Memory().status[0], 100);
  EXPECT_EQ(setup.Mouse().Memory().status[1], 1);
  EXPECT_TRUE(setup.SetPower("keyboard", "charging", "off", &error));
  EXPECT_EQ(setup.Keyboard().Memory().status[1], 2);
  EXPECT_TRUE(setup.SetPower("mousepad", "phone", "on", &error));
  EXPECT_EQ(setup.MousePad().Memory().status[5], 3);
}

}  // namespace
}  // namespace korvalen::test
