// Macro recording from end to end under a real X server: the main window on the Qt host as an
// X11 window over the simulated keyboard, the input capture the program would choose, real key
// presses and a button click from xdotool seen through XInput2; the recorded rows, the saved
// macro file, the macro assigned to a key and written to the keyboard's macro memory.
//
// The window needs the xcb platform on the test's own Xvfb, and the platform is fixed when the
// QApplication is made, so the scenario runs in a second run of this test program with that
// display; the first run starts the server and judges the second by its result.

#include <gtest/gtest.h>
#include <json/json.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QTemporaryDir>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/MainWnd.h"
#include "device/KeyboardMacroImage.h"
#include "device/MarovexKeyboardDevice.h"
#include "macro/MacroFile.h"
#include "macro/MacroList.h"
#include "platform/linux/InputCaptureChooser.h"
#include "support/SimulatedMainWindowFixture.h"
#include "test_qt_host_support.h"
#include "test_xvfb_server.h"
#include "ui/KeySetControlUI.h"
#include "ui/MacroControlUI.h"
#include "uilib/controls/UICombo.h"
#include "uilib/controls/UIList.h"
#include "uilib/controls/UIListContainerElement.h"
#include "uilib/core/UIBase.h"
#include "uilib/host/qt/QtUiHost.h"

namespace korvalen {
namespace {

using namespace DuiLib;
using korvalen_qt_test::PumpUntil;

// Set only in the second run: the display the scenario's window and capture use.
constexpr char kScenarioDisplay[] = "KORVALEN_TEST_RECORDING_DISPLAY";
constexpr char kScenarioTest[] = "MacroRecordingOnX11Window.RecordedInputReachesTheKeyboard";
constexpr int kKeyboardEntry = 1;
constexpr int kMacroPage = 3;
constexpr int kKeyPage = 2;
constexpr int kKeyQ = 43;
constexpr int kMacroCategory = 9;

// The Qt host, answering each message box with its confirm button once its loop runs, and
// keeping the texts it showed.
class AnsweringQtHost : public QtUiHost {
 public:
  void RunModalLoop(CWindowWnd* window) override {
    PostToUi([this, window] {
      CPaintManagerUI& pm = static_cast<WindowImplBase*>(window)->GetPaintManager();
      if (CControlUI* text = pm.FindControl("MessageText")) boxes.push_back(text->GetRawText());
      if (CControlUI* confirm = pm.FindControl("confirm_btn")) confirm->Activate();
    });
    QtUiHost::RunModalLoop(window);
  }
  std::vector<std::string> boxes;
};

class MacroRecordingOnX11Window : public testing::SimulatedMainWindowFixture {
 protected:
  void SetUp() override {
    const char* display = std::getenv(kScenarioDisplay);
    if (!display) GTEST_SKIP() << "runs as the second run of MacroRecordingX11.*";
    display_ = display;
    xdotool_ = korvalen_qt_test::FindProgram("xdotool");
    ASSERT_FALSE(xdotool_.empty());
    ASSERT_EQ(QApplication::platformName(), "xcb");
    SimulatedMainWindowFixture::SetUp();
    if (HasFatalFailure()) return;
    setup->Keyboard().PlugCable();
    ASSERT_TRUE(window->RunDiscoveryPass());
    window->ShowEntry(kKeyboardEntry, true, true);
    keyboard = dynamic_cast<CMarovexKeyboardDevice*>(window->ActiveDevice());
    ASSERT_NE(keyboard, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return keyboard->IsProfileLoaded(); }, 10000));

