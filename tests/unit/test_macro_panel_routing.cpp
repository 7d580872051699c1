// The macro page of the keyboard through the main window: recording through an input capture
// double into the selected macro, the refusals around recording, the page and capture changes
// that end it, the editing actions, and deleting a macro with its keys in every profile.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/DeviceApi.h"
#include "app/MainWnd.h"
#include "common/FileUtils.h"
#include "device/MarovexKeyboardDevice.h"
#include "macro/MacroFile.h"
#include "macro/MacroList.h"
#include "macro/MacroRecorder.h"
#include "support/FileText.h"
#include "support/SimulatedMainWindowFixture.h"
#include "ui/DeviceProfileUI.h"
#include "ui/MacroControlUI.h"
#include "uilib/controls/UICombo.h"
#include "uilib/controls/UIList.h"
#include "uilib/controls/UIListContainerElement.h"
#include "uilib/core/UIBase.h"
#include "uilib/host/headless/HeadlessHost.h"

namespace korvalen {
namespace {

using namespace DuiLib;
namespace fs = std::filesystem;

// Passed to ShowEntry in SetUp to open the simulated keyboard, which the fixture then reaches
// through ActiveDevice.
constexpr int kKeyboardEntry = 1;
// Indexes into a profile's KeyList as Assignment reads it; the delete tests expect these entries
// to hold what was set through the API for the keys "A", "B" and "C".
constexpr int kKeyA = 64;
constexpr int kKeyB = 89;
constexpr int kKeyC = 87;

// An input capture that the test feeds by hand.
class FakeCapture : public IInputCapture {
 public:
  // Counts every call, failed ones too. When startWorks is false it returns before storing mode
  // and sink, so ActiveMode stays None and Key and Mouse deliver nothing.
  bool Start(HookMode mode, IInputSink* sink) override {
    ++starts;
    if (!startWorks) return false;
    m_mode = mode;
    m_sink = sink;
    return true;
  }
  // Clearing the sink makes every later Key, Mouse or Lose call a no-op until the next successful
  // Start.
  void Stop() override {
    m_mode = HookMode::None;
    m_sink = nullptr;
  }
  HookMode ActiveMode() const override { return m_mode; }
  // A default-constructed status: the window learns nothing from it.
  CaptureStatus Status() const override { return {}; }

  // Builds a down or up message for the scan code, not marked extended, and hands it to the sink
  // the window gave Start; with no sink the stroke is lost, as a stopped capture would lose it.
  void Key(uint32_t scan, bool down) {
    if (m_sink) m_sink->OnKeyInput({down ? kWmKeyDown : kWmKeyUp, 0, scan, false});
  }
  // Tests that aim at no control use the default point (5000, 5000); the stop-button test passes
  // real screen coordinates.
  void Mouse(uint32_t message, int32_t x = 5000, int32_t y = 5000) {
    if (m_sink) m_sink->OnMouseInput({message, x, y, 0});
  }
  // The sink is kept before Stop clears it, so OnCaptureLost still reaches it while the capture
  // already reports no mode, as it would after a real loss.
  void Lose() {
    IInputSink* sink = m_sink;
    Stop();
    if (sink) sink->OnCaptureLost("device removed");
  }

  // Set false to make Start fail, so the window must handle a capture that cannot start.
  bool startWorks = true;
  // Lets a test prove that a refused recording never tried to start the capture.
  int starts = 0;

