// The main window on the headless host with the real main layout.

#include <gtest/gtest.h>

#include <memory>

#include "app/Application.h"
#include "app/MainWnd.h"
#include "support/ProgramFixture.h"
#include "tests/support/FakeProgramBus.h"
#include "uilib/controls/UIOption.h"

namespace korvalen {
namespace {

using namespace DuiLib;

// Creates the real main window on the headless host with a fake bus. hostWindow is the host's
// record of that window.
class MainWindowTest : public testing::ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    bus = std::make_unique<FakeProgramBus>();
    window = std::make_unique<CMainWnd>(bus.get());
    ASSERT_TRUE(window->Create(nullptr, "KORVALEN",
                               WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN |
                                   WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                               0, 0, 0, CMainWnd::kWidth, CMainWnd::kHeight));
    hostWindow = host.WindowOf(window.get());
    ASSERT_NE(hostWindow, nullptr);
  }

  void TearDown() override {
    // Close tests have already destroyed the window, so it is destroyed only if it still exists.
    // The window is released before the bus because it was given the bus's raw pointer.
    if (IsWindow(window->GetHWND())) window->DestroyWindow();
    window.reset();
    bus.reset();
    ProgramFixture::TearDown();
  }

  // Looks a control up by name in the window's paint manager; gives nullptr when there is none.
  CControlUI* Find(const char* name) { return window->GetPaintManager().FindControl(name); }

  std::unique_ptr<FakeProgramBus> bus;
  std::unique_ptr<CMainWnd> window;
  CHeadlessWindow* hostWindow = nullptr;
};

TEST_F(MainWindowTest, LayoutHasTheControlsTheDeviceListNeeds) {
  for (const char* name :
       {"device_select_layout", "device_switch", "device_power_switch", "No_device_Link",
        "closebtn", "maxbtn", "restorebtn", "minbtn", "skinbtn", "gamemodebtn", "cloudbtn",
        "smarteyesbtn", "setbtn", "control_light_status"}) {
    EXPECT_NE(Find(name), nullptr) << name;
  }
  // The window is created at kWidth by kHeight, and the host must report 800 by 572.
  RECT bounds = hostWindow->GetBounds();
  EXPECT_EQ(bounds.right - bounds.left, 800);
  EXPECT_EQ(bounds.bottom - bounds.top, 572);
  EXPECT_EQ(hostWindow->Title(), "KORVALEN");
  EXPECT_EQ(hostWindow->Params().className, "MainWnd");
}

TEST_F(MainWindowTest, InitialisationShowsTheHintBroadcastsAndStartsWorkers) {
  EXPECT_TRUE(log.Contains("InitWindow"));
  EXPECT_TRUE(hostWindow->IsVisible());
  EXPECT_TRUE(window->WorkersRunning());
  ASSERT_NE(Find("No_device_Link"), nullptr);
  EXPECT_TRUE(Find("No_device_Link")->IsVisible());
  // Initialisation sends exactly one broadcast, the pair (1, 1), and shows one tray icon with the
  // program's tooltip.
  ASSERT_EQ(bus->broadcasts.size(), 1u);
  EXPECT_EQ(bus->broadcasts[0], (std::pair<uintptr_t, intptr_t>(1, 1)));
  ASSERT_EQ(host.TrayIcons().size(), 1u);
  EXPECT_EQ(host.TrayIcons()[0]->ToolTip(), "KORVALEN");
  EXPECT_TRUE(host.TrayIcons()[0]->IsShown());
  auto paint = host.Paint(window.get());
  EXPECT_TRUE(paint.DrewText("No device connected"));
  EXPECT_TRUE(paint.DrewText("KORVALEN"));
}

// A raise from the bus shows the hidden window, raises it once and makes it topmost. After 10
// units of host time it is no longer topmost.
TEST_F(MainWindowTest, ProductMessageRestoresAndRaisesThenDropsTopmost) {
  hostWindow->Show(false, false);
  bus->Incoming().Raise();
  EXPECT_TRUE(hostWindow->IsVisible());
  EXPECT_EQ(hostWindow->RaiseCount(), 1);
  EXPECT_TRUE(hostWindow->IsTopmost());
  EXPECT_TRUE(log.Contains("软件标示"));
  host.AdvanceTime(10);
  EXPECT_FALSE(hostWindow->IsTopmost());
}