    // The capture the program itself would choose on this display.
    const CaptureStatus status = InputCaptureChooser().Choose();
    ASSERT_TRUE(status.systemWide) << status.limitation;
    capture = InputCaptureChooser::Create(status, [](std::function<void()> task) {
      if (IUiHost* h = GetUiHost()) h->PostToUi(std::move(task));
    });
    ASSERT_NE(capture, nullptr);
    window->SetInputCapture(capture.get());
  }
  void BeforeCreate() override { SetUiHost(&qtHost); }
  void TearDown() override {
    if (display_.empty()) return;
    if (window) window->SetInputCapture(nullptr);
    capture.reset();
    SimulatedMainWindowFixture::TearDown();
    korvalen_qt_test::FlushDeferredDeletes();
  }

  CControlUI* Control(const std::string& name) {
    CControlUI* c = keyboard->FindSubControl(name);
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
  void Click(const std::string& name) {
    if (CControlUI* c = Control(name)) window->GetPaintManager().SendNotify(c, DUI_MSGTYPE_CLICK);
  }
  CComboUI* Combo(const std::string& name) {
    CControlUI* c = Control(name);
    return c ? static_cast<CComboUI*>(c->GetInterface("Combo")) : nullptr;
  }
  int Rows() {
    return static_cast<CListUI*>(Control("macro_action_list")->GetInterface("List"))->GetCount();
  }
  bool Xdotool(const std::vector<std::string>& args) {
    return korvalen_qt_test::RunXdotool(xdotool_, display_, args);
  }
  // A real click at the middle of the control, the pointer moved there first.
  bool ClickOnScreen(const std::string& name) {
    CControlUI* c = Control(name);
    if (!c) return false;
    window->GetPaintManager().UpdateLayout();
    const RECT rc = c->GetPos();
    const RECT bounds = window->GetPaintManager().GetHostWindow()->GetBounds();
    const int x = bounds.left + (rc.left + rc.right) / 2;
    const int y = bounds.top + (rc.top + rc.bottom) / 2;
    return rc.left < rc.right &&
           Xdotool({"mousemove", std::to_string(x), std::to_string(y), "click", "1"});
  }
  // Whether another client can take the keyboard now.
  int GrabFromAnotherClient() {
    Display* other = XOpenDisplay(display_.c_str());
    if (!other) return -1;
    const int rc = XGrabKeyboard(other, DefaultRootWindow(other), False, GrabModeAsync,
                                 GrabModeAsync, CurrentTime);
    if (rc == GrabSuccess) XUngrabKeyboard(other, CurrentTime);
    XCloseDisplay(other);
    return rc;
  }
  // One input from xdotool after a pause of its own (the user's pause the recording measures),
  // then the UI loop until its row is there.
  void Input(const std::vector<std::string>& action, int rowsAfter) {
    std::vector<std::string> args{"sleep", "0.05"};
    args.insert(args.end(), action.begin(), action.end());
    ASSERT_TRUE(Xdotool(args)) << action.front();
    ASSERT_TRUE(PumpUntil([&] { return Rows() >= rowsAfter; }, 10000))
        << action.front() << ": " << Rows() << " rows";
  }

  AnsweringQtHost qtHost;
  std::string display_;
  std::string xdotool_;
  std::unique_ptr<IInputCapture> capture;
  CMarovexKeyboardDevice* keyboard = nullptr;
};

TEST_F(MacroRecordingOnX11Window, RecordedInputReachesTheKeyboard) {
  keyboard->SetFunctionPage(kMacroPage);
  CMacroControlUI* panel = CMainWnd::MacroPanelOf(keyboard);
  ASSERT_NE(panel, nullptr);
  Click("macro_btn_name_add");
  const int macro = panel->GetSelectedMacro();
  ASSERT_GE(macro, 0);
  EXPECT_EQ(qtHost.boxes, (std::vector<std::string>{"message_text_28"}));
  const std::string name = panel->MacroNames().at(static_cast<size_t>(macro));
  ASSERT_FALSE(panel->IsFixedDelaySelected()) << "recording takes the real time";

  // The record button is clicked on the screen; its own click is not recorded.
  ASSERT_TRUE(ClickOnScreen("macro_btn_starredio"));
  ASSERT_TRUE(PumpUntil([&] { return window->IsRecording(); }, 10000));
  ASSERT_EQ(capture->ActiveMode(), HookMode::RecordAppend);
  EXPECT_EQ(GrabFromAnotherClient(), GrabSuccess) << "recording never grabs";
  // The pointer waits away from the window: the click is the user's click elsewhere.
  ASSERT_TRUE(Xdotool({"mousemove", "950", "700"}));
  Input({"keydown", "a"}, 1);
  Input({"keyup", "a"}, 2);
  Input({"keydown", "b"}, 3);
  Input({"keyup", "b"}, 4);
  Input({"mousedown", "1"}, 5);
  Input({"mouseup", "1"}, 6);
  // The stop button's click ends the recording and is no row.
  ASSERT_TRUE(ClickOnScreen("macro_btn_stopredio"));
  ASSERT_TRUE(PumpUntil([&] { return !window->IsRecording(); }, 10000));
  EXPECT_EQ(capture->ActiveMode(), HookMode::None);
  EXPECT_EQ(Rows(), 6) << "nothing after the stop";

  // The rows in the order of the input, each delay the time to the next event, the last none.
  struct Expected {
    const char* nameId;
    const char* direction;
    MacroEvent event;
  };
  const Expected expected[] = {
      {"keyboard_key_A", kMacroDownStyle, {kMacroKey, 0x04, true, 0}},
      {"keyboard_key_A", kMacroUpStyle, {kMacroKey, 0x04, false, 0}},
      {"keyboard_key_B", kMacroDownStyle, {kMacroKey, 0x05, true, 0}},
      {"keyboard_key_B", kMacroUpStyle, {kMacroKey, 0x05, false, 0}},
      {"mouse_key_left", kMacroDownStyle, {kMacroMouseButton, 0x01, true, 0}},
      {"mouse_key_left", kMacroUpStyle, {kMacroMouseButton, 0x01, false, 0}},
  };
  ASSERT_EQ(panel->Events().Count(), 6);
  std::vector<MacroEvent> recorded;
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE("row " + std::to_string(i));
    const Expected& e = expected[i];
    const std::optional<MacroEvent>& event = panel->Events().Row(i).event;
    ASSERT_TRUE(event.has_value());
    EXPECT_EQ(event->type, e.event.type);
    EXPECT_EQ(event->button, e.event.button);
    EXPECT_EQ(event->down, e.event.down);
    if (i < 5) {
      EXPECT_GT(event->delay, 0);
      EXPECT_LT(event->delay, 60000) << "a pause the input never had";
    } else {
      EXPECT_EQ(event->delay, 0);
    }
    CListContainerElementUI* row = panel->EventRowControl(i);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->GetItemAt(0)->GetRawText(), e.nameId);
    EXPECT_EQ(row->GetItemAt(1)->GetUserData(), e.direction);
    EXPECT_EQ(row->GetItemAt(2)->GetText(), std::to_string(event->delay));
    recorded.push_back(*event);
  }

  // Stopping saved the macro as recorded.
  const std::string folder = keyboard->UserDataFolder();
  const std::vector<MacroListEntry> list = LoadMacroList(folder);
  ASSERT_EQ(list.size(), static_cast<size_t>(macro) + 1);
  EXPECT_EQ(list.back().name, name);
  EXPECT_EQ(LoadMacroEvents(folder, list.back().guid), std::optional(recorded));

  // Assigned to Q through the key panel, applied, written to the keyboard.
  keyboard->SetFunctionPage(kKeyPage);
  CKeySetControlUI* keys = window->ActiveKeySetPanel();
  ASSERT_NE(keys, nullptr);
  Click("key_" + std::to_string(kKeyQ));
  ASSERT_EQ(keyboard->GetSelectedKey(), kKeyQ);
  ASSERT_TRUE(Combo("keyset_function_combo")->SelectItem(keys->ItemOfCategory(kMacroCategory)));
  CComboUI* macros = Combo("keyset_macro_combo");
  ASSERT_GT(macros->GetCount(), macro);
  EXPECT_EQ(macros->GetItemAt(macro)->GetText(), name);
  ASSERT_TRUE(macros->SelectItem(macro));
  Click("key_butt_keysave");
  const KeyAssignmentHalf stored = keyboard->KeyAssignments().at(kKeyQ).assignment;
  EXPECT_EQ(stored.type, 0x70);
  EXPECT_EQ(stored.param1, macro);
  Click("key_butt_prosave");

  const std::vector<uint8_t> image = BuildMacroImage({recorded});
  std::string json;
  std::string error;
  ASSERT_TRUE(setup->Dump("keyboard", "macros", &json, &error)) << error;
  Json::Value dump;
  std::istringstream in(json);
  ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &dump, nullptr)) << json;
  std::vector<uint8_t> memory;
  for (const Json::Value& b : dump["bytes"]) memory.push_back(static_cast<uint8_t>(b.asUInt()));
  ASSERT_GE(memory.size(), image.size()) << json;
  EXPECT_EQ(std::vector<uint8_t>(memory.begin(), memory.begin() + image.size()), image);

  const size_t at = 3 * size_t{keyboard->KeyTables()->PositionOf(kKeyQ)};
  const std::vector<uint8_t> map = setup->Keyboard().Memory().configBlock;
  ASSERT_GE(map.size(), at + 3);
  EXPECT_EQ(map[at], 0x70);
  EXPECT_EQ(map[at + 1], macro);
  EXPECT_EQ(qtHost.boxes.size(), 1u) << "no message after the question before adding";
}

