// Lighting frames of the base device object against the device simulator: what reaches the
// device in wired mode, nothing in wireless mode, the LED buttons in both, the pause after a
// failed frame, and the lighting claim of the keyboard family.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "device/MarovexKeyboardDevice.h"
#include "device/MarovexMouseDevice.h"
#include "device/MarovexMousePadDevice.h"
#include "sim/SimEventCodes.h"
#include "sim/SimFault.h"
#include "test_device_fixture.h"
#include "ui/DeviceKeyButtonUI.h"

namespace korvalen::test {
namespace {

// Three key buttons tied to LEDs 0 to 2 through userdata; the third is hidden.
constexpr const char* kThreeLeds =
    "<MarovexUSBDevice><SelectPanel>"
    "<DeviceKeyButton name=\"key_0\" userdata=\"light_0\"/>"
    "<DeviceKeyButton name=\"key_1\" userdata=\"light_1\"/>"
    "<DeviceKeyButton name=\"key_2\" userdata=\"light_2\" visible=\"false\"/>"
    "</SelectPanel></MarovexUSBDevice>";

// Counts frames whose byte 3 equals the command code. Frames of four bytes or fewer are skipped.
size_t CountCommand(const std::vector<std::vector<uint8_t>>& frames, uint8_t code) {
  size_t n = 0;
  for (const auto& f : frames)
    if (f.size() > 3 && f[3] == code) ++n;
  return n;
}

// A simulated keyboard, plus a device built from the three-button layout with 170 LEDs and its
// buttons bound.
class DeviceFrameTest : public DeviceFixture {
 protected:
  void SetUp() override {
    DeviceFixture::SetUp();
    keyboard_ = backend_->AddKeyboard();
    device_ = BuildDevice<CMarovexUSBDevice>(kThreeLeds);
    ASSERT_TRUE(device_);
    device_->SetLayoutFile("XML/DeviceXml/test.xml");
    device_->SetLedCount(170);
    device_->BindKeyButtons();
    // Pauses go into sleeps_ instead of sleeping, so a test can check them without waiting.
    device_->SetSleepFunction([this](int ms) { sleeps_.push_back(ms); });
  }
  void ConnectCable() {
    keyboard_->PlugCable();
    // Opens the cable's command path as wired, marks the channel open and sets wired mode.
    ASSERT_TRUE(Connect(device_->CommandChannel(),
                        keyboard_->Cable().PathOf(sim::InterfaceRole::Command), false));
  }
  void ConnectReceiver() {
    keyboard_->PlugReceiver();
    ASSERT_TRUE(Connect(device_->CommandChannel(),
                        keyboard_->Receiver().PathOf(sim::InterfaceRole::Command), true));
  }
  // The first length bytes of the light frame the simulated keyboard received.
  std::vector<uint8_t> DeviceFrame(size_t length) const {
    const auto frame = keyboard_->Memory().lightFrame;
    return {frame.begin(), frame.begin() + static_cast<long>(length)};
  }

