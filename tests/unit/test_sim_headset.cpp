// The headset's 17-byte LED reports.

#include "sim/SimHeadsetFirmware.h"
#include "test_sim_helpers.h"

namespace korvalen::sim::testing {
namespace {

// Fixture: a plugged headset with its command interface open for reading and writing.
class SimHeadsetTest : public SimTest {
 protected:
  void SetUp() override {
    headset_ = backend_->AddHeadset();
    headset_->Plug();
    connection_ = OpenRw(headset_->Product().PathOf(InterfaceRole::Command));
    ASSERT_TRUE(connection_);
  }
  static std::vector<uint8_t> Report(uint8_t bank, uint8_t selector, uint8_t first) {
    std::vector<uint8_t> r(kHeadsetReportSize, 0);
    r[0] = 0xFF;
    r[1] = bank;
    r[2] = selector;
    // Selectors 0xAA to 0xAC carry 7 LED values and 0xAD upward carry 6, so 7 + 6 = 13 LEDs per
    // channel. Values run first, first + 1, and so on.
    const int count = selector >= 0xAD ? 6 : 7;
    for (int i = 0; i < count; ++i) r[4 + i] = uint8_t(first + i);
    return r;
  }
  HidIoStatus Write(const std::vector<uint8_t>& r) {
    return connection_->Write(r.data(), r.size(), 1000).status;
  }

  std::shared_ptr<SimHeadset> headset_;
  std::shared_ptr<IHidConnection> connection_;
};

// 3 channels × 2 banks × 2 halves = 12 reports.
TEST_F(SimHeadsetTest, TwelveReportsSetBothBanksOfAllThirteenLeds) {
  const uint8_t banks[2] = {0x22, 0x44};
  for (int channel = 0; channel < 3; ++channel) {
    for (int b = 0; b < 2; ++b) {
      // For example, red in bank 0x44 starts at 1, so LED 6 gets 1 + 6 = 7.
      ASSERT_EQ(Write(Report(banks[b], uint8_t(0xAA + channel), uint8_t(10 * channel + b))),
                HidIoStatus::Ok);
      // Blue's second half starts at 120, so LED 12, the sixth of that half, gets 125.
      ASSERT_EQ(Write(Report(banks[b], uint8_t(0xAD + channel), uint8_t(100 + 10 * channel))),
                HidIoStatus::Ok);
    }
  }
  const SimHeadsetLeds leds = headset_->Leds();
  EXPECT_EQ(leds.reportsTaken, 12);
  EXPECT_EQ(leds.colour[0][0][0], 0);     // bank 22, red, LED 0
  EXPECT_EQ(leds.colour[1][0][6], 7);     // bank 44, red, LED 6
  EXPECT_EQ(leds.colour[0][1][7], 110);   // green, first LED of the second half
  EXPECT_EQ(leds.colour[1][2][12], 125);  // blue, LED 12
  EXPECT_EQ(headset_->Product().Received().size(), 12u);
}

TEST_F(SimHeadsetTest, ReportsOfOtherShapesAreRefusedOrIgnored) {
  auto shortReport = Report(0x22, 0xAA, 1);
  shortReport.resize(16);
  // A 16-byte report and a report with another id fail at the write and are counted neither taken
  // nor ignored.
  EXPECT_EQ(Write(shortReport), HidIoStatus::Failed);
  auto otherId = Report(0x22, 0xAA, 1);
  otherId[0] = 0x01;
  EXPECT_EQ(Write(otherId), HidIoStatus::Failed);

  // Well-formed reports with an unknown bank or selector are accepted but counted as ignored,
  // giving two.
  EXPECT_EQ(Write(Report(0x33, 0xAA, 1)), HidIoStatus::Ok);  // unknown bank
  EXPECT_EQ(Write(Report(0x22, 0xB0, 1)), HidIoStatus::Ok);  // unknown selector
  const SimHeadsetLeds leds = headset_->Leds();
  EXPECT_EQ(leds.reportsTaken, 0);
  EXPECT_EQ(leds.reportsIgnored, 2);
}

TEST_F(SimHeadsetTest, HeadsetSendsNoAnswer) {
  ASSERT_EQ(Write(Report(0x22, 0xAA, 1)), HidIoStatus::Ok);
  // Nothing comes within 100 ms, so the read returns empty.
  EXPECT_TRUE(ReadReport(*connection_, 100).empty());
}

TEST_F(SimHeadsetTest, UnpluggedHeadsetRefusesReports) {
  headset_->Unplug();
  EXPECT_EQ(Write(Report(0x22, 0xAA, 1)), HidIoStatus::Failed);
  EXPECT_EQ(headset_->Leds().reportsTaken, 0);
}

}  // namespace
}  // namespace korvalen::sim::testing
