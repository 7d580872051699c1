// KORVALEN: the Linux program. Qt supplies the windows, the event loop and the session bus;
// everything else is the platform-free application.

#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <memory>

#include "app/Application.h"
#include "app/AudioRecorImpl.h"
#include "app/DeviceApi.h"
#include "app/DisplayCheck.h"
#include "app/MainWnd.h"
#include "app/ProgramHost.h"
#include "app/SimKeyboardLighting.h"
#include "common/DebugLog.h"
#include "hid/HidBackend.h"
#include "hid/hidraw/HidrawBackend.h"
#include "platform/linux/DBusDeviceApi.h"
#include "platform/linux/DBusProgramBus.h"
#include "platform/linux/DBusRecorderLock.h"
#include "platform/linux/DBusSimulatorControl.h"
#include "platform/linux/PulseLoopbackCapture.h"
#include "platform/linux/TerminationSignals.h"
#include "sim/SimulatedSetup.h"
#include "uilib/host/qt/OffscreenRender.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto options = korvalen::ParseArguments(args, &error);
  if (!options) {
    std::fprintf(stderr, "korvalen: %s\n%s", error.c_str(), korvalen::UsageText().c_str());
    return 2;
  }
  if (options->help) {
    std::fputs(korvalen::UsageText().c_str(), stdout);
    return 0;
  }
  if (options->version) {
    std::printf("%s\n", korvalen::VersionText().c_str());
    return 0;
  }
  if (options->debug) korvalen::SetDebugLogToStderr(true);
  if (!options->headless && korvalen::CheckDisplay(korvalen::DisplayEnvironmentOfProcess()) ==
                                korvalen::DisplayVerdict::Missing) {
    std::fprintf(stderr, "%s\n", korvalen::NoDisplayMessage().c_str());
    return 1;
  }

  korvalen::ProgramHost program = korvalen::MakeProgramHost(argc, argv, options->headless);
  DuiLib::IUiHost& host = *program.host;
  DuiLib::SetUiHost(&host);

  std::unique_ptr<korvalen::DBusProgramBus> bus;
  if (QDBusConnection::sessionBus().isConnected()) {
    bus = std::make_unique<korvalen::DBusProgramBus>();
  } else {
    korvalen::DebugLog("no session bus: running without the single-instance rule");
  }

  // Devices: the real hidraw devices, or the built-in simulated products.
  std::unique_ptr<korvalen::sim::SimulatedSetup> simulation;
  std::unique_ptr<korvalen::DBusSimulatorControl> simulatorControl;
  std::unique_ptr<korvalen::CDeviceApi> deviceApi;
  std::unique_ptr<korvalen::DBusDeviceApi> deviceApiExport;
  if (options->simulate) {
    // Real time, USB transfer times and a firmware thread per product.
    simulation = korvalen::sim::SimulatedSetup::ForProgram();
    // The simulated keyboard lights its own modes as a real one would.
    simulation->SetKeyboardLighting(std::make_shared<korvalen::SimKeyboardLighting>());
    simulation->PlugAll();
    korvalen::SetHidBackend(simulation->Backend());
  } else {
    korvalen::SetHidBackend(std::make_shared<korvalen::HidrawBackend>());
  }

  int exitCode = 0;
  {
    korvalen::Application application(host, bus.get(), *options);
    if (auto early = application.Start()) {
      exitCode = *early;
    } else {
      // Music lighting records what the session plays; one recorder per session.
      application.MainWindow()->SetMusicCapture(
          std::make_unique<korvalen::CAudioRecorImpl>(
              std::make_unique<korvalen::PulseLoopbackCapture>()),
          bus ? std::make_unique<korvalen::DBusRecorderLock>(bus->Connection()) : nullptr);
      if (simulation && bus && bus->OwnsName())
        simulatorControl =
            std::make_unique<korvalen::DBusSimulatorControl>(*simulation, bus->Connection());
      if (bus && bus->OwnsName()) {
        deviceApi = std::make_unique<korvalen::CDeviceApi>(*application.MainWindow());
        deviceApiExport = std::make_unique<korvalen::DBusDeviceApi>(*deviceApi, bus->Connection());
      }
      korvalen::TerminationSignals terminationSignals([&application](int number) {
        korvalen::DebugLog("signal %d: closing\n", number);
        if (auto* window = application.MainWindow())
          DuiLib::PostMessage(window->GetHWND(), DuiLib::WM_CLOSE, 0, 0);
      });
      if (!options->screenshot.empty()) {
        // Let the window be shown and painted once, then save it and leave.
        std::string path = options->screenshot;
        if (!options->screenshotKind.empty()) {
          // The devices are listed by then; the page gets a moment to lay out and light up.
          const std::string kind = options->screenshotKind;
          const int page = options->screenshotPage;
          QTimer::singleShot(std::max(options->screenshotDelayMs - 1000, 0),
                             [&application, kind, page] {
                               if (!application.MainWindow()->ShowDevicePage(kind, page))
                                 std::fprintf(stderr, "korvalen: no %s listed\n", kind.c_str());
                             });
        }
        QTimer::singleShot(options->screenshotDelayMs, [&application, path] {
          bool ok = DuiLib::RenderWindowToPng(application.MainWindow(), path);
          if (!ok) std::fprintf(stderr, "korvalen: could not write %s\n", path.c_str());
          // WM_CLOSE ends the loop through the window's shutdown.
          application.MainWindow()->Close(0);
        });
      }
      exitCode = application.Run();
    }
    // Scripts lose the devices before the window releases them.
    deviceApiExport.reset();
    deviceApi.reset();
    application.Shutdown();
  }
  simulatorControl.reset();
  bus.reset();
  korvalen::SetHidBackend(nullptr);
  simulation.reset();
  DuiLib::SetUiHost(nullptr);
  return exitCode;
}