 private:
  HookMode m_mode = HookMode::None;
  IInputSink* m_sink = nullptr;
};

class MacroPanelRoutingTest : public testing::SimulatedMainWindowFixture {
 protected:
  void SetUp() override {
    SimulatedMainWindowFixture::SetUp();
    // A fatal failure in the base setup may leave the window unusable; every step below needs it.
    if (HasFatalFailure()) return;
    setup->Keyboard().PlugCable();
    // The keyboard's cable is plugged first so the discovery pass finds it; the test stops if
    // discovery fails.
    ASSERT_TRUE(window->RunDiscoveryPass());
    host.AdvanceTime(600);
    window->ShowEntry(kKeyboardEntry, true, true);
    keyboard = dynamic_cast<CMarovexKeyboardDevice*>(window->ActiveDevice());
    ASSERT_NE(keyboard, nullptr);
    // The page is switched to macros only after the profile has loaded; the pump fails the test if
    // it never does.
    ASSERT_TRUE(host.PumpUntil([&] { return keyboard->IsProfileLoaded(); }));
    keyboard->SetFunctionPage(3);  // the macro tab
    // The panel pointer is taken after the macro page is shown and is used directly by the tests
    // to select and insert rows.
    panel = CMainWnd::MacroPanelOf(keyboard);
    ASSERT_NE(panel, nullptr);
    // From here recording and key capture start and stop through the fake, so the tests both feed
    // input and read the mode the window asked for.
    window->SetInputCapture(&capture);
    // An empty queue means every message box is answered with confirm_btn; tests that need other
    // answers call Answer again.
    Answer({});
  }
  void TearDown() override {
    // The capture is a fixture member; detaching it before the base tears the window down leaves
    // the window no pointer to it.
    if (window) window->SetInputCapture(nullptr);
    SimulatedMainWindowFixture::TearDown();
  }

