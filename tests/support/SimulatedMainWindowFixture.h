#pragma once
// The main window over the device simulator: products are plugged by the test, discovery passes
// run on the test's thread (the window's own workers stay off unless a test turns them on), the
// simulator runs on a virtual clock, and the pauses of the connect sequence and of every device
// the window builds are skipped.

#include <memory>

#include "app/DeviceControlClasses.h"
#include "app/MainWnd.h"
#include "app/SimKeyboardLighting.h"
#include "device/MarovexHS6533Device.h"
#include "device/MarovexKeyboardDevice.h"
#include "device/MarovexMouseDevice.h"
#include "device/MarovexMousePadDevice.h"
#include "hid/HidBackend.h"
#include "sim/SimClock.h"
#include "sim/SimulatedSetup.h"
#include "support/ProgramFixture.h"
#include "uilib/core/UIControlFactory.h"

namespace korvalen::testing {

class SimulatedMainWindowFixture : public ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    simClock = std::make_shared<sim::VirtualClock>();
    auto backend = std::make_shared<sim::SimulatedHidBackend>(simClock);
    setup = std::make_unique<sim::SimulatedSetup>(backend);
    setup->SetKeyboardLighting(std::make_shared<SimKeyboardLighting>());
    SetHidBackend(backend);
    RegisterDevicesWithoutPauses();
    BeforeCreate();
    window = std::make_unique<CMainWnd>(nullptr);
    window->SetWorkersEnabled(workers);
    window->SetSleepFunction([](int) {});
    ASSERT_TRUE(window->Create(nullptr, "KORVALEN", DuiLib::WS_POPUP | DuiLib::WS_VISIBLE, 0, 0, 0,
                               CMainWnd::kWidth, CMainWnd::kHeight));
  }
  void TearDown() override {
    host.SetModalDriver(nullptr);
    if (window && DuiLib::IsWindow(window->GetHWND())) window->DestroyWindow();
    window.reset();
    SetHidBackend(nullptr);
    setup.reset();
    RegisterDeviceControlClasses();
    ProgramFixture::TearDown();
  }
  // Runs after the simulator is installed and before the window is created.
  virtual void BeforeCreate() {}

  bool workers = false;
  std::shared_ptr<sim::VirtualClock> simClock;
  std::unique_ptr<sim::SimulatedSetup> setup;
  std::unique_ptr<CMainWnd> window;

 private:
  // The pause after a failed lighting frame would cost real time on the test's thread.
  template <class Device>
  static void RegisterWithoutPauses(const char* className) {
    DuiLib::CControlFactory::GetInstance()->RegistControl(className, [] {
      auto* device = new Device;
      device->SetSleepFunction([](int) {});
      return device;
    });
  }
  static void RegisterDevicesWithoutPauses() {
    RegisterWithoutPauses<CMarovexUSBDevice>("CMarovexUSBDevice");
    RegisterWithoutPauses<CMarovexKeyboardDevice>("CMarovexKeyboardDevice");
    RegisterWithoutPauses<CMarovexMouseDevice>("CMarovexMouseDevice");
    RegisterWithoutPauses<CMarovexMousePadDevice>("CMarovexMousePadDevice");
    RegisterWithoutPauses<CMarovexHS6533Device>("CMarovexHS6533Device");
  }
};

}  // namespace korvalen::testing
