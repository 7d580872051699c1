// The keyboard in the main window: the window's ready sequence reaches the keyboard's tables on
// either link, and a write that takes longer than a second shows the progress line on the
// keyboard's page until it is done.

#include <gtest/gtest.h>

#include <memory>

#include "app/DeviceOptionUI.h"
#include "app/MainWnd.h"
#include "device/MarovexKeyboardDevice.h"
#include "sim/SimulatedSetup.h"
#include "support/SimulatedMainWindowFixture.h"
#include "test_gated_backend.h"

namespace korvalen {
namespace {

// Index of the keyboard among the window's entries. Keyboard() reads it with at(), so a window
// holding fewer entries throws std::out_of_range instead of reading past the end.
constexpr int kKeyboardEntry = 1;

class KeyboardWindowTest : public testing::SimulatedMainWindowFixture {
 protected:
  // Runs one discovery pass, then moves the simulated host clock forward by ms, 600 by default, so
  // that timed work falling due in that span can run. An ASSERT inside a void helper returns only
  // from the helper, so the calling test goes on after a failed pass.
  void Pass(int ms = 600) {
    ASSERT_TRUE(window->RunDiscoveryPass());
    host.AdvanceTime(static_cast<uint64_t>(ms));
  }
  // dynamic_cast gives nullptr when the entry's device is not a CMarovexKeyboardDevice, which is
  // why each test checks the result with ASSERT_NE before it uses it.
  CMarovexKeyboardDevice* Keyboard() {
    return dynamic_cast<CMarovexKeyboardDevice*>(window->Entries().at(kKeyboardEntry)->GetDevice());
  }
};

// The bool parameter picks the link: true plugs the receiver and false plugs the cable, matching
// the names given at instantiation.
class KeyboardWindowLinkTest : public KeyboardWindowTest,
                               public ::testing::WithParamInterface<bool> {};

TEST_P(KeyboardWindowLinkTest, ReadySequenceReadsTheKeyboard) {
  if (GetParam())
    setup->Keyboard().PlugReceiver();
  else
    setup->Keyboard().PlugCable();
  Pass();
  CMarovexKeyboardDevice* keyboard = Keyboard();
  ASSERT_NE(keyboard, nullptr);
  // The tables stay null until they have been read, so ASSERT_TRUE stops the test before the
  // dereference on the next line.
  const auto tables = keyboard->KeyTables();
  ASSERT_TRUE(tables);
  EXPECT_EQ(tables->keyCount, 126);
  EXPECT_EQ(keyboard->WorkingLight().mode, 1);
  EXPECT_TRUE(keyboard->IsProfileLoaded());
}

INSTANTIATE_TEST_SUITE_P(Links, KeyboardWindowLinkTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Receiver" : "Cable"; });

TEST_F(KeyboardWindowTest, LongWriteShowsProgressUntilItIsDone) {
  auto gated = std::make_shared<GatedBackend>(setup->Backend());
  // The gated backend is installed before the keyboard is looked up and its worker started, so
  // every write from this test goes through the gate.
  SetHidBackend(gated);
  CMarovexKeyboardDevice* keyboard = Keyboard();
  ASSERT_NE(keyboard, nullptr);
  keyboard->StartIoWorker();
  setup->Keyboard().PlugCable();
  Pass();
  // With the I/O worker running, the tables arrive later than the pass itself, so the test pumps
  // until they appear instead of checking right after Pass().
  ASSERT_TRUE(host.PumpUntil([&] { return keyboard->KeyTables() != nullptr; }));
  EXPECT_FALSE(keyboard->IsProgressShown());

  gated->SetOpen(false);
  // A return of 0 only says the save was queued; the closed gate keeps it pending, as the next
  // line waits for.
  EXPECT_EQ(keyboard->SaveToKeyboard(), 0);
  ASSERT_TRUE(host.PumpUntil([&] { return keyboard->PendingWrites() == 1; }));
  // 500 ms in total stays under the one second threshold, so no progress line is shown yet.
  host.AdvanceTime(500);
  EXPECT_FALSE(keyboard->IsProgressShown()) << "a short write shows nothing";
  // 500 + 600 = 1100 ms passes the one second threshold, so the progress line must now be up.
  host.AdvanceTime(600);
  EXPECT_TRUE(keyboard->IsProgressShown());

  // Opening the gate lets the held write through. Once PendingWrites() drops to 0, the progress
  // line must be hidden again.
  gated->SetOpen(true);
  ASSERT_TRUE(host.PumpUntil([&] { return keyboard->PendingWrites() == 0; }));
  EXPECT_FALSE(keyboard->IsProgressShown());
  // The worker is stopped explicitly before the fixture tears the window down.
  keyboard->IoWorker().Stop();
}

}  // namespace
}  // namespace korvalen