  // EXPECT rather than ASSERT lets the test go on with the next check; a null result makes Click
  // do nothing.
  CControlUI* Control(const std::string& name) {
    CControlUI* c = keyboard->FindSubControl(name);
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
  void Click(const std::string& name) {
    if (CControlUI* c = Control(name)) c->Activate();
  }
  // Message boxes are answered in turn with these buttons, then with OK.
  void Answer(std::vector<std::string> buttons) {
    // Each modal window is laid out, its MessageText raw text appended to boxes, then the next
    // queued button (or confirm_btn once the queue is empty) is clicked at its centre.
    answers = std::move(buttons);
    host.SetModalDriver([this](CWindowWnd* w) {
      CPaintManagerUI& pm = static_cast<WindowImplBase*>(w)->GetPaintManager();
      // Without a layout pass the controls have no positions, and the click point computed below
      // would be meaningless.
      pm.UpdateLayout();
      boxes.push_back(pm.FindControl("MessageText")->GetRawText());
      std::string button = "confirm_btn";
      if (!answers.empty()) {
        button = answers.front();
        answers.erase(answers.begin());
      }
      RECT rc = pm.FindControl(button)->GetPos();
      host.WindowOf(w)->Click((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    });
  }
  std::string Folder() { return keyboard->UserDataFolder(); }
  // Reads from disk, not from the panel: the list file gives the macro's guid, then its event file
  // is loaded. An event file that fails to load yields an empty vector, and an index beyond the
  // list throws from at.
  std::vector<MacroEvent> SavedEvents(int macro) {
    const std::vector<MacroListEntry> list = LoadMacroList(Folder());
    EXPECT_LT(macro, static_cast<int>(list.size()));
    return LoadMacroEvents(Folder(), list.at(static_cast<size_t>(macro)).guid)
        .value_or(std::vector<MacroEvent>{});
  }
  // Counts the rows the action list shows, which can differ from what is saved until the panel
  // stores its edits.
  int Rows() {
    return static_cast<CListUI*>(Control("macro_action_list")->GetInterface("List"))->GetCount();
  }
  void AddMacro() {
    Click("macro_btn_name_add");
    // An ASSERT here returns only from this helper; the test goes on and later checks fail
    // instead.
    ASSERT_GE(panel->GetSelectedMacro(), 0);
  }

  FakeCapture capture;
  CMarovexKeyboardDevice* keyboard = nullptr;
  CMacroControlUI* panel = nullptr;
  // Button names still to click in message boxes, consumed from the front.
  std::vector<std::string> answers;
  // Raw text of every message box shown, in order; with string ids as text, tests compare ids.
  std::vector<std::string> boxes;
};

TEST_F(MacroPanelRoutingTest, RecordingGoesThroughTheCaptureIntoTheSelectedMacroFile) {
  AddMacro();
  // Adding a macro shows exactly one box, answered with OK by the driver.
  EXPECT_EQ(boxes, (std::vector<std::string>{"message_text_28"}));
  Click("macro_btn_starredio");
  ASSERT_TRUE(window->IsRecording());
  // Recording a new macro appends, so the capture is started in RecordAppend mode.
  EXPECT_EQ(capture.ActiveMode(), HookMode::RecordAppend);
  EXPECT_TRUE(Control("macro_btn_stopredio")->IsVisible());
  EXPECT_FALSE(Control("macro_btn_starredio")->IsVisible());
  EXPECT_FALSE(Control("macro_name_list")->IsMouseEnabled()) << "the panel is locked";
  CControlUI* selector = window->GetPaintManager().FindControl("device_select_layout");
  ASSERT_NE(selector, nullptr);
  EXPECT_FALSE(selector->IsEnabled()) << "no other device while recording";
  CControlUI* profiles = dynamic_cast<CDeviceProfileUI*>(keyboard->GetProfilePanel());
  ASSERT_NE(profiles, nullptr);
  EXPECT_FALSE(profiles->IsEnabled()) << "no other profile while recording";

  // Time before the first stroke counts for nothing: the first event of an empty macro gets its
  // delay only from the next event.
  host.AdvanceTime(100);
  capture.Key(0x1E, true);  // A
  host.AdvanceTime(30);
  // The repeated down is dropped and does not move the clock, so the first row's delay is 30 + 50
  // = 80 ms, down to the release.
  capture.Key(0x1E, true);  // auto-repeat
  host.AdvanceTime(50);
  capture.Key(0x1E, false);
  host.AdvanceTime(200);
  // Only three rows result: press, release, right button down; the last row has no following
  // event, so its delay is 0.
  capture.Mouse(kWmRButtonDown);
  EXPECT_EQ(Rows(), 3);

  Click("macro_btn_stopredio");
  EXPECT_FALSE(window->IsRecording());
  // Stopping must end the capture; a mode left active would keep feeding the closed recording.
  EXPECT_EQ(capture.ActiveMode(), HookMode::None) << "no capture stays active";
  EXPECT_TRUE(Control("macro_name_list")->IsMouseEnabled());
  EXPECT_TRUE(Control("macro_btn_starredio")->IsVisible());
  EXPECT_TRUE(selector->IsEnabled());
  EXPECT_TRUE(profiles->IsEnabled());
  const std::vector<MacroEvent> expected{{kMacroKey, 0x04, true, 80},
                                         {kMacroKey, 0x04, false, 200},
                                         {kMacroMouseButton, 0x02, true, 0}};
  EXPECT_EQ(SavedEvents(0), expected);

  // The rows show the events as loaded from the file.
  Click("macro_btn_cancel");
  ASSERT_EQ(Rows(), 3);
  CListContainerElementUI* row = panel->EventRowControl(0);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->GetName(), "macro_action");
  EXPECT_EQ(row->GetItemAt(0)->GetRawText(), "keyboard_key_A");
  EXPECT_EQ(row->GetItemAt(0)->GetUserData(), "macro_label_keyboard_style");
  EXPECT_EQ(row->GetItemAt(1)->GetUserData(), "macro_label_down_style");
  EXPECT_EQ(row->GetItemAt(2)->GetName(), "macro_delay");
  EXPECT_EQ(row->GetItemAt(2)->GetText(), "80");
  // The row's user data holds the event as JSON text, with the delay written as the string "80".
  EXPECT_NE(row->GetUserData().find("\"Delay\" : \"80\""), std::string::npos) << row->GetUserData();
}

TEST_F(MacroPanelRoutingTest, RecordingIsRefusedWithoutAMacroAndKeyCaptureWhileRecording) {
  ASSERT_EQ(panel->GetSelectedMacro(), -1);
  Click("macro_btn_starredio");
  EXPECT_FALSE(window->IsRecording());
  // With no macro selected the refusal comes before the capture is ever asked to start.
  EXPECT_EQ(capture.starts, 0);

  AddMacro();
  Click("macro_btn_starredio");
  ASSERT_TRUE(window->IsRecording());
  // The refused key capture leaves the recording's capture untouched, still in RecordAppend.
  EXPECT_FALSE(window->StartKeyCapture()) << "the capture edit took the focus while recording";
  EXPECT_EQ(capture.ActiveMode(), HookMode::RecordAppend);
  Click("macro_btn_stopredio");
  // Once recording has stopped, key capture takes the capture in its own mode, and StopKeyCapture
  // releases it again.
  EXPECT_TRUE(window->StartKeyCapture());
  EXPECT_EQ(capture.ActiveMode(), HookMode::KeyCapture);
  window->StopKeyCapture();
  EXPECT_EQ(capture.ActiveMode(), HookMode::None);
}

TEST_F(MacroPanelRoutingTest, WithoutACaptureTheRecordingLocksThePanelUntilStopped) {
  AddMacro();
  // First no capture at all, then a capture whose Start fails: in both the recording state and the
  // panel lock still follow the start and stop buttons.
  for (IInputCapture* c : std::vector<IInputCapture*>{nullptr, &capture}) {
    capture.startWorks = false;
    window->SetInputCapture(c);
    Click("macro_btn_starredio");
    EXPECT_TRUE(window->IsRecording());
    EXPECT_FALSE(Control("macro_name_list")->IsMouseEnabled());
    Click("macro_btn_stopredio");
    EXPECT_FALSE(window->IsRecording());
    EXPECT_TRUE(Control("macro_name_list")->IsMouseEnabled());
  }
  // Neither round delivered input, so the macro stays empty on disk.
  EXPECT_TRUE(SavedEvents(0).empty());
}

TEST_F(MacroPanelRoutingTest, ThePageChangeAndALostCaptureEndTheRecording) {
  AddMacro();
  Click("macro_btn_starredio");
  capture.Key(0x1E, true);
  // Leaving the macro page ends the recording and stops the capture, so the B pressed next reaches
  // no sink.
  keyboard->SetFunctionPage(1);  // the lighting tab
  capture.Key(0x30, true);
  EXPECT_FALSE(window->IsRecording());
  EXPECT_EQ(capture.ActiveMode(), HookMode::None);
  // Only the A press, made before the page change, reaches the file.
  EXPECT_EQ(SavedEvents(0).size(), 1u) << "what was recorded is saved";

  keyboard->SetFunctionPage(3);
  Click("macro_btn_starredio");
  ASSERT_TRUE(window->IsRecording());
  // A lost capture ends the recording as the stop button would, showing the start button again.
  capture.Lose();
  EXPECT_FALSE(window->IsRecording());
  EXPECT_TRUE(Control("macro_btn_starredio")->IsVisible());
}

TEST_F(MacroPanelRoutingTest, RecordingBeforeTheSelectedRowFromTheActionMenu) {
  AddMacro();
  // Two inserted rows, left down then left up, give the selected row 1 a predecessor.
  panel->InsertMouseEvent(kWmLButtonDown, 0);
  panel->InsertMouseEvent(kWmLButtonUp, 0);
  panel->SelectEvent(1);
  // This menu command records before the selected row, so the capture starts in RecordBefore.
  ASSERT_TRUE(window->OnMacroMenuCommand("redio_previous_ignore_time"));
  EXPECT_EQ(capture.ActiveMode(), HookMode::RecordBefore);
  capture.Key(0x30, true);  // B
  Click("macro_btn_stopredio");
  const std::vector<MacroEvent> events = SavedEvents(0);
  ASSERT_EQ(events.size(), 3u);
  // B lands between the two clicks with delay 0, pushing the left button's release to index 2.
  EXPECT_EQ(events[1], (MacroEvent{kMacroKey, 0x05, true, 0}));
  EXPECT_EQ(events[2].button, 0x01);
}

TEST_F(MacroPanelRoutingTest, MenuClicksAndMoveButtonsInsertAndSave) {
  AddMacro();
  // The back-click command inserts a press and a release, each with a delay of 50.
  ASSERT_TRUE(window->OnMacroMenuCommand("back_click"));
  Control("mouse_x_left_edit")->SetText("300");
  // The typed 300 is turned by the panel into the stored value 44 of a horizontal move.
  Click("macro_inset_moveleftkey_btn");
  const std::vector<MacroEvent> expected{{kMacroMouseButton, 0x08, true, 50},
                                         {kMacroMouseButton, 0x08, false, 50},
                                         {kMacroMoveHorizontal, 44, true, 50}};
  EXPECT_EQ(SavedEvents(0), expected);
  // A typed delay is saved when its edit loses the focus, capped at 65535.
  CControlUI* delay = panel->EventRowControl(0)->GetItemAt(2);
  delay->SetText("99999");
  // Only the kill-focus notification commits the text; 99999 does not fit 16 bits and is stored as
  // 65535.
  window->GetPaintManager().SendNotify(delay, DUI_MSGTYPE_KILLFOCUS);
  EXPECT_EQ(SavedEvents(0).at(0).delay, 65535);
  panel->SelectEvent(2);
  // Row 2, the move, goes to the top; the rows shift down with their own delays, so the former row
  // 0 with 65535 now sits at index 1.
  Click("macro_btn_uptop");
  EXPECT_EQ(SavedEvents(0).at(0).type, kMacroMoveHorizontal);
  EXPECT_EQ(SavedEvents(0).at(1).delay, 65535) << "moves keep their delays";
}

TEST_F(MacroPanelRoutingTest, TheKeyboardGetsWhatIsStoredTheEditedMacroIsSavedFirst) {
  AddMacro();
  ASSERT_TRUE(window->OnMacroMenuCommand("left_click"));
  // SetText alone does not commit: the file still holds the 50 the menu command inserted.
  panel->EventRowControl(0)->GetItemAt(2)->SetText("777");  // typed, the edit still focused
  EXPECT_EQ(SavedEvents(0).at(0).delay, 50);
  // Saving the keyboard's profile first writes the edited macro, so the typed 777 reaches the
  // file.
  window->OnKeyboardClick("key_butt_prosave");
  EXPECT_EQ(SavedEvents(0).at(0).delay, 777);
}

TEST_F(MacroPanelRoutingTest, TheClickOnTheStopButtonIsNotRecorded) {
  AddMacro();
  Click("macro_btn_starredio");
  // A layout pass gives the stop button a real position; the assert below proves it has width.
  window->GetPaintManager().UpdateLayout();
  const RECT stop = Control("macro_btn_stopredio")->GetPos();
  ASSERT_LT(stop.left, stop.right);
  const RECT bounds = window->GetPaintManager().GetHostWindow()->GetBounds();
  // Control positions are relative to the host window, so its bounds are added to get the screen
  // point the capture reports.
  const int32_t x = bounds.left + (stop.left + stop.right) / 2;
  const int32_t y = bounds.top + (stop.top + stop.bottom) / 2;
  capture.Mouse(kWmRButtonDown, x, y);
  capture.Mouse(kWmRButtonUp, x, y);
  capture.Mouse(kWmLButtonDown, x, y);
  capture.Mouse(kWmLButtonUp, x, y);
  Click("macro_btn_stopredio");
  // The right clicks on the stop button are kept; the left press and release are dropped. The host
  // clock never moves, so both delays are 0.
  EXPECT_EQ(SavedEvents(0), (std::vector<MacroEvent>{{kMacroMouseButton, 0x02, true, 0},
                                                     {kMacroMouseButton, 0x02, false, 0}}));
}

TEST_F(MacroPanelRoutingTest, RecordedRowsAreBroughtIntoViewByTheScrollTimerAlsoInASteadyStream) {
  AddMacro();
  Click("macro_btn_starredio");
  window->GetPaintManager().UpdateLayout();
  auto* list = static_cast<CListUI*>(Control("macro_action_list")->GetInterface("List"));
  auto lastRowShown = [&] {
    const RECT row = list->GetItemAt(list->GetCount() - 1)->GetPos();
    const RECT body = list->GetList()->GetPos();
    return row.top >= body.top && row.bottom <= body.bottom;
  };
  // Strokes closer together than the timer's delay, for longer than the list shows: the list
  // follows while they come, not only once they pause.
  for (int i = 0; i < 60; ++i) {
    // Alternating down and up avoids repeat suppression, so each of the 60 strokes adds a row.
    capture.Key(0x1E, i % 2 == 0);
    // Each gap is a third of the scroll delay, so a timer that restarted on every row would never
    // fire during the stream.
    host.AdvanceTime(CMacroControlUI::kScrollDelayMs / 3);
  }
  ASSERT_EQ(Rows(), 60);
  const int followed = list->GetScrollPos().cy;
  EXPECT_GT(followed, 0);
  // One row more: the scroll (which lays out every row) waits for the timer.
  capture.Key(0x1E, true);
  // The 61st row is already selected (index 60), but the scroll waits for the timer.
  EXPECT_EQ(list->GetScrollPos().cy, followed);
  EXPECT_EQ(list->GetCurSel(), 60);
  // Advancing past the scroll delay lets the timer fire; the layout pass then gives the rows the
  // positions lastRowShown compares.
  host.AdvanceTime(CMacroControlUI::kScrollDelayMs + 10);
  window->GetPaintManager().UpdateLayout();
  EXPECT_TRUE(lastRowShown());
}

TEST_F(MacroPanelRoutingTest, RenamingShowsTheRefusalsAndKeepsTheKeyPanelInStep) {
  AddMacro();
  AddMacro();
  struct Case {
    const char* name;
    std::vector<std::string> boxes;
    const char* shown;  // the name edit afterwards
  };
  // Each case starts from the name left by the one before; a refused name brings back "Door" in
  // the edit.
  const Case cases[] = {
      {"Door", {}, "Door"},
      {" Door", {"message_text_25"}, "Door"},
      {"", {"message_text_5_1"}, "Door"},
      {"a&b", {"message_text_5_3"}, "Door"},
      {"MACRO_1", {}, "Door"},  // taken: the keyboard page passes silently
  };
  for (const Case& c : cases) {
    boxes.clear();
    Control("macro_edit_macroname")->SetText(c.name);
    Click("macro_btn_name_edit");
    EXPECT_EQ(boxes, c.boxes) << c.name;
    EXPECT_EQ(Control("macro_edit_macroname")->GetText(), c.shown) << c.name;
  }
  // Only the selected second macro was renamed; the first keeps its generated name.
  EXPECT_EQ(panel->MacroNames(), (std::vector<std::string>{"macro_1", "Door"}));
  // The key assignment panel's macro combo follows.
  auto* combo = static_cast<DuiLib::CComboUI*>(Control("keyset_macro_combo"));
  ASSERT_NE(combo, nullptr);
  std::vector<std::string> items;
  // The combo's items must match the panel's names in order, the rename included.
  for (int i = 0; i < combo->GetCount(); ++i) items.push_back(combo->GetItemAt(i)->GetText());
  EXPECT_EQ(items, (std::vector<std::string>{"macro_1", "Door"}));
}

TEST_F(MacroPanelRoutingTest, ImportAndExportGoThroughTheFileDialog) {
  // The file is named fast.mac while its document title is "x"; the first import shows the name
  // comes from the file name.
  const std::string source = tempFolder + "/fast.mac";
  ASSERT_EQ(WriteMacroFile(source, MacroFileDocument("x", "2026_01_01_00_00_00_000",
                                                     {{kMacroKey, 0x05, true, 12}})),
            0);
  // Two answers queued, one per import click; both import the same file.
  host.QueueFileDialogAnswer(source);
  host.QueueFileDialogAnswer(source);
  Click("macro_btn_import");
  Click("macro_btn_import");
  // The second import finds "fast" taken and falls back to the bare counter "2".
  EXPECT_EQ(panel->MacroNames(), (std::vector<std::string>{"fast", "2"}));
  ASSERT_FALSE(host.FileDialogRequests().empty());
  EXPECT_EQ(host.FileDialogRequests().back().filters.at(0),
            (std::pair<std::string, std::string>{"Macro Files(*.mac)", "*.mac;"}));
  // The second import is selected and loaded, holding the file's single event.
  EXPECT_EQ(panel->Events().Count(), 1) << "the imported macro is loaded";

  const std::string target = tempFolder + "/out.mac";
  host.QueueFileDialogAnswer(target);
  Click("macro_btn_export");
  // The exported file is read back with the same reader, so the event must survive the round trip
  // unchanged.
  const MacroFileParse exported = ReadMacroFile(target);
  ASSERT_TRUE(exported.ok()) << exported.detail;
  EXPECT_EQ(exported.events, (std::vector<MacroEvent>{{kMacroKey, 0x05, true, 12}}));
}

TEST_F(MacroPanelRoutingTest, AnActivatedEventRowOpensTheActionMenuWhoseItemsInsert) {
  AddMacro();
  ASSERT_TRUE(panel->InsertMouseEvent(kWmLButtonDown, 0));
  ASSERT_TRUE(panel->EventRowControl(0)->Activate());
  host.RunPending();
  CWindowWnd* menu = nullptr;
  // The action menu is the one headless window not owned by the main window.
  for (CHeadlessWindow* w : host.Windows())
    if (w->Owner() != window.get()) menu = w->Owner();
  ASSERT_NE(menu, nullptr) << "no action menu opened";
  CPaintManagerUI& pm = static_cast<WindowImplBase*>(menu)->GetPaintManager();
  pm.UpdateLayout();
  for (const char* item : {"left_down", "back_click", "redio_previous_record_time",
                           "redio_later_ignore_time", "macro_action_edit"})
    EXPECT_NE(pm.FindControl(item), nullptr) << item;
  const RECT rc = pm.FindControl("right_click")->GetPos();
  // Clicking right_click inserts a press and a release after row 0, each with delay 50, and saves
  // them.
  host.WindowOf(menu)->Click((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
  host.RunPending();
  const std::vector<MacroEvent> events = SavedEvents(0);
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[1], (MacroEvent{kMacroMouseButton, 0x02, true, 50}));
  EXPECT_EQ(events[2], (MacroEvent{kMacroMouseButton, 0x02, false, 50}));
}

// Deleting macro 2 of 5: its keys return to their defaults, the keys of macros 3 and 4 follow
// them down, in every profile; declining the question about used keys changes nothing.
class MacroDeleteRoutingTest : public MacroPanelRoutingTest {
 protected:
  void SetUp() override {
    MacroPanelRoutingTest::SetUp();
    if (HasFatalFailure()) return;
    // The API drives the same window, so imports, profiles and keys set here show up in the panel.
    api = std::make_unique<CDeviceApi>(*window);
    for (int i = 0; i < 5; ++i) {
      const std::string path = tempFolder + "/m" + std::to_string(i) + ".mac";
      ASSERT_EQ(WriteMacroFile(path, MacroFileDocument("x", "2026_01_01_00_00_00_000",
                                                       {{kMacroKey, 0x04, true, 1}})),
                0);
      // Five imports of one-event files give the macros m0 to m4.
      ASSERT_TRUE(api->ImportMacro(ApiFamily::Keyboard, path).ok());
    }
    // The keys set next go to the added profile, which Assignment reads as profile 1.
    ASSERT_TRUE(api->AddProfile(ApiFamily::Keyboard).ok());
    ASSERT_TRUE(api->SetKey(ApiFamily::Keyboard, "C", "macro:m4").ok());
    ASSERT_TRUE(api->SetKey(ApiFamily::Keyboard, "B", "macro:m2").ok());
    ASSERT_TRUE(api->SetKey(ApiFamily::Keyboard, "A", "macro:m1").ok());
    // Switching back: the two keys set next land in the profile Assignment reads as profile 0, the
    // one shown.
    ASSERT_TRUE(api->SelectProfile(ApiFamily::Keyboard, "1").ok());
    ASSERT_TRUE(api->SetKey(ApiFamily::Keyboard, "A", "macro:m2").ok());
    ASSERT_TRUE(api->SetKey(ApiFamily::Keyboard, "B", "macro:m3,mode=1").ok());
    window->BindMacroPanel(keyboard);
    // Macro 2 is m2, which key B of profile 1 and key A of profile 0 use.
    panel->SelectMacro(2);
  }
  void TearDown() override {
    // The API holds a reference to the window, so it goes before the base tears the window down.
    api.reset();
    MacroPanelRoutingTest::TearDown();
  }
  int Assignment(int profile, int key) {
    // Reads the saved profile file, so the checks see what was written to disk, not the device's
    // working keys.
    return LoadJsonFile(
               Profiles()->GetProfileFilePath(profile))["Device"][0]["KeyList"][key]["Assignment"]
        .asInt();
  }
  CDeviceProfileUI* Profiles() {
    return dynamic_cast<CDeviceProfileUI*>(keyboard->GetProfilePanel());
  }
  std::map<std::string, std::string> FolderText() {
    // Every regular file under the device folder, keyed by full path with its text; equal
    // snapshots mean nothing was added, removed or changed.
    std::map<std::string, std::string> out;
    for (const auto& entry : fs::recursive_directory_iterator(Folder()))
      if (entry.is_regular_file())
        out[entry.path().string()] = testing::ReadFileText(entry.path().string());
    return out;
  }

  std::unique_ptr<CDeviceApi> api;
};

TEST_F(MacroDeleteRoutingTest, KeysOfEveryProfileAreRenumbered) {
  ASSERT_EQ(Profiles()->GetSelectedIndex(), 0);
  Click("macro_btn_name_sub");
  // Two questions, both confirmed by the default driver, before the delete goes ahead.
  EXPECT_EQ(boxes, (std::vector<std::string>{"message_text_4", "message_text_2"}));
  EXPECT_EQ(panel->MacroNames(), (std::vector<std::string>{"m0", "m1", "m3", "m4"}));
  // After the delete the first remaining macro is selected.
  EXPECT_EQ(panel->GetSelectedMacro(), 0);
  EXPECT_EQ(Assignment(0, kKeyA), 0x200004) << "back to its default";
  EXPECT_EQ(Assignment(0, kKeyB), 0x700201);
  EXPECT_EQ(Assignment(1, kKeyC), 0x700300);
  EXPECT_EQ(Assignment(1, kKeyB), 0x200005);
  EXPECT_EQ(Assignment(1, kKeyA), 0x700100);
  // The shown profile's working keys follow too: B's param1 is 2, the index of m3 in the list
  // after the delete.
  EXPECT_EQ(keyboard->WorkingKeys()[kKeyB].assignment.param1, 2);
}

TEST_F(MacroDeleteRoutingTest, DecliningTheUsedKeysQuestionChangesNothing) {
  const auto before = FolderText();
  // The first question is confirmed and the second declined.
  Answer({"confirm_btn", "cancel_btn"});
  Click("macro_btn_name_sub");
  EXPECT_EQ(boxes, (std::vector<std::string>{"message_text_4", "message_text_2"}));
  EXPECT_EQ(FolderText(), before);
  EXPECT_EQ(panel->MacroNames().size(), 5u);
}

TEST_F(MacroDeleteRoutingTest, DeletingTheLastMacroDisablesTheMacroTools) {
  // An empty queue also answers with confirm_btn, so the number of entries does not matter here.
  Answer({"confirm_btn", "confirm_btn", "confirm_btn", "confirm_btn", "confirm_btn", "confirm_btn",
          "confirm_btn", "confirm_btn", "confirm_btn", "confirm_btn"});
  // Each click deletes the selected macro; the next one is then selected, so five clicks empty the
  // list.
  for (int i = 0; i < 5; ++i) Click("macro_btn_name_sub");
  EXPECT_TRUE(panel->MacroNames().empty());
  for (const char* name : {"macro_action_layout", "mouse_move_layout", "macro_btn_export",
                           "macro_btn_name_sub", "macro_btn_name_edit"})
    EXPECT_FALSE(Control(name)->IsEnabled()) << name;
  // With no macro left the name edit is cleared as well as disabled.
  EXPECT_EQ(Control("macro_edit_macroname")->GetText(), "");
}

}  // namespace
}  // namespace korvalen