// The first run: the server, and the second run of this program on it.
TEST(MacroRecordingX11, RecordedInputReachesTheKeyboard) {
  if (std::getenv(kScenarioDisplay)) GTEST_SKIP() << "the second run itself";
  const std::string xvfb = korvalen_qt_test::FindProgram("Xvfb");
  if (xvfb.empty()) GTEST_SKIP() << "Xvfb is not installed";
  if (korvalen_qt_test::FindProgram("xdotool").empty()) GTEST_SKIP() << "xdotool is not installed";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string serverLog = dir.filePath("xvfb.log").toStdString();
  const std::string runLog = dir.filePath("run.log").toStdString();
  pid_t server = -1;
  const std::string display =
      korvalen_qt_test::StartXvfb(xvfb, serverLog.c_str(), "1024x768x24", &server);
  ASSERT_FALSE(display.empty()) << "Xvfb did not start";

  const pid_t child = ::fork();
  if (child == 0) {
    ::setenv(kScenarioDisplay, display.c_str(), 1);
    ::setenv("DISPLAY", display.c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    ::setenv("XDG_SESSION_TYPE", "x11", 1);
    ::unsetenv("WAYLAND_DISPLAY");
    ::unsetenv("GTEST_OUTPUT");  // the first run's report is its own
    const int out = ::open(runLog.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(out, STDOUT_FILENO);
    ::dup2(out, STDERR_FILENO);
    const std::string filter = std::string("--gtest_filter=") + kScenarioTest;
    ::execl("/proc/self/exe", "korvalen_qt_tests", filter.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // The guard only ends a run that would hang.
  int status = 0;
  bool ended = false;
  for (int i = 0; i < 1800 && !ended; ++i) {
    ended = ::waitpid(child, &status, WNOHANG) == child;
    if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  if (!ended) {
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
  }
  korvalen_qt_test::StopXvfb(&server);
  std::ifstream logFile(runLog);
  const std::string output((std::istreambuf_iterator<char>(logFile)),
                           std::istreambuf_iterator<char>());
  ASSERT_TRUE(ended) << "the second run hung:\n" << output;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
  EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
}

}  // namespace
}  // namespace korvalen