TEST_F(MainWindowTest, LightingControlMessageNeedsWParamOne) {
  struct Case {
    int32_t wParam, lParam;
    int expected;
  };
  // The cases run in order on one window, so each result follows the ones before it. The values
  // match lParam being taken only when wParam is 1. For example, (0,1) still gives the 0 left by
  // (1,0), and (1,1) ends at 1, so the status option is selected.
  const Case cases[] = {{0, 0, 1}, {2, 0, 1}, {1, 0, 0}, {0, 1, 0}, {1, 1, 1}};
  for (const Case& c : cases) {
    bus->Incoming().SetLightingControl(c.wParam, c.lParam);
    EXPECT_EQ(window->LightingControl(), c.expected) << c.wParam << "," << c.lParam;
  }
  auto* status = static_cast<COptionUI*>(Find("control_light_status")->GetInterface("Option"));
  ASSERT_NE(status, nullptr);
  EXPECT_TRUE(status->IsSelected());
  // Switching by message is not broadcast again; only initialisation broadcast.
  EXPECT_EQ(bus->broadcasts.size(), 1u);
}

TEST_F(MainWindowTest, CloseButtonHidesToTrayAndTrayClickRestores) {
  RECT rc = Find("closebtn")->GetPos();
  // Clicking the centre of the close button only hides the window; its handle stays valid until a
  // left click on the tray icon shows it again.
  hostWindow->Click((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
  EXPECT_FALSE(hostWindow->IsVisible());
  EXPECT_TRUE(IsWindow(window->GetHWND()));
  host.TrayIcons()[0]->Activate(TRAY_LBUTTONUP);
  host.RunPending();
  EXPECT_TRUE(hostWindow->IsVisible());
}

TEST_F(MainWindowTest, ClosingStopsWorkersRemovesTrayAndQuitsTheLoop) {
  window->Close(0);
  host.RunPending();
  EXPECT_FALSE(IsWindow(window->GetHWND()));
  EXPECT_FALSE(window->WorkersRunning());
  EXPECT_TRUE(log.Contains("退出测试"));
  // Closing must log this line three times, record both worker threads being told to exit, and
  // remove the tray icon.
  EXPECT_EQ(log.Count("所有对象处于激发状态\n"), 3u);
  EXPECT_TRUE(log.Contains("抓取设备线程设定退出"));
  EXPECT_TRUE(log.Contains("同步灯光线程设定退出"));
  EXPECT_TRUE(host.TrayIcons().empty());
}

TEST_F(MainWindowTest, TrayMenuShowsTheWindowOrExits) {
  hostWindow->Show(false, false);
  // A right click on the tray icon opens a menu once host time advances. The menu is found as the
  // one window not owned by the main window, and the named item is clicked at its centre.
  auto chooseFromTrayMenu = [&](const char* item) {
    host.TrayIcons()[0]->Activate(TRAY_RBUTTONUP);
    host.AdvanceTime(10);
    CWindowWnd* menu = nullptr;
    for (CHeadlessWindow* w : host.Windows())
      if (w->Owner() != window.get()) menu = w->Owner();
    ASSERT_NE(menu, nullptr) << "no tray menu opened";
    CControlUI* entry = static_cast<WindowImplBase*>(menu)->GetPaintManager().FindControl(item);
    ASSERT_NE(entry, nullptr) << item;
    RECT rc = entry->GetPos();
    host.WindowOf(menu)->Click((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    host.RunPending();
  };
  chooseFromTrayMenu("show");
  EXPECT_TRUE(hostWindow->IsVisible());
  chooseFromTrayMenu("exit");
  EXPECT_FALSE(IsWindow(window->GetHWND()));
  EXPECT_TRUE(log.Contains("退出测试"));
}

class ApplicationTest : public testing::ProgramFixture {};

// Both applications share one FakeBusNetwork, so the second finds the first. It ends with 0 before
// making a window or loading fonts, raises the first once, and that raise shows the hidden first
// window.
TEST_F(ApplicationTest, SecondInstanceRaisesTheFirstAndEndsWithZero) {
  auto network = std::make_shared<FakeBusNetwork>();
  FakeProgramBus firstBus(network);
  Application first(host, &firstBus, AppOptions{});
  ASSERT_FALSE(first.Start().has_value());
  first.MainWindow()->ShowWindow(false, false);
  CHeadlessWindow* firstWindow = host.WindowOf(first.MainWindow());
  ASSERT_NE(firstWindow, nullptr);
  int windowsBefore = static_cast<int>(host.Windows().size());

  FakeProgramBus secondBus(network);
  Application second(host, &secondBus, AppOptions{});
  std::optional<int> exitCode = second.Start();
  ASSERT_TRUE(exitCode.has_value());
  EXPECT_EQ(*exitCode, 0);
  EXPECT_EQ(second.MainWindow(), nullptr);
  EXPECT_EQ(static_cast<int>(host.Windows().size()), windowsBefore);
  EXPECT_EQ(secondBus.raiseCalls, 1);
  EXPECT_TRUE(second.Fonts().Handles().empty());
  host.RunPending();
  EXPECT_TRUE(firstWindow->IsVisible());
  first.Shutdown();
}

TEST_F(ApplicationTest, StartLoadsTheShippedFontsAndShutdownReleasesThem) {
  FakeProgramBus bus;
  Application app(host, &bus, AppOptions{});
  ASSERT_FALSE(app.Start().has_value());
  // Whatever fonts the build found are registered, and all of them go at shutdown.
  EXPECT_EQ(host.LoadedFontCount(), static_cast<int>(app.Fonts().Handles().size()));
  app.Shutdown();
  EXPECT_EQ(host.LoadedFontCount(), 0);
}

// A hidden start builds the two device-list entries and the workers without a paint. It ignores
// the product message that would raise a normal start, and shows the window only on a tray click.
TEST_F(ApplicationTest, HiddenStartBuildsTheWindowInTheTrayWithoutShowingIt) {
  FakeProgramBus bus;
  AppOptions options;
  options.hidden = true;
  Application app(host, &bus, options);
  ASSERT_FALSE(app.Start().has_value());
  CMainWnd* window = app.MainWindow();
  CHeadlessWindow* hostWindow = host.WindowOf(window);
  ASSERT_NE(hostWindow, nullptr);
  EXPECT_FALSE(hostWindow->IsVisible());
  EXPECT_EQ(window->Entries().size(), 2u) << "the device list is built without a first paint";
  EXPECT_TRUE(window->WorkersRunning());
  ASSERT_NE(window->TrayIcon(), nullptr);
  EXPECT_TRUE(window->TrayIcon()->IsShown());
  // The discovery's first pass (and devices found) would raise a normal start.
  DuiLib::SendMessage(window->GetHWND(), window->Messages().product, 0, 0);
  host.RunPending();
  EXPECT_FALSE(hostWindow->IsVisible());
  host.TrayIcons().front()->Activate(TRAY_LBUTTONUP);
  host.RunPending();
  EXPECT_TRUE(hostWindow->IsVisible());
  app.Shutdown();
}

// The screenshot delay defaults to 300 and must be a non-negative whole number. An unknown option
// fails, and its name appears in the error.
TEST(AppArguments, ParsesKnownOptionsAndRejectsOthers) {
  std::string error;
  auto options =
      ParseArguments({"--simulate", "--hidden", "--debug", "--screenshot=/tmp/x.png"}, &error);
  ASSERT_TRUE(options.has_value());
  EXPECT_TRUE(options->simulate);
  EXPECT_TRUE(options->hidden);
  EXPECT_TRUE(options->debug);
  EXPECT_EQ(options->screenshot, "/tmp/x.png");
  EXPECT_EQ(options->screenshotDelayMs, 300);
  options = ParseArguments({"--screenshot-delay=1500"}, &error);
  ASSERT_TRUE(options.has_value());
  EXPECT_EQ(options->screenshotDelayMs, 1500);
  for (const char* bad : {"--screenshot-delay=", "--screenshot-delay=-1", "--screenshot-delay=9x"})
    EXPECT_FALSE(ParseArguments({bad}, &error).has_value()) << bad;
  EXPECT_FALSE(ParseArguments({"--bogus"}, &error).has_value());
  EXPECT_NE(error.find("--bogus"), std::string::npos);
}

}  // namespace
}  // namespace korvalen