  std::shared_ptr<sim::SimKeyboard> keyboard_;
  std::unique_ptr<CMarovexUSBDevice> device_;
  std::vector<int> sleeps_;
};

// Each byte sent is colour times alpha shifted right by 8. LED 1 (1, 254, 3, alpha 255) gives 0,
// 253, 2, and LED 0 (0, 255, 0, alpha 128) gives 0, 127, 0. 3*i wraps in uint8_t for i of 86 and
// above.
TEST_F(DeviceFrameTest, WiredFrameCarriesEveryLedScaledByItsAlpha) {
  ConnectCable();
  std::vector<uint8_t> expected;
  for (int i = 0; i < 170; ++i) {
    const uint8_t c0 = uint8_t(i), c1 = uint8_t(255 - i), c2 = uint8_t(3 * i);
    const uint8_t alpha = uint8_t(i % 2 ? 255 : 128);
    device_->SetLedColor(i, PackLedColour(c0, c1, c2, alpha));
    expected.push_back(uint8_t(c0 * alpha >> 8));
    expected.push_back(uint8_t(c1 * alpha >> 8));
    expected.push_back(uint8_t(c2 * alpha >> 8));
  }
  device_->SendLightFrame();
  EXPECT_EQ(DeviceFrame(510), expected);
  // 170 LEDs times 3 bytes is 510, and 510 / 56 rounds up to 10 chunks. The empty sleeps_ shows
  // that a successful frame causes no pause.
  EXPECT_EQ(keyboard_->Memory().lightFrameChunks, 10);  // 510 bytes in 56-byte chunks
  EXPECT_TRUE(sleeps_.empty());
}

// Each button gets the raw entry colour, not the alpha-scaled bytes, with the alpha kept apart.
TEST_F(DeviceFrameTest, LedButtonsShowTheEntryColourAndAlpha) {
  ConnectCable();
  device_->SetLedColor(0, PackLedColour(10, 20, 30, 40));
  device_->SetLedColor(1, PackLedColour(255, 0, 0, 255));
  device_->SetLedColor(2, PackLedColour(1, 1, 1, 1));
  device_->SendLightFrame();
  // Colour bytes are red, green, blue: the button gets them as 0x00BBGGRR.
  EXPECT_EQ(device_->GetLedButton(0)->GetLightColor(), 0x001E140Au);
  EXPECT_EQ(device_->GetLedButton(0)->GetLightAlpha(), 40);
  EXPECT_TRUE(device_->GetLedButton(0)->IsLightOn());
  EXPECT_EQ(device_->GetLedButton(1)->GetLightColor(), 0x000000FFu);
  // A hidden button keeps what it had (white from binding).
  EXPECT_EQ(device_->GetLedButton(2)->GetLightColor(), 0x00FFFFFFu);
  EXPECT_EQ(device_->GetLedButton(2)->GetLightAlpha(), 255);
}

// At brightness 4, 200, 100, 50 scale by 255 >> 8 to 199, 99, 49. At brightness 0 the entries'
// alpha becomes 0, so an all-zero frame still goes out as a second 10 chunks, while the colours
// stay in the entries.
TEST_F(DeviceFrameTest, BrightnessZeroSendsAZeroFrameButKeepsTheColours) {
  ConnectCable();
  SetLighting(*device_, 3, 4, 0, 0, 0, 200, 100, 50);
  device_->LightStepStatic();
  device_->SendLightFrame();
  ASSERT_EQ(DeviceFrame(3), (std::vector<uint8_t>{199, 99, 49}));
  SetLighting(*device_, 3, 0, 0, 0, 0, 200, 100, 50);
  device_->LightStepStatic();
  device_->SendLightFrame();
  EXPECT_EQ(DeviceFrame(510), std::vector<uint8_t>(510, 0));
  EXPECT_EQ(keyboard_->Memory().lightFrameChunks, 20);
  for (int i = 0; i < 170; ++i) EXPECT_EQ(device_->GetLedColor(i), PackLedColour(200, 100, 50, 0));
}

// In wireless mode no 0x12 command reaches the receiver and no chunk is stored. The buttons still
// take the entry, and nothing pauses.
TEST_F(DeviceFrameTest, WirelessModeSendsNothingButUpdatesTheButtons) {
  ConnectReceiver();
  device_->SetLedColor(0, PackLedColour(1, 2, 3, 4));
  device_->SendLightFrame();
  EXPECT_EQ(CountCommand(keyboard_->Receiver().Received(), 0x12), 0u);
  EXPECT_EQ(keyboard_->Memory().lightFrameChunks, 0);
  EXPECT_EQ(device_->GetLedButton(0)->GetLightColor(), 0x00030201u);
  EXPECT_EQ(device_->GetLedButton(0)->GetLightAlpha(), 4);
  EXPECT_TRUE(sleeps_.empty());
}

// The injected fault fails the next 0x12 write. The failed frame pauses 200 ms once and stores no
// chunks, so after the second, successful frame the count is 10.
TEST_F(DeviceFrameTest, FailedFramePausesOnceThroughTheSleep) {
  ConnectCable();
  keyboard_->Cable().InjectFault(sim::SimFault::WriteFails().ForCommand(0x12));
  device_->SendLightFrame();
  EXPECT_EQ(sleeps_, (std::vector<int>{200}));
  device_->SendLightFrame();  // the fault was used up
  EXPECT_EQ(sleeps_, (std::vector<int>{200}));
  EXPECT_EQ(keyboard_->Memory().lightFrameChunks, 10);
}

// Times are traced from now = 1000. The frame goes at 1000. At 1005 and 1405 the unchanged frame
// is held, 405 ms after the last send. The change at 1410 goes at once. At 1915 the unchanged
// frame goes again, 505 ms after 1410.
TEST_F(DeviceFrameTest, AnUnchangedFrameIsSentAgainOnlyNowAndThen) {
  uint32_t now = 1000;
  device_->SetTickSource([&] { return now; });
  ConnectCable();
  device_->SetLedColor(0, PackLedColour(10, 20, 30, 255));
  struct Step {
    uint32_t advanceMs;
    bool change;
    int chunksAfter;  // ten chunks per frame
  };
  const Step steps[] = {
      {0, false, 10},    // the first frame goes
      {5, false, 10},    // the same frame 5 ms later does not
      {400, false, 10},  // nor 405 ms later
      {5, true, 20},     // a change goes at once
      {5, false, 20},    //
      {500, false, 30},  // the same frame again after half a second
  };
  for (const Step& s : steps) {
    now += s.advanceMs;
    if (s.change) device_->SetLedColor(1, PackLedColour(1, 2, 3, 255));
    device_->SendLightFrame();
    EXPECT_EQ(keyboard_->Memory().lightFrameChunks, s.chunksAfter) << "at " << now;
  }
  // A new connection gets the frame at once.
  device_->OnConnectionChanged();
  device_->SendLightFrame();
  EXPECT_EQ(keyboard_->Memory().lightFrameChunks, 40);
}

// Nothing is connected here, so the closed wired channel fails the frame and causes the same 200
// ms pause.
TEST_F(DeviceFrameTest, ClosedWiredChannelCountsAsAFailedFrame) {
  device_->SendLightFrame();
  EXPECT_EQ(sleeps_, (std::vector<int>{200}));
}

// With output off nothing is sent or paused, and the button keeps the white it got from binding.
TEST_F(DeviceFrameTest, DisabledOutputSendsAndShowsNothing) {
  ConnectCable();
  device_->SetLightingOutputEnabled(false);
  device_->SetLedColor(0, PackLedColour(9, 9, 9, 9));
  device_->SendLightFrame();
  EXPECT_EQ(keyboard_->Memory().lightFrameChunks, 0);
  EXPECT_EQ(device_->GetLedButton(0)->GetLightColor(), 0x00FFFFFFu);
  EXPECT_TRUE(sleeps_.empty());
}

// Switching the lighting output on claims the lighting for the host, on keyboards only.
class LightingClaimTest : public DeviceFixture, public ::testing::WithParamInterface<uint16_t> {};

// Each family's device, connected wired with its identity's type, sends one 0x1C when its output
// is switched on, but only for the keyboard type. The simulated keyboard then records the claim.
TEST_P(LightingClaimTest, OnlyTheKeyboardFamilyClaims) {
  const uint16_t type = GetParam();
  std::unique_ptr<CMarovexUSBDevice> device;
  sim::SimProduct* product = nullptr;
  std::shared_ptr<sim::SimKeyboard> keyboard;
  std::shared_ptr<sim::SimMouse> mouse;
  std::shared_ptr<sim::SimMousePad> pad;
  if (type == DeviceType::KeyboardWired) {
    keyboard = backend_->AddKeyboard();
    keyboard->PlugCable();
    product = &keyboard->Cable();
    device = std::make_unique<CMarovexKeyboardDevice>();
  } else if (type == DeviceType::MouseWired) {
    mouse = backend_->AddMouse();
    mouse->PlugCable();
    product = &mouse->Cable();
    device = std::make_unique<CMarovexMouseDevice>();
  } else {
    pad = backend_->AddMousePad();
    pad->Plug();
    product = &pad->Product();
    device = std::make_unique<CMarovexMousePadDevice>();
  }
  // Only the device type is set on the identity; the rest keeps its defaults.
  DeviceIdentity identity;
  identity.deviceType = type;
  device->SetIdentity(identity);
  ASSERT_TRUE(
      Connect(device->CommandChannel(), product->PathOf(sim::InterfaceRole::Command), false));
  // Switching off first sends no 0x1C, so any count afterwards comes from switching on.
  device->SetLightingOutputEnabled(false);
  EXPECT_EQ(CountCommand(product->Received(), 0x1C), 0u);
  device->SetLightingOutputEnabled(true);
  EXPECT_TRUE(device->IsLightingOutputEnabled());
  EXPECT_EQ(CountCommand(product->Received(), 0x1C), type == DeviceType::KeyboardWired ? 1u : 0u);
  if (keyboard) {
    EXPECT_TRUE(keyboard->Memory().hostLightingClaimed);
  }
}

INSTANTIATE_TEST_SUITE_P(Families, LightingClaimTest,
                         ::testing::Values(DeviceType::KeyboardWired, DeviceType::MouseWired,
                                           DeviceType::MousePad));

}  // namespace
}  // namespace korvalen::test
