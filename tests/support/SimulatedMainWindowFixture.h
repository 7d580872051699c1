#pragma once
// The main window over the device simulator: products are plugged by the test, discovery passes
// run on the test's thread (the window's own workers stay off unless a test turns them on), and
// the connect sequence's pauses are skipped.

#include <memory>

#include "app/MainWnd.h"
#include "hid/HidBackend.h"
#include "sim/SimulatedSetup.h"
#include "support/ProgramFixture.h"

namespace korvalen::testing {

class SimulatedMainWindowFixture : public ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    auto backend = std::make_shared<sim::SimulatedHidBackend>();
    setup = std::make_unique<sim::SimulatedSetup>(backend);
    SetHidBackend(backend);
    BeforeCreate();
    window = std::make_unique<CMainWnd>(nullptr);
    window->SetWorkersEnabled(workers);
    window->SetSleepFunction([](int) {});
    ASSERT_TRUE(
        window->Create(nullptr, "KORVALEN", DuiLib::WS_POPUP | DuiLib::WS_VISIBLE, 0, 0, 800, 572));
  }
  void TearDown() override {
    host.SetModalDriver(nullptr);
    if (window && DuiLib::IsWindow(window->GetHWND())) window->DestroyWindow();
    window.reset();
    SetHidBackend(nullptr);
    setup.reset();
    ProgramFixture::TearDown();
  }
  // Runs after the simulator is installed and before the window is created.
  virtual void BeforeCreate() {}

  bool workers = false;
  std::unique_ptr<sim::SimulatedSetup> setup;
  std::unique_ptr<CMainWnd> window;
};

}  // namespace korvalen::testing
